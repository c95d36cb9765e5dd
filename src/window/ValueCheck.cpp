/*
 * Ties each field to the label and control that show it, and checks the number texts a Save is
 * about to write. IsPlainNumber asks NumberFromText, the conversion the Save uses, about each
 * character and about the whole text, so a text the conversion reads differently from how it looks
 * is caught. ReadBackWarnings also passes each value through its field's encoding and turns every
 * mismatch into a line for the user. TypedGeneralValue and TypedCityValue build the values it
 * takes from a field's record row.
 */
#include "window/ValueCheck.h"

#include "save/FieldLabels.h"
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

// The window and the control of each field, in the order of FieldId, which
// the check below holds it to.
constexpr FieldLabel fieldLabels[] = {
    {currentRuler, FieldLabelText(currentRuler)},
    {rulerCountByte, FieldLabelText(rulerCountByte)},
    {rulerSlot, FieldLabelText(rulerSlot)},
    {domesticStock, FieldLabelText(domesticStock)},
    {stockCount, FieldLabelText(stockCount)},
    {cityRuler, FieldLabelText(cityRuler), cityDialog, CityDialogId::rulerName},
    {firstGeneral, FieldLabelText(firstGeneral)},
    {reserveCap, FieldLabelText(reserveCap), cityDialog, CityDialogId::reserveCap},
    {reserve, FieldLabelText(reserve), cityDialog, CityDialogId::reserve},
    {population, FieldLabelText(population), cityDialog, CityDialogId::population},
    {defense, FieldLabelText(defense), cityDialog, CityDialogId::defense},
    {money, FieldLabelText(money), cityDialog, CityDialogId::money},
    {generalId, FieldLabelText(generalId)},
    {bodyTotal, FieldLabelText(bodyTotal), mainWindow, MainWindowId::bodyTotal},
    {bodyCurrent, FieldLabelText(bodyCurrent), mainWindow, MainWindowId::bodyCurrent},
    {skillTotal, FieldLabelText(skillTotal), mainWindow, MainWindowId::skillTotal},
    {skillCurrent, FieldLabelText(skillCurrent), mainWindow, MainWindowId::skillCurrent},
    {experience, FieldLabelText(experience), mainWindow, MainWindowId::experience},
    {level, FieldLabelText(level), mainWindow, MainWindowId::level},
    {force, FieldLabelText(force), mainWindow, MainWindowId::force},
    {intellect, FieldLabelText(intellect), mainWindow, MainWindowId::intellect},
    {smallSoldier1, FieldLabelText(smallSoldier1), mainWindow, MainWindowId::smallSoldier1},
    {smallSoldier2, FieldLabelText(smallSoldier2), mainWindow, MainWindowId::smallSoldier2},
    {bigSoldier1, FieldLabelText(bigSoldier1), mainWindow, MainWindowId::bigSoldier1},
    {bigSoldier2, FieldLabelText(bigSoldier2), mainWindow, MainWindowId::bigSoldier2},
    {tactic1, FieldLabelText(tactic1), mainWindow, MainWindowId::tacticList},
    {tactic2, FieldLabelText(tactic2), mainWindow, MainWindowId::tacticList},
    {tactic3, FieldLabelText(tactic3), mainWindow, MainWindowId::tacticList},
    {tactic4, FieldLabelText(tactic4), mainWindow, MainWindowId::tacticList},
    {troopTypes, FieldLabelText(troopTypes), mainWindow},
    {serviceFlag, FieldLabelText(serviceFlag)},
    {heldItem, FieldLabelText(heldItem), mainWindow, MainWindowId::itemList},
    {formations, FieldLabelText(formations), mainWindow},
    {generalRuler, FieldLabelText(generalRuler), mainWindow, MainWindowId::rulerList},
    {generalCity, FieldLabelText(generalCity), mainWindow, MainWindowId::cityList},
    {nextInRuler, FieldLabelText(nextInRuler)},
    {nextInCity, FieldLabelText(nextInCity)},
};

// Lets fieldLabels be indexed by FieldId: each row's field must equal its index and the rows must
// end at nextInCity, so a row out of place or a field missing from the table fails the build.
constexpr bool InFieldIdOrder()
{
    for (std::size_t i = 0; i < std::size(fieldLabels); ++i)
        if (static_cast<std::size_t>(fieldLabels[i].field) != i)
            return false;
    return std::size(fieldLabels) == static_cast<std::size_t>(nextInCity) + 1;
}
static_assert(InFieldIdOrder(), "every field has its row, in the order of FieldId");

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
    // Putting 1 in front makes a digit d convert to 10 + d, so "7" becomes "17", gives 17 and
    // yields digit 7; a result under 10 means the conversion did not take the character as a
    // digit.
    const std::int32_t v = NumberFromText("1" + Utf8Of(c));
    return v >= 10 ? v - 10 : -1;
}

// -1 or 1 for a character the conversion takes as a sign, else 0.
int SignOf(char32_t c)
{
    // A blank is ruled out first because the conversion would skip it and read the 1 alone, which
    // looks like a plus; for other characters, the value of the character followed by 1 gives the
    // sign.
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
        // A positive length is a decoded character; otherwise the magnitude is the byte count of a
        // malformed sequence, which stands as U+FFFD.
        const int length = Utf8Length(utf8, c);
        characters += length > 0 ? c : char32_t{0xFFFD};
        utf8.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
    }
    return characters;
}

} // namespace

const FieldLabel& LabelOf(FieldId field)
{
    // Indexing by FieldId holds because of the order the static_assert above checks.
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
    // The label comes from the field's label row and the encoding from its record row; stored is
    // kept only for a field whose unchanged value keeps its stored bytes, so no other field's
    // read-back uses it.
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
    // An optional leading sign must be followed by at least one character, so an empty text or a
    // lone sign is not a number.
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
        // Leading zeros are dropped so that "-007" builds -7 and "000" builds 0, matching the form
        // of TextFromNumber's output; a minus on zero is dropped because "-0" converts to 0.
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
        // A field with a stored value is read back against it, because an unchanged value keeps
        // the stored bytes.
        const std::int32_t readBack
            = value.stored ? ReadBack(value.encoding, number, *value.stored) : ReadBack(value.encoding, number);
        // A value passes only when its text is plain and the encoding gives the number back;
        // otherwise the line shows the typed text, or （空） for an empty one, next to what the field
        // will hold after saving.
        if (IsPlainNumber(value.text) && readBack == number)
            continue;
        const std::string typed = value.text.empty() ? std::string("（空）") : value.text;
        lines.push_back(value.label + "：输入 " + typed + "，保存后为 " + TextFromNumber(readBack));
    }
    return lines;
}

} // namespace velmar::window
