/*
 * Handles the main window's clicks, list choices, menu commands, closing, start-up and drops. Each
 * handler opens a Handling scope, so that save changes that settle meanwhile are followed once it
 * returns, and runs its work inside RunGuarded, so that failures become error boxes. OnInit stores
 * the window that window() dereferences, so it must run before any other handler. The destructor
 * closes the open save.
 */
#include "window/MainWindow.h"

#include "save/SaveContext.h"
#include "text/GbkText.h"
#include "window/AboutBox.h"
#include "window/CityDialog.h"
#include "window/EditorState.h"
#include "window/Guard.h"
#include "window/MainWindowCommand.h"
#include "window/MainWindowId.h"
#include "window/NameSearch.h"
#include "window/Refusals.h"
#include "window/RosterDialog.h"

namespace velmar::window {

namespace {

namespace Id = MainWindowId;

constexpr std::size_t searchBytes = 19;

} // namespace

MainWindow::MainWindow(EditorState& state)
    : state_(state)
    , panel_(state)
{
    state_.save.keeping.program = "velmar-editor";
}

MainWindow::~MainWindow()
{
    // A destructor must not throw, so every failure while closing is dropped.
    try {
        CloseSave(state_.save);
    } catch (...) {
        // Closing refuses nothing that could still be reported.
    }
}

void MainWindow::OnInit(Window& window)
{
    // Until this point window() would dereference a null pointer.
    window_ = &window;
    panel_.Attach(window);
    baseTitle_ = window.Caption();
    // City and Save stay disabled until LoadSave enables them for an opened save.
    window.Enable(Id::cityButton, false);
    window.Enable(Id::saveButton, false);
    UpdateKeptCommands();
}

void MainWindow::Guarded(void (MainWindow::*handler)())
{
    RunGuarded(window(), [this, handler] { (this->*handler)(); });
}

void MainWindow::OnClick(int id)
{
    const Handling handling(*this);
    switch (id) {
    case Id::openButton:
        return Guarded(&MainWindow::OpenByDialog);
    case Id::checkAllTroopTypes:
        return panel_.CheckAllTroopTypes();
    case Id::checkAllFormations:
        return panel_.CheckAllFormations();
    case Id::saveButton:
        // Save's return value is discarded, because a click needs no answer.
        return RunGuarded(window(), [this] { (void)panel_.Save(); });
    case Id::searchButton:
        return Guarded(&MainWindow::SearchGeneral);
    case Id::cityButton:
        return Guarded(&MainWindow::RunCityDialog);
    case Id::aboutButton:
        return Guarded(&MainWindow::ShowAbout);
    default:
        break;
    }
}

void MainWindow::OnChoose(int id)
{
    const Handling handling(*this);
    if (id == Id::generalList)
        RunGuarded(window(), [this] { panel_.SelectGeneral(); });
    else if (id == Id::tacticPicker)
        RunGuarded(window(), [this] { panel_.PickTactic(); });
}

void MainWindow::OnCommand(int command)
{
    const Handling handling(*this);
    // The low four bits of a command belong to the window system.
    switch (command & 0xFFF0) {
    case MainWindowCommand::about:
        return Guarded(&MainWindow::ShowAbout);
    case MainWindowCommand::undo:
        return RunGuarded(window(), [this] { StepThroughHistory(false); });
    case MainWindowCommand::redo:
        return RunGuarded(window(), [this] { StepThroughHistory(true); });
    case MainWindowCommand::restore:
        return Guarded(&MainWindow::Restore);
    case MainWindowCommand::repair:
        return Guarded(&MainWindow::Repair);
    case MainWindowCommand::roster:
        return Guarded(&MainWindow::RunRoster);
    default:
        break;
    }
}

bool MainWindow::MayClose()
{
    const Handling handling(*this);
    bool leave = false;
    // If MayLeave throws, leave stays false and the window stays open.
    RunGuarded(window(), [this, &leave] { leave = panel_.MayLeave(); });
    return leave;
}

void MainWindow::OnStart(const std::optional<std::string>& argumentPath)
{
    const Handling handling(*this);
    // Recovery runs first, so that a save named on the command line is opened after its journal
    // was rolled back. Each step has its own guard, so a failed recovery still lets the argument
    // load.
    Guarded(&MainWindow::RecoverPendingEdits);
    if (argumentPath)
        RunGuarded(window(), [this, &argumentPath] { OpenByArgument(*argumentPath); });
}

void MainWindow::OnDrop(const std::string& path)
{
    const Handling handling(*this);
    RunGuarded(window(), [this, &path] { OpenDropped(path); });
}

void MainWindow::RunCityDialog()
{
    // The dialog opens on the city that the panel shows.
    CityDialog dialog(state_, panel_.ShownCity());
    window().RunDialog(DialogKind::City, dialog);
}

void MainWindow::RunRoster()
{
    if (!IsOpen(state_.save)) {
        window().ShowMessage(NoFileOpenMessage());
        return;
    }
    // The roster gets the panel's question, so unsaved edits are dealt with before it writes a
    // batch.
    RosterDialog roster(state_.save, [this] { return panel_.MayLeave(); });
    const int result = window().RunDialog(DialogKind::Roster, roster);
    // After a batch the lists and the shown general are the file's; its
    // question has dealt with the panel's unsaved edits.
    if (roster.wrote())
        ReloadAfterPutBack();
    // Only a showGeneral result whose chosen slot is still in the roster moves the selection.
    if (result != RosterDialog::showGeneral || !IsRosterSlot(state_.save, roster.chosenSlot()))
        return;
    window().Select(Id::generalList, roster.chosenSlot());
    panel_.Show(roster.chosenSlot());
}

void MainWindow::ShowAbout()
{
    AboutBox box;
    window().RunDialog(DialogKind::About, box);
}

void MainWindow::SearchGeneral()
{
    // The text is converted to GBK and cut to searchBytes bytes. Empty text ends the search
    // without a box.
    const std::string text = Utf8ToGbk(window().Text(Id::searchText)).substr(0, searchBytes);
    if (text.empty())
        return;
    const SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage({"没有打开存档文件", "提示", MessageIcon::Information});
        return;
    }
    // nameKnown false means this save has no record of the name. A known name with a negative slot
    // means no roster slot holds it.
    const auto [nameKnown, slot] = FindGeneralByName(text, save.roster);
    if (!nameKnown) {
        window().ShowMessage({"本存档没有该武将的信息", "没有找到", MessageIcon::Information});
        return;
    }
    if (slot < 0) {
        window().ShowMessage({"没有找到", "", MessageIcon::None});
        return;
    }
    // The unsaved-edits question comes only after a match was found, so a failed search asks
    // nothing.
    if (!panel_.MayLeave())
        return;
    window().Select(Id::generalList, slot);
    panel_.Show(slot);
}

} // namespace velmar::window
