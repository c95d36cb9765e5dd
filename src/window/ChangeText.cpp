#include "window/ChangeText.h"

#include "data/ReferenceTables.h"
#include "window/Names.h"
#include "window/ValueCheck.h"

#include <optional>

namespace velmar::window {

namespace {

std::string ShownGeneral(int id)
{
    return Trimmed(GeneralName(id));
}

std::string ShownCity(std::int64_t city)
{
    if (city < 0 || city >= cityCount)
        return "城池" + std::to_string(city);
    return Trimmed(CityName(static_cast<int>(city)));
}

std::string RulerName(std::int64_t ruler, int id)
{
    return id >= 0 ? ShownGeneral(id) : "君主" + std::to_string(ruler);
}

// The window's label of a field; one this version does not know (in a
// history a later version wrote) goes by its name.
std::string Label(RecordKind record, const std::string& field)
{
    const std::optional<FieldId> id = FindField(record, field);
    return id ? std::string(LabelOf(*id).label) : field;
}

std::string Value(ValueKind kind, std::int64_t value, int id)
{
    switch (kind) {
    case ValueKind::CityIndex:
        return ShownCity(value);
    case ValueKind::RulerIndex:
        return RulerName(value, id);
    case ValueKind::Slot:
        return id >= 0 ? ShownGeneral(id) : "（无）";
    case ValueKind::Item: {
        if (value == 0)
            return "（无）";
        const int record = FindItemByCode(static_cast<int>(value));
        return record >= 0 ? TableName(ItemTable[static_cast<std::size_t>(record)]) : std::to_string(value);
    }
    case ValueKind::Tactic: {
        const int record = FindTacticByCode(static_cast<int>(value));
        return record >= 0 ? TableName(TacticTable[static_cast<std::size_t>(record)]) : std::to_string(value);
    }
    default:
        return std::to_string(value);
    }
}

std::string Subject(const FieldChange& change)
{
    switch (change.record) {
    case RecordKind::Header:
        return "存档头";
    case RecordKind::Ruler:
        return "君主" + RulerName(change.index, change.subjectId);
    case RecordKind::City:
        return ShownCity(change.index);
    case RecordKind::General:
        break;
    }
    return change.subjectId >= 0 ? ShownGeneral(change.subjectId) : "武将" + std::to_string(change.index);
}

std::string SlotName(std::span<const std::uint8_t> bytes, int slot)
{
    const int id = GeneralIdOfSlot(bytes, slot);
    return id >= 0 ? ShownGeneral(id) : "武将" + std::to_string(slot);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += parts[i];
    }
    return joined;
}

} // namespace

std::vector<std::string> ChangeLines(const SaveDiff& diff)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < diff.fields.size();) {
        const FieldChange& first = diff.fields[i];
        std::vector<std::string> parts;
        std::size_t j = i;
        for (; j < diff.fields.size() && diff.fields[j].record == first.record && diff.fields[j].index == first.index;
             ++j) {
            const FieldChange& change = diff.fields[j];
            if (change.kind == ValueKind::Bytes && IsFilledStock(change.afterBytes)) {
                lines.push_back("内政物品置满: " + RulerName(change.index, change.subjectId));
                continue;
            }
            if (change.kind == ValueKind::Bytes) {
                parts.push_back(Label(change.record, change.field) + " 已改变");
                continue;
            }
            parts.push_back(Label(change.record, change.field) + ' ' + Value(change.kind, change.before, change.beforeId)
                            + "→" + Value(change.kind, change.after, change.afterId));
        }
        if (!parts.empty())
            lines.push_back(Subject(first) + ": " + Joined(parts, ", "));
        i = j;
    }
    if (!diff.otherBytes.empty())
        lines.push_back("其他字节有" + std::to_string(diff.otherBytes.size()) + "处不同");
    return lines;
}

std::string ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes)
{
    const std::string general = SlotName(bytes, problem.slot);
    const std::string city = ShownCity(problem.list);
    const std::string ruler = RulerName(problem.list, GeneralIdOfRuler(bytes, problem.list));
    switch (problem.kind) {
    case LinkProblem::Kind::CityListCycles:
        return city + "的武将名单首尾相连成环";
    case LinkProblem::Kind::RulerChainCycles:
        return "君主" + ruler + "的武将名单首尾相连成环";
    case LinkProblem::Kind::MissingFromCityList:
        return general + "：所在城池为" + city + "，但" + city + "的武将名单中没有他";
    case LinkProblem::Kind::InForeignCityList:
        return general + "：在" + city + "的武将名单中，但所在城池不是" + city;
    case LinkProblem::Kind::MissingFromRulerChain:
        return general + "：所属君主为" + ruler + "，但" + ruler + "的武将名单中没有他";
    case LinkProblem::Kind::InForeignRulerChain:
        break;
    }
    return general + "：在君主" + ruler + "的武将名单中，但所属君主不是" + ruler;
}

std::string ListedLines(const std::vector<std::string>& lines, int most)
{
    const std::size_t shown = most > 0 ? static_cast<std::size_t>(most) : 0;
    if (lines.size() <= shown)
        return Joined(lines, "\n");
    const std::vector<std::string> first(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(shown));
    return Joined(first, "\n") + "\n……另有" + std::to_string(lines.size() - shown) + "处";
}

} // namespace velmar::window
