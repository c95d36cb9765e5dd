#include "FakeWindow.h"
#include "window/RestoreDialogId.h"
#include "save/Backups.h"
#include "save/History.h"
#include "save/SaveLayout.h"
#include "support/MemoryKeptFiles.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"
#include "window/RestoreDialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmar::test {
namespace {

using window::RestoreDialog;
namespace Id = RestoreDialogId;
namespace City = SaveLayout::City;

// The restore dialog over a loaded save whose backups are kept in memory.
class RestoreDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryKeptFiles> kept_ = std::make_shared<MemoryKeptFiles>();
    SaveFixture fixture_;
    FakeUser user_;
    std::unique_ptr<RestoreDialog> logic_;
    std::unique_ptr<FakeWindow> dialog_;

    RestoreDialogTest()
    {
        fixture_.save().keeping.files = kept_;
        EXPECT_TRUE(fixture_.load());
    }

    void addBackup(const std::string& name, const ByteVector& bytes)
    {
        kept_->files[BackupsFolderOf(fixture_.save()) + "/" + name] = bytes;
    }

    FakeWindow& open()
    {
        logic_ = std::make_unique<RestoreDialog>(fixture_.save());
        dialog_ = std::make_unique<FakeWindow>("restore-dialog", *logic_, user_);
        dialog_->init();
        return *dialog_;
    }
};

// Three backups: as the save is now, one that differs in a general and a
// city, taken in the same second, and a newer one that differs in a ruler
// record and the header.
TEST_F(RestoreDialogTest, ListsTheBackupsNewestFirstWithWhatDiffers)
{
    const ByteVector now = fixture_.original();
    ByteVector generalAndCity = now;
    PutU16(generalAndCity, SaveLayout::General::Record(4) + SaveLayout::General::force, 1);
    PutI32(generalAndCity, City::Record(5) + City::money, 12345);
    ByteVector rulerAndHeader = now;
    rulerAndHeader[static_cast<std::size_t>(SaveLayout::Ruler::Record(1) + SaveLayout::Ruler::stockCount)] ^= 1;
    rulerAndHeader[SaveLayout::currentRuler] ^= 1;
    addBackup("20240501-134506.sav", now);
    addBackup("20240501-134506-2.sav", generalAndCity);
    addBackup("20240502-090000.sav", rulerAndHeader);

    FakeWindow& dialog = open();
    EXPECT_EQ(dialog.entries(Id::backupList),
              (std::vector<ListEntry>{{"2024-05-02 09:00:00    与现在不同：君主1位、存档头", 0},
                                      {"2024-05-01 13:45:06    与现在不同：武将1名、城池1座", 1},
                                      {"2024-05-01 13:45:06    与现在的存档相同", 2}}));
    EXPECT_EQ(dialog.Text(Id::prompt), "选择要恢复的备份（最新的在最前）：");
    EXPECT_EQ(dialog.Selected(Id::backupList), 0);
    EXPECT_TRUE(dialog.enabled(Id::restore));
    EXPECT_TRUE(user_.takeMessages().empty());
}

TEST_F(RestoreDialogTest, RestoreEndsItWithTheChosenBackup)
{
    addBackup("20240501-134506.sav", fixture_.original());
    addBackup("20240502-090000.sav", fixture_.original());
    FakeWindow& dialog = open();
    dialog.choose(Id::backupList, 1);
    dialog.click(Id::restore);
    EXPECT_EQ(dialog.closedWith(), RestoreDialog::restored);
    ASSERT_TRUE(logic_->chosen());
    EXPECT_EQ(logic_->chosen()->name, "20240501-134506.sav");
    EXPECT_TRUE(SameBytes(fixture_.original(), fixture_.current())); // it writes nothing itself
}

TEST_F(RestoreDialogTest, CancelAndTheCloseBoxChooseNothing)
{
    addBackup("20240501-134506.sav", fixture_.original());
    for (const bool byCancel : {true, false}) {
        FakeWindow& dialog = open();
        if (byCancel)
            dialog.click(Id::cancel);
        else
            EXPECT_TRUE(dialog.pressClose());
        EXPECT_EQ(dialog.closedWith(), 0);
        EXPECT_FALSE(logic_->chosen());
    }
}

TEST_F(RestoreDialogTest, WithNoBackupItSaysSoAndCannotRestore)
{
    FakeWindow& dialog = open();
    EXPECT_EQ(dialog.Text(Id::prompt), "这个存档还没有备份。");
    EXPECT_TRUE(dialog.entries(Id::backupList).empty());
    EXPECT_FALSE(dialog.enabled(Id::restore));
}

} // namespace
} // namespace velmar::test
