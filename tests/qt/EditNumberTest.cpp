/*
 * Tests the conversion between number edits' text and numbers. NumberFromText reads optional
 * blanks, one optional sign and decimal digits, and stops at the first other character. It takes
 * full-width digits, signs and the ideographic space as their ASCII forms, clamps to the int range
 * and looks at no more than the first 19 characters. AsciiNumberText does the one-for-one mapping
 * on its own. The city dialog test shows typed full-width text surviving in the edits and being
 * converted only when Apply writes the save. TextFromNumber turns a number back into plain decimal
 * text.
 */
#include "Controls.h"
#include "MessageRecorder.h"
#include "data/CityDialogId.h"
#include "save/SaveLayout.h"
#include "support/SaveFixture.h"
#include "ui/CCity.h"
#include "ui/EditNumber.h"
#include "ui/EditorState.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <limits>

using namespace velmar;
using namespace velmar::ui;

class EditNumberTest : public QObject {
    Q_OBJECT

private slots:
    void numberFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        constexpr int max = std::numeric_limits<int>::max();
        constexpr int min = std::numeric_limits<int>::min();
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("empty") << "" << 0;
        // Reading stops at the first character that is not a digit, so the trailing letters are
        // dropped.
        QTest::newRow("blanks, digits, letters") << "  42abc" << 42;
        QTest::newRow("tab and sign") << "\t-5" << -5;
        QTest::newRow("plus") << "+7" << 7;
        // A letter before any digit gives 0, not the digits that follow it.
        QTest::newRow("starts with a letter") << "x12" << 0;
        QTest::newRow("sign alone") << "-" << 0;
        QTest::newRow("two signs") << "--5" << 0;
        // The sign must be followed directly by a digit; a blank between them gives 0.
        QTest::newRow("blank after the sign") << "- 5" << 0;
        // Only the leading 0 is read; the x ends the number, so the result is 0.
        QTest::newRow("hexadecimal is not read") << "0x10" << 0;
        // What a Chinese input method types in full-width mode.
        QTest::newRow("full-width digits") << "１２３" << 123;
        QTest::newRow("full-width minus") << "－５" << -5;
        QTest::newRow("full-width plus") << "＋７" << 7;
        QTest::newRow("ideographic space first") << "\u3000\u3000４２" << 42;
        // Blanks, signs and digits may mix full-width and ASCII forms in one number.
        QTest::newRow("full-width and ASCII mixed") << " －1２3" << -123;
        QTest::newRow("full-width letter ends the number") << "１２ａ３" << 12;
        QTest::newRow("full-width sign twice") << "－－５" << 0;
        // Full-width 3 followed by nine zeros is 3,000,000,000, above the int maximum, so it
        // clamps to max.
        QTest::newRow("full-width digits beyond the range") << "３０００００００００" << max;
        // The 19-character limit counts full-width blanks just as it counts ASCII ones.
        QTest::newRow("full-width digit after 19 blanks") << QString(19, u'\u3000') + u'５' << 0;
        QTest::newRow("largest") << "2147483647" << max;
        // 2147483648 is one past the maximum and clamps rather than wrapping round to negative.
        QTest::newRow("one above") << "2147483648" << max;
        QTest::newRow("smallest") << "-2147483648" << min;
        QTest::newRow("one below") << "-2147483649" << min;
        QTest::newRow("25 nines") << QString(25, u'9') << max;
        QTest::newRow("minus 25 nines") << u'-' + QString(25, u'9') << min;
        // Only 19 characters count: the digit after 19 blanks is not read.
        QTest::newRow("digit after 19 blanks") << QString(19, u' ') + u'5' << 0;
        QTest::newRow("digit after 18 blanks") << QString(18, u' ') + u'5' << 5;
        // 17 zeros and then 123 make 20 characters; cutting at 19 leaves the digits 12.
        QTest::newRow("20 digits cut to 19") << "00000000000000000123" << 12;
    }

    void numberFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(NumberFromText(text), number);
    }

    // One character for one: only the full-width digits, signs and the
    // ideographic space change.
    void asciiNumberText()
    {
        // The whole set that changes: the ideographic space, the full-width minus and plus, and
        // the ten full-width digits.
        QCOMPARE(AsciiNumberText(QStringLiteral("\u3000－０１２３４５６７８９＋")), QStringLiteral(" -0123456789+"));
        const QString others = QStringLiteral("ａ．，。\uFF0F\uFF1A－\u2212 9");
        // Full-width punctuation, letters and U+2212 are left as they are; only the full-width
        // hyphen-minus becomes '-'.
        QCOMPARE(AsciiNumberText(others), QStringLiteral("ａ．，。\uFF0F\uFF1A-\u2212 9"));
        QCOMPARE(AsciiNumberText(QString()), QString());
    }

    // Typed into the city dialog, full-width numbers are written as the
    // numbers they show.
    void cityDialogWritesFullWidthNumbers()
    {
        namespace City = SaveLayout::City;
        test::SaveFixture fixture;
        EditorState state;
        OpenSave(state.save, fixture.path(), state.openFile);
        QVERIFY(IsSaveFile(state.save));
        // Record 4 is the one whose bytes are checked below through City::Record(4).
        state.save.currentCity = 4;
        CCity dialog(state);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // As an input method hands over what the player composed.
        const auto type = [&dialog](int id, const QString& text) {
            auto* edit = test::ControlOf<QLineEdit>(dialog, id);
            QVERIFY(edit);
            edit->setFocus();
            edit->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
            // The edit still holds the full-width text, so any conversion has to happen when the
            // dialog applies it.
            QCOMPARE(edit->text(), text);
        };
        type(CityDialogId::population, QStringLiteral("１２３"));
        type(CityDialogId::reserve, QStringLiteral("－５"));
        type(CityDialogId::defense, QStringLiteral("\u3000８"));
        // -5 will not read back as typed: the one line of the warning.
        test::MessageRecorder recorder;
        // The recorder answers the dialog's question with this button text, so the save goes
        // ahead.
        recorder.answer({QStringLiteral("继续保存")});
        QTest::mouseClick(test::ControlOf<QPushButton>(dialog, CityDialogId::apply), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        const QList<ui::UserQuestion> asked = recorder.takeQuestions();
        QCOMPARE(asked.size(), 1);
        // Only the reserve field is named, with its typed text and the value 251 it will read back
        // as; population and defense read back as typed, so they do not appear.
        QVERIFY2(asked[0].text.contains(QStringLiteral("预备兵：输入 －５，保存后为 251"))
                     && !asked[0].text.contains(QStringLiteral("人口"))
                     && !asked[0].text.contains(QStringLiteral("防御力")),
                 qPrintable(asked[0].text));

        const test::ByteVector written = fixture.current();
        const std::int64_t base = City::Record(4);
        QCOMPARE(test::GetI32(written, base + City::population), 123);
        // 0x00FB is 251, the same value the warning showed for the typed -5.
        QCOMPARE(test::GetU16(written, base + City::reserve), 0x00FB); // -5 in the field's byte encoding
        QCOMPARE(test::GetU16(written, base + City::defense), 8);
        CloseSave(state.save);
    }

    void textFromNumber()
    {
        QCOMPARE(TextFromNumber(0), QStringLiteral("0"));
        QCOMPARE(TextFromNumber(-1), QStringLiteral("-1"));
        QCOMPARE(TextFromNumber(65535), QStringLiteral("65535"));
        // The int minimum prints in full, with no overflow from negating it.
        QCOMPARE(TextFromNumber(std::numeric_limits<int>::min()), QStringLiteral("-2147483648"));
    }
};

QTEST_MAIN(EditNumberTest)
#include "EditNumberTest.moc"
