#pragma once

#include "save/EditResult.h"
#include "save/GeneralRecord.h"
#include "window/FlagBoxes.h"
#include "window/TacticPicks.h"
#include "window/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar::window {

struct EditorState;

// What the editor's main window decides: it opens a save by the open-file
// dialog, by a drop or from the command line, shows and saves one general,
// finds a general by the start of its name, runs the city dialog, the About
// box and the way back (undo, redo, restore, repair). Everything it edits
// lives in the EditorState; the window only shows it.
class MainWindow : public DialogLogic {
public:
    explicit MainWindow(EditorState& state);
    ~MainWindow() override; // closes the save

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;
    void OnCommand(int command) override;
    // The close box: asks about unsaved edits first.
    bool MayClose() override;

    // Once, when the window first shows: rolls back the edits that a crash
    // or a lost power interrupted, for every save whose journal still
    // matches it, and says so; then loads the save named on the command line
    // (as path text), if any. One event, so that nothing runs inside another
    // handler's box.
    void OnStart(const std::optional<std::string>& argumentPath);
    // A file dropped on the window (its path text).
    void OnDrop(const std::string& path);

    // Another program's writes to the shown save (SaveFollowing.cpp).
    void OnSaveChanged() override;
    void OnTimer() override;
    void OnActivated() override;

    // How long the save must have been quiet after a change before the
    // window reads it: a game writes its save in several calls.
    static constexpr int settleMilliseconds = 100;

    // The handlers, by what they do.
    void ClearGeneralPanel();
    void SelectGeneral();
    void PickTactic();
    // True when the general was written; false when the Save was refused,
    // failed or cancelled. A file error is thrown.
    [[nodiscard]] bool SaveGeneral();
    void SearchGeneral();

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

    Window& window() const { return *window_; }
    void Guarded(void (MainWindow::*handler)());

    void RecoverPendingEdits();
    void OpenByDialog();
    void OpenDropped(const std::string& path);
    void OpenByArgument(const std::string& path);
    void LoadSave(const std::string& path, OpenedBy openedBy);
    void FillList(int id, std::vector<ListEntry> entries);
    void FillLists();
    void RejectFile();
    void ShowNoFile();
    void ShowRosterAndLists();
    // Once per load: what is wrong with the lists of the save's bytes, if anything.
    void ShowLinkProblems(const std::vector<std::uint8_t>& bytes);
    void UpdateKeptCommands();

    // Whether a command that writes the open save back may run: a writable
    // save is open and the panel's unsaved edits were dealt with.
    bool MayPutBack();
    void StepThroughHistory(bool redo);
    void Restore();
    void Repair();
    // Writes back a restore or a repair; on a refusal says why, titled
    // caption. True when it was written.
    bool PutBack(const std::string& caption, const std::function<EditResult()>& write);
    // After a write that the panel did not make: the lists and the shown
    // general as the file now holds them.
    void ReloadAfterPutBack();
    void RunCityDialog();
    void RunRoster();
    void ShowAbout();

    void ShowGeneral(int slot);
    void ShowNoGeneral();
    void ClearShownValues();
    PanelValues GatherPanel() const;
    bool HasUnsavedEdits() const;
    // Asks before the shown general's unsaved edits would be thrown away;
    // true when the action that would throw them away may go on.
    bool MayLeaveGeneral();
    std::vector<std::string> ValueWarnings() const;
    bool WriteGeneralToSave(int slot, const PanelValues& values);

    void ShowTacticEntries(std::vector<TacticEntry> entries);
    void ShowNumber(int id, std::int32_t value);
    std::int32_t NumberOf(int id) const;

    // Following the save while other programs write it (SaveFollowing.cpp).
    // Every handler runs inside one Handling: a change that settles while
    // a handler or one of its boxes runs is followed once the handler returns.
    class Handling {
    public:
        explicit Handling(MainWindow& window);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        MainWindow& window_;
    };
    enum class SaveSeen { Loaded, Unreadable, Missing };
    void StartFollowing(const std::string& path);
    void StopFollowing();
    void FollowSave();
    void FollowChangedSave();
    void ShowSaveSeen(SaveSeen seen);
    void ShowValues(const PanelValues& values);
    void KeepTypedValues(const PanelValues& typed, const PanelValues& before);

    int handlerDepth_ = 0;
    bool changeHeld_ = false;
    bool watching_ = false;
    std::string followedPath_; // empty: no save to follow
    std::string loadedCaption_;
    SaveSeen seen_ = SaveSeen::Loaded;

    EditorState& state_;
    Window* window_ = nullptr;
    std::string baseTitle_;
    FlagBoxes troopTypeBoxes_;
    FlagBoxes formationBoxes_;
    // What the tactic list shows, in its order, with the record slot each
    // entry came from.
    std::vector<TacticEntry> tacticEntries_;
    // The general the panel shows (0: none), its values as last read or
    // saved, and the experience its record holds.
    int shownSlot_ = 0;
    PanelValues shownValues_;
    std::int32_t storedExperience_ = 0;
};

} // namespace velmar::window
