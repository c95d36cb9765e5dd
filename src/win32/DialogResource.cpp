#include "win32/DialogResource.h"

#include "win32/WideText.h"

#include <commctrl.h>

#include <stdexcept>

namespace velmar::win32 {

namespace {

// The predefined window classes, as a template names them.
enum ClassAtom : WORD {
    buttonClass = 0x80,
    editClass = 0x81,
    staticClass = 0x82,
    listBoxClass = 0x83,
    comboBoxClass = 0x85
};

class Writer {
public:
    void word(WORD value) { words_.push_back(value); }
    void dword(DWORD value)
    {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(const std::string& utf8)
    {
        for (wchar_t c : Wide(utf8))
            word(static_cast<WORD>(c));
        word(0);
    }
    void alignToDword()
    {
        if (words_.size() % 2 != 0)
            word(0);
    }
    std::vector<WORD> take() { return std::move(words_); }

private:
    std::vector<WORD> words_;
};

// One of two style bits, as the window styles' type holds them.
DWORD Choose(bool first, long yes, long no)
{
    return static_cast<DWORD>(first ? yes : no);
}

WORD Short(int value)
{
    if (value < -32768 || value > 32767)
        throw std::runtime_error("a template's coordinate out of range");
    return static_cast<WORD>(static_cast<short>(value));
}

DWORD DialogStyle(const window::DialogTemplate& t)
{
    DWORD style = DS_SETFONT;
    const std::pair<const char*, DWORD> styles[] = {
        {"popup", WS_POPUP},
        {"caption", WS_CAPTION},
        {"systemMenu", WS_SYSMENU},
        {"minimizeBox", WS_MINIMIZEBOX},
        {"maximizeBox", WS_MAXIMIZEBOX},
        {"modalFrame", DS_MODALFRAME},
    };
    for (const auto& [name, bits] : styles)
        if (t.hasStyle(name))
            style |= bits;
    return style; // "visible" is left to whoever shows the window
}

DWORD DialogExtendedStyle(const window::DialogTemplate& t)
{
    DWORD style = 0;
    if (t.hasStyle("appWindow"))
        style |= WS_EX_APPWINDOW;
    if (t.hasStyle("acceptFiles"))
        style |= WS_EX_ACCEPTFILES;
    return style;
}

using window::ControlKind;

WORD ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
        return editClass;
    case ControlKind::Label:
    case ControlKind::Icon:
        return staticClass;
    case ControlKind::ListBox:
        return listBoxClass;
    case ControlKind::ComboBox:
        return comboBoxClass;
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::Table:
        break;
    }
    return buttonClass;
}

} // namespace

DWORD ControlStyle(const window::ControlTemplate& c)
{
    DWORD style = WS_CHILD | WS_VISIBLE;
    bool focusable = true;
    switch (c.kind) {
    case ControlKind::Edit:
        // Framed and scrolling sideways, as every edit of the window is; a
        // digits-only style would turn full-width digits away.
        style |= WS_BORDER | ES_AUTOHSCROLL | ES_LEFT;
        if (c.hasStyle("lowercase"))
            style |= ES_LOWERCASE;
        break;
    case ControlKind::Label:
        // Plain text: an ampersand is shown as it is.
        style |= SS_NOPREFIX | Choose(c.hasStyle("wrap"), SS_LEFT, SS_LEFTNOWORDWRAP);
        focusable = false;
        break;
    case ControlKind::Icon:
        style |= SS_ICON | SS_CENTERIMAGE | SS_REALSIZECONTROL;
        focusable = false;
        break;
    case ControlKind::GroupBox:
        style |= BS_GROUPBOX;
        focusable = false;
        break;
    case ControlKind::PushButton:
        style |= Choose(c.hasStyle("default"), BS_DEFPUSHBUTTON, BS_PUSHBUTTON);
        break;
    case ControlKind::CheckBox:
        style |= BS_AUTOCHECKBOX | Choose(c.hasStyle("leftText"), BS_LEFTTEXT, 0);
        break;
    case ControlKind::ListBox:
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | Choose(c.hasStyle("vScroll"), WS_VSCROLL, 0);
        break;
    case ControlKind::ComboBox:
        // A long list scrolls whatever the template says.
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        break;
    case ControlKind::Table:
        // A report-style list view: rows under column titles, several
        // selected at once, the selection shown while the focus is elsewhere.
        style |= LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER;
        break;
    }
    const bool tabStop = !c.hasStyle("noTabStop");
    if (focusable && tabStop)
        style |= WS_TABSTOP;
    if (c.hasStyle("disabled"))
        style |= WS_DISABLED;
    return style;
}

std::vector<WORD> DialogResource(const window::DialogTemplate& t)
{
    Writer out;
    out.word(1);      // dlgVer
    out.word(0xFFFF); // signature: extended
    out.dword(0);     // helpID
    out.dword(DialogExtendedStyle(t));
    out.dword(DialogStyle(t));
    out.word(static_cast<WORD>(t.controls.size()));
    out.word(0);
    out.word(0);
    out.word(Short(t.width));
    out.word(Short(t.height));
    out.word(0); // no menu
    out.word(0); // the dialog class
    out.text(t.caption);
    out.word(static_cast<WORD>(t.pointSize));
    out.word(FW_NORMAL);
    out.word(MAKEWORD(FALSE, GB2312_CHARSET)); // italic, character set
    out.text(t.fontFamily);
    for (const window::ControlTemplate& c : t.controls) {
        out.alignToDword();
        out.dword(0); // helpID
        const bool sunken
            = (c.kind == ControlKind::ComboBox && c.hasStyle("clientEdge")) || c.kind == ControlKind::Table;
        out.dword(sunken ? WS_EX_CLIENTEDGE : 0);
        out.dword(ControlStyle(c));
        out.word(Short(c.x));
        out.word(Short(c.y));
        out.word(Short(c.width));
        out.word(Short(c.height));
        out.dword(static_cast<DWORD>(c.id));
        if (c.kind == ControlKind::Table) {
            out.text("SysListView32"); // a class of the common controls, by name
        } else {
            out.word(0xFFFF);
            out.word(ClassOf(c.kind));
        }
        out.text(c.kind == ControlKind::Icon ? std::string() : c.text);
        out.word(0); // no creation data
    }
    return out.take();
}

} // namespace velmar::win32
