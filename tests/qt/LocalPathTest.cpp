/*
 * Tests two helpers for input from outside the editor. FirstLocalFile takes the bytes of a dropped
 * uri list and reads only its first entry that is not a comment. That entry must be a file URI
 * with no host or localhost; its percent escapes become raw bytes, and a path with a NUL gives no
 * result. ArgumentsWithoutQtOptions drops the program name and the options Qt takes for itself,
 * and keeps every other byte string as given.
 */
#include "qt/LocalPath.h"

#include <QtTest>

#include <optional>
#include <string>
#include <vector>

using namespace velmar::qt;

Q_DECLARE_METATYPE(std::string)

class LocalPathTest : public QObject {
    Q_OBJECT

private slots:
    void firstLocalFileOfADrop_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<std::optional<std::string>>("path");
        using Path = std::optional<std::string>;
        QTest::newRow("percent escapes to bytes")
            << QByteArray("file:///tmp/%B4%f3%20x.sav\r\n") << Path("/tmp/\xb4\xf3 x.sav");
        QTest::newRow("localhost") << QByteArray("file://localhost/a.sav") << Path("/a.sav");
        QTest::newRow("one slash") << QByteArray("file:/a.sav\n") << Path("/a.sav");
        QTest::newRow("only the first entry, after comments")
            << QByteArray("# from a file manager\r\nfile:///a.sav\r\nfile:///b.sav\r\n") << Path("/a.sav");
        // An escape without two hex digits after the % is copied literally.
        QTest::newRow("a broken escape stays as it is") << QByteArray("file:///a%zz%4") << Path("/a%zz%4");
        QTest::newRow("another host") << QByteArray("file://elsewhere/a.sav") << Path();
        // Only the first entry counts: it is not a file URI, so the file URI after it is never
        // used.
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

    // The bytes given, without what Qt's application takes for itself; the
    // editor's own options and any it does not know are left to its parser.
    void argumentsAreTheBytesGivenWithoutQtsOptions()
    {
        // -platform takes its value along with it; after "--" nothing is removed, and -reverse=x
        // is not Qt's option, so it stays.
        std::vector<std::string> given
            = {"velmar-editor", "-platform",  "offscreen", "--style=fusion", "-reverse", "\xb4\xf3.sav",
               "--verbose",     "-reverse=x", "--",        "-platform",      "-x.sav"};
        // The pointers point into the strings of given, which must outlive the call.
        std::vector<char*> argv;
        for (std::string& argument : given)
            argv.push_back(argument.data());
        QCOMPARE(ArgumentsWithoutQtOptions(static_cast<int>(argv.size()), argv.data()),
                 (std::vector<std::string>{"\xb4\xf3.sav", "--verbose", "-reverse=x", "--", "-platform", "-x.sav"}));
        // With argc 1 only the program name is seen, and it is dropped.
        QCOMPARE(ArgumentsWithoutQtOptions(1, argv.data()), std::vector<std::string>{});
    }
};

QTEST_MAIN(LocalPathTest)
#include "LocalPathTest.moc"
