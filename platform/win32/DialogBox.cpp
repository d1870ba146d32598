/*
 * Runs a modal dialog from a template in memory. Run parses the template, Create makes the hidden
 * window with its controls and disables the owner, Initialize sends WM_INITDIALOG and shows the
 * window, and Loop pumps messages and draws frames until End has set a result. Finish undoes this,
 * called by Loop at its end or by the destructor when Create failed halfway. While a dialog runs,
 * a map from its window to its object lets other code find it through Of.
 */
#include "platform/win32/DialogBox.h"

#include "platform/win32/ButtonControl.h"
#include "platform/win32/ComboBoxControl.h"
#include "platform/win32/ControlClasses.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/DialogGui.h"
#include "platform/win32/Display.h"
#include "platform/win32/SdlEvents.h"
#include "platform/win32/WindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace {

using OrvaneWin32::CDialogBox;
using OrvaneWin32::CDesktop;

// A template is read up to this many bytes at most: the caller gives no size, and a damaged
// template must not lead the reader through the whole address space.
const std::size_t kMostTemplateBytes = 1u << 20;
// How long an idle dialog waits for input before it draws again (the caret, the pointer).
const int kIdleMilliseconds = 50;
// The field of a drop-down combo box is this much higher than a line of its font.
const int kComboFieldMargin = 8;

// One hook for whichever dialog is running, with the context handed back to it; Loop calls it
// after each drawn frame while the dialog is still alive. Null means no hook.
OrvDialogFrameHook g_FrameHook = nullptr;
void* g_FrameHookContext = nullptr;

// The map is allocated on first use and never freed, so it stays usable while other statics are
// destroyed at exit. Its pointers own nothing: the objects live on Run's stack, and Finish takes
// their entries out.
std::map<HWND, CDialogBox*>& Running()
{
    static auto* running = new std::map<HWND, CDialogBox*>;
    return *running;
}

void RegisterDialogClass()
{
    CDesktop& desktop = CDesktop::Instance();
    if (desktop.m_Classes.Find(CDialogBox::ClassName()))
        return;
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    // DefDlgProcA passes messages on to the procedure stored at DWLP_DLGPROC. That slot lies in
    // the DLGWINDOWEXTRA bytes reserved here, so Create could not store the procedure without
    // them.
    description.lpfnWndProc = DefDlgProcA;
    description.cbWndExtra = DLGWINDOWEXTRA;
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.lpszClassName = CDialogBox::ClassName();
    desktop.m_Classes.Register(description);
}

HWND TopLevelOf(HWND window)
{
    // An owner has to be a top-level window, so a child given as owner is replaced by its nearest
    // ancestor without WS_CHILD. Null stays null.
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

// A control's id as its window carries it: 0xFFFF, the id of controls nobody asks for, is -1
// (IDC_STATIC), as Windows makes it.
HMENU MenuOf(WORD id)
{
    LONG_PTR value = id == 0xFFFF ? -1 : id;
    return reinterpret_cast<HMENU>(value);
}

// A position that keeps a window of that extent on a screen of that extent where it fits.
int KeepOnScreen(int position, int extent, int screen)
{
    // A window 200 wide at 700 on a screen of 800 moves to 600. One of 900 would land at -100 and
    // is held at 0, so its left or top edge stays visible.
    if (position + extent > screen)
        position = screen - extent;
    return std::max(0, position);
}

} // namespace

void OrvSetDialogFrameHook(OrvDialogFrameHook hook, void* context)
{
    g_FrameHook = hook;
    g_FrameHookContext = context;
}

namespace OrvaneWin32 {

LPCSTR CDialogBox::ClassName()
{
    return "#32770";
}

CDialogBox* CDialogBox::Of(HWND dialog)
{
    auto found = Running().find(dialog);
    return found == Running().end() ? nullptr : found->second;
}

CDialogBox::~CDialogBox()
{
    Finish();
}

// Blocks until the dialog is over and returns its result, or -1 when it could not be made. Both
// arguments are checked before anything is created; a null owner is allowed, a stale one is an
// error.
INT_PTR CDialogBox::Run(HINSTANCE instance, const BYTE* dialogTemplate, HWND owner, DLGPROC procedure, LPARAM initParam)
{
    CDialogTemplate parsed;
    if (!parsed.Parse(dialogTemplate, kMostTemplateBytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    RegisterDialogClass();
    RegisterControlClasses();
    CDialogBox dialog;
    if (!dialog.Create(instance, parsed, TopLevelOf(owner), procedure))
        return -1;
    dialog.Initialize(initParam);
    return dialog.Loop();
}

bool CDialogBox::Create(HINSTANCE instance, const CDialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure)
{
    m_Font.Choose(dialogTemplate.m_HasFont, dialogTemplate.m_FontName, dialogTemplate.m_PointSize);
    // The window stays hidden until WM_INITDIALOG has been handled, and it is a top-level window
    // whatever the template says.
    DWORD style = dialogTemplate.m_Style & ~(WS_VISIBLE | WS_CHILD);
    if (!(style & WS_POPUP))
        style |= WS_CAPTION; // an overlapped window always has one
    DWORD exStyle = dialogTemplate.m_ExStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);

    int width = m_Font.PixelsX(dialogTemplate.m_Width);
    int height = m_Font.PixelsY(dialogTemplate.m_Height);
    RECT frame{0, 0, width, height};
    // The template gives the client size: 200 units at a base of 8 are 400 pixels. The frame grows
    // that rectangle outwards, so left and top come out zero or negative; adding them to the
    // position below puts the client corner, not the frame's, at the template's point.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int windowWidth = frame.right - frame.left;
    int windowHeight = frame.bottom - frame.top;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = 0;
    int y = 0;
    if (style & DS_CENTER) {
        x = (screenWidth - windowWidth) / 2;
        y = (screenHeight - windowHeight) / 2;
    } else {
        x = m_Font.PixelsX(dialogTemplate.m_X) + frame.left;
        y = m_Font.PixelsY(dialogTemplate.m_Y) + frame.top;
        std::shared_ptr<CWindow> ownerWindow = CDesktop::Instance().m_Windows.Find(owner);
        if (ownerWindow && !(style & DS_ABSALIGN)) {
            POINT origin = CDesktop::Instance().ClientOriginOnScreen(*ownerWindow);
            x += origin.x;
            y += origin.y;
        }
    }
    x = KeepOnScreen(x, windowWidth, screenWidth);
    y = KeepOnScreen(y, windowHeight, screenHeight);

    LPCSTR className = dialogTemplate.m_ClassName.empty() ? ClassName() : dialogTemplate.m_ClassName.c_str();
    m_Handle = CreateWindowExA(exStyle, className, dialogTemplate.m_Title.c_str(), style, x, y, windowWidth,
                               windowHeight, owner, nullptr, instance, nullptr);
    if (!m_Handle)
        return false;
    // The procedure is stored only once the window exists, so it misses the messages of the
    // window's own creation but gets those sent while the controls are made.
    Running()[m_Handle] = this;
    SetWindowLongPtrA(m_Handle, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (!CreateControls(instance, dialogTemplate))
        return false;
    // Only an owner that was enabled is remembered. One that was disabled before, by another
    // dialog for instance, is neither enabled nor activated by Finish.
    if (owner && IsWindowEnabled(owner)) {
        m_Owner = owner;
        m_OwnerDisabled = true;
        EnableWindow(owner, FALSE);
    }
    return true;
}

bool CDialogBox::CreateControls(HINSTANCE instance, const CDialogTemplate& dialogTemplate)
{
    // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise the first failure
    // gives up the whole dialog. An atom without a class name counts as such a failure.
    bool mayFail = (dialogTemplate.m_Style & DS_NOFAILCREATE) != 0;
    for (const CDialogItem& item : dialogTemplate.m_Items) {
        LPCSTR className = item.m_ClassAtom ? ControlClassName(item.m_ClassAtom) : item.m_ClassName.c_str();
        HWND control = nullptr;
        if (className) {
            DWORD style = (item.m_Style | WS_CHILD) & ~WS_POPUP;
            int height = m_Font.PixelsY(item.m_Height);
            // The low two style bits hold the combo box's type, and the two drop-down types give
            // their height in the template with the list included. With a line of 16 and an item
            // height of 120 pixels the window becomes 16 + 8 = 24 high, and 120 goes to
            // SetDropHeight.
            bool dropDown = item.m_ClassAtom == 0x85 && (style & 3u) != CBS_SIMPLE && (style & 3u) != 0;
            int windowHeight = dropDown ? m_Font.LineHeight() + kComboFieldMargin : height;
            LPCSTR text = item.m_TextOrdinal ? nullptr : item.m_Text.c_str();
            LPVOID data = item.m_CreationData.empty() ? nullptr : const_cast<BYTE*>(item.m_CreationData.data());
            control = CreateWindowExA(item.m_ExStyle, className, text, style, m_Font.PixelsX(item.m_X),
                                      m_Font.PixelsY(item.m_Y), m_Font.PixelsX(item.m_Width), windowHeight, m_Handle,
                                      MenuOf(item.m_Id), instance, data);
            if (CControl* state = CControl::Of(control)) {
                state->SetLineHeight(m_Font.LineHeight());
                if (auto* combo = dynamic_cast<CComboBoxControl*>(state))
                    combo->SetDropHeight(std::max(height, windowHeight));
            }
        }
        if (!control && !mayFail)
            return false;
    }
    return true;
}

void CDialogBox::Initialize(LPARAM initParam)
{
    HWND first = GetNextDlgTabItem(m_Handle, nullptr, FALSE);
    // A nonzero answer asks for the default focus; zero means the procedure has set the focus
    // itself.
    LRESULT setFocus = CDesktop::Instance().Send(m_Handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The procedure may already have ended or destroyed the dialog. Then it is not shown at all,
    // and Loop returns at once with the result or -1.
    if (m_Ended || !IsWindow(m_Handle))
        return;
    if (setFocus && first && IsWindow(first)) {
        SetFocus(first);
        if (CControl::Of(first) && CControl::Of(first)->Kind() == EControlKind::Edit)
            SendMessageA(first, EM_SETSEL, 0, -1);
    }
    ShowWindow(m_Handle, SW_SHOWNORMAL);
    if (SDL_Window* window = OrvWindowSdlHandle(m_Handle)) {
        // The drawing is kept only if it opened, and only then does it get SDL events. The
        // interceptor is registered under this object, by which Finish removes it again.
        auto gui = std::make_unique<CDialogGui>(m_Handle, m_Font);
        if (gui->Open(window)) {
            m_Gui = std::move(gui);
            PushSdlEventInterceptor(&CDialogBox::TakeSdlEvent, this);
        }
    }
}

bool CDialogBox::TakeSdlEvent(const SDL_Event& event, void* context)
{
    auto* dialog = static_cast<CDialogBox*>(context);
    return dialog->m_Gui && dialog->m_Gui->TakeEvent(event);
}

// Messages go first, one per turn, so that an End or a destroyed window is noticed before the next
// one is handled. A frame is drawn only when the queue is empty.
INT_PTR CDialogBox::Loop()
{
    while (!m_Ended) {
        if (!IsWindow(m_Handle)) {
            m_Result = -1; // destroyed by the program instead of ended
            break;
        }
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program's own loop is to see it too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                m_Result = 0;
                break;
            }
            if (!IsDialogMessageA(m_Handle, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        if (!m_Gui) {
            // Headless nothing else can come: the dialog cannot end as the program meant.
            m_Result = -1;
            break;
        }
        bool busy = m_Gui->Frame();
        // Frame carries out what the user did and may run the dialog procedure, so the dialog can
        // be over by now.
        if (g_FrameHook && !m_Ended && IsWindow(m_Handle))
            g_FrameHook(m_Handle, m_Gui->FrameNumber(), g_FrameHookContext);
        // With a null event SDL only waits and leaves the event in its queue, where the next turn
        // finds it.
        if (!busy)
            SDL_WaitEventTimeout(nullptr, kIdleMilliseconds);
    }
    INT_PTR result = m_Result;
    Finish();
    return result;
}

// Clearing m_Handle first makes a second call do nothing, also one that comes while the window is
// being destroyed. The interceptor goes before the drawing it calls into, and the drawing before
// the window its GL context was made for. The owner is enabled before the dialog is destroyed,
// because Windows would otherwise activate some other window.
void CDialogBox::Finish()
{
    if (!m_Handle)
        return;
    HWND handle = m_Handle;
    m_Handle = nullptr;
    RemoveSdlEventInterceptor(this);
    m_Gui.reset();
    Running().erase(handle);
    if (m_OwnerDisabled && IsWindow(m_Owner))
        EnableWindow(m_Owner, TRUE);
    m_OwnerDisabled = false;
    if (IsWindow(handle))
        DestroyWindow(handle);
    if (m_Owner && IsWindow(m_Owner))
        CDesktop::Instance().Activate(m_Owner);
}

// Only marks the dialog as over and hides it; the window lives on until Loop has control again,
// since the caller is usually the dialog's own procedure. The first result counts, later calls are
// ignored.
void CDialogBox::End(INT_PTR result)
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_Result = result;
    if (IsWindow(m_Handle))
        ShowWindow(m_Handle, SW_HIDE);
}

int CDialogBox::DefaultId() const
{
    // An id set by SetDefaultId wins; otherwise the first child that is a default button gives its
    // id.
    if (m_DefaultId)
        return m_DefaultId;
    for (const auto& child : CDesktop::Instance().m_Windows.ChildrenOf(m_Handle)) {
        auto* button = dynamic_cast<CButtonControl*>(CControl::Of(child->m_Handle));
        if (button && button->IsDefault())
            return button->Id();
    }
    return 0;
}

void CDialogBox::SetDefaultId(int id)
{
    // The old default push button loses its frame, the new one gets it.
    auto restyle = [this](int buttonId, UINT type) {
        auto* button = dynamic_cast<CButtonControl*>(CControl::Of(GetDlgItem(m_Handle, buttonId)));
        if (button && button->IsPushButton())
            SendMessageA(button->Handle(), BM_SETSTYLE, type, TRUE);
    };
    // The old id has to be read before m_DefaultId changes, because DefaultId answers from that
    // field. An id that is no push button is stored all the same, but nothing is restyled for it.
    int previous = DefaultId();
    if (previous && previous != id)
        restyle(previous, BS_PUSHBUTTON);
    m_DefaultId = id;
    if (id)
        restyle(id, BS_DEFPUSHBUTTON);
}

} // namespace OrvaneWin32
