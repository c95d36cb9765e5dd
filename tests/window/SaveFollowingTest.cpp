#include "MainWindowDriver.h"

#include "save/Backups.h"

#include <filesystem>
#include <fstream>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;

const std::string rereadCaption = "  — 已重新读取：存档被其他程序修改";

// The save's bytes written as the game writes them: in place over the file
// the window shows (or cut short and written again, or a new file renamed
// over it).
bool WriteWith(std::ios::openmode mode, const std::string& path, const ByteVector& bytes)
{
    std::fstream file(PathOf(path), mode | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

bool WriteInPlace(const std::string& path, const ByteVector& bytes)
{
    return WriteWith(std::ios::in, path, bytes);
}

bool WriteCutShort(const std::string& path, const ByteVector& bytes)
{
    return WriteWith(std::ios::trunc, path, bytes);
}

void ReplaceByRename(const std::string& path, const ByteVector& bytes)
{
    WriteWholeFile(path + ".tmp", bytes);
    std::filesystem::rename(PathOf(path + ".tmp"), PathOf(path));
}

class SaveFollowingTest : public MainWindowTest {
protected:
    Fixture fixture_;
    int slot_ = fixture_.ordinarySlot;
    std::string path_;

    // The save open with its ordinary general shown.
    void SetUp() override
    {
        path_ = writeSave(fixture_.bytes);
        openByArgument(path_);
        selectGeneral(slot_);
        ASSERT_TRUE(user_.takeMessages().empty());
    }

    // The game's save: the fixture with the shown general's values changed.
    ByteVector GameSave(int force, int intellect) const
    {
        ByteVector bytes = fixture_.bytes;
        PutU16(bytes, FieldOf(slot_, General::force), force);
        PutU16(bytes, FieldOf(slot_, General::intellect), intellect);
        return bytes;
    }

    // The game writes its save in place.
    [[nodiscard]] bool GameWrites(const ByteVector& bytes) { return WriteInPlace(path_, bytes); }

    // The watch tells, and the file stays quiet for the settling time.
    void Settle()
    {
        window().saveChanged();
        ASSERT_EQ(window().timer(), MainWindow::settleMilliseconds);
        window().fireTimer();
    }

    std::string Shown(int id) const { return text(id); }
};

TEST_F(SaveFollowingTest, NothingTypedShowsTheGamesValuesWithoutABox)
{
    EXPECT_EQ(window().watched(), path_);
    ASSERT_TRUE(GameWrites(GameSave(80, 70)));
    Settle();
    EXPECT_EQ(Shown(Id::force), "80");
    EXPECT_EQ(Shown(Id::intellect), "70");
    EXPECT_EQ(selectedData(Id::generalList), slot_);
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_EQ(window().Caption(), "Velmar存档修改器  [" + path_ + "]" + rereadCaption);
    EXPECT_TRUE(enabled(Id::saveButton));
}

// Many notices while the game writes make one reading, once it is quiet:
// none is read half-way.
TEST_F(SaveFollowingTest, ABurstOfNoticesIsReadOnceWhenQuiet)
{
    ASSERT_TRUE(GameWrites(GameSave(50, 50)));
    window().saveChanged();
    ASSERT_TRUE(GameWrites(GameSave(60, 60)));
    window().saveChanged();
    ASSERT_TRUE(GameWrites(GameSave(80, 70)));
    window().saveChanged();
    EXPECT_NE(Shown(Id::force), "50"); // nothing read before the quiet time ends
    window().fireTimer();
    EXPECT_EQ(Shown(Id::force), "80");
    EXPECT_FALSE(window().timer());
}

TEST_F(SaveFollowingTest, TheWindowsOwnSaveRaisesNothing)
{
    const std::string caption = window().Caption();
    type(Id::force, "99");
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    Settle();
    EXPECT_EQ(window().Caption(), caption);
    EXPECT_EQ(Shown(Id::force), "99");
    EXPECT_TRUE(user_.takeMessages().empty());
}

struct TypedCase {
    const char* answer;
    const char* forceShown; // after the answer
};

// Typed values and another program's write: one question names what it
// changed among the values shown; kept, the next Save writes only what was
// typed over the save as it is now.
TEST_F(SaveFollowingTest, TypedValuesAskOnceAndAreKeptOrDropped)
{
    const TypedCase cases[] = {{"保留输入的值", "99"}, {FakeUser::escape, "99"}, {"重新读取", "80"}};
    for (const TypedCase& each : cases) {
        SCOPED_TRACE(each.answer);
        ASSERT_TRUE(WriteCutShort(path_, fixture_.bytes));
        openByArgument(path_);
        selectGeneral(slot_);
        user_.takeMessages();
        type(Id::force, "99");
        ByteVector game = GameSave(80, 70);
        const int other = slot_ + 1;
        PutU16(game, FieldOf(other, General::force), 11); // a general not shown
        ASSERT_TRUE(GameWrites(game));
        user_.answers.push_back(each.answer);
        Settle();
        const std::vector<Question> asked = user_.takeQuestions();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].text.find("武力：存档中现在是 80，输入的是 99"), std::string::npos) << asked[0].text;
        EXPECT_NE(asked[0].text.find("智力：存档中现在是 70"), std::string::npos);
        EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"保留输入的值", "重新读取"}));
        EXPECT_EQ(Shown(Id::force), each.forceShown);
        EXPECT_EQ(Shown(Id::intellect), "70");

        click(Id::saveButton);
        EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
        ByteVector expected = game;
        PutU16(expected, FieldOf(slot_, General::force), std::stoi(each.forceShown));
        EXPECT_TRUE(SameBytes(expected, ReadWholeFile(path_)));
    }
}

// A change that settles while a box of a handler is open waits for the
// handler to end: nothing is read under the player's hands.
TEST_F(SaveFollowingTest, AChangeDuringABoxIsFollowedOnceTheHandlerEnds)
{
    type(Id::force, "99");
    std::string shownInBox;
    user_.duringBoxes.push_back([&] {
        ASSERT_TRUE(WriteInPlace(path_, GameSave(99, 70)));
        Settle();
        shownInBox = Shown(Id::intellect);
    });
    click(Id::saveButton);
    EXPECT_EQ(shownInBox, std::to_string(GetU16(fixture_.bytes, FieldOf(slot_, General::intellect))));
    EXPECT_EQ(Shown(Id::intellect), "70");
    EXPECT_TRUE(user_.takeQuestions().empty()); // the Save had left nothing typed
}

TEST_F(SaveFollowingTest, ASaveCutShortIsNotLoadedUntilItIsWholeAgain)
{
    const std::string before = Shown(Id::force);
    ASSERT_TRUE(WriteCutShort(path_, ByteVector(1000, 0)));
    Settle();
    EXPECT_EQ(Shown(Id::force), before);
    EXPECT_FALSE(enabled(Id::saveButton));
    EXPECT_NE(window().Caption().find("存档现在无法读取"), std::string::npos);
    EXPECT_TRUE(user_.takeMessages().empty());

    ASSERT_TRUE(WriteCutShort(path_, GameSave(80, 70)));
    Settle();
    EXPECT_EQ(Shown(Id::force), "80");
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_NE(window().Caption().find(rereadCaption), std::string::npos);
}

TEST_F(SaveFollowingTest, ASaveRemovedStaysShownAndIsPickedUpWhenMadeAgain)
{
    const std::string before = Shown(Id::force);
    ASSERT_TRUE(std::filesystem::remove(PathOf(path_)));
    Settle();
    EXPECT_EQ(Shown(Id::force), before);
    EXPECT_FALSE(enabled(Id::saveButton));
    EXPECT_NE(window().Caption().find("存档已被删除或移走"), std::string::npos);
    EXPECT_TRUE(user_.takeMessages().empty());

    WriteWholeFile(path_, GameSave(80, 70));
    Settle();
    EXPECT_EQ(Shown(Id::force), "80");
    EXPECT_TRUE(enabled(Id::saveButton));
    type(Id::intellect, "33");
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    EXPECT_EQ(GetU16(ReadWholeFile(path_), FieldOf(slot_, General::intellect)), 33);
}

// The game's new file renamed over the save is the save from then on; the
// first edit after it keeps a backup of what the game wrote.
TEST_F(SaveFollowingTest, ASaveReplacedByARenameIsFollowedAndBackedUpBeforeTheNextEdit)
{
    type(Id::force, "90");
    click(Id::saveButton); // the first edit's backup: the save as opened
    user_.takeMessages();
    const ByteVector game = GameSave(80, 70);
    ReplaceByRename(path_, game);
    Settle();
    EXPECT_EQ(Shown(Id::force), "80");
    type(Id::intellect, "33");
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    const std::vector<BackupEntry> backups = ListBackups(state_->save);
    ASSERT_FALSE(backups.empty());
    EXPECT_TRUE(SameBytes(game, ReadBackup(state_->save, backups.front())));
}

// Where the system gives no watch, the window looks at the file when the
// player comes back to it, and before every action.
TEST_F(SaveFollowingTest, WithoutAWatchTheFileIsCheckedOnActivationAndBeforeActions)
{
    user_.watchGiven = false;
    openByArgument(path_);
    selectGeneral(slot_);
    ASSERT_TRUE(GameWrites(GameSave(80, 70)));
    window().activated();
    EXPECT_EQ(Shown(Id::force), "80");

    ASSERT_TRUE(GameWrites(GameSave(81, 71)));
    click(Id::saveButton); // read again first: the Save writes what is shown now
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    EXPECT_EQ(Shown(Id::force), "81");
    EXPECT_TRUE(SameBytes(GameSave(81, 71), ReadWholeFile(path_)));
}

} // namespace
} // namespace velmar::test
