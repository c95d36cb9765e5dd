/*
 * Checks the open-save dialog in two ways. The first test checks the icon provider's type names
 * for folders, for .sav files in either letter case and for other files. The second shows the real
 * dialog through ChooseSaveFile and inspects it from a zero-delay timer, which first fires inside
 * the dialog's modal loop. main gives the whole run a temporary home before the application is
 * built.
 */
#include "support/SaveFixture.h"
#include "qt/OpenFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <filesystem>

using namespace velmar;
using namespace velmar::qt;

namespace {

// The type column of the dialog's file list.
constexpr int typeColumn = 2;

} // namespace

class OpenFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void typesFoldersAndSavesInChinese()
    {
        const test::TempDir dir;
        std::filesystem::create_directory(dir.path() / "存档");
        // A folder whose name looks like a save must still be typed as a folder, so kind is
        // checked before extension.
        std::filesystem::create_directory(dir.path() / "old.sav");
        // Four zero bytes are enough here, since only names and kinds are checked.
        for (const char* name : {"game.sav", "GAME2.SAV", "notes.txt"})
            test::WriteWholeFile(dir.file(name), test::ByteVector(4, 0));
        const auto in = [&dir](const char* name) { return QFileInfo(QString::fromStdString(dir.file(name))); };

        const SaveFileIconProvider icons;
        QCOMPARE(icons.type(in("存档")), QStringLiteral("文件夹"));
        QCOMPARE(icons.type(in("old.sav")), QStringLiteral("文件夹"));
        QCOMPARE(icons.type(in("game.sav")), QStringLiteral("Velmar存档文件"));
        QCOMPARE(icons.type(in("GAME2.SAV")), QStringLiteral("Velmar存档文件"));
        // Any other file keeps the type the system gives it.
        QCOMPARE(icons.type(in("notes.txt")), QFileIconProvider().type(in("notes.txt")));
        // Only the folder's icon is checked, and only for being non-null.
        QVERIFY(!icons.icon(in("存档")).isNull());
    }

    // The real dialog lists a folder and a save with these types.
    void theDialogListsThemSo()
    {
        const test::TempDir dir;
        std::filesystem::create_directory(dir.path() / "备份");
        test::WriteWholeFile(dir.file("game.sav"), test::ByteVector(4, 0));
        const QString folder = QString::fromStdString(dir.path().string());
        const QString before = QDir::currentPath();
        // The dialog opens in the current folder, so its model loads this directory. The old
        // folder is restored after ChooseSaveFile returns.
        QDir::setCurrent(folder); // where the dialog opens

        bool found = false;
        QString folderType, saveType, title;
        int typeColumnWidth = 0, typeTextWidth = 0;
        // This runs once the event loop turns, which is inside the dialog's modal loop started by
        // ChooseSaveFile below. If no file dialog is in front, every captured value stays empty
        // and the checks fail.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            auto* model = dialog->findChild<QFileSystemModel*>();
            const auto typeOf = [model, &folder](const QString& name) {
                // The model fills its rows asynchronously. A missing model or a row not yet loaded
                // yields an empty string.
                return model ? model->index(folder + u'/' + name, typeColumn).data().toString() : QString();
            };
            // Polls while processing events until both rows have a type, or gives up at qWaitFor's
            // default timeout and leaves found false.
            found = QTest::qWaitFor([&] {
                return !typeOf(QStringLiteral("game.sav")).isEmpty() && !typeOf(QStringLiteral("备份")).isEmpty();
            });
            folderType = typeOf(QStringLiteral("备份"));
            saveType = typeOf(QStringLiteral("game.sav"));
            if (auto* list = dialog->findChild<QTreeView*>()) {
                // If no tree view is found, both widths stay 0, and 0 > 0 + 4 fails the final
                // check.
                typeColumnWidth = list->header()->sectionSize(typeColumn);
                typeTextWidth = QFontMetrics(list->font()).horizontalAdvance(saveType);
            }
            // Rejecting ends the modal loop, so ChooseSaveFile returns an empty string, as checked
            // below.
            dialog->reject();
        });
        const QString chosen = ChooseSaveFile(nullptr);
        QDir::setCurrent(before);

        QVERIFY(chosen.isEmpty());
        QCOMPARE(title, QStringLiteral("打开存档文件"));
        QVERIFY(found);
        QCOMPARE(folderType, QStringLiteral("文件夹"));
        QCOMPARE(saveType, QStringLiteral("Velmar存档文件"));
        // Whole, not cut to "Ve…文件".
        QVERIFY2(typeColumnWidth > typeTextWidth + 4,
                 qPrintable(QStringLiteral("%1 for %2").arg(typeColumnWidth).arg(typeTextWidth)));
    }
};

// The dialog keeps its settings under the user's configuration folder: the
// test gives it a home of its own.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Without a temporary directory the run exits 1 before any test.
    if (!home.isValid())
        return 1;
    // Set before QApplication is built so that Qt's standard paths see them. encodeName gives the
    // path in the local 8-bit encoding that the environment takes.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    OpenFileDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OpenFileDialogTest.moc"
