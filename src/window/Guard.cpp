#include "window/Guard.h"

#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"
#include "window/FileErrorText.h"
#include "window/Window.h"

#include <exception>

namespace velmar::window {

void RunGuarded(Window& window, const std::function<void()>& handler) noexcept
{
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
        }
    } catch (...) {
        // The box itself failed (no memory left): nothing more can be said.
    }
}

} // namespace velmar::window
