#pragma once

// A table case for the record operations: one field's bytes before, a change
// to the record's values, the field's bytes after the write and what a new
// read gives; the general's and the city's write tests share it.

#include "save/DemoSave.h"
#include "save/SaveContext.h"
#include "save/SaveLayout.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace velmar::test {

template <class Edit>
struct FieldWriteCase {
    const char* what;
    SaveLayout::Offset field;         // in the record
    std::vector<std::uint8_t> stored; // the field's bytes before
    std::function<void(Edit&)> change;
    std::vector<std::uint8_t> written; // the field's bytes after
    std::function<std::int32_t(const Edit&)> member;
    std::int32_t readBack;
};

// Runs c on the record at record (its offset in the file) of a demo save:
// read, change, write; then the field holds c.written, every other byte of
// the file stays, a new read gives c.readBack, and every other value reads
// back as it was. read(save, edit) and write(save, edit) are the record's
// operations.
template <class Edit, class Read, class Write>
void CheckFieldWrite(const FieldWriteCase<Edit>& c, SaveLayout::Offset record, Read read, Write write)
{
    SCOPED_TRACE(c.what);
    const auto at = static_cast<std::size_t>(record + c.field);
    ByteVector bytes = BuildDemoSave();
    for (std::size_t k = 0; k < c.stored.size(); ++k)
        bytes[at + k] = c.stored[k];
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();

    Edit edit;
    ASSERT_EQ(read(save, edit), EditResult::Done);
    const Edit before = edit;
    c.change(edit);
    ASSERT_EQ(write(save, edit), EditResult::Done);

    ByteVector expected = fixture.original();
    for (std::size_t k = 0; k < c.written.size(); ++k)
        expected[at + k] = c.written[k];
    EXPECT_TRUE(SameBytes(expected, fixture.current()));

    Edit again;
    ASSERT_EQ(read(save, again), EditResult::Done);
    EXPECT_EQ(c.member(again), c.readBack);
    Edit othersAfter = again;
    Edit othersBefore = before;
    c.change(othersAfter); // the changed value as typed on both sides
    c.change(othersBefore);
    EXPECT_EQ(othersAfter, othersBefore);
}

} // namespace velmar::test
