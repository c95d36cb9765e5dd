/*
 * Turns save-editing results into user-facing text, and runs writes that may need to skip their
 * backup. ChangeLines and ProblemText name subjects from the reference tables. They fall back to
 * numbered placeholders when an index or id does not resolve. ListedLines caps a long list.
 * WriteWithBackup retries a failed backup write only after asking, then reports the history
 * warnings left in the SaveContext.
 */
#include "ui/KeptEdits.h"

#include "data/ReferenceTables.h"
#include "save/History.h"
#include "ui/FileErrorReason.h"
#include "ui/GbkQString.h"
#include "ui/LocalPath.h"
#include "ui/UserMessage.h"
#include "ui/ValueCheck.h"

namespace velmar::ui {

namespace {

QString GeneralName(int id)
{
    return FromGbk(GeneralNameOf(id)).trimmed();
}

QString CityName(std::int64_t city)
{
    // A negative index, or one at or past cityCount, gets a numbered placeholder instead of
    // indexing CityNames.
    if (city < 0 || city >= cityCount)
        return QStringLiteral("城池%1").arg(city);
    return FromGbk(CityNames[static_cast<std::size_t>(city)]).trimmed();
}

QString RulerName(std::int64_t ruler, int id)
{
    // A negative id means no general stands for the ruler, so the ruler's number is shown.
    return id >= 0 ? GeneralName(id) : QStringLiteral("君主%1").arg(ruler);
}

// The window's label of a field; one this version does not know (in a
// history a later version wrote) goes by its name.
QString Label(RecordKind record, const std::string& field)
{
    // A field that FindField does not know is shown by its raw name.
    const std::optional<FieldId> id = FindField(record, field);
    return id ? QString::fromUtf16(LabelOf(*id).label) : QString::fromStdString(field);
}

QString Value(ValueKind kind, std::int64_t value, int id)
{
    switch (kind) {
    case ValueKind::CityIndex:
        return CityName(value);
    case ValueKind::RulerIndex:
        return RulerName(value, id);
    case ValueKind::Slot:
        return id >= 0 ? GeneralName(id) : QStringLiteral("（无）");
    case ValueKind::Item: {
        // An item code of 0 is shown as empty. A nonzero code that is not in ItemTable is shown as
        // its number.
        if (value == 0)
            return QStringLiteral("（无）");
        const int record = FindItemByCode(static_cast<int>(value));
        return record >= 0 ? FromGbk(ItemTable[static_cast<std::size_t>(record)].name) : QString::number(value);
    }
    case ValueKind::Tactic: {
        // Tactics have no special zero; a code of 0 is looked up like any other.
        const int record = FindTacticByCode(static_cast<int>(value));
        return record >= 0 ? FromGbk(TacticTable[static_cast<std::size_t>(record)].name) : QString::number(value);
    }
    default:
        return QString::number(value);
    }
}

QString Subject(const FieldChange& change)
{
    switch (change.record) {
    case RecordKind::Header:
        return QStringLiteral("存档头");
    case RecordKind::Ruler:
        return QStringLiteral("君主") + RulerName(change.index, change.subjectId);
    case RecordKind::City:
        return CityName(change.index);
    case RecordKind::General:
        break;
    }
    // General records, and any RecordKind value outside the switch, are named as generals.
    return change.subjectId >= 0 ? GeneralName(change.subjectId) : QStringLiteral("武将%1").arg(change.index);
}

QString SlotName(std::span<const std::uint8_t> bytes, int slot)
{
    const int id = GeneralIdOfSlot(bytes, slot);
    return id >= 0 ? GeneralName(id) : QStringLiteral("武将%1").arg(slot);
}

} // namespace

QStringList ChangeLines(const SaveDiff& diff)
{
    QStringList lines;
    // Only adjacent changes with the same record and index share a line, so the order of
    // diff.fields decides the grouping. For example, three changes of general 5 followed by one of
    // city 2 give two lines.
    for (std::size_t i = 0; i < diff.fields.size();) {
        const FieldChange& first = diff.fields[i];
        QStringList parts;
        std::size_t j = i;
        for (; j < diff.fields.size() && diff.fields[j].record == first.record && diff.fields[j].index == first.index;
             ++j) {
            const FieldChange& change = diff.fields[j];
            // A filled-stock byte change gets a line of its own, naming the ruler, and adds
            // nothing to parts. If every change of a group is like this, the check below writes no
            // subject line.
            if (change.kind == ValueKind::Bytes && IsFilledStock(change.afterBytes)) {
                lines << QStringLiteral("内政物品置满: ") + RulerName(change.index, change.subjectId);
                continue;
            }
            if (change.kind == ValueKind::Bytes) {
                parts << Label(change.record, change.field) + QStringLiteral(" 已改变");
                continue;
            }
            // Before and after use their own ids, because a slot or ruler can point at a different
            // general after the change.
            parts << Label(change.record, change.field) + u' ' + Value(change.kind, change.before, change.beforeId)
                    + u'→' + Value(change.kind, change.after, change.afterId);
        }
        if (!parts.isEmpty())
            lines << Subject(first) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        i = j;
    }
    // The count is the number of entries in otherBytes.
    if (!diff.otherBytes.empty())
        lines << QStringLiteral("其他字节有%1处不同").arg(diff.otherBytes.size());
    return lines;
}

QString ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes)
{
    // All three names are built before the switch. problem.list serves as a city index or as a
    // ruler index, depending on the kind.
    const QString general = SlotName(bytes, problem.slot);
    const QString city = CityName(problem.list);
    const QString ruler = RulerName(problem.list, GeneralIdOfRuler(bytes, problem.list));
    switch (problem.kind) {
    case LinkProblem::Kind::CityListCycles:
        return QStringLiteral("%1的武将名单首尾相连成环").arg(city);
    case LinkProblem::Kind::RulerChainCycles:
        return QStringLiteral("君主%1的武将名单首尾相连成环").arg(ruler);
    case LinkProblem::Kind::MissingFromCityList:
        return QStringLiteral("%1：所在城池为%2，但%2的武将名单中没有他").arg(general, city);
    case LinkProblem::Kind::InForeignCityList:
        return QStringLiteral("%1：在%2的武将名单中，但所在城池不是%2").arg(general, city);
    case LinkProblem::Kind::MissingFromRulerChain:
        return QStringLiteral("%1：所属君主为%2，但%2的武将名单中没有他").arg(general, ruler);
    case LinkProblem::Kind::InForeignRulerChain:
        break;
    }
    return QStringLiteral("%1：在君主%2的武将名单中，但所属君主不是%2").arg(general, ruler);
}

QString ListedLines(const QStringList& lines, int most)
{
    // For example, with 20 lines and most 15, the result is 15 lines plus a final line that
    // reports 5 more.
    if (lines.size() <= most)
        return lines.join(u'\n');
    return lines.mid(0, most).join(u'\n') + QStringLiteral("\n……另有%1处").arg(lines.size() - most);
}

std::optional<EditResult> WriteWithBackup(QWidget* parent, SaveContext& save, const std::function<EditResult()>& write)
{
    std::optional<EditResult> result;
    try {
        // The first attempt backs up as save.keeping already says. Exceptions other than
        // BackupError go to the caller.
        result = write();
    } catch (const BackupError& error) {
        const UserQuestion question{QStringLiteral("无法在修改之前备份存档：\n%1\n%2\n\n存档没有被修改。")
                                        .arg(DisplayPath(error.path()), FileErrorReason(error)),
                                    QStringLiteral("无法备份"),
                                    {QStringLiteral("不备份，继续保存"), QStringLiteral("取消")}};
        // Ask returns the chosen button's index. Only 0, the first button, continues without a
        // backup; any other answer returns nothing and leaves the save unwritten.
        if (Ask(parent, question) != 0)
            return std::nullopt;
        // The backup is turned off only for this retry. It is turned back on along both paths, the
        // rethrow included, so later writes back up again.
        save.keeping.backup = false;
        try {
            result = write();
        } catch (...) {
            save.keeping.backup = true;
            throw;
        }
        save.keeping.backup = true;
    }
    // The warnings are shown whether the write succeeded at once or on the retry.
    if (!save.keeping.warnings.empty()) {
        QStringList lines;
        for (const std::string& warning : save.keeping.warnings)
            lines << QString::fromStdString(warning);
        ShowMessage(parent, QStringLiteral("修改已写入存档，但没有记入修改记录：\n") + lines.join(u'\n'),
                    QStringLiteral("修改记录"), MessageIcon::Error);
    }
    return result;
}

} // namespace velmar::ui
