/*
 * Labels every field with the window and control it is typed into, and checks typed numbers
 * against the conversion the save uses. IsPlainNumber tells whether NumberFromText reads the whole
 * text as the number written, and ReadBackWarnings lists each value that is not plain or will not
 * read back as typed once stored. DigitOf and SignOf learn what a digit or a sign is by probing
 * NumberFromText itself, so the check and the stored value always agree. LabelOf indexes
 * fieldLabels by FieldId value, which the static_assert keeps in step with the enum.
 */
#include "ui/ValueCheck.h"

#include "data/CityDialogId.h"
#include "data/MainWindowId.h"
#include "ui/EditNumber.h"

namespace velmar::ui {

namespace {

using enum FieldId;
constexpr FieldWindow mainWindow = FieldWindow::Main;
constexpr FieldWindow cityDialog = FieldWindow::City;

// In the order of FieldId, which the check below holds it to.
constexpr FieldLabel fieldLabels[] = {
    {currentRuler, u"当前君主"},
    {rulerCountByte, u"君主记录数"},
    {rulerSlot, u"君主武将"},
    {domesticStock, u"内政物品"},
    {stockCount, u"内政物品数"},
    {cityRuler, u"所属君主", cityDialog, CityDialogId::rulerName},
    {firstGeneral, u"名单首位武将"},
    {reserveCap, u"预备兵上限", cityDialog, CityDialogId::reserveCap},
    {reserve, u"预备兵", cityDialog, CityDialogId::reserve},
    {population, u"人口", cityDialog, CityDialogId::population},
    {defense, u"防御力", cityDialog, CityDialogId::defense},
    {money, u"金钱", cityDialog, CityDialogId::money},
    {generalId, u"武将编号"},
    {bodyTotal, u"总体", mainWindow, MainWindowId::bodyTotal},
    {bodyCurrent, u"显体", mainWindow, MainWindowId::bodyCurrent},
    {skillTotal, u"总技", mainWindow, MainWindowId::skillTotal},
    {skillCurrent, u"现技", mainWindow, MainWindowId::skillCurrent},
    {experience, u"经验", mainWindow, MainWindowId::experience},
    {level, u"等级", mainWindow, MainWindowId::level},
    {force, u"武力", mainWindow, MainWindowId::force},
    {intellect, u"智力", mainWindow, MainWindowId::intellect},
    {smallSoldier1, u"小兵（左）", mainWindow, MainWindowId::smallSoldier1},
    {smallSoldier2, u"小兵（右）", mainWindow, MainWindowId::smallSoldier2},
    {bigSoldier1, u"大兵（左）", mainWindow, MainWindowId::bigSoldier1},
    {bigSoldier2, u"大兵（右）", mainWindow, MainWindowId::bigSoldier2},
    {tactic1, u"武将计1", mainWindow, MainWindowId::tacticList},
    {tactic2, u"武将计2", mainWindow, MainWindowId::tacticList},
    {tactic3, u"武将计3", mainWindow, MainWindowId::tacticList},
    {tactic4, u"武将计4", mainWindow, MainWindowId::tacticList},
    {troopTypes, u"武将兵种", mainWindow},
    {serviceFlag, u"服役标志"},
    {heldItem, u"持有物品", mainWindow, MainWindowId::itemList},
    {formations, u"武将阵形", mainWindow},
    {generalRuler, u"所属君主", mainWindow, MainWindowId::rulerList},
    {generalCity, u"所在城池", mainWindow, MainWindowId::cityList},
    {nextInRuler, u"君主名单下一位"},
    {nextInCity, u"城池名单下一位"},
};

constexpr bool InFieldIdOrder()
{
    // Each entry must sit at the index of its field and the table must end at nextInCity, so a
    // missing, doubled or moved entry fails the build.
    for (std::size_t i = 0; i < std::size(fieldLabels); ++i)
        if (static_cast<std::size_t>(fieldLabels[i].field) != i)
            return false;
    return std::size(fieldLabels) == static_cast<std::size_t>(nextInCity) + 1;
}
static_assert(InFieldIdOrder(), "every field has its label, in the order of FieldId");

// The conversion itself says what it takes as a digit or a sign, so that
// the check sees every character the way the Save will.
int DigitOf(QChar c)
{
    // With a "1" in front, a character read as digit d gives 10 + d: '7' gives 17, so 7. A result
    // below 10 means it was not read as a digit.
    const std::int32_t v = NumberFromText(QStringLiteral("1") + c);
    return v >= 10 ? v - 10 : -1;
}

// -1 or 1 for a character the conversion takes as a sign, else 0.
int SignOf(QChar c)
{
    // Spaces and digits are excluded first, since " 1" or "51" would give 1 or 51 rather than a
    // sign.
    if (c.isSpace() || DigitOf(c) >= 0)
        return 0;
    // "-1" gives -1 and "+1" gives 1, for whatever characters the conversion takes as those signs.
    return NumberFromText(QString(c) + u'1');
}

} // namespace

const FieldLabel& LabelOf(FieldId field)
{
    // Valid only for values of FieldId, which the table covers one by one.
    return fieldLabels[static_cast<std::size_t>(field)];
}

int EditOf(FieldId field)
{
    return LabelOf(field).control;
}

namespace {
template <class Edit>
TypedValue TypedValueOf(const Field<Edit>& row, const QString& text, std::int32_t stored)
{
    // written must be set for the field's row, since it is dereferenced.
    TypedValue value{QString::fromUtf16(LabelOf(row.id).label), text, *row.written, std::nullopt};
    if (row.unchanged == Unchanged::KeepsStoredBytes)
        value.stored = stored;
    return value;
}
} // namespace

TypedValue TypedGeneralValue(FieldId field, const QString& text, std::int32_t stored)
{
    return TypedValueOf(GeneralFieldRow(field), text, stored);
}

TypedValue TypedCityValue(FieldId field, const QString& text, std::int32_t stored)
{
    return TypedValueOf(CityFieldRow(field), text, stored);
}

bool IsPlainNumber(const QString& text)
{
    const QString number = text.trimmed();
    qsizetype i = 0;
    // A sign counts only as the first character, once.
    const int sign = number.isEmpty() ? 0 : SignOf(number[0]);
    if (sign != 0)
        ++i;
    // An empty text, or a sign alone, is not a plain number.
    if (i == number.size())
        return false;
    QString digits; // without leading zeros
    for (; i < number.size(); ++i) {
        const int digit = DigitOf(number[i]);
        if (digit < 0)
            return false;
        // Leading zeros are dropped: "007" becomes "7", and "-000" becomes "0", losing its sign.
        if (digit != 0 || !digits.isEmpty())
            digits += QChar(u'0' + digit);
    }
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    else if (sign < 0)
        digits.prepend(u'-');
    // What the conversion makes of the whole text: not the typed number when
    // it cut the text short or reached a 32-bit limit.
    return TextFromNumber(NumberFromText(text)) == digits;
}

QStringList ReadBackWarnings(const QList<TypedValue>& values)
{
    QStringList lines;
    for (const TypedValue& value : values) {
        const std::int32_t number = NumberFromText(value.text);
        // The stored bytes are used when the field keeps them.
        const std::int32_t readBack
            = value.stored ? ReadBack(value.encoding, number, *value.stored) : ReadBack(value.encoding, number);
        // A value is left out only when it is plain and comes back as the same number.
        if (IsPlainNumber(value.text) && readBack == number)
            continue;
        // An empty text is shown as （空）.
        const QString typed = value.text.isEmpty() ? QStringLiteral("（空）") : value.text;
        lines.append(QStringLiteral("%1：输入 %2，保存后为 %3").arg(value.label, typed, TextFromNumber(readBack)));
    }
    return lines;
}

} // namespace velmar::ui
