/*
 * These tests cover the panel's Save button. Each opens a save by argument, types into a general's
 * fields, clicks Save, then checks the messages and the file bytes read after closing against the
 * fixture with only those fields changed.
 */
#include "MainWindowDriver.h"

namespace velmar::test {
namespace {

namespace Id = MainWindowId;

TEST_F(MainWindowTest, ASaveWritesTheTypedValueAndSaysSo)
{
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const std::string path = writeSave(fixture.bytes);
    openByArgument(path);
    EXPECT_EQ(window().Caption(), "Velmar存档修改器  [" + path + "]");
    selectGeneral(slot);
    type(Id::force, "99");
    click(Id::saveButton);
    // An in-range value is saved with no question, just one Saved message.
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    ByteVector expected = fixture.bytes;
    PutU16(expected, FieldOf(slot, General::force), 99);
    EXPECT_TRUE(SameBytes(expected, closeAndRead(path)));
}

// After a Save the panel shows what the file holds, as read back, not what
// was typed; nothing is left unsaved, so leaving the general asks nothing.
TEST_F(MainWindowTest, ASaveShowsTheValuesAsTheFileHoldsThem)
{
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const std::string path = writeSave(fixture.bytes);
    openByArgument(path);
    selectGeneral(slot);
    // These inputs are out of range or malformed, and the one question asked is answered with
    // "继续保存" so the save goes ahead.
    type(Id::force, "70000");
    type(Id::intellect, "12abc");
    type(Id::bodyTotal, " 0321");
    user_.answers.push_back("继续保存");
    click(Id::saveButton);
    ASSERT_EQ(user_.takeQuestions().size(), 1u);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});

    // 70000 does not fit 16 bits and is stored as 70000 − 65536 = 4464. "12abc" keeps its leading
    // digits 12, and " 0321" reads as 321.
    EXPECT_EQ(text(Id::force), "4464");
    EXPECT_EQ(text(Id::intellect), "12");
    EXPECT_EQ(text(Id::bodyTotal), "321");
    EXPECT_EQ(selectedData(Id::generalList), slot);
    EXPECT_TRUE(enabled(Id::saveButton));
    // Any slot other than the edited one will do; no question appears because nothing is left
    // unsaved.
    selectGeneral(fixture.ordinarySlot == 1 ? 2 : 1);
    EXPECT_TRUE(user_.takeQuestions().empty());

    ByteVector expected = fixture.bytes;
    PutU16(expected, FieldOf(slot, General::force), 4464);
    PutU16(expected, FieldOf(slot, General::intellect), 12);
    PutU16(expected, FieldOf(slot, General::bodyTotal), 321);
    EXPECT_TRUE(SameBytes(expected, closeAndRead(path)));
}

} // namespace
} // namespace velmar::test
