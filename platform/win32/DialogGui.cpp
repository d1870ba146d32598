/*
 * Draws a dialog's controls with Dear ImGui in a GL context of its own and carries the user's
 * input back to the controls. TakeEvent queues SDL events for the window, and Frame feeds them in,
 * with Route deciding whether a key belongs to the drawing, the window or both. Actions queued
 * through Add wait until the frame is finished, because ApplyActions can run the dialog procedure,
 * which may change or destroy anything. A View per control caches its text and label, and revision
 * numbers tell the user's edits from the program's. Open must have succeeded before the first
 * Frame.
 */
#include "platform/win32/DialogGui.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/ButtonControl.h"
#include "platform/win32/ComboBoxControl.h"
#include "platform/win32/DialogGuiText.h"
#include "platform/win32/EditControl.h"
#include "platform/win32/ListBoxControl.h"
#include "platform/win32/ScrollBarControl.h"
#include "platform/win32/StaticControl.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>

namespace {

using OrvaneWin32::CComboBoxControl;
using OrvaneWin32::CControl;
using OrvaneWin32::CEditControl;
using OrvaneWin32::EControlKind;
using OrvaneWin32::EInputRoute;

// Frames follow one another this many milliseconds apart at least (GL on X may not wait for
// the display).
const Uint64 kShortestFrameMilliseconds = 10;
// Frames drawn after input, for hover and press states to settle.
const int kSettleFrames = 3;
// Frames that a field given the focus by the keyboard or the program has to take it.
const int kPushFrames = 3;

// The characters of Windows 1252 that the font atlas holds.
const ImWchar kAnsiRanges[] = {
    0x0020, 0x00FF, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x0178, 0x017D, 0x017E, 0x0192, 0x0192,
    0x02C6, 0x02C6, 0x02DC, 0x02DC, 0x2013, 0x2014, 0x2018, 0x201A, 0x201C, 0x201E, 0x2020, 0x2022,
    0x2026, 0x2026, 0x2030, 0x2030, 0x2039, 0x203A, 0x20AC, 0x20AC, 0x2122, 0x2122, 0,
};

ImVec4 Colour(int red, int green, int blue, int alpha = 255)
{
    return ImVec4(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

// The look of Windows' standard controls.
void SetStyle(ImGuiStyle& style)
{
    // The light scheme has to come first, as it writes the whole colour table; entries not set
    // below keep its values.
    ImGui::StyleColorsLight(&style);
    // With padding and item spacing at zero ImGui adds no gaps of its own between items.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.ChildRounding = 0;
    style.ChildBorderSize = 1;
    style.PopupRounding = 0;
    style.PopupBorderSize = 1;
    style.FrameRounding = 0;
    style.FrameBorderSize = 1;
    style.FramePadding = ImVec2(3, 2);
    style.ItemSpacing = ImVec2(0, 0);
    style.ItemInnerSpacing = ImVec2(4, 0);
    style.ScrollbarRounding = 0;
    style.ScrollbarSize = 17;
    style.GrabRounding = 0;
    style.SelectableTextAlign = ImVec2(0, 0.5f);
    style.DisabledAlpha = 0.45f;
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = Colour(0, 0, 0);
    colours[ImGuiCol_TextDisabled] = Colour(109, 109, 109);
    colours[ImGuiCol_WindowBg] = Colour(240, 240, 240);
    colours[ImGuiCol_ChildBg] = Colour(255, 255, 255);
    colours[ImGuiCol_PopupBg] = Colour(255, 255, 255);
    colours[ImGuiCol_Border] = Colour(122, 122, 122);
    colours[ImGuiCol_BorderShadow] = Colour(0, 0, 0, 0);
    colours[ImGuiCol_FrameBg] = Colour(255, 255, 255);
    colours[ImGuiCol_FrameBgHovered] = Colour(255, 255, 255);
    colours[ImGuiCol_FrameBgActive] = Colour(255, 255, 255);
    colours[ImGuiCol_Button] = Colour(225, 225, 225);
    colours[ImGuiCol_ButtonHovered] = Colour(229, 241, 251);
    colours[ImGuiCol_ButtonActive] = Colour(204, 228, 247);
    colours[ImGuiCol_Header] = Colour(0, 120, 215);
    colours[ImGuiCol_HeaderHovered] = Colour(229, 243, 255);
    colours[ImGuiCol_HeaderActive] = Colour(0, 120, 215);
    colours[ImGuiCol_CheckMark] = Colour(0, 0, 0);
    colours[ImGuiCol_ScrollbarBg] = Colour(231, 231, 231);
    colours[ImGuiCol_ScrollbarGrab] = Colour(205, 205, 205);
    colours[ImGuiCol_ScrollbarGrabHovered] = Colour(166, 166, 166);
    colours[ImGuiCol_ScrollbarGrabActive] = Colour(96, 96, 96);
    colours[ImGuiCol_TextSelectedBg] = Colour(153, 201, 239);
    colours[ImGuiCol_NavHighlight] = Colour(0, 0, 0, 0);
}

// ImGui looks up a key's state by the index stored here. The indices are SDL scancodes, so the
// code that reports keys to ImGui must index them by scancode as well.
void MapKeys(ImGuiIO& io)
{
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

// Makes the dialog's GL and ImGui contexts current for a while and gives the thread back
// what it had (a device's context, another dialog's) afterwards.
class CCurrentContexts {
public:
    // What was current is saved in the initializers, before anything is switched. A null GL
    // context leaves the thread's GL state as it is and switches ImGui alone.
    CCurrentContexts(SDL_Window* window, SDL_GLContext context, ImGuiContext* gui)
        : m_Window(SDL_GL_GetCurrentWindow()), m_Context(SDL_GL_GetCurrentContext()), m_Gui(ImGui::GetCurrentContext())
    {
        if (context && m_Context != context)
            SDL_GL_MakeCurrent(window, context);
        ImGui::SetCurrentContext(gui);
    }
    ~CCurrentContexts()
    {
        ImGui::SetCurrentContext(m_Gui);
        // The comparison is made again here, since code inside the scope may have changed the
        // context; an unneeded switch is skipped.
        if (SDL_GL_GetCurrentContext() != m_Context)
            SDL_GL_MakeCurrent(m_Window, m_Context);
    }
    CCurrentContexts(const CCurrentContexts&) = delete;
    CCurrentContexts& operator=(const CCurrentContexts&) = delete;

private:
    SDL_Window* m_Window;
    SDL_GLContext m_Context;
    ImGuiContext* m_Gui;
};

bool IsModifier(SDL_Scancode code)
{
    return code == SDL_SCANCODE_LSHIFT || code == SDL_SCANCODE_RSHIFT || code == SDL_SCANCODE_LCTRL ||
           code == SDL_SCANCODE_RCTRL || code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT ||
           code == SDL_SCANCODE_LGUI || code == SDL_SCANCODE_RGUI;
}

// A control whose keys and text the drawing edits: an edit box, a combo box's edit field.
bool IsEditField(HWND window)
{
    CControl* control = CControl::Of(window);
    if (!control)
        return false;
    if (control->Kind() == EControlKind::Edit)
        return true;
    auto* combo = dynamic_cast<CComboBoxControl*>(control);
    return combo && combo->HasEdit();
}

// SDL unloads its GL library (and Mesa's driver with it) when its last GL window goes. A load
// of the dialogs' own, kept until the process ends, spares every later dialog the reload and
// keeps the driver's memory reachable.
bool HoldGlLibrary()
{
    static bool held = false;
    // SDL counts the loads, and this one has no matching unload. A failure is not remembered, so
    // the next dialog tries again.
    if (!held)
        held = SDL_GL_LoadLibrary(nullptr) == 0;
    return held;
}

const char* GetClipboard(void* gui)
{
    // The pointer is the address of m_Clipboard. SDL hands over a string that must be freed, while
    // ImGui only borrows it, so the last one is kept until the next call or the destructor.
    char*& stored = *static_cast<char**>(gui);
    if (stored)
        SDL_free(stored);
    stored = SDL_GetClipboardText();
    return stored;
}

void SetClipboard(void*, const char* text)
{
    SDL_SetClipboardText(text);
}

} // namespace

namespace OrvaneWin32 {

CDialogGui::CDialogGui(HWND dialog, const CDialogFont& font) : m_Dialog(dialog), m_Font(font)
{
}

// Also clears up after an Open that failed halfway, which is why each part is tested by itself.
// The renderer frees GL objects and reads ImGui's state, so both contexts must be current while it
// shuts down.
CDialogGui::~CDialogGui()
{
    if (m_Context) {
        CCurrentContexts current(m_Window, m_GlContext, m_Context);
        if (m_RendererReady)
            ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_Context);
        m_Context = nullptr;
    }
    // The context goes after the thread let go of it.
    if (m_GlContext) {
        if (SDL_GL_GetCurrentContext() == m_GlContext)
            SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(m_GlContext);
    }
    if (m_Clipboard)
        SDL_free(m_Clipboard);
}

bool CDialogGui::Open(SDL_Window* window)
{
    m_Window = window;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    // Attributes count only for contexts created after them. Version 3.3 core goes with the shader
    // version given to the renderer below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!HoldGlLibrary())
        return false;
    m_GlContext = SDL_GL_CreateContext(window);
    if (!m_GlContext) {
        SDL_GL_MakeCurrent(previousWindow, previousContext);
        return false;
    }
    // SDL made the new context current; the guard below gives the old one back.
    SDL_GL_MakeCurrent(previousWindow, previousContext);

    // CreateContext may make the new context current when there was none. Setting the previous one
    // again lets the guard below save that one; otherwise the dialog's context would stay current
    // after Open.
    ImGuiContext* previousGui = ImGui::GetCurrentContext();
    m_Context = ImGui::CreateContext();
    ImGui::SetCurrentContext(previousGui);
    CCurrentContexts current(m_Window, m_GlContext, m_Context);
    // The swap interval belongs to the current context, so it is set once the guard has made the
    // dialog's current.
    SDL_GL_SetSwapInterval(1);

    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false; // the same picture whenever it is taken
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendPlatformName = "orvane_dialog";
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    io.ClipboardUserData = &m_Clipboard;
    MapKeys(io);
    SetStyle(ImGui::GetStyle());

    ImFontConfig config;
    config.OversampleH = 2;
    config.PixelSnapH = true;
    if (!m_Font.File().empty()) {
        config.FontNo = m_Font.FaceIndex();
        // ImGui sizes a face by ascender to descender, not by its em: a face that spans 1.15 em
        // needs about 15 pixels here for an em of 13. The atlas keeps the pointer to the ranges,
        // so that array must outlive it.
        m_DrawFont = io.Fonts->AddFontFromFileTTF(m_Font.File().c_str(), m_Font.HeaderPixels(), &config, kAnsiRanges);
    }
    if (!m_DrawFont)
        m_DrawFont = io.Fonts->AddFontDefault();
    m_RendererReady = ImGui_ImplOpenGL3_Init("#version 330 core");
    // Starting the clock here keeps the time spent on opening out of the first frame's delta.
    m_LastFrame = SDL_GetTicks64();
    return m_RendererReady;
}

// True means the event is used up. Other event types, and events of other windows, return false
// and take their usual way.
bool CDialogGui::TakeEvent(const SDL_Event& event)
{
    Uint32 windowId = 0;
    switch (event.type) {
    case SDL_MOUSEMOTION: windowId = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
    case SDL_MOUSEWHEEL: windowId = event.wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: windowId = event.key.windowID; break;
    case SDL_TEXTINPUT: windowId = event.text.windowID; break;
    default: return false;
    }
    if (windowId == 0 || windowId != SDL_GetWindowID(m_Window))
        return false;
    // A disabled dialog (a dialog of its own runs over it) takes no input.
    if (IsWindowEnabled(m_Dialog))
        m_Input.Queue(event);
    return true;
}

// For keyboard events only: whatever is not text input is read as a key event.
EInputRoute CDialogGui::Route(const SDL_Event& event) const
{
    HWND focus = GetFocus();
    bool editing = IsEditField(focus);
    if (event.type == SDL_TEXTINPUT)
        return editing ? EInputRoute::Drawing : EInputRoute::Window;
    SDL_Scancode code = event.key.keysym.scancode;
    // A release goes to both sides because the focus may have moved since the press; otherwise the
    // side that saw the press would think the key still held. Modifiers matter to both as well.
    if (event.type == SDL_KEYUP || IsModifier(code))
        return EInputRoute::Both;
    auto* edit = dynamic_cast<CEditControl*>(CControl::Of(focus));
    bool returnKey = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    // Return is left to the dialog, for its default button, unless an edit box asks for it. A
    // combo box's field is no CEditControl, so Return there is a dialog key.
    bool dialogKey = code == SDL_SCANCODE_TAB || code == SDL_SCANCODE_ESCAPE || (returnKey && !(edit && edit->WantsReturn()));
    // Alt alone marks a menu key. Alt together with Ctrl is how AltGr arrives on many layouts and
    // may type a character, so it stays with the field.
    bool system = (event.key.keysym.mod & KMOD_ALT) != 0 && !(event.key.keysym.mod & KMOD_CTRL);
    if (dialogKey || system || !editing)
        return EInputRoute::Window;
    return EInputRoute::Drawing;
}

CDialogGui::View& CDialogGui::ViewOf(HWND control)
{
    // Creates an empty view on the first request for a control.
    return m_Views[control];
}

// Acts only when the focus differs from the one last seen, so a field is asked to take the
// keyboard once per change and not in every frame.
void CDialogGui::SyncFocus()
{
    HWND focus = GetFocus();
    if (focus == m_KnownFocus)
        return;
    m_KnownFocus = focus;
    if (IsEditField(focus)) {
        // The active item is released only while it takes text; a button held down or a scroll bar
        // being dragged is not interrupted.
        ViewOf(focus).requestFocus = true;
    } else if (ImGui::GetActiveID() != 0 && ImGui::GetIO().WantTextInput) {
        // The keyboard went elsewhere: no field goes on taking it.
        ImGui::ClearActiveID();
    }
}

void CDialogGui::Refresh(View& view, CControl& control)
{
    // Set before the early return, so a control without changes still counts as present.
    view.alive = true;
    if (control.Revision() == view.seen)
        return;
    // The two revisions are equal when the latest change came from the drawing itself. With seen
    // at 4 and both now at 5, the user typed it and an active field keeps its buffer. With the
    // drawn revision still at 4 the change came from outside, and the field is overwritten.
    bool external = control.Revision() != control.DrawnRevision();
    view.seen = control.Revision();
    // SS_NOPREFIX is tested for static controls only, because the low style bits mean something
    // else in each window class.
    view.label = DisplayLabel(control.Utf8Text(), control.Kind() == EControlKind::Static && (control.Style() & SS_NOPREFIX));
    if (external)
        view.pushScroll = true;
    const CTextEditor* editor = nullptr;
    bool multiline = false;
    if (auto* edit = dynamic_cast<CEditControl*>(&control)) {
        editor = &edit->Editor();
        multiline = edit->IsMultiline();
    } else if (auto* combo = dynamic_cast<CComboBoxControl*>(&control); combo && combo->HasEdit()) {
        editor = &combo->Editor();
    }
    if (!editor)
        return;
    // An inactive field shows the control's text; an active one keeps its own unless the
    // program or a message changed the control meanwhile.
    if (external || !view.active)
        view.buffer = FieldTextOf(control.Text(), multiline);
    if (external && view.active)
        PushToField(view, control, *editor, multiline);
}

// An active ImGui field works on its own copy of the text, so filling view.buffer is not enough:
// text and selection are stored here to be forced into it. Anchor and caret are offsets into the
// control's text and must be translated along with it. The request has kPushFrames frames to take
// effect.
void CDialogGui::PushToField(View& view, const CControl& control, const CTextEditor& editor, bool multiline)
{
    view.pushText = FieldTextOf(control.Text(), multiline);
    view.pushAnchor = FieldOffsetOf(control.Text(), editor.Anchor());
    view.pushCaret = FieldOffsetOf(control.Text(), editor.Caret());
    view.push = true;
    view.pushFrames = kPushFrames;
}

void CDialogGui::Add(Action::Kind kind, HWND control, int first, int second, std::string text)
{
    m_Actions.push_back(Action{kind, control, first, second, std::move(text)});
}

// Draws one frame and applies what came of it. True asks for another frame soon; false lets Loop
// wait for input.
bool CDialogGui::Frame()
{
    Uint64 now = SDL_GetTicks64();
    // After 4 milliseconds it sleeps for the other 6. The time is read again so that the delta
    // below includes the sleep.
    if (now - m_LastFrame < kShortestFrameMilliseconds) {
        SDL_Delay(static_cast<Uint32>(kShortestFrameMilliseconds - (now - m_LastFrame)));
        now = SDL_GetTicks64();
    }
    // Must be read before the queue is cleared or applied.
    bool hadInput = !m_Input.IsEmpty();
    {
        // The block ends before ApplyActions, so program code run by an action finds its own GL
        // and ImGui contexts current.
        CCurrentContexts current(m_Window, m_GlContext, m_Context);
        ImGuiIO& io = ImGui::GetIO();
        if (!IsWindowEnabled(m_Dialog)) {
            // Events queued before the dialog was disabled are dropped, and held keys and buttons
            // are let go, since their releases will not be queued while it stays disabled.
            m_Input.Clear();
            m_Input.ReleaseAll(io);
        }
        m_Input.Apply(io, [this](const SDL_Event& event) { return Route(event); });
        int width = 0;
        int height = 0;
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);
        // A window without an extent still counts as one pixel, and the old scale is kept to avoid
        // dividing by zero. An 800 by 600 window with a 1600 by 1200 drawable gets a scale of 2.
        io.DisplaySize = ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
        if (width > 0 && height > 0)
            io.DisplayFramebufferScale = ImVec2(static_cast<float>(drawableWidth) / width, static_cast<float>(drawableHeight) / height);
        // ImGui demands a delta above zero, and two ticks can be equal.
        io.DeltaTime = std::max(0.001f, (now - m_LastFrame) / 1000.0f);
        m_LastFrame = now;

        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        // Comes before the controls are drawn, so that a focus request can take effect in this
        // same frame.
        SyncFocus();
        DrawControls();
        ImGui::Render();
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(m_Window);
    }
    ++m_FrameNumber;
    bool acted = ApplyActions();
    // The frame with the input sets 3, and the quiet frames after it count 2, 1, 0. The third of
    // them returns false unless events are still queued, and the loop goes idle.
    if (hadInput || acted)
        m_SettleFrames = kSettleFrames;
    else if (m_SettleFrames > 0)
        --m_SettleFrames;
    return !m_Input.IsEmpty() || m_SettleFrames > 0;
}

bool CDialogGui::ApplyActions()
{
    if (m_Actions.empty())
        return false;
    // Applying may send messages that run the dialog procedure, which may change anything,
    // destroy controls or run a dialog of its own: every action looks its control up again.
    std::vector<Action> actions;
    // The list is walked in a local vector: an action added meanwhile goes into the emptied
    // member, does not disturb the walk and waits for the next frame.
    actions.swap(m_Actions);
    for (Action& action : actions) {
        // Without the dialog the remaining actions are pointless and are dropped; a missing
        // control below costs only its own action.
        if (!IsWindow(m_Dialog))
            break;
        CControl* control = CControl::Of(action.control);
        if (!control)
            continue;
        switch (action.kind) {
        case Action::Focus:
            // Setting the focus again would send needless messages. The procedure may move it on
            // at once, so the focus actually reached is recorded, and SyncFocus does not take it
            // for a change by the program.
            if (GetFocus() != action.control)
                SetFocus(action.control);
            m_KnownFocus = GetFocus();
            break;
        case Action::Click:
        case Action::DoubleClick:
            // The control's class decides what is done, and a control of an unexpected class is
            // ignored. A button treats a double click as a click, while a static control is told
            // the difference.
            if (auto* button = dynamic_cast<CButtonControl*>(control))
                button->Click();
            else if (auto* label = dynamic_cast<CStaticControl*>(control))
                label->Click(action.kind == Action::DoubleClick);
            break;
        case Action::SetText:
            if (auto* edit = dynamic_cast<CEditControl*>(control))
                edit->SetTextFromUser(std::move(action.text));
            else if (auto* combo = dynamic_cast<CComboBoxControl*>(control))
                combo->SetTextFromUser(std::move(action.text));
            break;
        case Action::SetSelection:
            // What first and second hold depends on the kind: the two ends of the selection here,
            // an item's index for Select, and for Drop nonzero to open the list.
            if (auto* edit = dynamic_cast<CEditControl*>(control))
                edit->SetSelectionFromUser(static_cast<std::size_t>(action.first), static_cast<std::size_t>(action.second));
            else if (auto* combo = dynamic_cast<CComboBoxControl*>(control))
                combo->SetSelectionFromUser(static_cast<std::size_t>(action.first), static_cast<std::size_t>(action.second));
            break;
        case Action::Select:
        case Action::SelectDouble:
            if (auto* list = dynamic_cast<CListBoxControl*>(control))
                list->SelectByUser(action.first, action.kind == Action::SelectDouble, true);
            else if (auto* combo = dynamic_cast<CComboBoxControl*>(control))
                combo->SelectByUser(action.first, true);
            break;
        case Action::Drop:
            if (auto* combo = dynamic_cast<CComboBoxControl*>(control))
                combo->DropByUser(action.first != 0, true);
            break;
        case Action::Top:
            if (auto* list = dynamic_cast<CListBoxControl*>(control))
                list->SetTopFromDrawing(action.first);
            break;
        case Action::Scroll:
            if (auto* bar = dynamic_cast<CScrollBarControl*>(control))
                bar->ScrollByUser(action.first, action.second, true);
            break;
        }
    }
    // Keep the capacity for the next frame unless a nested dialog's frames took its place.
    actions.clear();
    // If actions came in meanwhile they stay in the member for the next frame, and the emptied
    // vector is let go.
    if (m_Actions.empty())
        m_Actions.swap(actions);
    return true;
}

} // namespace OrvaneWin32
