#include "window/ValueCheck.h"

#include "window/CityDialogId.h"
#include "window/MainWindowId.h"
#include "window/Names.h"
#include "window/NumberText.h"

#include "text/Utf8.h"

namespace velmar::window {

namespace {

using enum FieldId;
constexpr FieldWindow mainWindow = FieldWindow::Main;
constexpr FieldWindow cityDialog = FieldWindow::City;

// In the order of FieldId, which the check below holds it to.
constexpr FieldLabel fieldLabels[] = {
    {currentRuler, "当前君主"},
    {rulerCountByte, "君主记录数"},
    {rulerSlot, "君主武将"},
    {domesticStock, "内政物品"},
    {stockCount, "内政物品数"},
    {cityRuler, "所属君主", cityDialog, CityDialogId::rulerName},
    {firstGeneral, "名单首位武将"},
    {reserveCap, "预备兵上限", cityDialog, CityDialogId::reserveCap},
    {reserve, "预备兵", cityDialog, CityDialogId::reserve},
    {population, "人口", cityDialog, CityDialogId::population},
    {defense, "防御力", cityDialog, CityDialogId::defense},
    {money, "金钱", cityDialog, CityDialogId::money},
    {generalId, "武将编号"},
    {bodyTotal, "总体", mainWindow, MainWindowId::bodyTotal},
    {bodyCurrent, "显体", mainWindow, MainWindowId::bodyCurrent},
    {skillTotal, "总技", mainWindow, MainWindowId::skillTotal},
    {skillCurrent, "现技", mainWindow, MainWindowId::skillCurrent},
    {experience, "经验", mainWindow, MainWindowId::experience},
    {level, "等级", mainWindow, MainWindowId::level},
    {force, "武力", mainWindow, MainWindowId::force},
    {intellect, "智力", mainWindow, MainWindowId::intellect},
    {smallSoldier1, "小兵（左）", mainWindow, MainWindowId::smallSoldier1},
    {smallSoldier2, "小兵（右）", mainWindow, MainWindowId::smallSoldier2},
    {bigSoldier1, "大兵（左）", mainWindow, MainWindowId::bigSoldier1},
    {bigSoldier2, "大兵（右）", mainWindow, MainWindowId::bigSoldier2},
    {tactic1, "武将计1", mainWindow, MainWindowId::tacticList},
    {tactic2, "武将计2", mainWindow, MainWindowId::tacticList},
    {tactic3, "武将计3", mainWindow, MainWindowId::tacticList},
    {tactic4, "武将计4", mainWindow, MainWindowId::tacticList},
    {troopTypes, "武将兵种", mainWindow},
    {serviceFlag, "服役标志"},
    {heldItem, "持有物品", mainWindow, MainWindowId::itemList},
    {formations, "武将阵形", mainWindow},
    {generalRuler, "所属君主", mainWindow, MainWindowId::rulerList},
    {generalCity, "所在城池", mainWindow, MainWindowId::cityList},
    {nextInRuler, "君主名单下一位"},
    {nextInCity, "城池名单下一位"},
};

constexpr bool InFieldIdOrder()
{
    for (std::size_t i = 0; i < std::size(fieldLabels); ++i)
        if (static_cast<std::size_t>(fieldLabels[i].field) != i)
            return false;
    return std::size(fieldLabels) == static_cast<std::size_t>(nextInCity) + 1;
}
static_assert(InFieldIdOrder(), "every field has its label, in the order of FieldId");

// The UTF-8 text of one character.
std::string Utf8Of(char32_t c)
{
    std::string text;
    AppendUtf8(c, text);
    return text;
}

// The conversion itself says what it takes as a digit or a sign, so that
// the check sees every character the way the Save will.
int DigitOf(char32_t c)
{
    const std::int32_t v = NumberFromText("1" + Utf8Of(c));
    return v >= 10 ? v - 10 : -1;
}

// -1 or 1 for a character the conversion takes as a sign, else 0.
int SignOf(char32_t c)
{
    if (Trimmed(Utf8Of(c)).empty() || DigitOf(c) >= 0)
        return 0;
    return NumberFromText(Utf8Of(c) + '1');
}

// The characters of a UTF-8 text; a malformed sequence is one character
// that is neither a digit nor a sign.
std::u32string CharactersOf(std::string_view utf8)
{
    std::u32string characters;
    while (!utf8.empty()) {
        char32_t c = 0;
        const int length = Utf8Length(utf8, c);
        characters += length > 0 ? c : char32_t{0xFFFD};
        utf8.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
    }
    return characters;
}

} // namespace

const FieldLabel& LabelOf(FieldId field)
{
    return fieldLabels[static_cast<std::size_t>(field)];
}

int EditOf(FieldId field)
{
    return LabelOf(field).control;
}

namespace {
template <class Edit>
TypedValue TypedValueOf(const Field<Edit>& row, std::string_view text, std::int32_t stored)
{
    TypedValue value{LabelOf(row.id).label, std::string(text), *row.written, std::nullopt};
    if (row.unchanged == Unchanged::KeepsStoredBytes)
        value.stored = stored;
    return value;
}
} // namespace

TypedValue TypedGeneralValue(FieldId field, std::string_view text, std::int32_t stored)
{
    return TypedValueOf(GeneralFieldRow(field), text, stored);
}

TypedValue TypedCityValue(FieldId field, std::string_view text, std::int32_t stored)
{
    return TypedValueOf(CityFieldRow(field), text, stored);
}

bool IsPlainNumber(std::string_view text)
{
    const std::u32string number = CharactersOf(Trimmed(text));
    std::size_t i = 0;
    const int sign = number.empty() ? 0 : SignOf(number[0]);
    if (sign != 0)
        ++i;
    if (i == number.size())
        return false;
    std::string digits; // without leading zeros
    for (; i < number.size(); ++i) {
        const int digit = DigitOf(number[i]);
        if (digit < 0)
            return false;
        if (digit != 0 || !digits.empty())
            digits += static_cast<char>('0' + digit);
    }
    if (digits.empty())
        digits = "0";
    else if (sign < 0)
        digits.insert(0, 1, '-');
    // What the conversion makes of the whole text: not the typed number when
    // it cut the text short or reached a 32-bit limit.
    return TextFromNumber(NumberFromText(text)) == digits;
}

std::vector<std::string> ReadBackWarnings(const std::vector<TypedValue>& values)
{
    std::vector<std::string> lines;
    for (const TypedValue& value : values) {
        const std::int32_t number = NumberFromText(value.text);
        const std::int32_t readBack
            = value.stored ? ReadBack(value.encoding, number, *value.stored) : ReadBack(value.encoding, number);
        if (IsPlainNumber(value.text) && readBack == number)
            continue;
        const std::string typed = value.text.empty() ? std::string("（空）") : value.text;
        lines.push_back(value.label + "：输入 " + typed + "，保存后为 " + TextFromNumber(readBack));
    }
    return lines;
}

} // namespace velmar::window
