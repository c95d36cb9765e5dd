/*
 * Tests the general panel: how a selected general's stored fields appear in edits, check boxes and
 * lists; what a Save writes back; and the questions asked before values would be written
 * differently or unsaved edits lost. Each test writes fixture bytes, opens them through the
 * MainWindowDriver helpers, acts on the controls, and compares the file afterwards with
 * ChangedOffsets or with single fields. The byte-level checks show how numbers are read from text
 * (leniently), encoded byte by byte and capped. They also show that flag bits without a box are
 * kept, that refused or cancelled Saves write nothing, and that changes made to the file from
 * outside are detected before any write.
 */
#include "MainWindowDriver.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::ui;
namespace Id = velmar::MainWindowId;

// The general panel: what it shows of a general, what a Save writes, and the questions before unsaved values are lost.
class MainWindowPanelTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    // Each test function gets a fresh window from start(), which stop() takes down afterwards.
    void init() { start(); }
    void cleanup() { stop(); }

    void selectingAGeneralShowsEveryControl()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        ByteVector& b = fixture.bytes;
        // Every panel field gets a distinct value, including extremes: experience -1 in four
        // bytes, level 65535, every troop bit set, and formations 0x181.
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
        // Of the tactic codes 12, 99, 13 and 0, only 12 and 13 appear in the tactic list.
        SetTactics(b, slot, {12, 99, 13, 0});
        PutU16(b, FieldOf(slot, General::troopTypes), 0xFFFF);
        PutU16(b, FieldOf(slot, General::formations), 0x181);
        PutU16(b, FieldOf(slot, General::heldItem), 20);
        // The ruler and city are read as stored, to check the selections against them.
        const int ruler = GetI32(b, FieldOf(slot, General::rulerIndex));
        const int city = GetI32(b, FieldOf(slot, General::cityIndex));
        drop({QString::fromStdString(writeSave(b))});
        selectGeneral(slot);

        // The expected texts follow the order of numberEdits. Experience shows as signed -1, while
        // level shows as unsigned 65535.
        const QStringList expected
            = {"321", "300", "99", "50", "-1", "65535", "88", "77", "1000", "2000", "300", "400"};
        for (std::size_t i = 0; i < numberEdits.size(); ++i)
            QCOMPARE(edit(numberEdits[i])->text(), expected[static_cast<int>(i)]);
        QCOMPARE(tacticNames(), (QStringList{TacticName(TacticRecord(12)), TacticName(TacticRecord(13))}));
        QCOMPARE(tacticRecords(), (QList<int>{1, 2}));
        // With 0xFFFF every troop box is on. With 0x181 only squareBox is on, so of bits 0, 7 and
        // 8 only bit 0 has a box.
        for (int id : troopTypeBoxes)
            QVERIFY(checked(id));
        for (int id : formationBoxes)
            QCOMPARE(checked(id), id == Id::squareBox);
        // Held item code 20 selects the item entry whose data is 8.
        QCOMPARE(selectedData(Id::itemList), 8);
        QCOMPARE(combo(Id::itemList)->currentText(), QStringLiteral("青龙偃月刀"));
        QCOMPARE(selectedData(Id::rulerList), ruler);
        QCOMPARE(selectedData(Id::cityList), city);
        QCOMPARE(combo(Id::generalList)->currentText(), GeneralName(IdOf(b, slot)));
        // Selecting a general records the ruler read in originalRuler, the city in currentCity and
        // the slot's record offset in currentGeneralBase.
        QCOMPARE(state_->save.originalRuler, ruler);
        QCOMPARE(state_->save.currentCity, city);
        QCOMPARE(state_->save.currentGeneralBase, General::Record(slot));
        QCOMPARE(combo(Id::tacticPicker)->currentIndex(), -1);
        QVERIFY(enabled(Id::saveButton));
        QVERIFY(recorder_->messages().isEmpty());
    }

    void unknownCodesShowNoSelection()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // With tactic codes 0, 17, 80 and 268, item code 268, ruler index 40 and city -1, no
        // tactic is listed and nothing is selected in the three lists.
        SetTactics(fixture.bytes, slot, {0, 17, 80, 268});
        PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 268);
        PutI32(fixture.bytes, FieldOf(slot, General::rulerIndex), 40);
        PutI32(fixture.bytes, FieldOf(slot, General::cityIndex), -1);
        openByDialog(writeSave(fixture.bytes));
        choose(Id::itemList, 3); // an item shown before, which the general does not hold
        selectGeneral(slot);
        QCOMPARE(tacticList()->count(), 0);
        QCOMPARE(combo(Id::itemList)->currentIndex(), -1);
        QCOMPARE(combo(Id::rulerList)->currentIndex(), -1);
        QCOMPARE(combo(Id::cityList)->currentIndex(), -1);
        // The stored city of -1 is kept as the current city.
        QCOMPARE(state_->save.currentCity, -1);
    }

    void savingWritesWhatEveryKindOfControlHolds()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const int oldRuler = state_->save.originalRuler;
        // Both values wrap. Worked example: ruler 5 of 6 rulers gives 0, and city 45 gives (45 +
        // 7) % 48 = 4.
        const int newRuler = (oldRuler + 1) % RulerCount(fixture.bytes);
        const int newCity = (state_->save.currentCity + 7) % 48;

        // There is one text per number edit, in the order of numberEdits. Only "400" for bodyTotal
        // reads back exactly as typed.
        const QStringList typed
            = {"400", "  42abc", "x", "", "-1", "65536", "-300", "2147483648", "1", "2", "3", QString(25, u'9')};
        for (std::size_t i = 0; i < numberEdits.size(); ++i)
            edit(numberEdits[i])->setText(typed[static_cast<int>(i)]);
        // Clearing every troop box and then clicking two of them leaves only bits 2 and 10 set: 4
        // + 1024 = 1028.
        for (int id : troopTypeBoxes)
            control<QCheckBox>(id)->setChecked(false);
        QTest::mouseClick(control<QCheckBox>(Id::daoBox), Qt::LeftButton);          // 大刀, bit 2
        QTest::mouseClick(control<QCheckBox>(Id::yellowTurbanBox), Qt::LeftButton); // 黄巾, bit 10
        for (int id : formationBoxes)
            control<QCheckBox>(id)->setChecked(id == Id::wildGooseBox); // 雁形, bit 3
        choose(Id::itemList, 30);                                       // 大宛马, code 42
        choose(Id::cityList, newCity);
        choose(Id::rulerList, newRuler);
        // The tactic list is cleared, so the pick fills its first position.
        tacticList()->clear();
        choose(Id::tacticPicker, 19); // a pick into an empty list: 神剑, code 50
        // The answer is queued before Save so that the value warning goes on to save.
        recorder_->answer({QStringLiteral("继续保存")});
        click(Id::saveButton);
        const QList<UserQuestion> asked = recorder_->takeQuestions();
        QCOMPARE(asked.size(), 1);
        // Each listed line names the field, the text typed and what it will read back as. Worked
        // example: -300 is encoded byte by byte as D4 FF, which reads back as 65492, and
        // 2147483648 is first capped at 2147483647, whose two low bytes give 65535.
        for (const QString& line :
             {QStringLiteral("显体：输入   42abc，保存后为 42"), QStringLiteral("总技：输入 x，保存后为 0"),
              QStringLiteral("现技：输入 （空），保存后为 0"), QStringLiteral("经验：输入 -1，保存后为 255"),
              QStringLiteral("等级：输入 65536，保存后为 0"), QStringLiteral("武力：输入 -300，保存后为 65492"),
              QStringLiteral("智力：输入 2147483648，保存后为 65535"),
              QStringLiteral("大兵（右）：输入 %1，保存后为 65535").arg(QString(25, u'9'))})
            QVERIFY2(asked[0].text.contains(line), qPrintable(asked[0].text));
        // bodyTotal is not listed, because "400" reads back unchanged.
        QVERIFY(!asked[0].text.contains(QStringLiteral("总体")));
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(state_->save.currentCity, newCity);
        QCOMPARE(state_->save.originalRuler, newRuler);

        // What the save model writes for these values, on a copy of the file.
        const std::string copy = writeSave(fixture.bytes, "expected.sav");
        // A second SaveContext over a copy writes the same values through the save model directly.
        // Its kept files are held in memory so backups never land in the user's folders.
        SaveContext expected;
        expected.keeping.files = std::make_shared<test::MemoryKeptFiles>(); // backups stay off the user's folders
        OpenSave(expected, copy);
        QVERIFY(IsSaveFile(expected));
        LoadRoster(expected);
        LoadRulers(expected);
        GeneralEdit values;
        QCOMPARE(ReadGeneral(expected, slot, values), EditResult::Done);
        const std::array<int, 4> oldTactics = TacticsOf(fixture.bytes, slot);
        // These values mirror what the panel makes of the typed text: leading blanks and trailing
        // letters are dropped ("  42abc" becomes 42), text with no digits gives 0, and numbers
        // past int are capped at 2147483647. How -1, 65536 and -300 are encoded is left to
        // WriteGeneral.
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
        // Code 50 replaces the first tactic, and the other three keep their old codes.
        values.tactics = {50, oldTactics[1], oldTactics[2], oldTactics[3]};
        values.troopTypes = 4 + 1024;
        values.heldItem = 42;
        values.formations = 8;
        QCOMPARE(WriteGeneral(expected, values), EditResult::Done);
        // The context gets the stored city as its current city, as selecting the general does in
        // the window, before the general is moved to newCity and its ruler changed.
        expected.currentCity = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        QCOMPARE(MoveGeneralToCity(expected, slot, newCity), EditResult::Done);
        QCOMPARE(ChangeGeneralRuler(expected, slot, newRuler), EditResult::Done);
        CloseSave(expected);

        // closeAndRead closes the window's save and reads the file. No offset differs from the
        // copy, so both routes wrote the same bytes.
        const ByteVector written = closeAndRead(path);
        QCOMPARE(test::ChangedOffsets(test::ReadWholeFile(copy), written), std::vector<std::int64_t>{});
        // A few of them spelled out: -1 and -300 in the byte-wise encoding,
        // 65536 cut to two bytes, the city and the ruler.
        QCOMPARE(GetU16(written, FieldOf(slot, General::bodyCurrent)), 42);
        QCOMPARE(GetI32(written, FieldOf(slot, General::experience)), 255);
        QCOMPARE(GetU16(written, FieldOf(slot, General::level)), 0);
        // -300 encoded byte by byte: the low byte is D4, and -300 / 256 truncates to -1, which
        // gives FF.
        QCOMPARE(written[static_cast<std::size_t>(FieldOf(slot, General::force))], 0xD4);
        QCOMPARE(written[static_cast<std::size_t>(FieldOf(slot, General::force) + 1)], 0xFF);
        QCOMPARE(GetU16(written, FieldOf(slot, General::troopTypes)), 1028);
        QCOMPARE(GetI32(written, FieldOf(slot, General::cityIndex)), newCity);
        QCOMPARE(GetI32(written, FieldOf(slot, General::rulerIndex)), newRuler);
        // The moved general becomes the head of its new city's list.
        QCOMPARE(GetI32(written, City::Record(newCity) + City::firstGeneral), slot);
    }

    void savingAnUnchangedGeneralChangesNothing()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // Experience is stored as -1, so an unchanged Save must keep those four bytes.
        PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
        // Already the first of its city's list, so that the move changes nothing.
        const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        const std::int64_t first = City::Record(city) + City::firstGeneral;
        const int formerFirst = GetI32(fixture.bytes, first);
        // If the slot is not first, it is unlinked: any general among slots 1 to 160 whose
        // nextInCity is this slot is pointed at this slot's next. Then this slot points to the
        // former first and becomes first.
        if (formerFirst != slot) {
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
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        // A Save with nothing edited writes bytes identical to the fixture.
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // Bits without a check box keep their stored value; the boxes give the rest.
    void flagsComeBackFromTheControlsKeepingBitsWithoutABox()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // slot gets every troop bit and formations 0xFF. other gets only bits that have no box
        // (0xF800 and 0x8100).
        PutU16(fixture.bytes, FieldOf(slot, General::troopTypes), 0xFFFF);
        PutU16(fixture.bytes, FieldOf(slot, General::formations), 0xFF);
        const int other = fixture.ordinarySlot + 1;
        PutU16(fixture.bytes, FieldOf(other, General::troopTypes), 0xF800);
        PutU16(fixture.bytes, FieldOf(other, General::formations), 0x8100);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        selectGeneral(slot);
        click(Id::saveButton);
        // other shows every box off, since all of its bits lie outside the boxes.
        selectGeneral(other);
        for (int id : troopTypeBoxes)
            QVERIFY(!checked(id));
        for (int id : formationBoxes)
            QVERIFY(!checked(id));
        click(Id::checkAllTroopTypes);
        click(Id::checkAllFormations);
        for (int id : troopTypeBoxes)
            QVERIFY(checked(id));
        for (int id : formationBoxes)
            QVERIFY(checked(id));
        // After check-all, the boxes fill 0x07FF and 0x007F and are merged with the kept bits:
        // 0xF800 | 0x07FF = 0xFFFF and 0x8100 | 0x007F = 0x817F.
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved()}));

        const ByteVector written = closeAndRead(path);
        QCOMPARE(GetU16(written, FieldOf(slot, General::troopTypes)), 0xFFFF);
        // slot's 0xFF keeps bit 7 even though it has no box.
        QCOMPARE(GetU16(written, FieldOf(slot, General::formations)), 0xFF);
        QCOMPARE(GetU16(written, FieldOf(other, General::troopTypes)), 0xFFFF);
        QCOMPARE(GetU16(written, FieldOf(other, General::formations)), 0x817F);
    }

    // An item code without a record is kept by a Save that leaves the list
    // alone; "（无）" takes any held item away.
    void heldItemWithoutARecordIsKeptAndNoneTakesItAway()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = fixture.ordinarySlot + 1;
        PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 99); // no item has code 99
        PutU16(fixture.bytes, FieldOf(other, General::heldItem), 0);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        selectGeneral(other);
        QCOMPARE(combo(Id::itemList)->currentText(), QStringLiteral("（无）")); // code 0: nothing held
        choose(Id::itemList, 30);                                               // 大宛马, code 42
        click(Id::saveButton);
        // Code 99 shows no item selected, and a Save that leaves the list alone keeps 99.
        selectGeneral(slot);
        QCOMPARE(combo(Id::itemList)->currentIndex(), -1);
        click(Id::saveButton);
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(slot, General::heldItem)), 99);
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(other, General::heldItem)), 42);

        selectGeneral(other);
        choose(Id::itemList, -2); // "（无）"
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved(), Saved()}));
        QCOMPARE(GetU16(closeAndRead(path), FieldOf(other, General::heldItem)), 0);
    }

    void saveIsRefusedWithoutAFileOrAGeneral()
    {
        // These are the two refusals: with no file open, and with no general selected.
        const QList<UserMessage> noFile = {Message(QStringLiteral("请确认已经打开存档文件"),
                                                   QStringLiteral("没有打开存档文件"), MessageIcon::Information)};
        const QList<UserMessage> noGeneral = {Message(QStringLiteral("请先选择一个要修改属性的武将"),
                                                      QStringLiteral("没有选择武将"), MessageIcon::Information)};
        // SaveGeneral with nothing open returns false and shows the no-file box.
        QVERIFY(!dialog_->SaveGeneral());
        QCOMPARE(recorder_->take(), noFile);

        const Fixture fixture;
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(first);
        // A save is open but no general is selected, so the Save is refused.
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), noGeneral);

        // A general picked in one save is not the current general of the next.
        selectGeneral(fixture.ordinarySlot);
        openByDialog(second);
        // After second.sav opens, Save stays on but there is no current general, so it is refused
        // and neither file changes.
        QVERIFY(enabled(Id::saveButton));
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), noGeneral);
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(second)), std::vector<std::int64_t>{});
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(first)), std::vector<std::int64_t>{});
    }

    void secondSaveChangesTheRulerOnlyOnce()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const int newRuler = (state_->save.originalRuler + 1) % RulerCount(fixture.bytes);
        choose(Id::rulerList, newRuler);
        click(Id::saveButton);
        const ByteVector once = test::ReadWholeFile(path);
        // After the first Save the general's rulerIndex is newRuler and it is linked right after
        // the ruler's own slot. The second Save finds nothing changed, so nothing is relinked.
        QCOMPARE(GetI32(once, FieldOf(slot, General::rulerIndex)), newRuler);
        QCOMPARE(GetI32(once, FieldOf(RulerSlotOf(once, newRuler), General::nextInRuler)), slot);
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved()}));
        QCOMPARE(test::ChangedOffsets(once, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // A ruler change the save model refuses is found before anything is
    // written, and no success is reported.
    void refusedRulerChangeWritesNothing_data()
    {
        QTest::addColumn<bool>("rulersOwnGeneral");
        QTest::newRow("a ruler's own general") << true;
        QTest::newRow("the NULL ruler") << false;
    }

    void refusedRulerChangeWritesNothing()
    {
        QFETCH(bool, rulersOwnGeneral);
        Fixture fixture;
        // Ruler 3 is used for the NULL row. Its rulerSlot byte is set to 0, and the list then
        // names it "NULL".
        constexpr int nullRuler = 3;
        int slot = fixture.ordinarySlot;
        int ruler = nullRuler;
        // In the own-general row, ruler 0's own slot is moved to ruler 1.
        if (rulersOwnGeneral) {
            slot = RulerSlotOf(fixture.bytes, 0);
            ruler = 1;
        } else {
            fixture.bytes[Ruler::Record(nullRuler) + Ruler::rulerSlot] = 0;
        }
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        if (!rulersOwnGeneral)
            QCOMPARE(combo(Id::rulerList)->itemText(combo(Id::rulerList)->findData(nullRuler)), QStringLiteral("NULL"));
        selectGeneral(slot);
        // Force and city are changed as well, so an empty diff shows the refusal came before any
        // write.
        edit(Id::force)->setText(QStringLiteral("1"));
        choose(Id::cityList, (state_->save.currentCity + 1) % 48);
        choose(Id::rulerList, ruler);
        click(Id::saveButton);

        // One "未保存" error box names the cause and says the file was not changed.
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("未保存"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QVERIFY(shown[0].text.contains(rulersOwnGeneral ? QStringLiteral("君主") : QStringLiteral("NULL")));
        QVERIFY(shown[0].text.contains(QStringLiteral("存档没有被修改")));
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});
        // The refused ruler does not stay chosen: the next Save goes through.
        const int asRead = GetI32(fixture.bytes, FieldOf(slot, General::rulerIndex));
        // The ruler list goes back to the ruler read, so the next Save writes force and city and
        // keeps that rulerIndex.
        QCOMPARE(selectedData(Id::rulerList), asRead);
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(GetI32(closeAndRead(path), FieldOf(slot, General::rulerIndex)), asRead);
    }

    // Another program changes the file while the window holds it (the lock
    // stops only programs that ask for it): the Save is refused, nothing is
    // written, and the typed values stay in the panel.
    void outsideChangesRefuseTheSave_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the general's own record") << QStringLiteral("record");
        QTest::newRow("another general's link in the old city") << QStringLiteral("link");
        QTest::newRow("the target city's firstGeneral") << QStringLiteral("first");
        QTest::newRow("a ruler chain's link") << QStringLiteral("chain");
        QTest::newRow("rulerCountByte") << QStringLiteral("rulers");
        QTest::newRow("a new file renamed over it") << QStringLiteral("renamed");
        QTest::newRow("cut short") << QStringLiteral("truncated");
    }

    void outsideChangesRefuseTheSave()
    {
        QFETCH(QString, change);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        // A city change and a force edit are pending before the outside change is made.
        const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        const int otherCity = (city + 1) % 48;
        choose(Id::cityList, otherCity);
        edit(Id::force)->setText(QStringLiteral("88"));

        ByteVector changed = fixture.bytes;
        // first is the head of the old city's list, used by the link and chain rows.
        const int first = GetI32(fixture.bytes, SaveLayout::City::Record(city) + SaveLayout::City::firstGeneral);
        if (change == QStringLiteral("record"))
            changed[static_cast<std::size_t>(FieldOf(slot, General::force))] ^= 1;
        else if (change == QStringLiteral("link"))
            PutI32(changed, FieldOf(first, General::nextInCity), 0);
        else if (change == QStringLiteral("first"))
            PutI32(changed, SaveLayout::City::Record(otherCity) + SaveLayout::City::firstGeneral, 0);
        else if (change == QStringLiteral("chain"))
            PutI32(changed, FieldOf(first, General::nextInRuler), 0);
        else if (change == QStringLiteral("rulers"))
            changed[SaveLayout::rulerCountByte] ^= 1;
        else if (change == QStringLiteral("truncated"))
            changed.resize(changed.size() - 1);
        // The renamed row puts a new file under the same name. The truncated row shrinks the file
        // on disk by one byte. The other rows rewrite it in place through an in|out fstream, which
        // keeps its length.
        if (change == QStringLiteral("renamed")) {
            test::WriteWholeFile(path + ".new", changed);
            std::filesystem::rename(path + ".new", path);
        } else if (change == QStringLiteral("truncated")) {
            std::filesystem::resize_file(path, changed.size());
        } else {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
        }

        // The Save is refused with one "未保存" box. The typed 88 stays in the panel, the file stays
        // open, and its bytes are exactly changed.
        click(Id::saveButton);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("未保存"));
        QVERIFY2(
            shown[0].text.contains(QStringLiteral("存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。")),
            qPrintable(shown[0].text));
        QCOMPARE(edit(Id::force)->text(), QStringLiteral("88"));
        QVERIFY(IsOpen(state_->save));
        QCOMPARE(closeAndRead(path), changed);
    }

    void numbersAreReadLeniently_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives an edit, the text typed and the bytes expected at that field. Worked
        // example: "-1" in two bytes has low byte FF, and -1 / 256 truncates to 0, giving FF 00.
        // 25 nines are capped at 2147483647, which gives FF FF FF 7F in four bytes and FF FF in
        // two.
        QTest::newRow("blanks, digits, letters") << Id::level << "  42abc" << QByteArray("\x2a\x00", 2);
        QTest::newRow("a letter first") << Id::level << "abc" << QByteArray("\x00\x00", 2);
        QTest::newRow("empty") << Id::level << "" << QByteArray("\x00\x00", 2);
        QTest::newRow("minus one in two bytes") << Id::level << "-1" << QByteArray("\xff\x00", 2);
        QTest::newRow("25 nines in two bytes") << Id::level << QString(25, u'9') << QByteArray("\xff\xff", 2);
        QTest::newRow("25 nines in four bytes")
            << Id::experience << QString(25, u'9') << QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("minus two in four bytes") << Id::experience << "-2" << QByteArray("\xfe\x00\x00\x00", 4);
    }

    void numbersAreReadLeniently()
    {
        QFETCH(int, editId);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        edit(editId)->setText(text);
        // None of these texts reads back as typed, so the warning comes exactly once, and "继续保存"
        // is queued for it.
        recorder_->answer({QStringLiteral("继续保存")});
        click(Id::saveButton);
        QCOMPARE(recorder_->takeQuestions().size(), 1); // none of them reads back as typed
        const ByteVector written = closeAndRead(path);
        // Only as many bytes as the row gives are compared, at the offset of level or experience.
        const std::int64_t at = FieldOf(slot, editId == Id::level ? General::level : General::experience);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data() + at), bytes.size()), bytes);
    }

    // Each action that would throw typed, unsaved values away asks first.
    void unsavedEditsAreAskedAbout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        // Six actions times three answers make 18 rows, each named by joining the action and the
        // answer.
        for (const char* action : {"enter", "choose", "search", "open", "drop", "close"})
            for (const char* answer : {"保存", "不保存", "取消"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), QString::fromUtf8(answer))))
                    << QString::fromLatin1(action) << QString::fromUtf8(answer);
    }

    void unsavedEditsAreAskedAbout()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = slot + 1;
        const std::string path = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(path);
        // The window must be active so that focus changes and the Return key reach the edits.
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        selectGeneral(slot);
        edit(Id::force)->setText(QStringLiteral("77"));

        recorder_->answer({answer});
        // In the enter and search rows, the search text is the other general's name. Return
        // pressed in the force edit and a click on the search button both lead to that general.
        if (action == QStringLiteral("enter") || action == QStringLiteral("search")) {
            edit(Id::searchText)->setText(GeneralName(IdOf(fixture.bytes, other)));
            edit(Id::force)->setFocus();
            if (action == QStringLiteral("enter"))
                QTest::keyClick(edit(Id::force), Qt::Key_Return);
            else
                click(Id::searchButton);
        } else if (action == QStringLiteral("choose")) {
            selectGeneral(other);
        } else if (action == QStringLiteral("open")) {
            openByDialog(second);
        } else if (action == QStringLiteral("drop")) {
            drop({QString::fromStdString(second)});
        } else {
            dialog_->close();
        }
        const QString name = GeneralName(IdOf(fixture.bytes, slot));
        // A single question is expected, naming the edited general and offering three buttons.
        const UserQuestion expected{QStringLiteral("是否保存对%1的修改？").arg(name),
                                    QStringLiteral("未保存的修改"),
                                    {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}};
        QCOMPARE(recorder_->takeQuestions(), QList<UserQuestion>{expected});
        // Only "保存" writes 77 and shows Saved. For the other answers no byte of the file differs
        // from the fixture.
        const bool saved = answer == QStringLiteral("保存");
        const bool wentOn = answer != QStringLiteral("取消");
        QCOMPARE(recorder_->take(), saved ? QList<UserMessage>{Saved()} : QList<UserMessage>{});
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(slot, General::force)),
                 saved ? 77 : GetU16(fixture.bytes, FieldOf(slot, General::force)));
        if (!saved)
            QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});

        // When the user goes on, close hides the window, open and drop switch to second.sav, and
        // the other actions select other. When the user cancels, everything stays as it was.
        if (action == QStringLiteral("close")) {
            QCOMPARE(dialog_->isVisible(), !wentOn);
        } else if (action == QStringLiteral("open") || action == QStringLiteral("drop")) {
            QCOMPARE(state_->save.file->path() == second, wentOn);
        } else {
            QCOMPARE(selectedData(Id::generalList), wentOn ? other : slot);
        }
        if (!wentOn) { // everything as it was
            QVERIFY(dialog_->isVisible());
            QCOMPARE(selectedData(Id::generalList), slot);
            QCOMPARE(edit(Id::force)->text(), QStringLiteral("77"));
            QCOMPARE(state_->save.file->path(), path);
        }
    }

    // No question when the values gathered are the ones read or saved; a
    // Save that does not go through stops the action.
    void unsavedEditsNeedAChangeAndASaveThatGoesThrough()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = slot + 1;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const QString force = edit(Id::force)->text();
        // Worked example: force 88 becomes "0088", which reads back as the same number. With the
        // same ruler chosen too, no question is asked.
        edit(Id::force)->setText(QStringLiteral("00") + force); // the same number
        choose(Id::rulerList, state_->save.originalRuler);      // the same ruler
        selectGeneral(other);
        QVERIFY(recorder_->takeQuestions().isEmpty());
        QCOMPARE(selectedData(Id::generalList), other);

        // Saved values are no longer unsaved.
        edit(Id::force)->setText(QStringLiteral("5"));
        click(Id::saveButton);
        selectGeneral(slot);
        QVERIFY(recorder_->takeQuestions().isEmpty());
        QCOMPARE(selectedData(Id::generalList), slot);

        // 保存, then the value warning cancelled: no write, no new general.
        edit(Id::force)->setText(QStringLiteral("-1"));
        recorder_->answer({QStringLiteral("保存"), QStringLiteral("取消")});
        selectGeneral(other);
        QCOMPARE(recorder_->takeQuestions().size(), 2);
        QCOMPARE(selectedData(Id::generalList), slot);
        QCOMPARE(edit(Id::force)->text(), QStringLiteral("-1"));

        // 保存, then a refused Save: the same.
        const int ownGeneral = RulerSlotOf(fixture.bytes, 0);
        recorder_->take();
        recorder_->answer({QStringLiteral("不保存")});
        selectGeneral(ownGeneral);
        choose(Id::rulerList, 1); // a ruler's own general cannot serve another ruler
        recorder_->answer({QStringLiteral("保存")});
        selectGeneral(other);
        QCOMPARE(recorder_->takeQuestions().size(), 2);
        QCOMPARE(recorder_->take().size(), 1); // the refusal
        QCOMPARE(selectedData(Id::generalList), ownGeneral);
        // Only the Save that went through wrote anything.
        ByteVector expected = fixture.bytes;
        // The only write to go through was force 5 on other.
        PutU16(expected, FieldOf(other, General::force), 5);
        QCOMPARE(test::ChangedOffsets(expected, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // Before writing, each value that will not read back as typed is listed;
    // cancelling writes nothing. One table for each encoding of the panel.
    void valuesThatWillNotReadBackAreListed_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line"); // empty: no question
        // Two bytes, byte-wise: 武力.
        QTest::newRow("2 bytes: 0") << Id::force << "0"
                                    << "";
        QTest::newRow("2 bytes: 65535") << Id::force << "65535"
                                        << "";
        QTest::newRow("2 bytes: leading zeros, sign, blanks") << Id::force << " +0072 "
                                                              << "";
        QTest::newRow("2 bytes: -1") << Id::force << "-1"
                                     << "武力：输入 -1，保存后为 255";
        QTest::newRow("2 bytes: 65536") << Id::force << "65536"
                                        << "武力：输入 65536，保存后为 0";
        QTest::newRow("2 bytes: -300") << Id::force << "-300"
                                       << "武力：输入 -300，保存后为 65492";
        QTest::newRow("2 bytes: 12abc") << Id::force << "12abc"
                                        << "武力：输入 12abc，保存后为 12";
        QTest::newRow("2 bytes: abc") << Id::force << "abc"
                                      << "武力：输入 abc，保存后为 0";
        QTest::newRow("2 bytes: a sign alone") << Id::force << "-"
                                               << "武力：输入 -，保存后为 0";
        // Four bytes, byte-wise: 经验, stored as FF FF FF FF (-1).
        QTest::newRow("4 bytes: unchanged -1 keeps its bytes") << Id::experience << "-1"
                                                               << "";
        QTest::newRow("4 bytes: 2147483647") << Id::experience << "2147483647"
                                             << "";
        QTest::newRow("4 bytes: -2") << Id::experience << "-2"
                                     << "经验：输入 -2，保存后为 254";
        QTest::newRow("4 bytes: beyond 32 bits") << Id::experience << "2147483648"
                                                 << "经验：输入 2147483648，保存后为 2147483647";
        QTest::newRow("4 bytes: past 19 characters") << Id::experience << "00000000000000000001"
                                                     << "经验：输入 00000000000000000001，保存后为 0";
    }

    void valuesThatWillNotReadBackAreListed()
    {
        QFETCH(int, editId);
        QFETCH(QString, text);
        QFETCH(QString, line);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // Experience is stored as all FF bytes, so the unchanged "-1" row keeps them, while "-2"
        // encoded byte by byte becomes FE 00 00 00, which reads as 254.
        PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        edit(editId)->setText(text);
        // "取消" is queued and is used only when a question comes.
        recorder_->answer({QStringLiteral("取消")});
        click(Id::saveButton);
        const QList<UserQuestion> asked = recorder_->takeQuestions();
        // With no question the Save goes through, one Saved message is shown, and the test ends
        // there.
        if (line.isEmpty()) {
            QVERIFY(asked.isEmpty());
            QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
            return;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].caption, QStringLiteral("数值将被改变"));
        QCOMPARE(asked[0].buttons, (QStringList{QStringLiteral("继续保存"), QStringLiteral("取消")}));
        // The whole question is checked: the caption, the two buttons, and the text with the one
        // expected line.
        QCOMPARE(asked[0].text, QStringLiteral("以下数值保存后与输入的不同：\n%1\n\n是否继续保存？").arg(line));
        QVERIFY(recorder_->take().isEmpty());
        // Cancelling the warning writes nothing.
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(path)), std::vector<std::int64_t>{});
    }
};

// QTEST_MAIN runs every row of each data-driven slot in turn.
QTEST_MAIN(MainWindowPanelTest)
#include "MainWindowPanelTest.moc"
