/*
 * Drives the city dialog CCity over a real save file on disk and checks both its controls and the
 * bytes left in the file. Each test builds a Loaded save, often from patched fixture bytes, sets
 * the editor state's current city before constructing the dialog, and acts on controls found by
 * their template id. A MessageRecorder captures the boxes and questions the dialog raises and
 * gives back the answers queued before the action that asks. A FaultPlan reopens the save through
 * a file layer that fails at a chosen access or write, so errors can be checked as reported and
 * partial writes as put back.
 */
#include "Controls.h"
#include "MessageRecorder.h"
#include "data/CityDialogId.h"
#include "data/ReferenceTables.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/QtSameBytes.h"
#include "support/SaveFixture.h"
#include "ui/GbkQString.h"
#include "ui/CCity.h"
#include "ui/EditorState.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

using namespace velmar;
using namespace velmar::ui;
using test::ByteVector;
using test::PutI32;
namespace City = SaveLayout::City;
namespace Ruler = SaveLayout::Ruler;

namespace {

using namespace CityDialogId;
// The five number edits in one list, so loops can check their text and enabled state together.
constexpr std::array<int, 5> numberEdits = {population, money, reserveCap, reserve, defense};

// A save on disk, loaded into an editor state as the main window loads it.
struct Loaded {
    // Copies the fixture's keeping files into the state, then opens and loads the save as the main
    // window does; a failed open fails the running test.
    explicit Loaded(ByteVector bytes = {})
        : fixture(std::move(bytes))
    {
        state.save.keeping.files = fixture.save().keeping.files; // beside the file
        QVERIFY(OpenAndLoad(state.save, fixture.path(), state.openFile));
    }
    // The file's bytes as they are now, for comparing with original() or with expected bytes after
    // an action.
    ByteVector current() const { return fixture.current(); }
    // Opens the save again through a file layer that fails as planned.
    void reopenUnder(test::FaultPlan& plan)
    {
        // The save is closed first so it can be opened again through the faulty opener; only
        // OpenSave is repeated here, not OpenAndLoad.
        CloseSave(state.save);
        state.openFile = test::FaultyOpener(plan);
        OpenSave(state.save, fixture.path(), state.openFile);
    }
    const ByteVector& original() const { return fixture.original(); }

    // Owns the save file on disk; its path and its first bytes serve every comparison.
    test::SaveFixture fixture;
    EditorState state;
};

// Writes each value as one byte from offset at onward, so a multi-byte number is given lowest byte
// first: {0x09, 0x03} is 0x0309, that is 777.
void Put(ByteVector& bytes, std::int64_t at, std::initializer_list<int> values)
{
    for (int v : values)
        bytes[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
}

// The bytes a successful fill leaves for one ruler: stock byte i holds i / 5 + 1, so bytes 0 to 4
// hold 1 and bytes 5 to 9 hold 2, and the count byte holds 245; nothing else differs from the
// input.
ByteVector WithStockFilled(ByteVector bytes, int ruler)
{
    for (int i = 0; i < Ruler::stockBytes; ++i)
        bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::domesticStock + i)]
            = static_cast<std::uint8_t>(i / 5 + 1);
    bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::stockCount)] = 245;
    return bytes;
}

// The ruler list entry at the index gives a roster slot, and that slot's general id gives a GBK
// name, converted to a QString; the entry is read even past the list's count, which the case for
// index 8 needs.
QString RulerName(const SaveContext& save, int ruler)
{
    const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    return FromGbk(GeneralNameOf(save.roster.ids[static_cast<std::size_t>(slot)]));
}

// The user picks a city from the list.
void ChooseCity(CCity& dialog, int city)
{
    auto* list = test::ControlOf<QComboBox>(dialog, cityList);
    // Looked up by city index because the list is sorted by name, so entry positions and city
    // indices differ.
    const int entry = list->findData(city);
    QVERIFY(entry >= 0);
    list->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt raises only for user picks, so the test
    // emits it itself; emitting it for the city already selected makes the dialog read that record
    // again.
    emit list->activated(entry);
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class CCityTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheCitiesSortedWithTheirIndices();
    void withNoGeneralSelectedNothingIsSelectedAndApplyAsksForACity();
    void preselectsTheGeneralsCityWithApplyDisabled();
    void showsTheRulerOfTheCity();
    void applyWritesTheFiveNumbersAsTypedAndCloses();
    void applyWithOnlyTheCheckBoxFillsTheStockOfTheCurrentRuler();
    void aRefusedFillIsReportedAndTheStockStaysAsItWas();
    void enterDoesNothingEscapeAndCancelCloseWithoutWriting();
    void aFileErrorWhileApplyingIsShownAndTheDialogStaysOpen();
    void fileErrorsWhileReadingACityAndFillingTheStockAreShownAndSurvived();
    void aFailedReadLeavesNothingToApply_data();
    void aFailedReadLeavesNothingToApply();
    void unsavedEditsAreAskedAbout_data();
    void unsavedEditsAreAskedAbout();
    void valuesThatWillNotReadBackAreListed_data();
    void valuesThatWillNotReadBackAreListed();
    void aReadOnlySaveIsShownWithApplyDisabled();
};

void CCityTest::listsTheCitiesSortedWithTheirIndices()
{
    Loaded loaded;
    CCity dialog(loaded.state);
    auto* list = test::ControlOf<QComboBox>(dialog, cityList);
    // The count matches and every index is found, so each city has exactly one entry.
    QCOMPARE(list->count(), cityCount);
    for (int city = 0; city < cityCount; ++city) {
        const int entry = list->findData(city);
        QVERIFY(entry >= 0);
        QCOMPARE(list->itemText(entry), FromGbk(CityNames[static_cast<std::size_t>(city)]));
    }
    // The one-character names keep their two blanks.
    QCOMPARE(list->itemText(list->findData(6)), QStringLiteral("邺  "));
    // Sorted by name in Chinese collation order, not by index.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    for (int entry = 1; entry < list->count(); ++entry)
        QVERIFY(collator.compare(list->itemText(entry - 1), list->itemText(entry)) <= 0);
    // City 0 is not the first entry, so the list is not simply in index order.
    QVERIFY(list->findData(0) != 0);
}

void CCityTest::withNoGeneralSelectedNothingIsSelectedAndApplyAsksForACity()
{
    Loaded loaded;
    // A freshly loaded state carries no current city, which the dialog takes as no general
    // selected.
    QCOMPARE(loaded.state.save.currentCity, -1);
    CCity dialog(loaded.state);
    dialog.show();
    QCOMPARE(test::ControlOf<QComboBox>(dialog, cityList)->currentIndex(), -1);
    for (int id : numberEdits) {
        QVERIFY(!test::ControlOf<QLineEdit>(dialog, id)->isEnabled());
        QVERIFY(test::ControlOf<QLineEdit>(dialog, id)->text().isEmpty());
    }
    QVERIFY(test::ControlOf<QLineEdit>(dialog, rulerName)->text().isEmpty());
    auto* applyButton = test::ControlOf<QPushButton>(dialog, apply);
    QVERIFY(!applyButton->isEnabled());

    // Checking the stock fill alone enables apply even with no city chosen; applying then shows
    // only an information box, keeps the dialog open and writes nothing.
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    QVERIFY(applyButton->isEnabled());
    test::MessageRecorder recorder;
    QTest::mouseClick(applyButton, Qt::LeftButton);
    const QList<UserMessage> expected
        = {UserMessage{QStringLiteral("请选则一个城池"), QStringLiteral("提示"), MessageIcon::Information}};
    QCOMPARE(recorder.take(), expected);
    QVERIFY(dialog.isVisible());
    QVERIFY(applyButton->isEnabled());
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());
}

void CCityTest::preselectsTheGeneralsCityWithApplyDisabled()
{
    Loaded loaded;
    // Set before construction, since the dialog reads the current city when it is built.
    loaded.state.save.currentCity = 5;
    CCity dialog(loaded.state);
    auto* list = test::ControlOf<QComboBox>(dialog, cityList);
    QCOMPARE(list->currentData().toInt(), 5);
    const ByteVector& bytes = loaded.original();
    const auto base = City::Record(5);
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, reserveCap)->text(),
             QString::number(test::GetU16(bytes, base + City::reserveCap)));
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, reserve)->text(),
             QString::number(test::GetU16(bytes, base + City::reserve)));
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, money)->text(),
             QString::number(test::GetI32(bytes, base + City::money)));
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, population)->text(),
             QString::number(test::GetI32(bytes, base + City::population)));
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, defense)->text(),
             QString::number(test::GetU16(bytes, base + City::defense)));
    for (int id : numberEdits)
        QVERIFY(test::ControlOf<QLineEdit>(dialog, id)->isEnabled());
    QVERIFY(
        !test::ControlOf<QPushButton>(dialog, apply)->isEnabled()); // although the texts raised change notifications

    // Typing enables it; a new city disables it again.
    QTest::keyClicks(test::ControlOf<QLineEdit>(dialog, defense), "1");
    QVERIFY(test::ControlOf<QPushButton>(dialog, apply)->isEnabled());
    test::MessageRecorder recorder;
    // The typed digit is still pending when city 7 is chosen, so the dialog asks; the queued 不保存
    // drops it, city 7 is read and apply turns off again with nothing written.
    recorder.answer({QStringLiteral("不保存")});
    ChooseCity(dialog, 7);
    QVERIFY(!test::ControlOf<QPushButton>(dialog, apply)->isEnabled());
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());

    // A general read in a city index no entry carries: nothing selected, edits on.
    loaded.state.save.currentCity = 48;
    CCity other(loaded.state);
    // Index 48 has no list entry: nothing is selected, yet the edits are enabled and empty, unlike
    // the disabled edits with no city at all.
    QCOMPARE(test::ControlOf<QComboBox>(other, cityList)->currentIndex(), -1);
    QVERIFY(test::ControlOf<QLineEdit>(other, money)->isEnabled());
    QVERIFY(test::ControlOf<QLineEdit>(other, money)->text().isEmpty());
}

void CCityTest::showsTheRulerOfTheCity()
{
    ByteVector bytes = test::SaveFixture().original();
    // Each patched city stores a different ruler index; the cases below expect a name for 0, 3 and
    // 8 and 无 for -1, 9 and 50.
    PutI32(bytes, City::Record(1) + City::rulerIndex, 0);
    PutI32(bytes, City::Record(2) + City::rulerIndex, -1);
    PutI32(bytes, City::Record(3) + City::rulerIndex, 3);
    PutI32(bytes, City::Record(4) + City::rulerIndex, 8);  // the last ruler record, which is not listed
    PutI32(bytes, City::Record(5) + City::rulerIndex, 9);  // past the ruler records
    PutI32(bytes, City::Record(9) + City::rulerIndex, 50); // beyond the list's room
    Loaded loaded(bytes);
    // The fixture lists eight rulers, entries 0 to 7, which is what leaves record 8 unlisted.
    QCOMPARE(loaded.state.save.rulerList.count, 8);
    CCity dialog(loaded.state);
    // Every ruler record has its ruler's name, the first and the last too.
    const std::pair<int, QString> cases[] = {
        {1, RulerName(loaded.state.save, 0)}, {2, QStringLiteral("无")}, {3, RulerName(loaded.state.save, 3)},
        {4, RulerName(loaded.state.save, 8)}, {5, QStringLiteral("无")}, {9, QStringLiteral("无")},
    };
    for (const auto& [city, name] : cases) {
        ChooseCity(dialog, city);
        QCOMPARE(test::ControlOf<QLineEdit>(dialog, rulerName)->text(), name);
        // The ruler name is shown, never edited: its edit stays disabled for every city.
        QVERIFY(!test::ControlOf<QLineEdit>(dialog, rulerName)->isEnabled());
    }
}

void CCityTest::applyWritesTheFiveNumbersAsTypedAndCloses()
{
    ByteVector bytes = test::SaveFixture().original();
    // 0x80000000 has only the sign bit set, so read as a signed 32-bit number it is -2147483648.
    Put(bytes, City::Record(12) + City::money, {0x00, 0x00, 0x00, 0x80}); // 2147483648: shown negative
    Loaded loaded(bytes);
    loaded.state.save.currentCity = 12;
    CCity dialog(loaded.state);
    dialog.show();
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, money)->text(), QStringLiteral("-2147483648"));

    // Three edits get text that will not read back as typed: trailing letters, a blank before a
    // minus on a two-byte field, and no text at all.
    test::ControlOf<QLineEdit>(dialog, population)->setText(QStringLiteral("12abc"));
    test::ControlOf<QLineEdit>(dialog, reserve)->setText(QStringLiteral(" -5"));
    test::ControlOf<QLineEdit>(dialog, reserveCap)->setText(QString());
    test::MessageRecorder recorder;
    recorder.answer({QStringLiteral("继续保存")});
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);
    const QList<UserQuestion> asked = recorder.takeQuestions();
    QCOMPARE(asked.size(), 1);
    // Only the three fields whose stored value differs from the text are listed, reserve cap,
    // reserve, population; the blank typed before -5 is kept, and untouched money and defense are
    // absent.
    QCOMPARE(asked[0].text,
             QStringLiteral("以下数值保存后与输入的不同：\n"
                            "预备兵上限：输入 （空），保存后为 0\n"
                            "预备兵：输入  -5，保存后为 251\n"
                            "人口：输入 12abc，保存后为 12\n\n"
                            "是否继续保存？"));

    ByteVector expected = bytes;
    const auto base = City::Record(12);
    // 12abc stores its leading digits, 12; -5 in the two-byte reserve stores FB 00, which reads
    // back as 251; the empty cap stores 0.
    Put(expected, base + City::population, {12, 0, 0, 0});
    Put(expected, base + City::reserve, {0xFB, 0x00});
    Put(expected, base + City::reserveCap, {0, 0});
    QVERIFY_SAME_BYTES(expected, loaded.current()); // money and defense as they were
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The state keeps the reserve as typed, -5, not as stored.
    QCOMPARE(loaded.state.cityEdit.reserve, -5);
}

void CCityTest::applyWithOnlyTheCheckBoxFillsTheStockOfTheCurrentRuler()
{
    ByteVector bytes = test::SaveFixture().original();
    // The fill targets ruler 2, named by the save header's current-ruler byte, not by the selected
    // city.
    bytes[SaveLayout::currentRuler] = 2;
    Loaded loaded(bytes);
    loaded.state.save.currentCity = 30; // another ruler's city: the header decides
    CCity dialog(loaded.state);
    dialog.show();
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);
    // No number was typed, so only ruler 2's stock and count differ from the input.
    QVERIFY_SAME_BYTES(WithStockFilled(bytes, 2), loaded.current());
    QVERIFY(!dialog.isVisible());
}

void CCityTest::aRefusedFillIsReportedAndTheStockStaysAsItWas()
{
    ByteVector bytes = test::SaveFixture().original();
    // The current-ruler byte gets the ruler count, which names no ruler record, so the fill is
    // refused.
    bytes[SaveLayout::currentRuler] = bytes[SaveLayout::rulerCountByte]; // no such ruler record
    Loaded loaded(bytes);
    loaded.state.save.currentCity = 3;
    CCity dialog(loaded.state);
    dialog.show();
    test::ControlOf<QLineEdit>(dialog, defense)->setText(QStringLiteral("777"));
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    test::MessageRecorder recorder;
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);

    const QList<UserMessage> shown = recorder.take();
    QCOMPARE(shown.size(), 1);
    // One error box, carrying the text that the save was not modified.
    QCOMPARE(shown.first().icon, MessageIcon::Error);
    QVERIFY(shown.first().text.contains(QStringLiteral("存档没有被修改")));
    QVERIFY_SAME_BYTES(bytes, loaded.current()); // the numbers go in with the stock or not at all
}

void CCityTest::enterDoesNothingEscapeAndCancelCloseWithoutWriting()
{
    Loaded loaded;
    loaded.state.save.currentCity = 8;
    test::MessageRecorder recorder;
    // Two answers queued, one for the unsaved-edit question of each dialog before it closes.
    recorder.answer({QStringLiteral("不保存"), QStringLiteral("不保存")});
    {
        CCity dialog(loaded.state);
        dialog.show();
        auto* edit = test::ControlOf<QLineEdit>(dialog, population);
        edit->setText(QStringLiteral("1"));
        // Return and Enter, the keys that press a dialog's default button, leave this dialog open.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        // Escape asks about the typed 1, gets 不保存 and rejects.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        CCity dialog(loaded.state);
        dialog.show();
        test::ControlOf<QLineEdit>(dialog, money)->setText(QStringLiteral("5"));
        // Cancel with money typed asks as well; the second queued answer discards it.
        QTest::mouseClick(test::ControlOf<QPushButton>(dialog, cancel), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
    // Exactly one question per dialog, two in all.
    QCOMPARE(recorder.takeQuestions().size(), 2);
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());
    QCOMPARE(loaded.state.save.currentCity, 8); // the dialog never changes it
}

void CCityTest::aFileErrorWhileApplyingIsShownAndTheDialogStaysOpen()
{
    test::FaultPlan plan;
    Loaded loaded;
    loaded.reopenUnder(plan);
    loaded.state.save.currentCity = 3;
    CCity dialog(loaded.state);
    dialog.show();
    test::ControlOf<QLineEdit>(dialog, defense)->setText(QStringLiteral("777"));
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);

    // Counters reset so counting starts here; failAtWrite one past the attempts so far makes the
    // very next write, the city's numbers, fail.
    plan.accesses = 0;
    plan.writes.clear();
    plan.failAtWrite = plan.writeAttempts + 1; // the city's numbers
    test::MessageRecorder recorder;
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);

    const QList<UserMessage> shown = recorder.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageIcon::Error);
    // The box names the save's path and says the save was not modified.
    QVERIFY(shown.first().text.contains(QString::fromStdString(loaded.fixture.path())));
    QVERIFY(shown.first().text.contains(QStringLiteral("存档没有被修改")));
    QVERIFY(dialog.isVisible());
    // Apply stays enabled, so the user can try again.
    QVERIFY(test::ControlOf<QPushButton>(dialog, apply)->isEnabled());
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current()); // what was written was put back
}

void CCityTest::fileErrorsWhileReadingACityAndFillingTheStockAreShownAndSurvived()
{
    test::FaultPlan plan;
    Loaded loaded;
    loaded.reopenUnder(plan);
    CCity dialog(loaded.state);
    dialog.show();
    test::MessageRecorder recorder;
    const QString path = QString::fromStdString(loaded.fixture.path());

    // The selection's read of the record fails: a box, and the dialog goes on.
    plan.accesses = 0;
    // Counting from the reset, access 1 is the seek and access 2 the record's read, which fails.
    plan.failAt = 2; // after the seek
    ChooseCity(dialog, 20);
    QList<UserMessage> shown = recorder.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.contains(path));
    // failAt 0 stops the faults, so choosing city 20 again reads the record and shows its numbers
    // with no box.
    plan.failAt = 0;
    ChooseCity(dialog, 20);
    QVERIFY(recorder.take().isEmpty());
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, population)->text(),
             QString::number(test::GetI32(loaded.original(), City::Record(20) + City::population)));

    // The stock's write fails after the city's went through: both are put back.
    test::ControlOf<QLineEdit>(dialog, defense)->setText(QStringLiteral("777"));
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    plan.writes.clear();
    // The city's write goes through and the stock's fails, so the restore must also undo a write
    // that already succeeded.
    plan.failAtWrite = plan.writeAttempts + 2; // the city's numbers, then the stock
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);
    shown = recorder.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.contains(path));
    QVERIFY(dialog.isVisible());
    // At least two writes recorded proves the failure struck the stock and not the city's write.
    QVERIFY2(plan.writes.size() >= 2, "the stock's write was reached");
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());
}

// After a read that fails or is refused the edits are empty and "确定"
// stays disabled, so that the previous city's numbers cannot be written into
// the selected one.
void CCityTest::aFailedReadLeavesNothingToApply_data()
{
    QTest::addColumn<bool>("refused"); // else the file refuses the record's read
    QTest::newRow("a read fails") << false;
    QTest::newRow("the read is refused") << true;
}

void CCityTest::aFailedReadLeavesNothingToApply()
{
    QFETCH(bool, refused);
    test::FaultPlan plan;
    Loaded loaded;
    loaded.reopenUnder(plan);
    loaded.state.save.currentCity = 3;
    CCity dialog(loaded.state);
    dialog.show();
    QVERIFY(!test::ControlOf<QLineEdit>(dialog, money)->text().isEmpty());
    test::MessageRecorder recorder;

    if (refused)
        CloseSave(loaded.state.save); // the read is refused: no file open
    else
        plan.failAt = plan.accesses + 2; // the record's read, after its seek
    // Either way one box is shown, and the numbers of city 3 still in the edits must be cleared.
    ChooseCity(dialog, 20);
    QCOMPARE(recorder.take().size(), 1);
    // Faults off again before the remaining checks and the retry.
    plan.failAt = 0;
    for (int id : numberEdits) {
        QVERIFY(test::ControlOf<QLineEdit>(dialog, id)->text().isEmpty());
        QVERIFY(!test::ControlOf<QLineEdit>(dialog, id)->isEnabled());
    }
    QVERIFY(test::ControlOf<QLineEdit>(dialog, rulerName)->text().isEmpty());
    auto* applyButton = test::ControlOf<QPushButton>(dialog, apply);
    QVERIFY(!applyButton->isEnabled());
    test::ControlOf<QLineEdit>(dialog, defense)->setText(QStringLiteral("777"));
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    // Typing and checking the fill, which enable apply after a good read, leave it disabled here.
    QVERIFY(!applyButton->isEnabled());
    // A click on the disabled button does nothing: the dialog stays open and the file is
    // unchanged.
    QTest::mouseClick(applyButton, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());

    if (!refused) { // a read that succeeds brings "确定" back
        // The retry reads city 20 with no fault; only in the failed-read row is the file still
        // open for it.
        ChooseCity(dialog, 20);
        test::ControlOf<QLineEdit>(dialog, defense)->setText(QStringLiteral("777"));
        QVERIFY(applyButton->isEnabled());
    }
}

// Selecting another city, "取消", Escape and the close box ask before typed
// numbers are thrown away.
void CCityTest::unsavedEditsAreAskedAbout_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // Four closing actions by three answers gives twelve rows, each named by action and answer.
    for (const char* action : {"select", "cancel", "escape", "closeBox"})
        for (const char* answer : {"保存", "不保存", "取消"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), QString::fromUtf8(answer))))
                << QString::fromLatin1(action) << QString::fromUtf8(answer);
}

void CCityTest::unsavedEditsAreAskedAbout()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    Loaded loaded;
    // City 10 is checked to be 洛阳 because the expected question names it; 7 is the other city
    // chosen in the select rows.
    constexpr int luoyang = 10, other = 7;
    QCOMPARE(FromGbk(CityNames[luoyang]).trimmed(), QStringLiteral("洛阳"));
    loaded.state.save.currentCity = luoyang;
    CCity dialog(loaded.state);
    dialog.show();
    // Waits until the dialog is the active window, so the Escape key click below reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    test::MessageRecorder recorder;

    // Typing the number shown, in another form, is no change.
    auto* edit = test::ControlOf<QLineEdit>(dialog, defense);
    // A leading zero keeps the number the same, so cancelling asks nothing and hides the dialog;
    // it is then shown again and city 10 read afresh.
    edit->setText(QStringLiteral("0") + edit->text());
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, cancel), Qt::LeftButton);
    QVERIFY(recorder.takeQuestions().isEmpty());
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ChooseCity(dialog, luoyang);

    edit->setText(QStringLiteral("777"));
    recorder.answer({answer});
    // Each row leaves the typed 777 by one of four routes, all of which must raise the same
    // question.
    if (action == QStringLiteral("select"))
        ChooseCity(dialog, other);
    else if (action == QStringLiteral("cancel"))
        QTest::mouseClick(test::ControlOf<QPushButton>(dialog, cancel), Qt::LeftButton);
    else if (action == QStringLiteral("escape"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        dialog.close();

    const UserQuestion expected{QStringLiteral("是否保存对洛阳的修改？"),
                                QStringLiteral("未保存的修改"),
                                {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}};
    QCOMPARE(recorder.takeQuestions(), QList<UserQuestion>{expected});
    // 保存 writes 777 and goes on, 不保存 goes on without writing, 取消 stays with the edit kept.
    const bool saved = answer == QStringLiteral("保存");
    const bool wentOn = answer != QStringLiteral("取消");
    ByteVector written = loaded.original();
    if (saved)
        Put(written, City::Record(luoyang) + City::defense, {0x09, 0x03});
    QVERIFY_SAME_BYTES(written, loaded.current());
    if (action == QStringLiteral("select")) {
        QVERIFY(dialog.isVisible());
        // Selecting moves to city 7 unless cancelled; after moving on the edit no longer holds
        // 777.
        QCOMPARE(test::ControlOf<QComboBox>(dialog, cityList)->currentData().toInt(), wentOn ? other : luoyang);
        QCOMPARE(edit->text() == QStringLiteral("777"), !wentOn);
    } else {
        QCOMPARE(dialog.isVisible(), !wentOn);
    }
    if (!wentOn)
        QCOMPARE(edit->text(), QStringLiteral("777"));
}

// One table for each encoding of the dialog's numbers; cancelling writes nothing.
void CCityTest::valuesThatWillNotReadBackAreListed_data()
{
    QTest::addColumn<int>("editId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // empty: no question
    // Two bytes, byte-wise: 预备兵.
    QTest::newRow("byte-wise 2: 65535") << reserve << "65535"
                                        << "";
    // -5 in a byte-wise two-byte field stores FB, its low byte, and reads back as 251, as in the
    // apply test.
    QTest::newRow("byte-wise 2: -5") << reserve << "-5"
                                     << "预备兵：输入 -5，保存后为 251";
    // Four bytes, byte-wise: 金钱, stored as 00 00 00 80.
    QTest::newRow("byte-wise 4: unchanged, shown negative") << money << "-2147483648"
                                                            << "";
    QTest::newRow("byte-wise 4: 7") << money << "7"
                                    << "";
    // 7 and the unchanged stored value read back as typed; only -7 is listed, stored as F9, its
    // low byte, which reads back as 249.
    QTest::newRow("byte-wise 4: -7") << money << "-7"
                                     << "金钱：输入 -7，保存后为 249";
    // Two bytes, raw: 防御力.
    QTest::newRow("raw 2: 65535") << defense << "65535"
                                  << "";
    // Raw two bytes wrap: -5 becomes 65536 - 5 = 65531 and 65536 becomes 0, while 65535 fits.
    QTest::newRow("raw 2: -5") << defense << "-5"
                               << "防御力：输入 -5，保存后为 65531";
    QTest::newRow("raw 2: 65536") << defense << "65536"
                                  << "防御力：输入 65536，保存后为 0";
    // Four bytes, raw: 人口.
    QTest::newRow("raw 4: -5") << population << "-5"
                               << "";
    QTest::newRow("raw 4: -2147483648") << population << "-2147483648"
                                        << "";
    // Raw four bytes take any 32-bit value as typed; one below the range is expected to store
    // -2147483648, and 12abc its leading 12.
    QTest::newRow("raw 4: beyond 32 bits") << population << "-2147483649"
                                           << "人口：输入 -2147483649，保存后为 -2147483648";
    QTest::newRow("raw 4: 12abc") << population << "12abc"
                                  << "人口：输入 12abc，保存后为 12";
}

void CCityTest::valuesThatWillNotReadBackAreListed()
{
    QFETCH(int, editId);
    QFETCH(QString, text);
    QFETCH(QString, line);
    ByteVector bytes = test::SaveFixture().original();
    // Money with only its sign bit set, for the row that leaves it unchanged at -2147483648.
    Put(bytes, City::Record(12) + City::money, {0x00, 0x00, 0x00, 0x80});
    Loaded loaded(bytes);
    loaded.state.save.currentCity = 12;
    CCity dialog(loaded.state);
    dialog.show();
    test::MessageRecorder recorder;
    test::ControlOf<QLineEdit>(dialog, editId)->clear(); // typed over, if only with the same text
    test::ControlOf<QLineEdit>(dialog, editId)->setText(text);
    // 取消 on the question keeps the dialog open with nothing written; when no question comes, apply
    // goes through and closes it.
    recorder.answer({QStringLiteral("取消")});
    QTest::mouseClick(test::ControlOf<QPushButton>(dialog, apply), Qt::LeftButton);
    const QList<UserQuestion> asked = recorder.takeQuestions();
    if (line.isEmpty()) {
        QVERIFY(asked.isEmpty());
        QVERIFY(!dialog.isVisible());
        return;
    }
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("以下数值保存后与输入的不同：\n%1\n\n是否继续保存？").arg(line));
    QCOMPARE(asked[0].buttons, (QStringList{QStringLiteral("继续保存"), QStringLiteral("取消")}));
    QVERIFY(dialog.isVisible());
    QVERIFY_SAME_BYTES(bytes, loaded.current());
}

// A save opened read-only shows its cities; typing or checking the fill
// never enables "确定".
void CCityTest::aReadOnlySaveIsShownWithApplyDisabled()
{
    Loaded loaded;
    // The save is closed and its file made readable only before it is opened again.
    CloseSave(loaded.state.save);
    namespace fs = std::filesystem;
    fs::permissions(loaded.fixture.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OpenSave(loaded.state.save, loaded.fixture.path(), loaded.state.openFile);
    QVERIFY(IsReadOnly(loaded.state.save));
    // The test loads the roster and rulers itself after OpenSave, before the dialog needs them.
    LoadRoster(loaded.state.save);
    LoadRulers(loaded.state.save);
    loaded.state.save.currentCity = 5;

    CCity dialog(loaded.state);
    dialog.show();
    QCOMPARE(test::ControlOf<QLineEdit>(dialog, money)->text(),
             QString::number(test::GetI32(loaded.original(), City::Record(5) + City::money)));
    QTest::keyClicks(test::ControlOf<QLineEdit>(dialog, defense), "1");
    QTest::mouseClick(test::ControlOf<QCheckBox>(dialog, fillStock), Qt::LeftButton);
    QVERIFY(test::ControlOf<QCheckBox>(dialog, fillStock)->isChecked());
    // Both changes stay possible on screen, yet apply remains off.
    QVERIFY(!test::ControlOf<QPushButton>(dialog, apply)->isEnabled());
    test::MessageRecorder recorder;
    recorder.answer({QStringLiteral("不保存")});
    // Rejecting with the typed edit asks, and the queued 不保存 closes without writing.
    dialog.reject();
    QVERIFY_SAME_BYTES(loaded.original(), loaded.current());
}

// QTEST_MAIN builds the application and runs every slot; the moc include is needed because the
// QObject class is declared in this file.
QTEST_MAIN(CCityTest)
#include "CCityTest.moc"
