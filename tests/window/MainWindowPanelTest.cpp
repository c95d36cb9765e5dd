/*
 * Tests the general panel. Field values are set with PutU16, PutI32 and SetTactics on a Fixture,
 * the save is opened and a general is selected, and each control is checked. Then the test types,
 * checks, chooses and clicks Save, and compares the written bytes, field by field or as a whole
 * file, with what the save model's OpenSave, ReadGeneral and WriteGeneral write on a copy.
 * Questions are answered by queueing answer texts on user_.answers before the action and are read
 * back with takeQuestions. Table tests call reopen between cases so each case starts from a new
 * window and state.
 */
#include "MainWindowDriver.h"
#include "save/Reassign.h"
#include "support/MemoryKeptFiles.h"

#include <filesystem>
#include <fstream>

// The general panel: what it shows of a general, what a Save writes, and the
// questions before unsaved values are lost.
namespace velmar::test {
namespace {

namespace Id = MainWindowId;
using window::GeneralName;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class MainWindowPanelTest : public MainWindowTest {
protected:
    // The text of a list's selected entry, or "" when none is selected.
    std::string selectedText(int list) const
    {
        // -1 is selectedData's value when nothing is selected.
        const int data = selectedData(list);
        if (data == -1)
            return "";
        // The text of the entry that carries the selected data; "" is returned both for no
        // selection and for a selection no entry carries.
        for (const ListEntry& entry : window().entries(list))
            if (entry.data == data)
                return entry.text;
        return "";
    }

    // Clicks the check boxes whose state is not the one wanted.
    void setChecks(const auto& boxes, auto wanted)
    {
        // wanted maps a control id to the state wanted. Each box whose state differs is clicked
        // once, so every box ends as wanted.
        for (int id : boxes)
            if (checked(id) != wanted(id))
                click(id);
    }

    // A new window over a new state, for the next case of a table.
    void reopen()
    {
        // The window is destroyed before the logic, and a new EditorState replaces the old before
        // open() runs. The next case then starts without the previous case's save or general.
        window_.reset();
        logic_.reset();
        state_ = std::make_unique<EditorState>();
        open();
    }

    // A const accessor, so that the const selectedText can read the entries. The using brings back
    // the base's window() overloads, which this declaration would otherwise hide.
    const FakeWindow& window() const { return *window_; }
    using MainWindowTest::window;
};

Question ValuesWarning(const std::string& lines)
{
    // The value warning as asked before a Save: a header, the listed lines, then the prompt. The
    // first of its two buttons goes on with the Save, and the second cancels.
    return {"以下数值保存后与输入的不同：\n" + lines + "\n\n是否继续保存？", "数值将被改变", {"继续保存", "取消"}};
}

TEST_F(MainWindowPanelTest, SelectingAGeneralShowsEveryControl)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    ByteVector& b = fixture.bytes;
    // Edge values: -1 in the four-byte experience, 65535 in level, every troop-type bit, and
    // formation bits 0x181.
    PutU16(b, FieldOf(slot, General::bodyTotal), 321);
    PutU16(b, FieldOf(slot, General::bodyCurrent), 300);
    PutU16(b, FieldOf(slot, General::skillTotal), 99);
    PutU16(b, FieldOf(slot, General::skillCurrent), 50);
    PutI32(b, FieldOf(slot, General::experience), -1);
    PutU16(b, FieldOf(slot, General::level), 65535);
    PutU16(b, FieldOf(slot, General::force), 88);
    PutU16(b, FieldOf(slot, General::intellect), 77);
    PutU16(b, FieldOf(slot, General::smallSoldier1), 1000);
    PutU16(b, FieldOf(slot, General::smallSoldier2), 2000);
    PutU16(b, FieldOf(slot, General::bigSoldier1), 300);
    PutU16(b, FieldOf(slot, General::bigSoldier2), 400);
    SetTactics(b, slot, {12, 99, 13, 0});
    PutU16(b, FieldOf(slot, General::troopTypes), 0xFFFF);
    PutU16(b, FieldOf(slot, General::formations), 0x181);
    PutU16(b, FieldOf(slot, General::heldItem), 20);
    const int ruler = GetI32(b, FieldOf(slot, General::rulerIndex));
    const int city = GetI32(b, FieldOf(slot, General::cityIndex));
    drop(writeSave(b));
    selectGeneral(slot);

    // Expected texts in numberEdits order; experience shows -1 from its four stored bytes.
    const std::vector<std::string> expected
        = {"321", "300", "99", "50", "-1", "65535", "88", "77", "1000", "2000", "300", "400"};
    for (std::size_t i = 0; i < numberEdits.size(); ++i)
        EXPECT_EQ(text(numberEdits[i]), expected[i]) << "edit " << numberEdits[i];
    // Of tactic codes 12, 99, 13 and 0, only 12 and 13 are shown.
    EXPECT_EQ(tacticNames(),
              (std::vector<std::string>{TacticName(FindTacticByCode(12)), TacticName(FindTacticByCode(13))}));
    EXPECT_EQ(tacticRecords(), (std::vector<int>{1, 2}));
    for (int id : troopTypeBoxes)
        EXPECT_TRUE(checked(id)) << "box " << id;
    // Of 0x181, only bit 0 lies under a box (the boxes hold bits 0 to 6, as the 0x817F check below
    // shows), and that box is the square box.
    for (int id : formationBoxes)
        EXPECT_EQ(checked(id), id == Id::squareBox) << "box " << id;
    // Held item code 20 selects the entry whose data is 8.
    EXPECT_EQ(selectedData(Id::itemList), 8);
    EXPECT_EQ(selectedText(Id::itemList), "青龙偃月刀");
    EXPECT_EQ(selectedData(Id::rulerList), ruler);
    EXPECT_EQ(selectedData(Id::cityList), city);
    EXPECT_EQ(selectedText(Id::generalList), GeneralName(IdOf(b, slot)));
    EXPECT_EQ(logic_->Panel().ShownRuler(), ruler);
    EXPECT_EQ(logic_->Panel().ShownCity(), city);
    EXPECT_EQ(logic_->Panel().ShownSlot(), slot);
    // The tactic picker is not tied to the general and stays unselected.
    EXPECT_EQ(selectedData(Id::tacticPicker), -1);
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_TRUE(user_.takeMessages().empty());
}

TEST_F(MainWindowPanelTest, UnknownCodesShowNoSelection)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    // None of these codes, nor the ruler 40 or the city -1 set below, has an entry, so every list
    // shows no selection.
    SetTactics(fixture.bytes, slot, {0, 17, 80, 268});
    PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 268);
    PutI32(fixture.bytes, FieldOf(slot, General::rulerIndex), 40);
    PutI32(fixture.bytes, FieldOf(slot, General::cityIndex), -1);
    openByDialog(writeSave(fixture.bytes));
    choose(Id::itemList, 3); // an item shown before, which the general does not hold
    selectGeneral(slot);
    EXPECT_TRUE(tacticRecords().empty());
    EXPECT_EQ(selectedData(Id::itemList), -1);
    EXPECT_EQ(selectedData(Id::rulerList), -1);
    EXPECT_EQ(selectedData(Id::cityList), -1);
    // ShownCity reports -1 for the unknown city.
    EXPECT_EQ(logic_->Panel().ShownCity(), -1);
}

TEST_F(MainWindowPanelTest, SavingWritesWhatEveryKindOfControlHolds)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    SetTactics(fixture.bytes, slot, {0, 0, 0, 0}); // so that the pick goes into an empty list
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    const int oldRuler = logic_->Panel().ShownRuler();
    // The next ruler and the city seven on, both wrapped, so both differ from the values read.
    const int newRuler = (oldRuler + 1) % RulerCount(fixture.bytes);
    const int newCity = (logic_->Panel().ShownCity() + 7) % 48;

    // One typed text for each edit, in numberEdits order.
    const std::vector<std::string> typed
        = {"400", "  42abc", "x", "", "-1", "65536", "-300", "2147483648", "1", "2", "3", std::string(25, '9')};
    for (std::size_t i = 0; i < numberEdits.size(); ++i)
        type(numberEdits[i], typed[i]);
    // 大刀 (bit 2) and 黄巾 (bit 10); 雁形 (bit 3).
    setChecks(troopTypeBoxes, [](int id) { return id == Id::daoBox || id == Id::yellowTurbanBox; });
    setChecks(formationBoxes, [](int id) { return id == Id::wildGooseBox; });
    choose(Id::itemList, 30); // 大宛马, code 42
    choose(Id::cityList, newCity);
    choose(Id::rulerList, newRuler);
    choose(Id::tacticPicker, 19); // a pick into an empty list: 神剑, code 50
    // The answer for the value warning that the odd texts cause.
    user_.answers.push_back("继续保存");
    click(Id::saveButton);
    const std::vector<Question> asked = user_.takeQuestions();
    ASSERT_EQ(asked.size(), 1u);
    // The values fed to WriteGeneral below show how the texts are parsed. Blanks are skipped and
    // digits are kept up to a letter (42). Text with no digits gives 0. Numbers past the int range
    // are held at 2147483647. The field's encoding then gives the saved numbers listed here, e.g.
    // -1 in experience becomes 255 and 65536 in level becomes 0.
    for (const std::string& line :
         {std::string("显体：输入   42abc，保存后为 42"), std::string("总技：输入 x，保存后为 0"),
          std::string("现技：输入 （空），保存后为 0"), std::string("经验：输入 -1，保存后为 255"),
          std::string("等级：输入 65536，保存后为 0"), std::string("武力：输入 -300，保存后为 65492"),
          std::string("智力：输入 2147483648，保存后为 65535"),
          "大兵（右）：输入 " + std::string(25, '9') + "，保存后为 65535"})
        EXPECT_TRUE(Contains(asked[0].text, line)) << asked[0].text;
    // bodyTotal's 400 reads back as typed, so it gets no line.
    EXPECT_FALSE(Contains(asked[0].text, "总体"));
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    EXPECT_EQ(logic_->Panel().ShownCity(), newCity);
    EXPECT_EQ(logic_->Panel().ShownRuler(), newRuler);

    // What the save model writes for these values, on a copy of the file.
    const std::string copy = writeSave(fixture.bytes, "expected.sav");
    SaveContext expected;
    expected.keeping.files = std::make_shared<MemoryKeptFiles>(); // backups stay off the user's folders
    OpenSave(expected, copy);
    ASSERT_TRUE(IsSaveFile(expected));
    LoadRoster(expected);
    LoadRulers(expected);
    GeneralEdit values;
    // ReadGeneral fills every value first, so the fields not set below keep what the file holds.
    ASSERT_EQ(ReadGeneral(expected, slot, values), EditResult::Done);
    const std::array<int, 4> oldTactics = TacticsOf(fixture.bytes, slot);
    values.bodyTotal = 400;
    values.bodyCurrent = 42;
    values.skillTotal = 0;
    values.skillCurrent = 0;
    values.experience = -1;
    values.level = 65536;
    values.force = -300;
    values.intellect = 2147483647;
    values.smallSoldier1 = 1;
    values.smallSoldier2 = 2;
    values.bigSoldier1 = 3;
    values.bigSoldier2 = 2147483647;
    // The pick went into the empty list, so only the first tactic changes, to code 50.
    values.tactics = {50, oldTactics[1], oldTactics[2], oldTactics[3]};
    // Bits 2 and 10 are 4 + 1024 = 1028; the formations value is bit 3, which is 8.
    values.troopTypes = 4 + 1024;
    values.heldItem = 42;
    values.formations = 8;
    // The write, the move and the ruler change are applied in this order, and the whole file is
    // compared. The window's single Save must end with the same bytes.
    ASSERT_EQ(WriteGeneral(expected, slot, values), EditResult::Done);
    ASSERT_EQ(MoveGeneralToCity(expected, slot, newCity), EditResult::Done);
    ASSERT_EQ(ChangeGeneralRuler(expected, slot, newRuler), EditResult::Done);
    CloseSave(expected);

    const ByteVector written = closeAndRead(path);
    EXPECT_TRUE(SameBytes(ReadWholeFile(copy), written));
    // A few of them spelled out: -1 and -300 in the byte-wise encoding, 65536
    // cut to two bytes, the city and the ruler.
    EXPECT_EQ(GetU16(written, FieldOf(slot, General::bodyCurrent)), 42);
    EXPECT_EQ(GetI32(written, FieldOf(slot, General::experience)), 255);
    EXPECT_EQ(GetU16(written, FieldOf(slot, General::level)), 0);
    // -300 in force is stored as D4 FF, which GetU16 reads as 65492.
    EXPECT_EQ(written[static_cast<std::size_t>(FieldOf(slot, General::force))], 0xD4);
    EXPECT_EQ(written[static_cast<std::size_t>(FieldOf(slot, General::force) + 1)], 0xFF);
    EXPECT_EQ(GetU16(written, FieldOf(slot, General::troopTypes)), 1028);
    EXPECT_EQ(GetI32(written, FieldOf(slot, General::cityIndex)), newCity);
    EXPECT_EQ(GetI32(written, FieldOf(slot, General::rulerIndex)), newRuler);
    // The move puts the general at the head of its new city's list.
    EXPECT_EQ(GetI32(written, City::Record(newCity) + City::firstGeneral), slot);
}

TEST_F(MainWindowPanelTest, SavingAnUnchangedGeneralChangesNothing)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
    // Already the first of its city's list, so that the move changes nothing.
    const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
    // If the slot is not yet first, it is unlinked: the slot whose nextInCity pointed at it now
    // points at its next. Then it is linked in front of the former first general, and the city's
    // first field is set to it.
    const std::int64_t first = City::Record(city) + City::firstGeneral;
    const int formerFirst = GetI32(fixture.bytes, first);
    if (formerFirst != slot) {
        // Roster slots run from 1 to 160.
        for (int s = 1; s <= 160; ++s)
            if (GetI32(fixture.bytes, FieldOf(s, General::nextInCity)) == slot)
                PutI32(fixture.bytes, FieldOf(s, General::nextInCity),
                       GetI32(fixture.bytes, FieldOf(slot, General::nextInCity)));
        PutI32(fixture.bytes, FieldOf(slot, General::nextInCity), formerFirst);
        PutI32(fixture.bytes, first, slot);
    }
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    // The whole file is unchanged, including the -1 experience, which keeps its four bytes.
    EXPECT_TRUE(SameBytes(fixture.bytes, closeAndRead(path)));
}

// Bits without a check box keep their stored value; the boxes give the rest.
TEST_F(MainWindowPanelTest, FlagsComeBackFromTheControlsKeepingBitsWithoutABox)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    PutU16(fixture.bytes, FieldOf(slot, General::troopTypes), 0xFFFF);
    PutU16(fixture.bytes, FieldOf(slot, General::formations), 0xFF);
    const int other = fixture.ordinarySlot + 1;
    PutU16(fixture.bytes, FieldOf(other, General::troopTypes), 0xF800);
    PutU16(fixture.bytes, FieldOf(other, General::formations), 0x8100);
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);

    // The slot is saved with every box as read, so its bits without a box must survive.
    selectGeneral(slot);
    click(Id::saveButton);
    selectGeneral(other);
    // 0xF800 and 0x8100 have no bits under any box, so every box shows unchecked.
    for (int id : troopTypeBoxes)
        EXPECT_FALSE(checked(id));
    for (int id : formationBoxes)
        EXPECT_FALSE(checked(id));
    click(Id::checkAllTroopTypes);
    click(Id::checkAllFormations);
    for (int id : troopTypeBoxes)
        EXPECT_TRUE(checked(id));
    for (int id : formationBoxes)
        EXPECT_TRUE(checked(id));
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{Saved(), Saved()}));

    const ByteVector written = closeAndRead(path);
    // Troop types: 0xF800 with the boxes' 0x7FF gives 0xFFFF. Formations: bit 7, which has no box,
    // keeps 0xFF whole, and 0x8100 with the boxes' 0x7F gives 0x817F.
    EXPECT_EQ(GetU16(written, FieldOf(slot, General::troopTypes)), 0xFFFF);
    EXPECT_EQ(GetU16(written, FieldOf(slot, General::formations)), 0xFF);
    EXPECT_EQ(GetU16(written, FieldOf(other, General::troopTypes)), 0xFFFF);
    EXPECT_EQ(GetU16(written, FieldOf(other, General::formations)), 0x817F);
}

// An item code without a record is kept by a Save that leaves the list
// alone; "（无）" takes any held item away.
TEST_F(MainWindowPanelTest, HeldItemWithoutARecordIsKeptAndNoneTakesItAway)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const int other = fixture.ordinarySlot + 1;
    PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 99); // no item has code 99
    PutU16(fixture.bytes, FieldOf(other, General::heldItem), 0);
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);

    selectGeneral(other);
    EXPECT_EQ(selectedText(Id::itemList), "（无）"); // code 0: nothing held
    choose(Id::itemList, 30);                        // 大宛马, code 42
    click(Id::saveButton);
    selectGeneral(slot);
    // Code 99 has no entry, so nothing is selected, and the Save that follows leaves 99 stored.
    EXPECT_EQ(selectedData(Id::itemList), -1);
    click(Id::saveButton);
    EXPECT_EQ(GetU16(ReadWholeFile(path), FieldOf(slot, General::heldItem)), 99);
    EXPECT_EQ(GetU16(ReadWholeFile(path), FieldOf(other, General::heldItem)), 42);

    selectGeneral(other);
    // The none entry carries data -2.
    choose(Id::itemList, -2); // "（无）"
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{Saved(), Saved(), Saved()}));
    EXPECT_EQ(GetU16(closeAndRead(path), FieldOf(other, General::heldItem)), 0);
}

TEST_F(MainWindowPanelTest, SaveIsRefusedWithoutAFileOrAGeneral)
{
    const std::vector<Message> noFile = {{"请确认已经打开存档文件", "没有打开存档文件", MessageIcon::Information}};
    const std::vector<Message> noGeneral = {{"请先选择一个要修改属性的武将", "没有选择武将", MessageIcon::Information}};
    // With no file open, Save returns false and shows the no-file box.
    EXPECT_FALSE(logic_->Panel().Save());
    EXPECT_EQ(user_.takeMessages(), noFile);

    const Fixture fixture;
    const std::string first = writeSave(fixture.bytes, "first.sav");
    const std::string second = writeSave(fixture.bytes, "second.sav");
    openByDialog(first);
    // A file is open but no general is picked, so the no-general box is shown.
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), noGeneral);

    // A general picked in one save is not the current general of the next.
    selectGeneral(fixture.ordinarySlot);
    openByDialog(second);
    // Save is enabled after a load by dialog, yet the click is refused with the no-general box,
    // and neither file is written.
    EXPECT_TRUE(enabled(Id::saveButton));
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), noGeneral);
    EXPECT_TRUE(SameBytes(fixture.bytes, closeAndRead(second)));
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(first)));
}

TEST_F(MainWindowPanelTest, SecondSaveChangesTheRulerOnlyOnce)
{
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    const int newRuler = (logic_->Panel().ShownRuler() + 1) % RulerCount(fixture.bytes);
    choose(Id::rulerList, newRuler);
    click(Id::saveButton);
    const ByteVector once = ReadWholeFile(path);
    EXPECT_EQ(GetI32(once, FieldOf(slot, General::rulerIndex)), newRuler);
    // After the change, the new ruler's own general links to the slot through nextInRuler.
    EXPECT_EQ(GetI32(once, FieldOf(RulerSlotOf(once, newRuler), General::nextInRuler)), slot);
    // The second Save, with the same values, leaves the bytes exactly as the first left them, so
    // the ruler change is not made twice.
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{Saved(), Saved()}));
    EXPECT_TRUE(SameBytes(once, closeAndRead(path)));
}

// A ruler change the save model refuses is found before anything is written,
// and no success is reported. The parameter: a ruler's own general (else the
// NULL ruler).
class RefusedRulerChangeTest : public MainWindowPanelTest, public ::testing::WithParamInterface<bool> { };

TEST_P(RefusedRulerChangeTest, WritesNothing)
{
    const bool rulersOwnGeneral = GetParam();
    Fixture fixture;
    constexpr int nullRuler = 3;
    int slot = fixture.ordinarySlot;
    int ruler = nullRuler;
    if (rulersOwnGeneral) {
        // Ruler 0's own general is asked to serve ruler 1.
        slot = RulerSlotOf(fixture.bytes, 0);
        ruler = 1;
    } else {
        // With ruler 3's slot byte at 0, its entry reads "NULL".
        fixture.bytes[Ruler::Record(nullRuler) + Ruler::rulerSlot] = 0;
    }
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    // The null ruler is chosen before any general is selected, only to check its entry's text.
    if (!rulersOwnGeneral) {
        choose(Id::rulerList, nullRuler);
        EXPECT_EQ(selectedText(Id::rulerList), "NULL");
    }
    selectGeneral(slot);
    // A force edit and a move are added as well, so the refusal must also hold back those writes.
    type(Id::force, "1");
    choose(Id::cityList, (logic_->Panel().ShownCity() + 1) % 48);
    choose(Id::rulerList, ruler);
    click(Id::saveButton);

    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "未保存");
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Contains(shown[0].text, rulersOwnGeneral ? "君主" : "NULL")) << shown[0].text;
    EXPECT_TRUE(Contains(shown[0].text, "存档没有被修改")) << shown[0].text;
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));
    // The refused ruler does not stay chosen: the next Save goes through.
    const int asRead = GetI32(fixture.bytes, FieldOf(slot, General::rulerIndex));
    // The ruler list shows the ruler read from the file again.
    EXPECT_EQ(selectedData(Id::rulerList), asRead);
    // The next Save succeeds and writes the ruler as read.
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    EXPECT_EQ(GetI32(closeAndRead(path), FieldOf(slot, General::rulerIndex)), asRead);
}

INSTANTIATE_TEST_SUITE_P(OwnGeneralOrNullRuler, RefusedRulerChangeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "ARulersOwnGeneral" : "TheNullRuler");
                         });

#ifndef _WIN32 // on Windows the save is held open exclusively: no other program can change it
// Another program changes the file while the window holds it (the lock
// stops only programs that ask for it): the Save is refused, nothing is
// written, and the typed values stay in the panel.
class OutsideChangeTest : public MainWindowPanelTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(OutsideChangeTest, RefusesTheSave)
{
    const std::string change = GetParam();
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
    const int otherCity = (city + 1) % 48;
    choose(Id::cityList, otherCity);
    type(Id::force, "88");

    ByteVector changed = fixture.bytes;
    const int first = GetI32(fixture.bytes, City::Record(city) + City::firstGeneral);
    if (change == "Record")
        changed[static_cast<std::size_t>(FieldOf(slot, General::force))] ^= 1;
    else if (change == "LinkInTheOldCity")
        PutI32(changed, FieldOf(first, General::nextInCity), 0);
    else if (change == "TargetCitysFirstGeneral")
        PutI32(changed, City::Record(otherCity) + City::firstGeneral, 0);
    else if (change == "RulerChainLink")
        PutI32(changed, FieldOf(first, General::nextInRuler), 0);
    else if (change == "RulerCount")
        changed[SaveLayout::rulerCountByte] ^= 1;
    else if (change == "CutShort")
        changed.resize(changed.size() - 1);
    // The change reaches the file in one of three ways: a new file renamed over the path, the file
    // cut short, or the changed bytes written in place through an fstream that neither truncates
    // nor replaces it.
    if (change == "NewFileRenamedOverIt") {
        WriteWholeFile(path + ".new", changed);
        std::filesystem::rename(PathOf(path + ".new"), PathOf(path));
    } else if (change == "CutShort") {
        std::filesystem::resize_file(PathOf(path), changed.size());
    } else {
        std::fstream file(PathOf(path), std::ios::in | std::ios::out | std::ios::binary);
        file.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
    }

    // The Save is refused with a single box. The force text stays "88", the save stays open, and
    // the file holds the other program's bytes.
    click(Id::saveButton);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "未保存");
    EXPECT_TRUE(Contains(shown[0].text, "存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。"))
        << shown[0].text;
    EXPECT_EQ(text(Id::force), "88");
    EXPECT_TRUE(IsOpen(state_->save));
    EXPECT_TRUE(SameBytes(changed, closeAndRead(path)));
}

INSTANTIATE_TEST_SUITE_P(Changes, OutsideChangeTest,
                         ::testing::Values("Record", "LinkInTheOldCity", "TargetCitysFirstGeneral", "RulerChainLink",
                                           "RulerCount", "NewFileRenamedOverIt", "CutShort"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

#endif

TEST_F(MainWindowPanelTest, NumbersAreReadLeniently)
{
    struct Case {
        const char* name;
        int edit;
        std::string typed;
        std::string bytes;
    };
    // Each case pairs a text with the bytes expected in the field. Two-byte fields hold -1 as FF
    // 00; four-byte fields hold -2 as FE 00 00 00. Too many nines give FF FF in two bytes and FF
    // FF FF 7F in four.
    const Case cases[] = {
        {"blanks, digits, letters", Id::level, "  42abc", std::string("\x2a\x00", 2)},
        {"a letter first", Id::level, "abc", std::string("\x00\x00", 2)},
        {"empty", Id::level, "", std::string("\x00\x00", 2)},
        {"minus one in two bytes", Id::level, "-1", std::string("\xff\x00", 2)},
        {"25 nines in two bytes", Id::level, std::string(25, '9'), std::string("\xff\xff", 2)},
        {"25 nines in four bytes", Id::experience, std::string(25, '9'), std::string("\xff\xff\xff\x7f", 4)},
        {"minus two in four bytes", Id::experience, "-2", std::string("\xfe\x00\x00\x00", 4)},
    };
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        type(each.edit, each.typed);
        user_.answers.push_back("继续保存");
        click(Id::saveButton);
        EXPECT_EQ(user_.takeQuestions().size(), 1u); // none of them reads back as typed
        EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
        const ByteVector written = closeAndRead(path);
        const std::int64_t at = FieldOf(slot, each.edit == Id::level ? General::level : General::experience);
        // The raw bytes of the field are compared, not a decoded number.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + at), each.bytes.size()), each.bytes);
        // Each case runs on a fresh window and a fresh copy of the file.
        reopen();
    }
}

// Each action that would throw typed, unsaved values away asks first.
struct UnsavedCase {
    const char* action;
    const char* answer;
};

// gtest prints a failing parameter with this.
void PrintTo(const UnsavedCase& row, std::ostream* out)
{
    *out << row.action << ", " << row.answer;
}

class UnsavedEditsTest : public MainWindowPanelTest, public ::testing::WithParamInterface<UnsavedCase> { };

TEST_P(UnsavedEditsTest, AreAskedAbout)
{
    const std::string action = GetParam().action;
    const std::string answer = GetParam().answer;
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const int other = slot + 1;
    const std::string path = writeSave(fixture.bytes, "first.sav");
    const std::string second = writeSave(fixture.bytes, "second.sav");
    openByDialog(path);
    selectGeneral(slot);
    // The typed force makes the panel's values differ from those read.
    type(Id::force, "77");

    // The answer to the unsaved-values question the action asks.
    user_.answers.push_back(answer);
    if (action == "Search") {
        type(Id::searchText, GeneralName(IdOf(fixture.bytes, other)));
        click(Id::searchButton);
    } else if (action == "Choose") {
        selectGeneral(other);
    } else if (action == "Open") {
        openByDialog(second);
    } else if (action == "Drop") {
        drop(second);
    } else {
        window().pressClose();
    }
    // The question names the general shown and offers save, do not save and cancel.
    const Question expected{
        "是否保存对" + GeneralName(IdOf(fixture.bytes, slot)) + "的修改？", "未保存的修改", {"保存", "不保存", "取消"}};
    EXPECT_EQ(user_.takeQuestions(), std::vector<Question>{expected});
    // Saving writes force 77 and goes on. Not saving goes on and writes nothing. Cancel stops the
    // action.
    const bool saved = answer == "保存";
    const bool wentOn = answer != "取消";
    EXPECT_EQ(user_.takeMessages(), saved ? std::vector<Message>{Saved()} : std::vector<Message>{});
    ByteVector written = fixture.bytes;
    if (saved)
        PutU16(written, FieldOf(slot, General::force), 77);
    EXPECT_TRUE(SameBytes(written, ReadWholeFile(path)));

    // Going on means the window closed, the second file opened, or the other general selected,
    // depending on the action.
    if (action == "Close") {
        EXPECT_EQ(window().closed(), wentOn);
    } else if (action == "Open" || action == "Drop") {
        EXPECT_EQ(state_->save.file->path() == second, wentOn);
    } else {
        EXPECT_EQ(selectedData(Id::generalList), wentOn ? other : slot);
    }
    if (!wentOn) { // everything as it was
        EXPECT_FALSE(window().closed());
        EXPECT_EQ(selectedData(Id::generalList), slot);
        EXPECT_EQ(text(Id::force), "77");
        EXPECT_EQ(state_->save.file->path(), path);
    }
}

std::vector<UnsavedCase> UnsavedCases()
{
    std::vector<UnsavedCase> cases;
    // Five actions times three answers: 15 cases.
    for (const char* action : {"Choose", "Search", "Open", "Drop", "Close"})
        for (const char* answer : {"保存", "不保存", "取消"})
            cases.push_back({action, answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ActionsAndAnswers, UnsavedEditsTest, ::testing::ValuesIn(UnsavedCases()),
                         [](const ::testing::TestParamInfo<UnsavedCase>& row) {
                             const std::string answer = row.param.answer;
                             return std::string(row.param.action)
                                 + (answer == "保存"         ? "Save"
                                        : answer == "不保存" ? "DoNotSave"
                                                             : "Cancel");
                         });

// No question when the values gathered are the ones read or saved; a Save
// that does not go through stops the action.
TEST_F(MainWindowPanelTest, UnsavedEditsNeedAChangeAndASaveThatGoesThrough)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    const int other = slot + 1;
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    const std::string force = text(Id::force);
    // "00" in front still reads as the same number, so the values count as unchanged.
    type(Id::force, "00" + force);                       // the same number
    choose(Id::rulerList, logic_->Panel().ShownRuler()); // the same ruler
    // Nothing differs from what was read, so no question is asked and the other general is
    // selected.
    selectGeneral(other);
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_EQ(selectedData(Id::generalList), other);

    // Saved values are no longer unsaved.
    type(Id::force, "5");
    // After this Save, the saved values count as read, so moving away asks nothing.
    click(Id::saveButton);
    selectGeneral(slot);
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_EQ(selectedData(Id::generalList), slot);

    // 保存, then the value warning cancelled: no write, no new general.
    type(Id::force, "-1");
    user_.answers.push_back("保存");
    user_.answers.push_back("取消");
    selectGeneral(other);
    EXPECT_EQ(user_.takeQuestions().size(), 2u);
    EXPECT_EQ(selectedData(Id::generalList), slot);
    EXPECT_EQ(text(Id::force), "-1");

    // 保存, then a refused Save: the same.
    const int ownGeneral = RulerSlotOf(fixture.bytes, 0);
    // Clears the boxes shown so far, so that the count below sees only the refusal.
    user_.takeMessages();
    // Not saving discards the -1 while moving to the ruler's own general.
    user_.answers.push_back("不保存");
    selectGeneral(ownGeneral);
    choose(Id::rulerList, 1); // a ruler's own general cannot serve another ruler
    user_.answers.push_back("保存");
    // The save answer leads to a refused Save, so after two questions and one box the general
    // stays selected.
    selectGeneral(other);
    EXPECT_EQ(user_.takeQuestions().size(), 2u);
    EXPECT_EQ(user_.takeMessages().size(), 1u); // the refusal
    EXPECT_EQ(selectedData(Id::generalList), ownGeneral);
    // Only the Save that went through wrote anything.
    ByteVector expected = fixture.bytes;
    PutU16(expected, FieldOf(other, General::force), 5);
    EXPECT_TRUE(SameBytes(expected, closeAndRead(path)));
}

// Before writing, each value that will not read back as typed is listed;
// cancelling writes nothing. One table for each encoding of the panel.
TEST_F(MainWindowPanelTest, ValuesThatWillNotReadBackAreListed)
{
    struct Case {
        int edit;
        std::string typed;
        std::string line; // empty: no question
    };
    // Cases for the two-byte force and the four-byte experience; an empty line means the value
    // reads back as typed.
    const Case cases[] = {
        // Two bytes, byte-wise: 武力.
        {Id::force, "0", ""},
        {Id::force, "65535", ""},
        {Id::force, " +0072 ", ""}, // leading zeros, a sign, blanks
        {Id::force, "-1", "武力：输入 -1，保存后为 255"},
        {Id::force, "65536", "武力：输入 65536，保存后为 0"},
        {Id::force, "-300", "武力：输入 -300，保存后为 65492"},
        {Id::force, "12abc", "武力：输入 12abc，保存后为 12"},
        {Id::force, "abc", "武力：输入 abc，保存后为 0"},
        {Id::force, "-", "武力：输入 -，保存后为 0"},
        // Four bytes, byte-wise: 经验, stored as FF FF FF FF (-1).
        {Id::experience, "-1", ""}, // unchanged: keeps its bytes
        {Id::experience, "2147483647", ""},
        {Id::experience, "-2", "经验：输入 -2，保存后为 254"},
        {Id::experience, "2147483648", "经验：输入 2147483648，保存后为 2147483647"},
        {Id::experience, "00000000000000000001", "经验：输入 00000000000000000001，保存后为 0"}, // past 19 characters
    };
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    // Experience is stored as -1, so typing -1 matches what was read.
    PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
    for (const Case& each : cases) {
        SCOPED_TRACE("edit " + std::to_string(each.edit) + " typed \"" + each.typed + "\"");
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        type(each.edit, each.typed);
        // Cancel is queued only where a warning is expected, so a stray question would find no
        // answer.
        if (!each.line.empty())
            user_.answers.push_back("取消");
        click(Id::saveButton);
        const std::vector<Question> asked = user_.takeQuestions();
        if (each.line.empty()) {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
            // Closed here so that reopen starts without the save still open.
            closeAndRead(path);
        } else {
            EXPECT_EQ(asked, std::vector<Question>{ValuesWarning(each.line)});
            EXPECT_TRUE(user_.takeMessages().empty());
            // The warning was cancelled, so nothing was written.
            EXPECT_TRUE(SameBytes(fixture.bytes, closeAndRead(path)));
        }
        reopen();
    }
}

} // namespace
} // namespace velmar::test
