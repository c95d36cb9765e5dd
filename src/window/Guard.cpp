/*
 * Turns any exception that a window handler throws into an error box, so that no exception leaves
 * a handler. The file-error types each get their own title and text, and anything else gets the
 * failure text with no title. GuardedLogic wraps another DialogLogic and forwards each of its
 * events through Run. Run guards twice: once inside the logic's RunEvent and once around RunEvent
 * itself.
 */
#include "window/Guard.h"

#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"
#include "window/FileErrorText.h"

#include <exception>
#include <stdexcept>

namespace velmar::window {

void RunGuarded(Window& window, const std::function<void()>& handler) noexcept
{
    // The outer try catches a throw from ShowMessage itself, which would otherwise end the program
    // under noexcept.
    try {
        try {
            handler();
        } catch (const WrittenMeanwhile& error) {
            window.ShowMessage({WrittenMeanwhileText(error), "存档被其他程序修改", MessageIcon::Error});
        } catch (const FileError& error) {
            window.ShowMessage({FileErrorText(error), "文件错误", MessageIcon::Error});
        } catch (const OpenRefused& refused) {
            window.ShowMessage({OpenRefusedText(refused), "无法打开存档", MessageIcon::Error});
        } catch (const std::exception& error) {
            window.ShowMessage({FailureText(error), "", MessageIcon::Error});
        } catch (...) {
            // An exception of no std type gets the failure text of an empty message, so its box
            // reads like any other failure.
            window.ShowMessage({FailureText(std::runtime_error("")), "", MessageIcon::Error});
        }
    } catch (...) {
        // The box itself failed (no memory left): nothing more can be said.
    }
}

void GuardedLogic::Run(const std::function<void()>& handler)
{
    // The inner guard shows the handler's errors while RunEvent still surrounds it, so RunEvent
    // sees a normal return. The outer guard catches only what RunEvent throws itself.
    RunGuarded(window_, [&] { logic_.RunEvent([&] { RunGuarded(window_, handler); }); });
}

void GuardedLogic::OnInit(Window& window)
{
    Run([&] { logic_.OnInit(window); });
}

void GuardedLogic::OnClick(int id)
{
    Run([&] { logic_.OnClick(id); });
}

void GuardedLogic::OnChoose(int id)
{
    Run([&] { logic_.OnChoose(id); });
}

void GuardedLogic::OnEdit(int id)
{
    Run([&] { logic_.OnEdit(id); });
}

void GuardedLogic::OnCommand(int command)
{
    Run([&] { logic_.OnCommand(command); });
}

void GuardedLogic::OnColumnClick(int id, int column)
{
    Run([&] { logic_.OnColumnClick(id, column); });
}

void GuardedLogic::OnActivate(int id, int data)
{
    Run([&] { logic_.OnActivate(id, data); });
}

void GuardedLogic::OnSaveChanged()
{
    Run([&] { logic_.OnSaveChanged(); });
}

void GuardedLogic::OnTimer()
{
    Run([&] { logic_.OnTimer(); });
}

void GuardedLogic::OnActivated()
{
    Run([&] { logic_.OnActivated(); });
}

bool GuardedLogic::MayClose()
{
    // Starts false, so a MayClose that throws leaves the window open.
    bool may = false;
    Run([&] { may = logic_.MayClose(); });
    return may;
}

void GuardedLogic::OnStart(const std::optional<std::string>& argumentPath)
{
    Run([&] { logic_.OnStart(argumentPath); });
}

void GuardedLogic::OnDrop(const std::string& path)
{
    Run([&] { logic_.OnDrop(path); });
}

} // namespace velmar::window
