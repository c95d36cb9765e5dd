#include "save/Fields.h"
#include "save/SaveLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace velmar {
namespace {

// A row as the checks see it, whatever its record's struct.
struct Row {
    std::string name;
    SaveLayout::Offset offset;
    int width;
    bool written;
    int encodedWidth; // of its encoding; 0 when not written
    bool inStruct;
    int rowsOfItsMember; // rows that go to the same member (element) as this one
};

int WidthOf(FieldEncoding encoding)
{
    return encoding == FieldEncoding::ByteWise2 || encoding == FieldEncoding::Raw2 ? 2 : 4;
}

template <class Edit, std::size_t N>
std::vector<Row> RowsOf(const Field<Edit> (&table)[N])
{
    std::vector<Row> rows;
    for (const Field<Edit>& f : table) {
        const auto same = [&](const Field<Edit>& g) {
            return g.inStruct() && g.member == f.member && g.array == f.array && g.element == f.element;
        };
        rows.push_back({f.name, f.offset, f.width, f.written.has_value(), f.written ? WidthOf(*f.written) : 0,
                        f.inStruct(), static_cast<int>(std::count_if(table, table + N, same))});
    }
    return rows;
}

// Every row lies inside its record, no two rows share a byte, and a row
// that is written goes to a member of its own in an encoding of its width.
TEST(Fields, EachRecordsRowsFitTheRecordAndDoNotOverlap)
{
    struct Case {
        const char* record;
        std::vector<Row> rows;
        SaveLayout::Offset size;
    };
    const Case cases[] = {
        {"header", RowsOf(fields::header), SaveLayout::Ruler::areaStart},
        {"ruler", RowsOf(fields::ruler), SaveLayout::Ruler::recordSize},
        {"city", RowsOf(fields::city), SaveLayout::City::recordSize},
        {"general", RowsOf(fields::general), SaveLayout::General::recordSize},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows = c.rows;
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.offset < b.offset; });
        std::set<std::string> names;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE(std::string(c.record) + " " + row.name);
            EXPECT_GE(row.offset, 0);
            EXPECT_LE(row.offset + row.width, c.size);
            if (i > 0) {
                EXPECT_LE(rows[i - 1].offset + rows[i - 1].width, row.offset) << "overlaps " << rows[i - 1].name;
            }
            EXPECT_TRUE(names.insert(row.name).second) << "named twice";
            if (row.written) {
                EXPECT_TRUE(row.inStruct);
                EXPECT_EQ(row.encodedWidth, row.width);
            }
            if (row.inStruct) {
                EXPECT_EQ(row.rowsOfItsMember, 1) << "its member is another row's too";
            }
        }
    }
}

TEST(FindField, NamesAFieldWithinItsRecordKindOnly)
{
    struct Case {
        RecordKind record;
        const char* name;
        std::optional<FieldId> field;
    };
    const Case cases[] = {
        {RecordKind::General, "rulerIndex", FieldId::generalRuler},
        {RecordKind::City, "rulerIndex", FieldId::cityRuler},
        {RecordKind::General, "cityIndex", FieldId::generalCity},
        {RecordKind::General, "tactics[2]", FieldId::tactic3},
        {RecordKind::General, "tactics", std::nullopt}, // the array has no row of its own
        {RecordKind::City, "money", FieldId::money},
        {RecordKind::General, "money", std::nullopt},
        {RecordKind::Ruler, "domesticStock", FieldId::domesticStock},
        {RecordKind::Header, "currentRuler", FieldId::currentRuler},
        {RecordKind::Header, "rulerSlot", std::nullopt},
        {RecordKind::General, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindField(c.record, c.name), c.field) << c.name;
}

} // namespace
} // namespace velmar
