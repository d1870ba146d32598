/*
 * Holds what the standard controls share: the text, its revision and the way from a window handle
 * to the control object. The constructor enters the object in a map that Of searches, and the
 * destructor removes it. Style and id are not stored but read from the window at each call.
 */
#include "platform/win32/Control.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/Desktop.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::map<HWND, OrvaneWin32::CControl*>& Controls()
{
    // Never deleted, so that a control destroyed while the program exits still finds the map to
    // leave.
    static std::map<HWND, OrvaneWin32::CControl*>* controls = new std::map<HWND, OrvaneWin32::CControl*>;
    return *controls;
}

} // namespace

namespace OrvaneWin32 {

CControl::CControl(HWND handle, EControlKind kind, const CREATESTRUCTA& create) : m_Handle(handle), m_Kind(kind)
{
    // The name may be a resource number instead of a pointer, which must not be read as a string.
    if (create.lpszName && !IS_INTRESOURCE(create.lpszName))
        m_Text = create.lpszName;
    Controls()[handle] = this;
}

CControl::~CControl()
{
    Controls().erase(m_Handle);
}

CControl* CControl::Of(HWND window)
{
    auto found = Controls().find(window);
    return found == Controls().end() ? nullptr : found->second;
}

DWORD CControl::Style() const
{
    return static_cast<DWORD>(GetWindowLongA(m_Handle, GWL_STYLE));
}

int CControl::Id() const
{
    return static_cast<int>(GetWindowLongPtrA(m_Handle, GWLP_ID));
}

const std::string& CControl::Utf8Text()
{
    // Starting at ~0u, the stored revision differs from the first one, 0, so the first call
    // converts. Code that writes through MutableText must call Changed, or this keeps the old
    // text.
    if (m_Utf8Revision != m_Revision) {
        m_Utf8Text = Utf8FromAnsi(m_Text);
        m_Utf8Revision = m_Revision;
    }
    return m_Utf8Text;
}

void CControl::Notify(WORD code) const
{
    HWND parent = GetParent(m_Handle);
    // SendMessageA returns after the parent's handler has run, which may have destroyed this
    // control.
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(Id(), code), reinterpret_cast<LPARAM>(m_Handle));
}

void CControl::SetText(std::string text)
{
    m_Text = std::move(text);
    Changed();
}

LRESULT CControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultHandle(message, wParam, lParam);
}

LRESULT CControl::DefaultHandle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
        return CopyText(m_Text, reinterpret_cast<LPSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_Text.size());
    case WM_ENABLE:
        Changed();
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // System keys (Alt+F4 among them) are the dialog's, not the control's.
        return SendMessageA(GetParent(m_Handle), message, wParam, lParam);
    default:
        return DefWindowProcA(m_Handle, message, wParam, lParam);
    }
}

LRESULT CopyText(const std::string& text, LPSTR out, std::size_t size)
{
    if (!out || size == 0)
        return 0;
    // One byte is kept for the terminator: "Hello" with a size of 4 copies "Hel" and answers 3.
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

} // namespace OrvaneWin32
