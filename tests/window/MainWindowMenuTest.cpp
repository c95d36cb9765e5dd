/*
 * Tests the main window's own menu commands, the About box and the city dialog the window runs,
 * all through FakeWindow. Dialogs are scripted by pushing callbacks onto user_.inDialog under a
 * dialog kind. Each callback is run against the dialog's window when such a dialog opens, and is
 * used up, as the empty checks show. The tests also check that these commands show no box and
 * leave the save's bytes unchanged.
 */
#include "MainWindowDriver.h"
#include "window/CityDialogId.h"
#include "window/DialogTemplate.h"
#include "window/MainWindowCommand.h"

#include <functional>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;
namespace Command = window::MainWindowCommand;

// The main window's own menu, the About box and the city dialog it runs.
class MainWindowMenuTest : public MainWindowTest { };

TEST_F(MainWindowMenuTest, TheWindowMenuAddsAboutAndTheWayBackWhichNeedsAWritableSave)
{
    EXPECT_EQ(window::LoadString(101), "关于(&A)..."); // the About command's text
    std::vector<std::string> texts;
    // The way-back items, in their menu order.
    for (const Command::Item& item : Command::wayBack)
        texts.emplace_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"撤销上次修改(&U)", "重做(&Y)", "恢复备份(&R)...", "修复存档(&F)..."}));

    // About is enabled with no save open. Every way-back item is disabled until a save is opened,
    // and enabled once the demo save is opened.
    EXPECT_TRUE(window().commandEnabled(Command::about));
    for (const Command::Item& item : Command::wayBack)
        EXPECT_FALSE(window().commandEnabled(item.command)) << item.text << ", with no save open";
    openByArgument(writeSave(BuildDemoSave()));
    for (const Command::Item& item : Command::wayBack)
        EXPECT_TRUE(window().commandEnabled(item.command)) << item.text << ", with a save open";
}

TEST_F(MainWindowMenuTest, AboutRunsFromTheMenuAndTheButtonAndChangesNothing)
{
    const ByteVector bytes = BuildDemoSave();
    const std::string path = writeSave(bytes);
    int boxes = 0;
    // runsAbout queues one About callback that counts the box and checks its caption. It then runs
    // the given opening action and checks that exactly one box ran, the queue is used up and the
    // main window stayed open.
    const auto runsAbout = [&](const std::function<void()>& open) {
        user_.inDialog[DialogKind::About].push_back([&boxes](FakeWindow& box) {
            ++boxes;
            EXPECT_EQ(box.Caption(), "关于");
        });
        const int before = boxes;
        open();
        EXPECT_EQ(boxes, before + 1);
        EXPECT_TRUE(user_.inDialog[DialogKind::About].empty());
        EXPECT_FALSE(window().closed());
    };
    // With no save open, then with one.
    runsAbout([&] { click(Id::aboutButton); });
    openByArgument(path);
    const std::vector<ListEntry> generals = window().entries(Id::generalList);
    EXPECT_GT(generals.size(), 100u);
    runsAbout([&] { window().command(Command::about); });
    runsAbout([&] { window().command(Command::about | 0x3); }); // the low four bits are the system's
    runsAbout([&] { click(Id::aboutButton); });

    // None of the runs showed a box, changed the general list or closed the save, and the file's
    // bytes are unchanged.
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_EQ(window().entries(Id::generalList), generals);
    EXPECT_TRUE(IsOpen(state_->save));
    EXPECT_TRUE(SameBytes(bytes, closeAndRead(path)));
}

TEST_F(MainWindowMenuTest, TheCityButtonRunsTheCityDialogOnTheGeneralsCity)
{
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes);
    EXPECT_FALSE(enabled(Id::cityButton));
    openByArgument(path);
    EXPECT_TRUE(enabled(Id::cityButton));

    // With no general chosen no city is; then the chosen general's.
    const int city = GetI32(fixture.bytes, FieldOf(fixture.ordinarySlot, General::cityIndex));
    std::vector<int> shown;
    // One callback for each of the two runs; each records the city selected in the dialog's city
    // list.
    for (int run = 0; run < 2; ++run)
        user_.inDialog[DialogKind::City].push_back([&shown](FakeWindow& dialog) {
            EXPECT_EQ(dialog.Caption(), "城池与物品");
            shown.push_back(dialog.Selected(CityDialogId::cityList));
        });
    click(Id::cityButton);
    selectGeneral(fixture.ordinarySlot);
    click(Id::cityButton);
    // The first run, with no general chosen, shows no city selected (-1); the second shows the
    // general's city.
    EXPECT_EQ(shown, (std::vector<int>{-1, city}));

    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_TRUE(IsOpen(state_->save));
    EXPECT_TRUE(SameBytes(fixture.bytes, closeAndRead(path)));
}

} // namespace
} // namespace velmar::test
