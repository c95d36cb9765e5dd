/*
 * Tests how raw path bytes are shown, how a dropped URI list yields a local file, and how
 * command-line arguments yield file names. DisplayPath escapes each byte that is not part of valid
 * UTF-8 as \xNN. PathCharacterCount counts code points, with each such byte counted as one.
 */
#include "ui/LocalPath.h"

#include <QtTest>

#include <optional>
#include <string>
#include <vector>

using namespace velmar::ui;

// Lets QTest columns and QFETCH hold std::string values.
Q_DECLARE_METATYPE(std::string)

class LocalPathTest : public QObject {
    Q_OBJECT

private slots:
    void shownWithBytesThatDoNotDecodeEscaped_data()
    {
        QTest::addColumn<std::string>("path");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("characters");
        QTest::newRow("ASCII") << std::string("/tmp/a.sav") << QStringLiteral("/tmp/a.sav") << 10;
        QTest::newRow("UTF-8") << std::string("/存档/大.sav") << QStringLiteral("/存档/大.sav") << 9;
        // Count 7: the slash, two undecodable bytes at one each, and .sav.
        QTest::newRow("GBK") << std::string("/\xb4\xf3.sav") << QStringLiteral("/\\xb4\\xf3.sav") << 7;
        QTest::newRow("a sequence cut short") << std::string("/\xe5\xad.sav") << QStringLiteral("/\\xe5\\xad.sav") << 7;
        // Sequences that look well formed but decode to an overlong form, a surrogate or a value
        // past U+10FFFF are escaped byte by byte like any invalid bytes.
        QTest::newRow("an overlong form") << std::string("/\xc0\xaf") << QStringLiteral("/\\xc0\\xaf") << 3;
        QTest::newRow("a surrogate") << std::string("/\xed\xa0\x80") << QStringLiteral("/\\xed\\xa0\\x80") << 4;
        // Count 2: the emoji is one character although it takes two UTF-16 units in the shown
        // string.
        QTest::newRow("four bytes") << std::string("/\xf0\x9f\x98\x80") << QStringLiteral("/\U0001F600") << 2;
        QTest::newRow("past U+10FFFF") << std::string("/\xf4\x90\x80\x80") << QStringLiteral("/\\xf4\\x90\\x80\\x80")
                                       << 5;
    }

    void shownWithBytesThatDoNotDecodeEscaped()
    {
        QFETCH(std::string, path);
        QFETCH(QString, shown);
        QFETCH(int, characters);
        QCOMPARE(DisplayPath(path), shown);
        QCOMPARE(PathCharacterCount(path), characters);
    }

    void firstLocalFileOfADrop_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<std::optional<std::string>>("path");
        using Path = std::optional<std::string>;
        // Escapes in upper- or lower-case hex decode to raw bytes, not UTF-8 text, and the
        // trailing CRLF is dropped.
        QTest::newRow("percent escapes to bytes")
            << QByteArray("file:///tmp/%B4%f3%20x.sav\r\n") << Path("/tmp/\xb4\xf3 x.sav");
        QTest::newRow("localhost") << QByteArray("file://localhost/a.sav") << Path("/a.sav");
        QTest::newRow("one slash") << QByteArray("file:/a.sav\n") << Path("/a.sav");
        QTest::newRow("only the first entry, after comments")
            << QByteArray("# from a file manager\r\nfile:///a.sav\r\nfile:///b.sav\r\n") << Path("/a.sav");
        QTest::newRow("a broken escape stays as it is") << QByteArray("file:///a%zz%4") << Path("/a%zz%4");
        QTest::newRow("another host") << QByteArray("file://elsewhere/a.sav") << Path();
        // Only the first non-comment entry is considered, so a file entry after a non-file one is
        // not used.
        QTest::newRow("not a file") << QByteArray("https://example.invalid/a.sav\r\nfile:///b.sav") << Path();
        QTest::newRow("a NUL byte") << QByteArray("file:///a%00b.sav") << Path();
        QTest::newRow("nothing") << QByteArray() << Path();
    }

    void firstLocalFileOfADrop()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(std::optional<std::string>, path);
        QCOMPARE(FirstLocalFile(uriList), path);
    }

    void fileArgumentsAreTheBytesGiven()
    {
        std::string program = "velmar-editor", option = "--verbose", gbk = "\xb4\xf3.sav", end = "--",
                    dashed = "-x.sav";
        char* argv[] = {program.data(), option.data(), gbk.data(), end.data(), dashed.data()};
        // The program name and the options before -- are skipped. After -- a dashed name counts as
        // a file, and its bytes pass through unchanged.
        QCOMPARE(FileArguments(5, argv), (std::vector<std::string>{gbk, dashed}));
        QCOMPARE(FileArguments(1, argv), std::vector<std::string>{});
    }
};

QTEST_MAIN(LocalPathTest)
#include "LocalPathTest.moc"
