#include "MainWindowDriver.h"

using namespace velmar;
using namespace velmar::test;
namespace Id = velmar::MainWindowId;

// Files dropped on the real window, as a file manager hands them over, and a
// Save typed with the keyboard.
class MainWindowDropTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void theFirstDroppedFileOpensForLookingUntilAGeneralIsPicked()
    {
        const Fixture fixture;
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        drop({QString::fromStdString(first), QString::fromStdString(second)});
        QVERIFY(recorder_->messages().empty());
        QVERIFY(dialog_->windowTitle().endsWith(QStringLiteral("[%1]").arg(QString::fromStdString(first))));
        QVERIFY(enabled(Id::cityButton));
        QVERIFY(!enabled(Id::saveButton));
        QCOMPARE(combo(Id::generalList)->count(), 160);
        selectGeneral(fixture.ordinarySlot);
        QVERIFY(enabled(Id::saveButton));
    }

    // A dropped name that is not UTF-8 reaches the file layer as the bytes it
    // is, shown with the bytes that do not decode escaped; what is typed into
    // the window goes into that file.
    void aDroppedNameThatIsNotUtf8OpensTheFileItNames()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes, "\xb4\xf3.sav"); // 大.sav in GBK
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     "# a comment first\r\nfile://"
                         + QByteArray::fromStdString(dir_->path().string()).toPercentEncoding("/")
                         + "/%B4%f3.sav\r\nfile:///second.sav\r\n");
        dropData(data);
        QVERIFY(recorder_->take().empty());
        QCOMPARE(state_->save.file->path(), path);
        QCOMPARE(
            dialog_->windowTitle(),
            QStringLiteral("Velmar存档修改器  [%1/\\xb4\\xf3.sav]").arg(QString::fromStdString(dir_->path().string())));

        selectGeneral(fixture.ordinarySlot);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(Id::force)->setFocus();
        edit(Id::force)->selectAll();
        // Full-width digits, as an input method in full-width mode types them.
        for (const QChar digit : QStringLiteral("７７"))
            QTest::sendKeyEvent(QTest::Click, edit(Id::force), Qt::Key_unknown, QString(digit), Qt::NoModifier);
        QCOMPARE(edit(Id::force)->text(), QStringLiteral("７７"));
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), std::vector<Message>{Saved()});
        QCOMPARE(GetU16(closeAndRead(path), FieldOf(fixture.ordinarySlot, General::force)), 77);
    }
};

QTEST_MAIN(MainWindowDropTest)
#include "MainWindowDropTest.moc"
