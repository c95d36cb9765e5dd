#pragma once

#include "save/GeneralRecord.h"
#include "ui/FlagBoxes.h"
#include "ui/TacticPicks.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;

namespace velmar::ui {

struct EditorState;

// The editor's main window: opens a save by the open-file dialog, by a drop
// or from the command line, shows and saves one general, and finds a general
// by the start of its name. It holds controls and handlers only; everything
// it edits lives in the EditorState.
class CzebDlg : public QDialog {
    Q_OBJECT
public:
    explicit CzebDlg(EditorState& state, QWidget* parent = nullptr);
    ~CzebDlg() override; // closes the save

    const QString& baseTitle() const { return baseTitle_; }

    // Loads a save named on the command line (the path's bytes, as the
    // system gave them) the way the open-file dialog loads one.
    void OpenByArgument(const std::string& path);

    // Rolls back the edits that a crash or a lost power interrupted, for
    // every save whose journal still matches it, and says so.
    void RecoverPendingEdits();

    void ClearGeneralPanel();
    void SelectGeneral();
    void PickTactic();
    // True when the general was written; false when the Save was refused,
    // failed or cancelled. A file error is thrown.
    [[nodiscard]] bool SaveGeneral();
    void CheckAllTroopTypes();
    void CheckAllFormations();
    void SearchGeneral();

    // The dialog's OK does nothing: neither Enter nor anything else ends the
    // window but its close box.
    void accept() override;
    // The close box and the window menu's Close: ask about unsaved edits first.
    void reject() override;

    // A command of the window menu: the About box for the About item
    // (command 16), else the window command itself.
    void OnSysCommand(int command);
    QMenu* windowMenu() const { return windowMenu_; }

    // The window menu's way back: undo and redo (also Ctrl+Z and Ctrl+Y when
    // no edit field has the focus), restoring a backup, repairing the lists.
    void UndoClicked();
    void RedoClicked();
    void RestoreClicked();
    void RepairClicked();

    // The window menu's commands, with the window system's numbers.
    struct SysCommand {
        static constexpr int minimize = 0xF020;
        static constexpr int close = 0xF060;
    };
    static constexpr int aboutCommand = 16;
    static constexpr int aboutString = 101;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class OpenedBy { Dialog, Drop, Argument };

    // Everything a Save gathers from the panel: the general's values as
    // they will be written, the chosen city and ruler (-1: none).
    struct PanelValues {
        GeneralEdit edit;
        int city = -1;
        int ruler = -1;
        bool operator==(const PanelValues&) const = default;
    };

    void OnInitDialog();
    void BuildWindowMenu();
    void ShowWindowMenu(const QPoint& globalPosition);
    void RunCityDialog();
    void ShowAbout();
    void ConnectHandlers();
    void OpenByDialog();
    void OpenDropped(const std::string& path);
    void LoadSave(const std::string& path, OpenedBy openedBy);
    void FillLists();
    void RejectFile();
    void ShowNoFile();
    void ShowRosterAndLists();
    // Once per load: what is wrong with the lists of the save's bytes, if anything.
    void ShowLinkProblems(const std::vector<std::uint8_t>& bytes);
    void UpdateKeptActions();
    // Whether a command that writes the open save back may run: a writable
    // save is open and the panel's unsaved edits were dealt with.
    bool MayPutBack();
    void StepThroughHistory(bool redo);
    // After a write that the panel did not make: the lists and the shown
    // general as the file now holds them.
    void ReloadAfterPutBack();

    void ShowGeneral(int slot);
    void ShowNoGeneral();
    void ClearShownValues();
    PanelValues GatherPanel() const;
    bool HasUnsavedEdits() const;
    // Asks before the shown general's unsaved edits would be thrown away;
    // true when the action that would throw them away may go on.
    bool MayLeaveGeneral();
    QStringList ValueWarnings() const;
    void SaveGeneralClicked();
    bool WriteGeneralToSave(int slot, const PanelValues& values);

    void ShowTactics();
    void ShowTacticEntries(const std::vector<TacticEntry>& entries);
    std::vector<TacticEntry> ListedTactics() const;
    void ShowNumber(int id, std::int32_t value);
    std::int32_t NumberOf(int id) const;
    void SetEnabled(int id, bool enabled);

    EditorState& state_;
    QString baseTitle_;
    // The lists bound to their template controls.
    QComboBox* generalList_ = nullptr;
    QComboBox* tacticPicker_ = nullptr;
    QListWidget* tacticList_ = nullptr;
    QComboBox* itemList_ = nullptr;
    QComboBox* rulerList_ = nullptr;
    QComboBox* cityList_ = nullptr;
    FlagBoxes troopTypeBoxes_;
    FlagBoxes formationBoxes_;
    QMenu* windowMenu_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* restoreAction_ = nullptr;
    QAction* repairAction_ = nullptr;
    // The general the panel shows (0: none), its values as last read or
    // saved, and the experience its record holds.
    int shownSlot_ = 0;
    PanelValues shownValues_;
    std::int32_t storedExperience_ = 0;
};

} // namespace velmar::ui
