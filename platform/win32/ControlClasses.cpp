/*
 * Connects window classes to the control objects through one table, used both to register the
 * classes and to find a name by atom. Its procedures are instances of one template, differing only
 * in the type they create at WM_NCCREATE. From then on CControl::Of leads from the window to the
 * object, and messages go to its virtual OnMessage.
 */
#include "platform/win32/ControlClasses.h"

#include "platform/win32/ButtonControl.h"
#include "platform/win32/ComboBoxControl.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/EditControl.h"
#include "platform/win32/ListBoxControl.h"
#include "platform/win32/ScrollBarControl.h"
#include "platform/win32/StaticControl.h"

namespace {

using OrvaneWin32::CControl;

// The procedure of every standard control: the state is made at WM_NCCREATE and goes at
// WM_NCDESTROY.
template <class Control>
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && !CControl::Of(window)) {
        // The pointer is not lost: the constructor enters the object under its window, and
        // WM_NCDESTROY deletes it from there.
        new Control(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return TRUE;
    }
    CControl* control = CControl::Of(window);
    // A message that comes before WM_NCCREATE or after WM_NCDESTROY finds no object.
    if (!control)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        delete control;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Handling the message may destroy the window and with it the object, so nothing of it is used
    // after this call.
    return control->OnMessage(message, wParam, lParam);
}

struct StandardClass {
    WORD atom;
    LPCSTR name;
    WNDPROC procedure;
    UINT style;
};

const StandardClass kClasses[] = {
    {0x80, "Button", ControlProcedure<OrvaneWin32::CButtonControl>, CS_DBLCLKS | CS_PARENTDC},
    {0x81, "Edit", ControlProcedure<OrvaneWin32::CEditControl>, CS_DBLCLKS | CS_PARENTDC},
    {0x82, "Static", ControlProcedure<OrvaneWin32::CStaticControl>, CS_DBLCLKS | CS_PARENTDC},
    {0x83, "ListBox", ControlProcedure<OrvaneWin32::CListBoxControl>, CS_DBLCLKS | CS_PARENTDC},
    {0x84, "ScrollBar", ControlProcedure<OrvaneWin32::CScrollBarControl>, CS_DBLCLKS | CS_PARENTDC},
    {0x85, "ComboBox", ControlProcedure<OrvaneWin32::CComboBoxControl>, CS_DBLCLKS | CS_PARENTDC},
};

} // namespace

namespace OrvaneWin32 {

void RegisterControlClasses()
{
    CDesktop& desktop = CDesktop::Instance();
    for (const StandardClass& standard : kClasses) {
        // This also lets the function run again without registering a class twice.
        if (desktop.m_Classes.Find(standard.name))
            continue;
        WNDCLASSEXA description{};
        description.cbSize = sizeof description;
        description.style = standard.style;
        description.lpfnWndProc = standard.procedure;
        // The null instance asks for a stock cursor; the edit class, 0x81, gets the I-beam.
        description.hCursor = LoadCursorA(nullptr, standard.atom == 0x81 ? IDC_IBEAM : IDC_ARROW);
        description.lpszClassName = standard.name;
        desktop.m_Classes.Register(description);
    }
}

LPCSTR ControlClassName(WORD atom)
{
    // The name is a literal of the table, so the caller must not free it: 0x83 gives "ListBox",
    // 0x86 gives null.
    for (const StandardClass& standard : kClasses) {
        if (standard.atom == atom)
            return standard.name;
    }
    return nullptr;
}

} // namespace OrvaneWin32
