#include "win32/TextFitting.h"

#include "win32/WideText.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace velmar::win32 {

namespace {

using window::ControlKind;

// A label's text ends this far before the control to its right, so that the
// two never read as one.
constexpr int labelGap = 3;

struct Placed {
    const window::ControlTemplate* control;
    HWND window;
    RECT area;   // in the dialog's client coordinates
    SIZE text{}; // a label's text as drawn in its area, once measured
    bool moved = false;
};

RECT AreaOf(HWND dialog, HWND control)
{
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

class Measure {
public:
    Measure(HWND dialog)
        : dc_(GetDC(dialog))
        , dialog_(dialog)
        , old_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0))))
    {
    }
    ~Measure()
    {
        SelectObject(dc_, old_);
        ReleaseDC(dialog_, dc_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // The size of the text's lines, each on one line; or broken at width.
    SIZE Text(const std::wstring& text, int width = 0, UINT flags = DT_NOPREFIX) const
    {
        RECT box{0, 0, width, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CALCRECT | flags | (width > 0 ? DT_WORDBREAK : 0));
        return {box.right - box.left, box.bottom - box.top};
    }
    int AverageWidth() const
    {
        TEXTMETRICW metrics;
        GetTextMetricsW(dc_, &metrics);
        return metrics.tmAveCharWidth;
    }

private:
    HDC dc_;
    HWND dialog_;
    HGDIOBJ old_;
};

// Whether the area differs from where the control stands now, and so
// whether it is to be moved: a move costs the window system a round of
// messages even when nothing changes.
bool Differs(const RECT& a, const RECT& b)
{
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

void Fit(const Measure& measure, Placed& p)
{
    const window::ControlTemplate& c = *p.control;
    if (c.text.empty() || c.kind == ControlKind::Icon)
        return;
    const std::wstring text = Wide(c.text);
    RECT& area = p.area;
    const RECT was = area;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (c.kind == ControlKind::Label && c.hasStyle("wrap")) {
        const int longest = measure.Text(text).cx;
        int w = width;
        while (w < longest && measure.Text(text, w).cy > height)
            ++w;
        p.text = measure.Text(text, w);
        area.right = area.left + w;
        area.bottom = area.top + std::max(height, static_cast<int>(p.text.cy));
    } else if (c.kind == ControlKind::Label) {
        p.text = measure.Text(text);
        area.right = area.left + std::max(width, static_cast<int>(p.text.cx));
        area.bottom = area.top + std::max(height, static_cast<int>(p.text.cy));
    } else if (c.kind == ControlKind::CheckBox) {
        // The box, the gap the control leaves after it, the text.
        const int needed
            = GetSystemMetrics(SM_CXMENUCHECK) + measure.AverageWidth() / 2 + 2 + measure.Text(text, 0, 0).cx;
        area.right = area.left + std::max(width, needed);
    } else if (c.kind == ControlKind::PushButton) {
        const int needed = measure.Text(text, 0, 0).cx + 2 * GetSystemMetrics(SM_CXEDGE) + 2 * measure.AverageWidth();
        if (needed > width) {
            area.left -= (needed - width) / 2;
            area.right += (needed - width + 1) / 2;
        }
    } else {
        return;
    }
    p.moved = Differs(area, was);
}

bool SharesLines(const RECT& a, const RECT& b)
{
    return a.top < b.bottom && b.top < a.bottom;
}

// Where a label draws its text, in the dialog's coordinates: as it was
// measured for its fitted width.
RECT LabelText(const Placed& label)
{
    return {label.area.left, label.area.top, label.area.left + label.text.cx, label.area.top + label.text.cy};
}

void KeepClearOfTheRight(Placed& label, const std::vector<Placed>& controls)
{
    const RECT text = LabelText(label);
    int limit = std::numeric_limits<int>::max();
    int leftmost = 0;
    for (const Placed& other : controls) {
        const RECT& box = other.area;
        if (&other == &label || !SharesLines(box, text))
            continue;
        if (box.left > label.area.left)
            limit = std::min(limit, static_cast<int>(box.left) - labelGap);
        else if (box.right <= label.area.left)
            leftmost = std::max(leftmost, static_cast<int>(box.right) + labelGap);
        else if (other.control->kind == ControlKind::GroupBox)
            leftmost = std::max(leftmost, static_cast<int>(box.left) + labelGap);
    }
    const int textEnd = text.right;
    const int labelEnd = label.area.right;
    const int left = label.area.left;
    if (limit == std::numeric_limits<int>::max() || std::max(textEnd, labelEnd) <= limit)
        return;
    const int shift = std::min(std::max(0, textEnd - limit), left - std::min(leftmost, left));
    const int needed = textEnd - left; // a wrapping label keeps the width its lines were broken at
    const int newLeft = left - shift;
    const RECT was = label.area;
    label.area.left = newLeft;
    label.area.right = newLeft + std::max(needed, limit - newLeft);
    label.moved = label.moved || Differs(label.area, was);
}

} // namespace

void FitTexts(HWND dialog, const window::DialogTemplate& t)
{
    const Measure measure(dialog);
    std::vector<Placed> placed;
    // The controls in creation order, which is the template's.
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const window::ControlTemplate& c : t.controls) {
        if (!child)
            break;
        placed.push_back({&c, child, AreaOf(dialog, child)});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    for (Placed& p : placed)
        Fit(measure, p);
    for (Placed& p : placed)
        if (p.control->kind == ControlKind::Label && !p.control->text.empty())
            KeepClearOfTheRight(p, placed);
    // Each control that changed is moved once, to where it ends up.
    for (const Placed& p : placed)
        if (p.moved)
            SetWindowPos(p.window, nullptr, p.area.left, p.area.top, p.area.right - p.area.left,
                         p.area.bottom - p.area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace velmar::win32
