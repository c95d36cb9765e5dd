/*
 * Checks in a data table that NumberFromText reads a leading decimal integer. Blanks and tabs
 * before it are skipped, one sign may lead, and reading stops at the first non-digit. Values
 * outside the int range clamp to its ends, and only the first 19 characters are read.
 * TextFromNumber is checked on a few values.
 */
#include "ui/EditNumber.h"

#include <QtTest>

#include <limits>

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
        QTest::newRow("blanks, digits, letters") << "  42abc" << 42;
        QTest::newRow("tab and sign") << "\t-5" << -5;
        QTest::newRow("plus") << "+7" << 7;
        // Text that does not start with a number after the blanks gives 0, as does empty text.
        QTest::newRow("starts with a letter") << "x12" << 0;
        QTest::newRow("sign alone") << "-" << 0;
        QTest::newRow("two signs") << "--5" << 0;
        QTest::newRow("blank after the sign") << "- 5" << 0;
        QTest::newRow("hexadecimal is not read") << "0x10" << 0;
        QTest::newRow("full-width digits are no digits") << "１２" << 0;
        QTest::newRow("largest") << "2147483647" << max;
        QTest::newRow("one above") << "2147483648" << max;
        QTest::newRow("smallest") << "-2147483648" << min;
        QTest::newRow("one below") << "-2147483649" << min;
        QTest::newRow("25 nines") << QString(25, u'9') << max;
        QTest::newRow("minus 25 nines") << u'-' + QString(25, u'9') << min;
        // Only 19 characters count: the digit after 19 blanks is not read.
        QTest::newRow("digit after 19 blanks") << QString(19, u' ') + u'5' << 0;
        // 18 blanks plus the digit make exactly 19 characters, so the 5 is still read.
        QTest::newRow("digit after 18 blanks") << QString(18, u' ') + u'5' << 5;
        // Of these 20 characters only the first 19 are read, which drops the final 3, so the value
        // is 12.
        QTest::newRow("20 digits cut to 19") << "00000000000000000123" << 12;
    }

    void numberFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(NumberFromText(text), number);
    }

    void textFromNumber()
    {
        QCOMPARE(TextFromNumber(0), QStringLiteral("0"));
        QCOMPARE(TextFromNumber(-1), QStringLiteral("-1"));
        QCOMPARE(TextFromNumber(65535), QStringLiteral("65535"));
        QCOMPARE(TextFromNumber(std::numeric_limits<int>::min()), QStringLiteral("-2147483648"));
    }
};

QTEST_MAIN(EditNumberTest)
#include "EditNumberTest.moc"
