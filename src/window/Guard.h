#pragma once

#include "window/Window.h"

#include <functional>
#include <optional>
#include <string>

namespace velmar::window {

// Runs one handler of a window's logic. A file error that it throws ends the
// handler where it happened, with what it wrote before left in place, and is
// shown as an error box with the error's own text; so is any other exception,
// under the words "操作未能完成：", so that none reaches the toolkit's event
// loop or a window procedure. The window carries on.
void RunGuarded(Window& window, const std::function<void()>& handler) noexcept;

// A dialog's logic as its window's events reach it: each event runs guarded
// (RunGuarded) on the window it came from, whatever dialog and handler it
// is, inside the logic's RunEvent. Each binding delivers every event of every
// dialog through one, so that no handler needs a guard of its own. A
// MayClose that failed keeps the window open.
class GuardedLogic final : public DialogLogic {
public:
    GuardedLogic(DialogLogic& logic, Window& window)
        : logic_(logic)
        , window_(window)
    {
    }

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;
    void OnEdit(int id) override;
    void OnCommand(int command) override;
    void OnColumnClick(int id, int column) override;
    void OnActivate(int id, int data) override;
    void OnSaveChanged() override;
    void OnTimer() override;
    void OnActivated() override;
    bool MayClose() override;
    void OnStart(const std::optional<std::string>& argumentPath) override;
    void OnDrop(const std::string& path) override;

private:
    void Run(const std::function<void()>& handler);

    DialogLogic& logic_;
    Window& window_;
};

} // namespace velmar::window
