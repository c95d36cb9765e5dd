#include "window/DialogTemplate.h"
#include "window/FlagBoxes.h"

#include "text/GbkText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velmar::window {
namespace {

// The check boxes that lie inside the group box of the text, in reading
// order: row by row, left to right.
std::vector<ControlTemplate> BoxesOfGroup(const DialogTemplate& dialog, const std::string& group)
{
    const auto frame = std::find_if(dialog.controls.begin(), dialog.controls.end(), [&](const ControlTemplate& c) {
        return c.kind == ControlKind::GroupBox && c.text == group;
    });
    if (frame == dialog.controls.end())
        throw std::runtime_error("no group box " + group);
    std::vector<ControlTemplate> boxes;
    for (const ControlTemplate& c : dialog.controls)
        if (c.kind == ControlKind::CheckBox && c.x >= frame->x && c.y >= frame->y
            && c.x + c.width <= frame->x + frame->width && c.y + c.height <= frame->y + frame->height)
            boxes.push_back(c);
    std::sort(boxes.begin(), boxes.end(), [](const ControlTemplate& a, const ControlTemplate& b) {
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    });
    return boxes;
}

// Bit k of each word is shown by the k-th box of its group in reading order,
// the box that carries the bit's name.
void ExpectBoxesInReadingOrder(std::span<const FlagBit> bits, std::span<const int> ids, const DialogTemplate& dialog,
                               const std::string& group)
{
    const std::vector<ControlTemplate> boxes = BoxesOfGroup(dialog, group);
    ASSERT_EQ(boxes.size(), ids.size()) << group;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(ids[k], boxes[k].id) << group << " bit " << k << " is not on " << boxes[k].text;
        EXPECT_EQ(GbkToUtf8(bits[k].label), dialog.control(ids[k]).text) << group << " bit " << k;
    }
}

TEST(FlagBoxes, ShowBitKOnTheKthBoxInTheWindowsReadingOrder)
{
    const DialogTemplate dialog = LoadDialogTemplate("main-window");
    ExpectBoxesInReadingOrder(TroopTypeBits, troopTypeBoxIds, dialog, "武将兵种");
    ExpectBoxesInReadingOrder(FormationBits, formationBoxIds, dialog, "武将阵形");
    std::set<int> boxes(troopTypeBoxIds.begin(), troopTypeBoxIds.end());
    boxes.insert(formationBoxIds.begin(), formationBoxIds.end());
    EXPECT_EQ(boxes.size(), troopTypeBoxIds.size() + formationBoxIds.size()) << "every box has one bit";
}

} // namespace
} // namespace velmar::window
