/*
 * Checks the dialog templates the windows are built from: that the main window's template has
 * exactly the controls its logic names, each once and of the expected kind; that the restore
 * dialog's button carries the default style; that malformed template JSON and unknown template
 * names are refused with runtime_error; and that compiled-in strings are found by number.
 */
#include "window/MainWindowId.h"
#include "window/RestoreDialogId.h"
#include "window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace velmar::window {
namespace {

TEST(DialogTemplate, TheMainWindowHasEveryControlItsLogicNamesOnceAndOfItsKind)
{
    // Loaded by name; the id, caption, font and size checked below come straight from the
    // template, so changing any of them fails here.
    const DialogTemplate main = LoadDialogTemplate("main-window");
    EXPECT_EQ(main.id, 102);
    EXPECT_EQ(main.caption, "Velmar存档修改器");
    EXPECT_EQ(main.fontFamily, "微软雅黑");
    EXPECT_EQ(main.pointSize, 11);
    EXPECT_EQ(main.width, 428);
    EXPECT_EQ(main.height, 181);
    namespace Id = MainWindowId;
    // clang-format off
    const std::map<int, std::string> named = {
        {Id::generalList, "comboBox"},    {Id::rulerList, "comboBox"},       {Id::cityList, "comboBox"},
        {Id::tacticPicker, "comboBox"},   {Id::itemList, "comboBox"},        {Id::tacticList, "listBox"},
        {Id::bodyTotal, "edit"},          {Id::bodyCurrent, "edit"},         {Id::skillTotal, "edit"},
        {Id::skillCurrent, "edit"},       {Id::experience, "edit"},          {Id::level, "edit"},
        {Id::force, "edit"},              {Id::intellect, "edit"},           {Id::smallSoldier1, "edit"},
        {Id::smallSoldier2, "edit"},      {Id::bigSoldier1, "edit"},         {Id::bigSoldier2, "edit"},
        {Id::searchText, "edit"},         {Id::openButton, "pushButton"},    {Id::saveButton, "pushButton"},
        {Id::searchButton, "pushButton"}, {Id::cityButton, "pushButton"},    {Id::aboutButton, "pushButton"},
        {Id::checkAllTroopTypes, "pushButton"}, {Id::checkAllFormations, "pushButton"},
        {Id::podaoBox, "checkBox"},       {Id::spearBox, "checkBox"},        {Id::daoBox, "checkBox"},
        {Id::bowBox, "checkBox"},         {Id::chainHammerBox, "checkBox"},  {Id::flyingKnifeBox, "checkBox"},
        {Id::fighterBox, "checkBox"},     {Id::barbarianBox, "checkBox"},    {Id::ironHammerBox, "checkBox"},
        {Id::rattanArmourBox, "checkBox"}, {Id::yellowTurbanBox, "checkBox"}, {Id::squareBox, "checkBox"},
        {Id::circleBox, "checkBox"},      {Id::wedgeBox, "checkBox"},        {Id::wildGooseBox, "checkBox"},
        {Id::xuannangBox, "checkBox"},    {Id::fishScaleBox, "checkBox"},    {Id::hookBox, "checkBox"},
    };
    // clang-format on
    std::map<int, std::string> found;
    // Controls with a negative id are left out, so only controls the logic can address take part
    // in the comparison.
    for (const ControlTemplate& control : main.controls)
        if (control.id >= 0) {
            EXPECT_FALSE(found.contains(control.id)) << "id " << control.id << " twice";
            found[control.id] = ControlKindName(control.kind);
        }
    // Comparing whole maps catches a missing id, an extra id and a wrong kind alike.
    EXPECT_EQ(found, named);
    // The first and last controls are pinned, which fixes the order the template lists them in.
    EXPECT_EQ(main.controls.front().id, MainWindowId::generalList);
    EXPECT_EQ(main.controls.back().id, MainWindowId::aboutButton);
    // Asking for an id the template lacks throws logic_error, a fault in the caller, unlike the
    // runtime_error given for bad template data.
    EXPECT_THROW((void)main.control(99), std::logic_error);
}

TEST(DialogTemplate, TheRestoreDialogRestoresOnEnter)
{
    const DialogTemplate restore = LoadDialogTemplate("restore-dialog");
    EXPECT_EQ(restore.caption, "恢复备份");
    EXPECT_EQ(restore.control(RestoreDialogId::backupList).kind, ControlKind::ListBox);
    // The restore button carries the "default" style, which is what lets Enter press it.
    EXPECT_TRUE(restore.control(RestoreDialogId::restore).hasStyle("default"));
    EXPECT_EQ(restore.control(RestoreDialogId::cancel).text, "取消");
}

TEST(DialogTemplate, RefusesWhatTheBuildersDoNotKnow)
{
    // A valid head that each case extends, so every case breaks just one thing; the last two cases
    // do without it.
    const std::string head = R"({"caption": "x", "font": {"family": "f", "pointSize": 9}, "size": [10, 10], )";
    const std::map<std::string, std::string> cases = {
        {"unknown kind", head + R"("controls": [{"kind": "slider", "at": [0, 0], "size": [1, 1]}]})"},
        {"unknown style",
         head + R"("controls": [{"kind": "edit", "at": [0, 0], "size": [1, 1], "styles": ["uppercase"]}]})"},
        {"unknown window style", head + R"("styles": ["thickFrame"], "controls": []})"},
        {"position not two numbers", head + R"("controls": [{"kind": "edit", "at": [0], "size": [1, 1]}]})"},
        {"no font", R"({"caption": "x", "size": [10, 10], "controls": []})"},
        {"not JSON", "{"},
    };
    for (const auto& [name, json] : cases)
        EXPECT_THROW(ParseDialogTemplate(json, name), std::runtime_error) << name;
    // An unknown template name is refused the same way as bad JSON.
    EXPECT_THROW(LoadDialogTemplate("missing"), std::runtime_error);
}

TEST(DialogTemplate, StringsAreCompiledIn)
{
    // Id 102 yields an empty string rather than an exception.
    EXPECT_EQ(LoadString(101), "关于(&A)...");
    EXPECT_EQ(LoadString(102), "");
}

} // namespace
} // namespace velmar::window
