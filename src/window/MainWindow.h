#pragma once

#include "save/EditResult.h"
#include "window/GeneralPanel.h"
#include "window/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar::window {

struct EditorState;

// What the editor's main window decides: it opens a save by the open-file
// dialog, by a drop or from the command line (MainWindowOpening.cpp), shows
// and saves one general in its panel (GeneralPanel), finds a general by the
// start of its name, runs the city dialog, the roster and the About box, and
// the way back: undo, redo, restore, repair (MainWindowWayBack.cpp).
// Everything it edits lives in the EditorState; the window only shows it.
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

    // What the panel shows.
    GeneralPanel& Panel() { return panel_; }

    // Another program's writes to the shown save (SaveFollowing.cpp).
    void OnSaveChanged() override;
    void OnTimer() override;
    void OnActivated() override;

    // How long the save must have been quiet after a change before the
    // window reads it: a game writes its save in several calls.
    static constexpr int settleMilliseconds = 100;

private:
    enum class OpenedBy { Dialog, Drop, Argument };

    Window& window() const { return *window_; }
    void Guarded(void (MainWindow::*handler)());

    // Opening and loading.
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

    // The way back. Whether a command that writes the open save back may
    // run: a writable save is open and the panel's unsaved edits were dealt
    // with.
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

    void SearchGeneral();
    void RunCityDialog();
    void RunRoster();
    void ShowAbout();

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

    int handlerDepth_ = 0;
    bool changeHeld_ = false;
    bool watching_ = false;
    std::string followedPath_; // empty: no save to follow
    std::string loadedCaption_;
    SaveSeen seen_ = SaveSeen::Loaded;

    EditorState& state_;
    Window* window_ = nullptr;
    std::string baseTitle_;
    GeneralPanel panel_;
};

} // namespace velmar::window
