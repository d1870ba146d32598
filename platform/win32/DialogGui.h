// Internal to the Win32 layer: the drawing of a dialog's controls with Dear ImGui on a GL
// context of the dialog's SDL window. The controls' state lives in the controls (child
// windows); every frame draws it, and what the user does in the drawing (a click, a typed
// text, a picked item) is applied to the controls after the frame, through the same
// operations as their messages, with the notifications the dialog procedure expects.
#pragma once

#include "platform/win32/DialogFont.h"
#include "platform/win32/DialogInput.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

struct ImFont;
struct ImGuiContext;
struct ImGuiInputTextCallbackData;

namespace OrvaneWin32 {

class CControl;
class CButtonControl;
class CComboBoxControl;
class CEditControl;
class CListBoxControl;
class CScrollBarControl;
class CStaticControl;
class CTextEditor;

class CDialogGui {
public:
    CDialogGui(HWND dialog, const CDialogFont& font);
    ~CDialogGui();
    CDialogGui(const CDialogGui&) = delete;
    CDialogGui& operator=(const CDialogGui&) = delete;

    // A GL context on the window and a Dear ImGui context with the dialog's font; false when
    // the window has no GL.
    bool Open(SDL_Window* window);

    // Takes the input events of the dialog's window (mouse, keys, text) into its queue;
    // other events stay with the window layer.
    bool TakeEvent(const SDL_Event& event);

    // Draws one frame with the input due and shows it, then applies what the user did.
    // True while input waits or the drawing settles after input: draw again soon.
    bool Frame();
    int FrameNumber() const { return m_FrameNumber; }

private:
    // What the user did in one frame, applied after it.
    struct Action {
        enum Kind { Focus, Click, DoubleClick, SetText, SetSelection, Select, SelectDouble, Drop, Top, Scroll };
        Kind kind;
        HWND control;
        int first = 0;
        int second = 0;
        std::string text;
    };

    // What the drawing keeps of a control between frames.
    struct View {
        unsigned seen = ~0u;       // the control's revision drawn last
        bool alive = false;        // drawn this frame
        std::string label;         // the text in UTF-8, mnemonic marks taken out
        std::string buffer;        // an edit field's text as the drawing edits it (UTF-8, '\n' lines)
        bool active = false;       // the field takes the keyboard in the drawing
        bool push = false;         // pushText and its selection go to the active field at its next callback
        int pushFrames = 0;        // frames a push waits for the field to become active
        std::string pushText;
        std::size_t pushAnchor = 0; // bytes into pushText
        std::size_t pushCaret = 0;
        bool hasDrawnSelection = false; // the field's selection, from its callback (bytes)
        std::size_t drawnAnchor = 0;
        std::size_t drawnCaret = 0;
        std::size_t drawnCharacters = 0;
        std::size_t limit = 0;
        bool requestFocus = false;
        bool popupShown = false;   // a combo box's list was drawn last frame
        bool pushScroll = false;
        DWORD filterStyle = 0;     // ES_NUMBER, ES_UPPERCASE, ES_LOWERCASE of the field
        float dragOffset = 0.0f;   // where the thumb of a scroll bar was taken
        int dragPosition = 0;
    };

    EInputRoute Route(const SDL_Event& event) const;
    void SyncFocus();
    View& ViewOf(HWND control);
    void Refresh(View& view, CControl& control);
    void PushToField(View& view, const CControl& control, const CTextEditor& editor, bool multiline);
    bool ApplyActions();
    void Add(Action::Kind kind, HWND control, int first = 0, int second = 0, std::string text = {});

    void DrawControls();
    void DrawControl(CControl& control, float x, float y, float width, float height);
    void DrawButton(CButtonControl& button, View& view, float x, float y, float width, float height);
    void DrawCheck(CButtonControl& button, View& view, float x, float y, float width, float height);
    void DrawGroupBox(View& view, float x, float y, float width, float height);
    void DrawStatic(CStaticControl& control, View& view, float x, float y, float width, float height);
    void DrawEdit(CEditControl& edit, View& view, float x, float y, float width, float height);
    void DrawField(CControl& control, View& view, float width, float height, bool multiline, DWORD style,
                   std::size_t anchor, std::size_t caret);
    void DrawListBox(CListBoxControl& list, View& view, float x, float y, float width, float height);
    void DrawComboBox(CComboBoxControl& combo, View& view, float x, float y, float width, float height);
    void DrawComboList(CComboBoxControl& combo, View& view, float x, float y, float width, float height,
                       bool pressed);
    void DrawScrollBar(CScrollBarControl& bar, View& view, float x, float y, float width, float height);
    void DrawFocus(HWND control, float x, float y, float width, float height);
    static int FieldCallback(ImGuiInputTextCallbackData* data);

    HWND m_Dialog;
    CDialogFont m_Font;
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_GlContext = nullptr;
    ImGuiContext* m_Context = nullptr;
    ImFont* m_DrawFont = nullptr;
    bool m_RendererReady = false;
    CDialogInput m_Input;
    std::map<HWND, View> m_Views;
    std::vector<Action> m_Actions;
    HWND m_KnownFocus = nullptr;
    int m_FrameNumber = 0;
    int m_SettleFrames = 0;
    Uint64 m_LastFrame = 0;
    char* m_Clipboard = nullptr;
};

} // namespace OrvaneWin32
