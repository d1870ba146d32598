// Modal dialogs without a display, driven by the messages their procedure posts: what reaches
// DialogProc, what the controls hold afterwards, and how each way out ends the dialog.
#include "tests/dialog/DialogTestSupport.h"

#include "platform/win32/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using OrvaneTest::CScriptedDialog;
using OrvaneTest::ItemText;

// Runs modal loops through DoModal with no display and no user. A script called from DialogProc
// posts messages at WM_INITDIALOG, the loop delivers them in order once that returns, and the test
// checks what the script noted after DoModal is back. A run ends through EndDialog, WM_CLOSE or
// WM_QUIT, or with -1 when nothing is left to deliver. The windows are gone by then, so the state
// of a control has to be read inside the script. Scripts capture locals by reference and are good
// only while those locals live.
class ModalDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no modal loop starts if
        // there is a display.
        ASSERT_FALSE(OrvHasDisplay());
        OrvaneTest::BuildEveryControl(m_Dialog);
    }

    // Runs the script at WM_INITDIALOG (after the lists are filled) and the dialog after it.
    int Run(const std::function<void(HWND)>& atInit)
    {
        // Replaces any earlier script. atInit is captured by reference, which holds because
        // DoModal returns before Run does; set a new script before running the dialog again.
        m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message == WM_INITDIALOG) {
                // Kept so that a test can ask about the window after the dialog has ended.
                m_Handle = dialog;
                OrvaneTest::FillEveryControl(dialog);
                atInit(dialog);
            }
        };
        return m_Dialog.DoModal();
    }

    static void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // A fatal failure leaves only this helper, not the script that called it. It reports a
        // lost message here instead of as a puzzling result later.
        ASSERT_TRUE(PostMessageA(window, message, wParam, lParam));
    }

    static void Type(HWND window, const char* text)
    {
        // Without the cast a byte such as 0xE9 would be negative where char is signed and widen to
        // a huge WPARAM. The lParam of 1 is the repeat count.
        for (const char* c = text; *c; ++c)
            Post(window, WM_CHAR, static_cast<unsigned char>(*c), 1);
    }

    CScriptedDialog m_Dialog;
    HWND m_Handle = nullptr;
};

TEST_F(ModalDialogTest, WithNothingPostedItEndsAtOnceWithMinusOne)
{
    EXPECT_EQ(Run([](HWND) {}), -1);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(m_Dialog.m_Calls.empty());
    EXPECT_EQ(m_Dialog.m_Calls.front().message, UINT(WM_INITDIALOG));
    EXPECT_EQ(m_Dialog.m_Calls.front().lParam, reinterpret_cast<LPARAM>(&m_Dialog)) << "the object is the parameter";
    EXPECT_FALSE(IsWindow(m_Handle)) << "the dialog is gone afterwards";
}

TEST_F(ModalDialogTest, AButtonClickReachesDialogProcWithItsId)
{
    int clicked = 0;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            OrvaneTest::FillEveryControl(dialog);
            // BM_CLICK makes the button send its parent a WM_COMMAND, so the whole path from
            // control to DialogProc is used.
            PostMessageA(GetDlgItem(dialog, OrvaneTest::kApplyId), BM_CLICK, 0, 0);
        } else if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kApplyId) {
            // -1 would reveal a command from the button with another notification code.
            clicked = HIWORD(wParam) == BN_CLICKED ? LOWORD(wParam) : -1;
            EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dialog, OrvaneTest::kApplyId));
            // CScriptedDialog ends by itself only for OK and Cancel, so Apply needs this call. 42
            // cannot be mistaken for a button id or for the 0 and -1 of the other ways out.
            EndDialog(dialog, 42);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), 42);
    EXPECT_EQ(clicked, OrvaneTest::kApplyId);
}

TEST_F(ModalDialogTest, TypingReachesTheEditBox)
{
    std::string atOk;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) {
            HWND edit = GetDlgItem(dialog, OrvaneTest::kEditId);
            // Sent rather than posted, so the selection is in place before the loop delivers the
            // first character.
            SendMessageA(edit, EM_SETSEL, 0, -1); // typing replaces the selection
            // The text goes from "Orvane" to "Demo\xE9", then "Demo" after Backspace, "Demo!", and
            // "<Demo!" once Home has moved the caret to the front.
            Type(edit, "Demo\xE9");
            Post(edit, WM_CHAR, 8); // Backspace
            Type(edit, "!");
            Post(edit, WM_KEYDOWN, VK_HOME);
            Type(edit, "<");
            Post(GetDlgItem(dialog, IDOK), BM_CLICK);
        } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            // The script runs before CScriptedDialog calls EndDialog, so the edit box still exists
            // here.
            atOk = ItemText(dialog, OrvaneTest::kEditId);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), IDOK);
    EXPECT_EQ(atOk, "<Demo!");
    // Every change of the text told the dialog.
    int changes = 0;
    // Each match adds 1. Replacing the selection with the first letter counts as one change, and
    // Home changes no text, which gives 5 + 1 + 1 + 1 = 8.
    for (const auto& [id, code] : m_Dialog.Commands())
        changes += id == OrvaneTest::kEditId && code == EN_CHANGE;
    EXPECT_EQ(changes, 8) << "5 letters, Backspace, '!' and '<'";
}

TEST_F(ModalDialogTest, AListSelectionIsReadBack)
{
    std::string chosen;
    LRESULT index = LB_ERR;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) {
            OrvaneTest::FillEveryControl(dialog);
            HWND list = GetDlgItem(dialog, OrvaneTest::kListId);
            // FillEveryControl selects index 1, so the two keys lead to 2 and then 3. The script
            // is told of both changes and ends the dialog only at 3.
            Post(list, WM_KEYDOWN, VK_DOWN); // from "800 x 600" to the next item
            Post(list, WM_KEYDOWN, VK_DOWN);
        } else if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kListId && HIWORD(wParam) == LBN_SELCHANGE) {
            index = SendDlgItemMessageA(dialog, OrvaneTest::kListId, LB_GETCURSEL, 0, 0);
            if (index == 3) {
                char text[64] = {};
                // LB_GETTEXT is given no buffer size, so text must have room for the longest item;
                // "1920 x 1080" needs 12 bytes with its terminator.
                SendDlgItemMessageA(dialog, OrvaneTest::kListId, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
                chosen = text;
                EndDialog(dialog, IDOK);
            }
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), IDOK);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(chosen, "1280 x 720");
}

TEST_F(ModalDialogTest, TheCloseBoxEndsItWithZero)
{
    EXPECT_EQ(Run([](HWND dialog) { Post(dialog, WM_SYSCOMMAND, SC_CLOSE); }), 0);
    bool closed = false;
    // Received looks only at WM_COMMANDs, so WM_CLOSE is searched for in the recorded calls.
    for (const auto& call : m_Dialog.m_Calls)
        closed = closed || call.message == WM_CLOSE;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(m_Dialog.Received(IDCANCEL, BN_CLICKED)) << "the dialog ended before the Cancel the close box posts";
}

TEST_F(ModalDialogTest, AltF4InAControlClosesTheDialogNotTheControl)
{
    bool editLeft = false;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        // KF_ALTDOWN is 0x2000; shifted by 16 it becomes bit 29 of lParam, which says that Alt is
        // held down. The key goes to the edit box, as it would with the focus there.
        if (message == WM_INITDIALOG)
            Post(GetDlgItem(dialog, OrvaneTest::kEditId), WM_SYSKEYDOWN, VK_F4, LPARAM(KF_ALTDOWN) << 16);
        else if (message == WM_CLOSE)
            editLeft = IsWindow(GetDlgItem(dialog, OrvaneTest::kEditId));
    };
    // editLeft is noted while WM_CLOSE is being handled, before CDialog ends the dialog. It starts
    // as false, so a run without WM_CLOSE fails as well.
    EXPECT_EQ(m_Dialog.DoModal(), 0);
    EXPECT_TRUE(editLeft);
}

TEST_F(ModalDialogTest, AClosedPlainDialogEndsWithZeroToo)
{
    // CDialog itself, not a derived dialog: only WM_CLOSE ends it.
    OrvaneEngine::CRect area(0, 0, 100, 40);
    // Unlike CScriptedDialog, this class does not end itself on IDCANCEL, so what is seen is the
    // behaviour of CDialog alone.
    class CClosingDialog : public OrvaneEngine::CDialog {
    public:
        using CDialog::CDialog;
        int DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_INITDIALOG) {
                // Posted ahead of WM_CLOSE: if Escape ended the dialog, the result would be
                // IDCANCEL, which is 2, and not 0.
                PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0); // IDCANCEL, which CDialog leaves alone
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            }
            return CDialog::DialogProc(dialog, message, wParam, lParam);
        }
    } dialog("Plain", WS_POPUP | WS_CAPTION, &area, nullptr, 0);
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(ModalDialogTest, EscapeSendsCancel)
{
    // The key goes to a control, not to the dialog, and still has to arrive as a Cancel command.
    // CScriptedDialog then ends the dialog with that id.
    EXPECT_EQ(Run([](HWND dialog) { Post(GetDlgItem(dialog, OrvaneTest::kEditId), WM_KEYDOWN, VK_ESCAPE); }), IDCANCEL);
    EXPECT_TRUE(m_Dialog.Received(IDCANCEL, BN_CLICKED));
}

TEST_F(ModalDialogTest, ReturnPressesTheDefaultButtonOrTheFocusedOne)
{
    // The edit box is no push button, so Return falls to the default button, OK.
    EXPECT_EQ(Run([](HWND dialog) { Post(GetDlgItem(dialog, OrvaneTest::kEditId), WM_KEYDOWN, VK_RETURN); }), IDOK);

    CScriptedDialog other;
    OrvaneTest::BuildEveryControl(other);
    int pressed = 0;
    other.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) {
            // With the focus on Cancel, Return must press Cancel although OK has the default
            // style.
            SetFocus(GetDlgItem(dialog, IDCANCEL));
            Post(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_RETURN);
        } else if (message == WM_COMMAND) {
            pressed = LOWORD(wParam);
        }
    };
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_EQ(pressed, IDCANCEL);
}

TEST_F(ModalDialogTest, TabMovesTheFocusThroughTheTabStopsInOrder)
{
    std::vector<int> focused;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) {
            // Each Tab is followed by a WM_APP. Posted messages keep their order, so the script
            // notes the focus after that Tab has taken effect and before the next one.
            for (int i = 0; i < 10; ++i) {
                Post(dialog, WM_KEYDOWN, VK_TAB);
                Post(dialog, WM_APP);
            }
        } else if (message == WM_APP) {
            focused.push_back(GetDlgCtrlID(GetFocus()));
            if (focused.size() == 10)
                EndDialog(dialog, 1);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), 1);
    // The dialog answered FALSE to WM_INITDIALOG, so the first Tab goes to the first tab stop;
    // the second radio button has no WS_TABSTOP, the label, the group box and the scroll bar
    // neither; after the last one the first comes again.
    using namespace OrvaneTest;
    // The order is that of the template, not of the ids: kDropListId, 111, comes before kCheckId,
    // 104. There are nine tab stops, so the tenth Tab is the one that wraps.
    const std::vector<int> expected{kEditId, kListId, kComboId, kDropListId, kCheckId,
                                    kFirstRadioId, IDOK, IDCANCEL, kApplyId, kEditId};
    EXPECT_EQ(focused, expected);
}

TEST_F(ModalDialogTest, TheDialogHasTheTemplatesTitleAndFontSizedRectangle)
{
    RECT mapped{};
    RECT client{};
    char title[64] = {};
    EXPECT_EQ(Run([&](HWND dialog) {
                  mapped = RECT{10, 10, 230, 160};
                  MapDialogRect(dialog, &mapped);
                  GetClientRect(dialog, &client);
                  GetWindowTextA(dialog, title, sizeof title);
                  // MapDialogRect scales x by the base width over 4 and y by the base height over
                  // 8, so a rectangle of 4 x 8 units yields the base units themselves.
                  RECT units{0, 0, 4, 8};
                  MapDialogRect(dialog, &units);
                  // 8 pt at 96 dots per inch: base units of a common dialog font.
                  EXPECT_GE(units.right, 5);
                  EXPECT_LE(units.right, 8);
                  EXPECT_GE(units.bottom, 12);
                  EXPECT_LE(units.bottom, 15);
                  EndDialog(dialog, 5);
              }),
              5);
    // The template's size is that of the client area, with caption and frame outside it. A client
    // rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, mapped.right - mapped.left);
    EXPECT_EQ(client.bottom, mapped.bottom - mapped.top);
    EXPECT_STREQ(title, "Every control");
}

TEST_F(ModalDialogTest, ControlsAreChildWindowsAtTheirMappedPlaces)
{
    Run([](HWND dialog) {
        HWND edit = GetDlgItem(dialog, OrvaneTest::kEditId);
        // A failure returns from the lambda alone; with nothing posted the dialog then still ends,
        // with -1.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(GetParent(edit), dialog);
        EXPECT_EQ(GetDlgCtrlID(edit), OrvaneTest::kEditId);
        EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & WS_CHILD);
        // The same rectangle that BuildEveryControl gives the edit box; the two must be changed
        // together.
        RECT mapped{62, 5, 213, 19};
        MapDialogRect(dialog, &mapped);
        RECT window{};
        GetWindowRect(edit, &window);
        RECT dialogWindow{};
        GetClientRect(dialog, &dialogWindow);
        // Only sizes are compared, because GetWindowRect answers in screen coordinates and the
        // mapped rectangle is relative to the dialog.
        EXPECT_EQ(window.right - window.left, mapped.right - mapped.left);
        EXPECT_EQ(window.bottom - window.top, mapped.bottom - mapped.top);
        EXPECT_EQ(ItemText(dialog, OrvaneTest::kEditId), "Orvane") << "the template's text";
        EXPECT_EQ(ItemText(dialog, OrvaneTest::kLabelId), "&Name:");
        EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
        // ItemText starts from a zeroed buffer, so a control that does not exist reads as empty
        // text.
        EXPECT_EQ(ItemText(dialog, 999), "");
        EndDialog(dialog, 0);
    });
}

TEST_F(ModalDialogTest, EndDialogInInitDialogNeverShowsIt)
{
    bool shown = true;
    EXPECT_EQ(Run([&](HWND dialog) {
                  EndDialog(dialog, 7);
                  // The window still exists after EndDialog, since it is destroyed only after
                  // WM_INITDIALOG has returned; its visibility can therefore be asked here.
                  shown = IsWindowVisible(dialog);
              }),
              7);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(EndDialog(m_Handle, 1)) << "no dialog any more";
}

TEST_F(ModalDialogTest, AQuitMessageEndsTheDialogAndStaysForTheProgram)
{
    EXPECT_EQ(Run([](HWND) { PostQuitMessage(3); }), 0);
    MSG msg;
    // The modal loop takes WM_QUIT but has to leave it for the outer loop. Removing it here also
    // keeps it from ending the dialog of a later test in this process.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ModalDialogTest, ClickedCheckBoxesAndRadioButtonsChangeTheirState)
{
    // 99 is none of the BST_ values, so a state that was never read cannot pass.
    UINT check = 99, first = 99, second = 99;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) {
            OrvaneTest::FillEveryControl(dialog);
            EXPECT_EQ(IsDlgButtonChecked(dialog, OrvaneTest::kCheckId), UINT(BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, OrvaneTest::kSecondRadioId), UINT(BST_CHECKED));
            Post(GetDlgItem(dialog, OrvaneTest::kCheckId), BM_CLICK);
            Post(GetDlgItem(dialog, OrvaneTest::kFirstRadioId), BM_CLICK);
            // Posted after both clicks, so the states are read once the buttons have handled them.
            Post(dialog, WM_APP);
        } else if (message == WM_APP) {
            check = IsDlgButtonChecked(dialog, OrvaneTest::kCheckId);
            first = IsDlgButtonChecked(dialog, OrvaneTest::kFirstRadioId);
            second = IsDlgButtonChecked(dialog, OrvaneTest::kSecondRadioId);
            EndDialog(dialog, 2);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), 2);
    EXPECT_EQ(check, UINT(BST_UNCHECKED));
    EXPECT_EQ(first, UINT(BST_CHECKED));
    EXPECT_EQ(second, UINT(BST_UNCHECKED)) << "an automatic radio button unchecks its group";
    EXPECT_TRUE(m_Dialog.Received(OrvaneTest::kCheckId, BN_CLICKED));
    EXPECT_TRUE(m_Dialog.Received(OrvaneTest::kFirstRadioId, BN_CLICKED));
}

TEST_F(ModalDialogTest, ADialogOfItsOwnRunsInsideAndTheOwnerIsDisabledMeanwhile)
{
    int inner = 0;
    bool ownerEnabled = false;
    bool ownerDisabledMeanwhile = false;
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) {
            Post(GetDlgItem(dialog, OrvaneTest::kApplyId), BM_CLICK);
        } else if (message == WM_COMMAND && LOWORD(wParam) == OrvaneTest::kApplyId) {
            OrvaneEngine::CRect area(0, 0, 80, 30);
            // question can be a local of the script, because the call that runs it returns only
            // after the inner dialog has ended.
            CScriptedDialog question;
            question.Create("Sure?", WS_POPUP | WS_CAPTION, &area, "MS Shell Dlg", 8);
            OrvaneEngine::CRect yes(5, 5, 40, 20);
            question.AddButton("Yes", OrvaneTest::kChild | BS_DEFPUSHBUTTON, 0, &yes, IDOK);
            question.m_Script = [&](HWND asking, UINT innerMessage, WPARAM, LPARAM) {
                if (innerMessage == WM_INITDIALOG) {
                    // This has to be noted while the inner dialog runs, as the owner is enabled
                    // again when it ends.
                    ownerDisabledMeanwhile = !IsWindowEnabled(dialog);
                    EXPECT_EQ(GetParent(asking), dialog) << "the owner";
                    // Return presses the default button "Yes", whose id is IDOK, and
                    // CScriptedDialog ends the inner dialog with it.
                    PostMessageA(asking, WM_KEYDOWN, VK_RETURN, 0);
                }
            };
            // DialogBoxIndirectParamA with an owner, as a program's own dialog would do.
            inner = static_cast<int>(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(question.GetTemplate()),
                                                             dialog, OrvaneEngine::CDialog::m_DialogProc,
                                                             reinterpret_cast<LPARAM>(&question)));
            ownerEnabled = IsWindowEnabled(dialog);
            // 9 differs from the inner result, so the two dialogs' return values cannot be
            // confused.
            EndDialog(dialog, 9);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), 9);
    EXPECT_EQ(inner, IDOK);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(ownerEnabled) << "enabled again once the inner dialog ended";
}

} // namespace
