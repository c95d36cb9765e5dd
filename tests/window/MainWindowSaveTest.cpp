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
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    ByteVector expected = fixture.bytes;
    PutU16(expected, FieldOf(slot, General::force), 99);
    EXPECT_TRUE(SameBytes(expected, closeAndRead(path)));
}

} // namespace
} // namespace velmar::test
