#pragma once

#include "Controls.h"
#include "MessageRecorder.h"
#include "window/MainWindowId.h"
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/GeneralFields.h"
#include "support/WindowFixture.h"
#include "support/SaveFixture.h"
#include "qt/OpenFileDialog.h"
#include "qt/QtMainWindow.h"
#include "save/KeptFiles.h"
#include "window/MainWindow.h"
#include "window/EditorState.h"
#include "window/Names.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The main window as its tests drive it: opened on a save by the file
// chooser, a drop or the command line, its controls found by their named
// ids, typed into, clicked, and its message boxes recorded and answered.
namespace velmar::test {

using window::EditorState;
using window::Message;
using window::MessageIcon;
namespace City = SaveLayout::City;

inline QString GeneralName(int id)
{
    return QString::fromStdString(window::GeneralName(id));
}

inline QString TacticName(int record)
{
    return QString::fromStdString(window::TableName(TacticTable[static_cast<std::size_t>(record)]));
}

inline int TacticRecord(int code)
{
    return FindTacticByCode(code);
}

inline Message Saved()
{
    return {"修改存档成功!", "标题", MessageIcon::Information};
}

// A test class derives from the driver and calls start() from its init()
// and stop() from its cleanup().
class MainWindowDriver {
protected:
    std::unique_ptr<test::TempDir> dir_;
    // The journals' folder of its own: a window that starts deals with every
    // pending journal in its folder, and another test's save being written
    // has one for that moment.
    std::unique_ptr<test::StateFolder> journals_;
    std::unique_ptr<test::MessageRecorder> recorder_;
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<window::MainWindow> logic_;
    std::unique_ptr<qt::QtMainWindow> dialog_;
    QStringList nextFiles_;
    int dialogsShown_ = 0;
    test::FaultPlan faults_; // outlives the files opened under it

    std::string writeSave(const ByteVector& bytes, const std::string& name = "game.sav")
    {
        const std::string path = dir_->file(name);
        test::WriteWholeFile(path, bytes);
        return path;
    }

    template <class T>
    T* control(int id) const
    {
        return ControlOf<T>(*dialog_, id);
    }

    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QComboBox* combo(int id) const { return control<QComboBox>(id); }
    QListWidget* tacticList() const { return control<QListWidget>(MainWindowId::tacticList); }
    bool enabled(int id) const { return control<QWidget>(id)->isEnabled(); }
    bool checked(int id) const { return control<QCheckBox>(id)->isChecked(); }

    void click(int id) { QTest::mouseClick(control<QPushButton>(id), Qt::LeftButton); }

    void openByDialog(const std::string& path)
    {
        nextFiles_.append(QString::fromStdString(path));
        click(MainWindowId::openButton);
    }

    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        QMimeData data;
        data.setUrls(urls);
        dropData(data);
    }

    // A drop of the data on the window, as a file manager gives it.
    void dropData(const QMimeData& data)
    {
        const QPoint at = dialog_->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &dropped);
    }

    // A choice of the user's: the entry carrying data, then the list's
    // activation, as a click in the open list gives.
    void choose(int listId, int data)
    {
        QComboBox* list = combo(listId);
        int index = -1;
        for (int i = 0; i < list->count() && index < 0; ++i)
            if (list->itemData(i).toInt() == data)
                index = i;
        QVERIFY2(index >= 0, qPrintable(QStringLiteral("list %1 has no entry %2").arg(listId).arg(data)));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    int selectedData(int listId) const
    {
        QComboBox* list = combo(listId);
        return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
    }

    QList<int> tacticRecords() const
    {
        QList<int> records;
        for (int i = 0; i < tacticList()->count(); ++i)
            records.append(tacticList()->item(i)->data(Qt::UserRole).toInt());
        return records;
    }

    QStringList tacticNames() const
    {
        QStringList names;
        for (int i = 0; i < tacticList()->count(); ++i)
            names.append(tacticList()->item(i)->text());
        return names;
    }

    // The save model's view of the file once the editor has let it go.
    ByteVector closeAndRead(const std::string& path)
    {
        dialog_.reset();
        logic_.reset();
        return test::ReadWholeFile(path);
    }

    void selectGeneral(int slot) { choose(MainWindowId::generalList, slot); }

    // The window as with no file open: a caption without a path, every list
    // and the panel empty, "保存" and "城池/宝物..." disabled.
    void verifyNoFileShown() const
    {
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器"));
        for (int id : {MainWindowId::generalList, MainWindowId::rulerList, MainWindowId::cityList,
                       MainWindowId::tacticPicker, MainWindowId::itemList})
            QCOMPARE(combo(id)->count(), 0);
        QCOMPARE(tacticList()->count(), 0);
        for (int id : numberEdits)
            QVERIFY(edit(id)->text().isEmpty());
        for (int id : troopTypeBoxes)
            QVERIFY(!checked(id));
        for (int id : formationBoxes)
            QVERIFY(!checked(id));
        QVERIFY(!enabled(MainWindowId::saveButton));
        QVERIFY(!enabled(MainWindowId::cityButton));
    }

    // Opens the window on no save, with a private folder for the files it
    // writes, the file chooser answered and the message boxes recorded.
    void start()
    {
        dir_ = std::make_unique<test::TempDir>();
        journals_ = std::make_unique<test::StateFolder>();
        recorder_ = std::make_unique<test::MessageRecorder>();
        nextFiles_.clear();
        dialogsShown_ = 0;
        faults_ = {};
        qt::SetSaveFileChooser([this](QWidget*) {
            ++dialogsShown_;
            return nextFiles_.isEmpty() ? QString() : nextFiles_.takeFirst();
        });
        state_ = std::make_unique<EditorState>();
        state_->save.keeping.files = KeptFilesIn(dir_->path() / "kept");
        logic_ = std::make_unique<window::MainWindow>(*state_);
        dialog_ = std::make_unique<qt::QtMainWindow>(*logic_);
        logic_->OnInit(*dialog_);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    void stop()
    {
        dialog_.reset();
        logic_.reset();
        state_.reset();
        qt::SetSaveFileChooser({});
        recorder_.reset();
        journals_.reset();
        dir_.reset();
    }
};

} // namespace velmar::test
