#include "window/Refusals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmar::window {
namespace {

// Every refusal has a text of its own.
TEST(Refusals, EveryRefusalSaysWhy)
{
    std::set<std::string> texts;
    for (int i = static_cast<int>(EditResult::NoFileOpen); i <= static_cast<int>(EditResult::NotThisSavesBackup); ++i) {
        const std::string text = RefusalText(static_cast<EditResult>(i));
        EXPECT_NE(text, "操作被拒绝。") << i;
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_EQ(RefusalText(EditResult::NoFileOpen), "没有打开存档文件。");
    EXPECT_EQ(RefusalText(EditResult::RulerWithoutGeneral),
              "所选君主在存档中没有对应的武将（显示为NULL），不能让武将归属于他。");
    EXPECT_EQ(RefusalText(EditResult::FileChangedOutside),
              "存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。");
    EXPECT_EQ(RefusalText(EditResult::Done), "操作被拒绝。");
}

// The lists the last refused edit named: the cities as stored, a ruler by
// his own general, and one that names none by its index.
TEST(Refusals, TheListsRefusedForAreNamed)
{
    SaveContext save;
    EXPECT_EQ(RefusalText(EditResult::ListCycles, save), "名单首尾相连成环，存档的名单已经损坏。");

    save.refusedLists = {RefusedLists::Kind::Cities, {1, 6}};
    EXPECT_EQ(RefusalText(EditResult::BreaksLinks, save),
              "这次修改会损坏存档的武将名单。\n所涉及城池的名单：北平、邺  ");

    save.roster.count = 3;
    save.roster.ids[2] = 99; // 曹操
    save.rulerList.count = 2;
    save.rulerList.entries = {2, 0};
    save.refusedLists = {RefusedLists::Kind::RulerChains, {0, 1, 5}};
    EXPECT_EQ(RefusalText(EditResult::InSeveralLists, save),
              "该武将同时在几个名单中，存档的名单已经损坏。\n所涉及君主的名单：曹操、君主1、君主5");
}

} // namespace
} // namespace velmar::window
