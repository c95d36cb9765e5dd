/*
 * Turns the game-sense warnings of an edit into the text of a question. Each warning becomes one
 * line that names its general, rulers, city or item, and SenseLines joins those lines and adds a
 * closing sentence. The bytes from before the edit tell whether a general moved or only changed
 * ruler.
 */
#include "window/SenseQuestion.h"

#include "save/Encoding.h"
#include "save/SaveLayout.h"
#include "window/Names.h"

namespace velmar::window {

namespace General = SaveLayout::General;

namespace {

// A slot outside the roster is named by its number, so a warning about such a slot still gets a
// line.
std::string GeneralOf(const SaveContext& save, int slot)
{
    return IsRosterSlot(save, slot) ? Trimmed(GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]))
                                    : "第" + std::to_string(slot) + "号武将";
}

std::string RulerOf(const SaveContext& save, int ruler)
{
    // A ruler index outside the ruler list, negative ones included, is named by its number instead
    // of being read past the list; an index inside it names the general in the ruler's slot.
    if (ruler < 0 || ruler >= save.rulerList.count)
        return "君主" + std::to_string(ruler);
    return GeneralOf(save, save.rulerList.entries[static_cast<std::size_t>(ruler)]);
}

std::string ItemOf(int code)
{
    // A negative record means no item has this code, and the item is then named by its code.
    const int record = FindItemByCode(code);
    return record < 0 ? "物品" + std::to_string(code) : Trimmed(TableName(ItemTable[static_cast<std::size_t>(record)]));
}

std::int32_t CityIndexIn(const std::vector<std::uint8_t>& bytes, int slot)
{
    const auto at = static_cast<std::size_t>(General::Record(slot) + General::cityIndex);
    // Gives -1 when the before bytes end inside the four bytes of this record's city index; LineOf
    // then compares that -1 like any other city.
    if (at + 4 > bytes.size())
        return -1;
    return DecodeI32(std::span<const std::uint8_t>(bytes).subspan(at).first<4>());
}

// One warning's line: a move says where to, a new ruler whose city it is.
std::string LineOf(const SaveContext& save, const std::vector<std::uint8_t>& before, const SenseWarning& warning)
{
    if (warning.kind == SenseWarning::Kind::ItemHeldTwice) {
        // A question names a few; a batch may give an item to the whole roster.
        constexpr std::size_t named = 5;
        std::string holders;
        // With seven holders, this names the first five joined by 、 and then adds 等 7 名武将.
        for (std::size_t i = 0; i < warning.slots.size() && i < named; ++i)
            holders += (i == 0 ? "" : "、") + GeneralOf(save, warning.slots[i]);
        if (warning.slots.size() > named)
            holders += "等 " + std::to_string(warning.slots.size()) + " 名武将";
        return ItemOf(warning.item) + "将由" + holders + "同时持有。";
    }
    const int slot = warning.slots.front();
    const std::string general = GeneralOf(save, slot);
    const std::string city = Trimmed(CityName(warning.city));
    // The city the general was in before the edit decides the wording: a city other than the
    // warning's means the edit moves the general there, and the same city means only the ruler
    // changes.
    if (CityIndexIn(before, slot) != warning.city)
        return general + "（" + RulerOf(save, warning.generalRuler) + "）将移入" + RulerOf(save, warning.cityRuler)
            + "的" + city + "。";
    return general + "将归" + RulerOf(save, warning.generalRuler) + "，而所在的" + city + "属"
        + RulerOf(save, warning.cityRuler) + "。";
}

} // namespace

std::string SenseLines(const SaveContext& save, const std::vector<std::uint8_t>& before,
                       const std::vector<SenseWarning>& warnings)
{
    // No warnings give an empty text, not the closing sentence alone.
    if (warnings.empty())
        return {};
    std::string lines;
    for (const SenseWarning& warning : warnings)
        lines += LineOf(save, before, warning) + "\n";
    return lines + "游戏可能因此出错。";
}

} // namespace velmar::window
