// Modal dialogs drawn with their controls in an SDL window, driven by SDL input events as a
// user makes them: clicks, typing, keys and the close box reach the controls and DialogProc.
// Input is pushed between frames (the frame hook), so that a press and its release fall in
// different frames, as they do for a person.
#include "tests/dialog/DialogTestSupport.h"

#include "platform/win32/WindowSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

using OrvaneEngine::CRect;
using OrvaneTest::CScriptedDialog;
using OrvaneTest::ItemText;

// Frames after which a dialog that did not end counts as hung.
const int kMostFrames = 400;

// A test queues its steps before the dialog exists and hands them to Run. DoModal does not return
// until the dialog ends, so from then on OnFrame does the driving: it takes one step off the queue
// per frame, and the step pushes SDL events or asks the controls for their state. A test ends its
// dialog through an event, a step or its script.
class DialogOffscreenTest : public testing::Test {
protected:
    using Step = std::function<void(HWND dialog)>;

    void SetUp() override
    {
        // A failed assertion here also keeps the test's body from running, so no dialog is started
        // without a display.
        ASSERT_TRUE(OrvHasDisplay()) << "SDL's offscreen driver did not start";
        OrvaneTest::BuildEveryControl(m_Dialog);
        OrvSetDialogFrameHook(&DialogOffscreenTest::OnFrame, this);
    }

    // The hook holds a pointer to this fixture and must be cleared before the fixture is
    // destroyed, or a later dialog would call into a dead object.
    void TearDown() override { OrvSetDialogFrameHook(nullptr, nullptr); }

    // Runs the dialog; from the first frame on, one step per frame. script sees every message
    // after WM_INITDIALOG has filled the lists.
    int Run(std::deque<Step> steps, CScriptedDialog::Script script = {})
    {
        m_Steps = std::move(steps);
        m_Dialog.m_Script = [this, script](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITDIALOG)
                OrvaneTest::FillEveryControl(dialog);
            if (script)
                script(dialog, message, wParam, lParam);
        };
        return m_Dialog.DoModal();
    }

    // Static because the hook takes a plain function; the fixture comes back through context, as
    // SetUp registered it.
    static void OnFrame(HWND dialog, int frame, void* context)
    {
        auto* test = static_cast<DialogOffscreenTest*>(context);
        test->m_Frames = frame;
        // Ends a hung dialog with -2, which no test here expects, so that a lost event shows as a
        // failed result and not as a run that never finishes.
        if (frame > kMostFrames) {
            EndDialog(dialog, -2);
            return;
        }
        if (!test->m_Steps.empty()) {
            // The step leaves the queue before it runs. An empty one stands for a frame without
            // input and must not be called, as an empty std::function throws.
            Step step = std::move(test->m_Steps.front());
            test->m_Steps.pop_front();
            if (step)
                step(dialog);
        }
    }

    static Uint32 WindowId(HWND dialog) { return SDL_GetWindowID(OrvWindowSdlHandle(dialog)); }

    // The centre of a rectangle in dialog units, in the client area's pixels.
    static SDL_Point Centre(HWND dialog, RECT units, int dy = 0)
    {
        // units is a copy, so the mapping to pixels leaves the caller's rectangle alone. dy is
        // added after the mapping and is therefore in pixels.
        MapDialogRect(dialog, &units);
        return SDL_Point{(units.left + units.right) / 2, (units.top + units.bottom) / 2 + dy};
    }

    static void Push(SDL_Event event)
    {
        // SDL_PushEvent returns 1 only if the event was queued; 0 means that a filter dropped it.
        // The assertion leaves just this function, which has to return void for it, and the test
        // goes on as failed.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // SDL_Event is a union, so only the member that belongs to the type may be filled: motion for
    // a move, button for a press or release.
    static void PushMouse(HWND dialog, Uint32 type, SDL_Point at)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = WindowId(dialog);
            event.motion.x = at.x;
            event.motion.y = at.y;
        } else {
            event.button.windowID = WindowId(dialog);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = at.x;
            event.button.y = at.y;
        }
        Push(event);
    }

    // Pushed events do not change SDL's own keyboard state, so held modifiers have to travel in
    // the event itself.
    static void PushKey(HWND dialog, Uint32 type, SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = WindowId(dialog);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = symbol;
        event.key.keysym.mod = modifiers;
        Push(event);
    }

    // Typed characters come as SDL_TEXTINPUT, apart from the key events, so PushKey alone enters
    // no text. A string longer than the event's fixed buffer is cut.
    static void PushText(HWND dialog, const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId(dialog);
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        Push(event);
    }

    // A press and a release on a point: three steps (the second frame holds the button).
    static void Click(std::deque<Step>& steps, std::function<SDL_Point(HWND)> where)
    {
        // The point is worked out when the step runs, because there is no dialog to map units with
        // while the steps are being queued. The motion comes first, so that the pointer is already
        // over the control when the button goes down.
        steps.push_back([where](HWND dialog) {
            PushMouse(dialog, SDL_MOUSEMOTION, where(dialog));
            PushMouse(dialog, SDL_MOUSEBUTTONDOWN, where(dialog));
        });
        steps.push_back({});
        steps.push_back([where](HWND dialog) { PushMouse(dialog, SDL_MOUSEBUTTONUP, where(dialog)); });
    }

    // Unlike a click, the key goes down and up in one frame; the empty step after it gives the
    // dialog a frame to act on it before the next input.
    static void Press(std::deque<Step>& steps, SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers = KMOD_NONE)
    {
        steps.push_back([=](HWND dialog) {
            PushKey(dialog, SDL_KEYDOWN, scancode, symbol, modifiers);
            PushKey(dialog, SDL_KEYUP, scancode, symbol, modifiers);
        });
        steps.push_back({});
    }

    static void Wait(std::deque<Step>& steps, int frames)
    {
        for (int i = 0; i < frames; ++i)
            steps.push_back({});
    }

    CScriptedDialog m_Dialog;
    // Filled by Run and emptied from the front by OnFrame.
    std::deque<Step> m_Steps;
    // The last frame number the hook saw, for the failure messages.
    int m_Frames = 0;
};

TEST_F(DialogOffscreenTest, TheWindowHasTheTitleAndTheMappedSizeOfTheTemplate)
{
    int width = 0, height = 0;
    RECT mapped{};
    std::string title;
    std::deque<Step> steps;
    // Capturing locals by reference is sound here, since Run returns only after the dialog has
    // ended and they are still in scope.
    steps.push_back([&](HWND dialog) {
        SDL_Window* window = OrvWindowSdlHandle(dialog);
        SDL_GetWindowSize(window, &width, &height);
        title = SDL_GetWindowTitle(window);
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
        // The template's 220 by 150 units. Only differences of the mapped edges are compared
        // below, so the origin of 10, 10 does not matter.
        mapped = RECT{10, 10, 230, 160};
        MapDialogRect(dialog, &mapped);
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.windowID = WindowId(dialog);
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        Push(close);
    });
    EXPECT_EQ(Run(steps), 0) << "the close box ends it with 0";
    EXPECT_EQ(width, mapped.right - mapped.left);
    EXPECT_EQ(height, mapped.bottom - mapped.top);
    EXPECT_EQ(title, "Every control");
}

TEST_F(DialogOffscreenTest, AButtonClickReachesDialogProcWithItsId)
{
    std::deque<Step> steps;
    Wait(steps, 1);
    Click(steps, [](HWND dialog) { return Centre(dialog, RECT{163, 130, 213, 144}); });
    // Only the Apply button's click ends the dialog; if the click goes astray, OnFrame gives up
    // and the result is -2.
    int result = Run(steps, [](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kApplyId && HIWORD(wParam) == BN_CLICKED)
            EndDialog(dialog, OrvaneTest::kApplyId);
    });
    EXPECT_EQ(result, OrvaneTest::kApplyId) << "after " << m_Frames << " frames";
}

TEST_F(DialogOffscreenTest, TypingReachesTheEditBox)
{
    std::string atOk;
    std::deque<Step> steps;
    // A click to the right of the text puts the caret at its end, so what is typed is appended to
    // "Orvane".
    Click(steps, [](HWND dialog) { return Centre(dialog, RECT{62, 5, 213, 19}); }); // after the text
    steps.push_back([](HWND dialog) { PushText(dialog, "Hi\xC3\xA9"); });        // "Hié"
    Wait(steps, 1);
    // Removes the é, which is one character but two bytes of UTF-8: "OrvaneHié" becomes
    // "OrvaneHi".
    Press(steps, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    Press(steps, SDL_SCANCODE_RETURN, SDLK_RETURN); // the default button
    int result = Run(steps, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        // The text is read while the dialog is still up; once DoModal has returned there is no
        // control left to ask.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            atOk = ItemText(dialog, OrvaneTest::kEditId);
    });
    EXPECT_EQ(result, IDOK) << "after " << m_Frames << " frames";
    EXPECT_EQ(atOk, "OrvaneHi");
    EXPECT_TRUE(m_Dialog.Received(OrvaneTest::kEditId, EN_CHANGE));
}

TEST_F(DialogOffscreenTest, ShiftHomeSelectsAndTypingReplacesTheSelection)
{
    std::string atOk;
    LRESULT selection = 0;
    std::deque<Step> steps;
    Click(steps, [](HWND dialog) { return Centre(dialog, RECT{62, 5, 213, 19}); });
    // Shift stays down across several frames, as a held key does, and the Home press carries the
    // modifier as well. It is released before the text is typed.
    steps.push_back([](HWND dialog) { PushKey(dialog, SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT); });
    Press(steps, SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LSHIFT);
    steps.push_back([](HWND dialog) { PushKey(dialog, SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT); });
    Wait(steps, 1);
    steps.push_back([&](HWND dialog) {
        // EM_GETSEL returns the start in the low word and the end in the high word. It has to be
        // asked before the text is pushed, because typing replaces the selection.
        selection = SendDlgItemMessageA(dialog, OrvaneTest::kEditId, EM_GETSEL, 0, 0);
        PushText(dialog, "X");
    });
    Wait(steps, 1);
    Press(steps, SDL_SCANCODE_RETURN, SDLK_RETURN);
    int result = Run(steps, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            atOk = ItemText(dialog, OrvaneTest::kEditId);
    });
    EXPECT_EQ(result, IDOK) << "after " << m_Frames << " frames";
    EXPECT_EQ(selection, MAKELRESULT(0, 6)) << "\"Orvane\" selected";
    EXPECT_EQ(atOk, "X");
}

TEST_F(DialogOffscreenTest, AListSelectionIsReadBack)
{
    std::string chosen;
    std::deque<Step> steps;
    Click(steps, [](HWND dialog) {
        int line = static_cast<int>(SendDlgItemMessageA(dialog, OrvaneTest::kListId, LB_GETITEMHEIGHT, 0, 0));
        RECT list{7, 24, 90, 84};
        MapDialogRect(dialog, &list);
        // Aims at the middle of the fourth line, which has index 3: 2 pixels below the top of the
        // list, three whole lines, then half a line. With lines of 16 pixels that is 2 + 48 + 8 =
        // 58 pixels down.
        return SDL_Point{list.left + 20, list.top + 2 + 3 * line + line / 2};
    });
    int result = Run(steps, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kListId && HIWORD(wParam) == LBN_SELCHANGE) {
            LRESULT index = SendDlgItemMessageA(dialog, OrvaneTest::kListId, LB_GETCURSEL, 0, 0);
            char text[64] = {};
            SendDlgItemMessageA(dialog, OrvaneTest::kListId, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
            chosen = text;
            // The index becomes the dialog's result, so the test checks both the line that was hit
            // and its text.
            EndDialog(dialog, static_cast<INT_PTR>(index));
        }
    });
    EXPECT_EQ(result, 3) << "after " << m_Frames << " frames";
    EXPECT_EQ(chosen, "1280 x 720");
}

TEST_F(DialogOffscreenTest, EscapeEndsItWithCancel)
{
    std::deque<Step> steps;
    Wait(steps, 2);
    Press(steps, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // Run gets no script here, so nothing in this test ends the dialog; the result has to come
    // from how the dialog handles the key.
    EXPECT_EQ(Run(steps), IDCANCEL) << "after " << m_Frames << " frames";
}

TEST_F(DialogOffscreenTest, AClickedCheckBoxChangesAndTells)
{
    // Neither BST_UNCHECKED nor BST_CHECKED, so a step that never ran cannot pass for a reading.
    UINT checked = 99;
    std::deque<Step> steps;
    Click(steps, [](HWND dialog) { return Centre(dialog, RECT{100, 60, 140, 70}); });
    steps.push_back([&](HWND dialog) {
        checked = IsDlgButtonChecked(dialog, OrvaneTest::kCheckId);
        EndDialog(dialog, 1);
    });
    EXPECT_EQ(Run(steps), 1);
    EXPECT_EQ(checked, UINT(BST_UNCHECKED)) << "it was checked";
    EXPECT_TRUE(m_Dialog.Received(OrvaneTest::kCheckId, BN_CLICKED));
}

TEST_F(DialogOffscreenTest, ADropDownListOpensAndAnItemIsPicked)
{
    bool dropped = false;
    std::deque<Step> steps;
    RECT field{100, 42, 213, 56};
    Click(steps, [field](HWND dialog) { return Centre(dialog, field, -4); });
    // Asked between the two clicks, because picking an item closes the list again.
    steps.push_back([&](HWND dialog) { dropped = SendDlgItemMessageA(dialog, OrvaneTest::kDropListId, CB_GETDROPPEDSTATE, 0, 0); });
    Wait(steps, 1);
    // The list opens below the field: its first item.
    Click(steps, [](HWND dialog) {
        HWND combo = GetDlgItem(dialog, OrvaneTest::kDropListId);
        RECT window{};
        GetWindowRect(combo, &window);
        RECT units{100, 42, 213, 56};
        MapDialogRect(dialog, &units);
        int field = window.bottom - window.top;
        int line = field - 8;
        // The height of the combo box's window stands for the field, and a line of the list is
        // taken as 8 pixels less. For a field of 24 pixels the line is 16, and the click lands 24
        // + 1 + 8 = 33 pixels below the field's top, in the middle of the first item.
        return SDL_Point{(units.left + units.right) / 2, units.top + field + 1 + line / 2};
    });
    int result = Run(steps, [](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        // Adding 100 keeps index 0 apart from the 0 with which the close box ends a dialog.
        if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kDropListId && HIWORD(wParam) == CBN_SELCHANGE)
            EndDialog(dialog, 100 + SendDlgItemMessageA(dialog, OrvaneTest::kDropListId, CB_GETCURSEL, 0, 0));
    });
    EXPECT_TRUE(dropped);
    EXPECT_EQ(result, 100) << "the first item (\"Primary\") after " << m_Frames << " frames";
    EXPECT_TRUE(m_Dialog.Received(OrvaneTest::kDropListId, CBN_DROPDOWN));
}

TEST_F(DialogOffscreenTest, TheScrollBarsArrowTellsTheDialog)
{
    int position = -1;
    std::deque<Step> steps;
    Click(steps, [](HWND dialog) {
        RECT bar{130, 76, 213, 86};
        MapDialogRect(dialog, &bar);
        // Four pixels inside the right edge, which is on the arrow and not on the track or the
        // thumb.
        return SDL_Point{bar.right - 4, (bar.top + bar.bottom) / 2};
    });
    steps.push_back([&](HWND dialog) {
        position = GetScrollPos(GetDlgItem(dialog, OrvaneTest::kScrollId), SB_CTL);
        EndDialog(dialog, 1);
    });
    // The dialog moves the thumb, as a Windows dialog must.
    int result = Run(steps, [](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_HSCROLL carries the bar's handle in lParam. The bar only reports the click; without
        // this SetScrollPos the position would stay at 3.
        if (message == WM_HSCROLL && LOWORD(wParam) == SB_LINERIGHT) {
            HWND bar = reinterpret_cast<HWND>(lParam);
            SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 1, TRUE);
        }
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(position, 4) << "from 3, one line to the right";
}

TEST_F(DialogOffscreenTest, TabGivesTheEditBoxTheKeyboardWithItsTextSelected)
{
    std::string atOk;
    std::deque<Step> steps;
    Wait(steps, 1);
    Press(steps, SDL_SCANCODE_TAB, SDLK_TAB); // to the first tab stop, the edit box
    Wait(steps, 2);
    // The Z replaces the whole text only if Tab selected it; with just a caret in the box, some of
    // "Orvane" would remain.
    steps.push_back([](HWND dialog) { PushText(dialog, "Z"); });
    Wait(steps, 1);
    Press(steps, SDL_SCANCODE_RETURN, SDLK_RETURN);
    int result = Run(steps, [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            atOk = ItemText(dialog, OrvaneTest::kEditId);
    });
    EXPECT_EQ(result, IDOK) << "after " << m_Frames << " frames";
    EXPECT_EQ(atOk, "Z");
}

} // namespace
