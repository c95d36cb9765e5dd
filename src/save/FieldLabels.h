#pragma once

#include "save/Fields.h"

#include <cstddef>
#include <iterator>

// How the editor names each field in Chinese (UTF-8), in its windows and
// on the command line beside the fields' own names: 武力 for force.
namespace velmar {

struct FieldLabelRow {
    FieldId field;
    const char* label;
};

// In the order of FieldId, which the check below holds it to.
inline constexpr FieldLabelRow fieldLabelRows[] = {
    {FieldId::currentRuler, "当前君主"},
    {FieldId::rulerCountByte, "君主记录数"},
    {FieldId::rulerSlot, "君主武将"},
    {FieldId::domesticStock, "内政物品"},
    {FieldId::stockCount, "内政物品数"},
    {FieldId::cityRuler, "所属君主"},
    {FieldId::firstGeneral, "名单首位武将"},
    {FieldId::reserveCap, "预备兵上限"},
    {FieldId::reserve, "预备兵"},
    {FieldId::population, "人口"},
    {FieldId::defense, "防御力"},
    {FieldId::money, "金钱"},
    {FieldId::generalId, "武将编号"},
    {FieldId::bodyTotal, "总体"},
    {FieldId::bodyCurrent, "显体"},
    {FieldId::skillTotal, "总技"},
    {FieldId::skillCurrent, "现技"},
    {FieldId::experience, "经验"},
    {FieldId::level, "等级"},
    {FieldId::force, "武力"},
    {FieldId::intellect, "智力"},
    {FieldId::smallSoldier1, "小兵（左）"},
    {FieldId::smallSoldier2, "小兵（右）"},
    {FieldId::bigSoldier1, "大兵（左）"},
    {FieldId::bigSoldier2, "大兵（右）"},
    {FieldId::tactic1, "武将计1"},
    {FieldId::tactic2, "武将计2"},
    {FieldId::tactic3, "武将计3"},
    {FieldId::tactic4, "武将计4"},
    {FieldId::troopTypes, "武将兵种"},
    {FieldId::serviceFlag, "服役标志"},
    {FieldId::heldItem, "持有物品"},
    {FieldId::formations, "武将阵形"},
    {FieldId::generalRuler, "所属君主"},
    {FieldId::generalCity, "所在城池"},
    {FieldId::nextInRuler, "君主名单下一位"},
    {FieldId::nextInCity, "城池名单下一位"},
};

constexpr bool InFieldIdOrder()
{
    for (std::size_t i = 0; i < std::size(fieldLabelRows); ++i)
        if (static_cast<std::size_t>(fieldLabelRows[i].field) != i)
            return false;
    return std::size(fieldLabelRows) == static_cast<std::size_t>(FieldId::nextInCity) + 1;
}
static_assert(InFieldIdOrder(), "every field has its label, in the order of FieldId");

constexpr const char* FieldLabelText(FieldId field)
{
    return fieldLabelRows[static_cast<std::size_t>(field)].label;
}

} // namespace velmar
