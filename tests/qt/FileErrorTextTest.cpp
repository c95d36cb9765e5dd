/*
 * Tests FileErrorText, which builds the player's box text from a FileError. For a known errno it
 * gives a reason in Chinese followed by the system's C-locale text in brackets. Any other errno
 * gets a general reason with the system text, and code 0 puts the layer's own reason in the
 * brackets. A FileError without a path gets a shorter heading. The window tests set up each
 * failure on disk and click Open to check that exactly one box names the path and the reason.
 */
#include "Controls.h"
#include "MessageRecorder.h"
#include "data/MainWindowId.h"
#include "save/DemoSave.h"
#include "save/FileAccess.h"
#include "support/SaveFixture.h"
#include "ui/CzebDlg.h"
#include "ui/EditorState.h"
#include "ui/FileErrorGuard.h"
#include "ui/OpenFileDialog.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmar;
using namespace velmar::ui;

// The expected system texts are the C locale's, which no machine translates:
// the box shows them whatever locale the editor runs in.
class FileErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void reasonFromTheCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("layerReason");
        QTest::addColumn<QString>("shown");
        // For an errno, the bracketed text is the system's text for the code; the layer's reason
        // string is not shown.
        QTest::newRow("locked by another program")
            << EWOULDBLOCK << "the file is in use by another program"
            << QStringLiteral("文件正被另一个程序使用（Resource temporarily unavailable）");
        QTest::newRow("EACCES") << EACCES << "cannot open: x"
                                << QStringLiteral("没有读写这个文件的权限（Permission denied）");
        QTest::newRow("EPERM") << EPERM << "cannot open: x"
                               << QStringLiteral("没有读写这个文件的权限（Operation not permitted）");
        QTest::newRow("ENOENT") << ENOENT << "cannot open: x"
                                << QStringLiteral("找不到这个文件（No such file or directory）");
        QTest::newRow("EISDIR") << EISDIR << "cannot open: x"
                                << QStringLiteral("这是一个文件夹，不是文件（Is a directory）");
        QTest::newRow("not a regular file") << notRegularFileError << "not a regular file"
                                            << QStringLiteral("这不是一个普通文件（not a regular file）");
        // With a known code, even a meaningless layer reason such as "x" leaves the shown text
        // unaffected.
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "x" << QStringLiteral("文件名太长（File name too long）");
        QTest::newRow("EROFS") << EROFS << "cannot write: x"
                               << QStringLiteral("文件所在的文件系统是只读的（Read-only file system）");
        QTest::newRow("ENOSPC") << ENOSPC << "cannot write: x"
                                << QStringLiteral("磁盘空间已满（No space left on device）");
        // EDQUOT shares ENOSPC's reason, with its own system text in the brackets.
        QTest::newRow("EDQUOT") << EDQUOT << "cannot write: x" << QStringLiteral("磁盘空间已满（Disk quota exceeded）");
        QTest::newRow("EIO") << EIO << "cannot read: x" << QStringLiteral("读写磁盘时出错（Input/output error）");
        // EBADF has no reason of its own, so it falls to the general one.
        QTest::newRow("any other errno") << EBADF << "the file is not open"
                                         << QStringLiteral("文件读写未能完成（Bad file descriptor）");
        // With code 0 there is no system text, so the layer's reason goes inside the brackets.
        QTest::newRow("the layer's own, without a code")
            << 0 << "refused a write past the end of the file"
            << QStringLiteral("文件读写未能完成（refused a write past the end of the file）");
    }

    void reasonFromTheCode()
    {
        QFETCH(int, code);
        QFETCH(QString, layerReason);
        QFETCH(QString, shown);
        // The path has non-ASCII characters and must come back unchanged in the text after its
        // round trip through std::string.
        const FileError error("/saves/游戏.sav", layerReason.toStdString(), code);
        QCOMPARE(FileErrorText(error), QStringLiteral("无法读写文件：\n/saves/游戏.sav\n原因：") + shown);
    }

    void errorWithoutAFileSaysSo()
    {
        // An empty path gives a heading that names no file and has no path line.
        const FileError error({}, "no save file is open");
        QCOMPARE(FileErrorText(error),
                 QStringLiteral("无法读写存档文件。\n原因：文件读写未能完成（no save file is open）"));
    }

    // What the real file layer refuses reaches the window's box with its
    // reason, by the code the layer gives.
    void windowSaysWhyItCannotOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("held by another program")
            << "held" << QStringLiteral("原因：文件正被另一个程序使用（Resource temporarily unavailable）");
        QTest::newRow("missing") << "missing" << QStringLiteral("原因：找不到这个文件（No such file or directory）");
        QTest::newRow("folder") << "folder" << QStringLiteral("原因：这是一个文件夹，不是文件（Is a directory）");
        QTest::newRow("FIFO") << "fifo" << QStringLiteral("原因：这不是一个普通文件（not a regular file）");
    }

    void windowSaysWhyItCannotOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const test::TempDir dir;
        const std::string path = dir.file("game.sav");
        // -1 means no lock is held, so nothing needs closing after the click.
        int holder = -1;
        if (kind == QLatin1String("held")) {
            test::WriteWholeFile(path, BuildDemoSave());
            // An exclusive non-blocking flock taken through this separate descriptor makes the
            // editor's own flock on the file fail with EWOULDBLOCK, even within one process.
            holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else if (kind == QLatin1String("folder")) {
            std::filesystem::create_directory(path);
        } else if (kind == QLatin1String("fifo")) {
            // The "missing" kind creates nothing, so the open fails with ENOENT.
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        }

        test::MessageRecorder recorder;
        EditorState state;
        CzebDlg window(state);
        // The chooser hands back the prepared path, so the Open button opens it without showing a
        // file dialog.
        SetSaveFileChooser([&path](QWidget*) { return QString::fromStdString(path); });
        QTest::mouseClick(test::ControlOf<QPushButton>(window, MainWindowId::openButton), Qt::LeftButton);
        // An empty function puts the normal chooser back straight after the click, before any
        // check can return early.
        SetSaveFileChooser({});
        // Closing the descriptor releases the lock.
        if (holder >= 0)
            ::close(holder);

        const QList<UserMessage> shown = recorder.take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QCOMPARE(shown[0].text, QStringLiteral("无法读写文件：\n%1\n%2").arg(QString::fromStdString(path), reason));
        // After a failed open the editor holds no save.
        QVERIFY(!IsOpen(state.save));
    }
};

QTEST_MAIN(FileErrorTextTest)
#include "FileErrorTextTest.moc"
