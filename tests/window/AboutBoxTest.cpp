/*
 * Tests of the about box. Its dialog template, loaded by name, must have the caption, the title
 * label, a wrapping usage label, an icon and a default OK button. The box's logic, run in a
 * FakeWindow with a FakeUser, must close without showing or asking anything.
 */
#include "FakeWindow.h"
#include "window/AboutBoxId.h"
#include "window/AboutBox.h"
#include "window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velmar::test {
namespace {

using window::AboutBox;
using window::ControlTemplate;

const std::string title = "Velmar存档修改器 Release1.0\nby velmar-editor contributors";
const std::string usage
    = "用法:\n先打开存档文件,也可用鼠标将存档文件拖放到窗口.\n从武将名下拉列表框中选择需要修改的武将姓名,\n"
      "之后即可对武将的各个属性进行修改了.\n点击城池宝物按钮可以修改城池属性以及获得全部内政物品.\n\n注意:\n"
      "修改武将所属君主、武将所在城池等属性可能会造成游戏异常退出。";

// Returns the first control whose kind name matches and, when text is non-empty, whose text also
// matches; it returns null if none does, so callers can test the result as a bool.
const ControlTemplate* ControlOfKind(const window::DialogTemplate& box, const std::string& kind,
                                     const std::string& text)
{
    const auto found = std::find_if(box.controls.begin(), box.controls.end(), [&](const ControlTemplate& control) {
        return window::ControlKindName(control.kind) == kind && (text.empty() || control.text == text);
    });
    return found == box.controls.end() ? nullptr : &*found;
}

TEST(AboutBoxTest, ShowsTheTitleTheUsageAndTheIcon)
{
    const window::DialogTemplate box = window::LoadDialogTemplate("about-box");
    EXPECT_EQ(box.caption, "关于");
    EXPECT_TRUE(ControlOfKind(box, "label", title));
    const ControlTemplate* text = ControlOfKind(box, "label", usage);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->hasStyle("wrap"));
    EXPECT_TRUE(ControlOfKind(box, "icon", ""));
    const ControlTemplate& ok = box.control(AboutBoxId::okButton);
    EXPECT_EQ(ok.kind, window::ControlKind::PushButton);
    EXPECT_EQ(ok.text, "确定");
    EXPECT_TRUE(ok.hasStyle("default")); // what Enter presses
}

// OK and the close box (Escape too) each end it, with nothing shown or asked.
TEST(AboutBoxTest, OkAndTheCloseBoxEachCloseIt)
{
    // Each way of closing runs with its own user, logic and window, so one case cannot affect the
    // other.
    const std::function<void(FakeWindow&)> ways[] = {
        [](FakeWindow& box) { box.click(AboutBoxId::okButton); },
        [](FakeWindow& box) { EXPECT_TRUE(box.pressClose()); },
    };
    for (const auto& close : ways) {
        FakeUser user;
        AboutBox logic;
        FakeWindow box("about-box", logic, user);
        box.init();
        EXPECT_FALSE(box.closed());
        close(box);
        EXPECT_TRUE(box.closed());
        // Closing must leave the user with no messages and no questions.
        EXPECT_TRUE(user.takeMessages().empty());
        EXPECT_TRUE(user.takeQuestions().empty());
    }
}

} // namespace
} // namespace velmar::test
