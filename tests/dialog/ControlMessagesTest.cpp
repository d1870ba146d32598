// The standard controls answer their messages as Windows' controls do: list boxes, combo boxes,
// edit boxes, buttons and scroll bars inside a running dialog, and what they tell the dialog.
#include "tests/dialog/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using OrvaneEngine::CRect;
using OrvaneTest::CScriptedDialog;
using OrvaneTest::ItemText;
using OrvaneTest::kChild;

// WM_COMMAND carries the control's id in the low word of wParam, so the ids have to fit in 16
// bits.
enum : unsigned short {
    kList = 1,
    kSorted,
    kEdit,
    kNumber,
    kUpper,
    kMultiline,
    kCombo,
    kDropList,
    kCheck,
    kThreeState,
    kManual,
    kRadioA,
    kRadioB,
    kRadioC,
    kPush,
    kScroll,
    kSmallEdit,
};

// Packs a string pointer into a message parameter. The tests also pass their char arrays through
// it for LB_GETTEXT and CB_GETLBTEXT, and there the control writes into the array, so it must be
// large enough and not a literal.
LPARAM Text(const char* text)
{
    return reinterpret_cast<LPARAM>(text);
}

// Builds one dialog holding every kind of control the tests need. A test does its work inside the
// running dialog, usually through Run(), and afterwards looks at what the dialog recorded.
// GoogleTest makes a new fixture for each test, so no text, selection or notification carries
// over.
class ControlMessagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        CRect area(0, 0, 300, 200);
        m_Dialog.Create("Controls", WS_POPUP | WS_CAPTION, &area, "MS Shell Dlg", 8);
        // The controls all share one rectangle. That does no harm, since the tests reach them by
        // id or handle and click positions are relative to the control.
        CRect r(0, 0, 60, 40);
        // LBS_NOTIFY is what makes a list box report selection changes and double clicks to its
        // parent. The tests that count LBN_ codes depend on it.
        m_Dialog.AddListBox("", kChild | LBS_NOTIFY, 0, &r, kList);
        m_Dialog.AddListBox("", kChild | LBS_SORT, 0, &r, kSorted);
        m_Dialog.AddEditBox("", kChild | WS_TABSTOP, 0, &r, kEdit);
        m_Dialog.AddEditBox("", kChild | ES_NUMBER, 0, &r, kNumber);
        m_Dialog.AddEditBox("", kChild | ES_UPPERCASE, 0, &r, kUpper);
        m_Dialog.AddEditBox("", kChild | ES_MULTILINE | ES_WANTRETURN, 0, &r, kMultiline);
        m_Dialog.AddComboBox("", kChild | CBS_DROPDOWN | CBS_SORT, 0, &r, kCombo);
        m_Dialog.AddComboBox("", kChild | CBS_DROPDOWNLIST, 0, &r, kDropList);
        m_Dialog.AddButton("Check", kChild | BS_AUTOCHECKBOX, 0, &r, kCheck);
        m_Dialog.AddButton("Three", kChild | BS_AUTO3STATE, 0, &r, kThreeState);
        m_Dialog.AddButton("Manual", kChild | BS_CHECKBOX, 0, &r, kManual);
        // The order of creation and WS_GROUP set the radio groups: A opens a group that B joins, C
        // opens another, and the push button's WS_GROUP ends that one. A control added between
        // these changes the groups.
        m_Dialog.AddButton("A", kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, &r, kRadioA);
        m_Dialog.AddButton("B", kChild | BS_AUTORADIOBUTTON, 0, &r, kRadioB);
        m_Dialog.AddButton("C", kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, &r, kRadioC);
        m_Dialog.AddButton("Push", kChild | WS_GROUP | BS_PUSHBUTTON, 0, &r, kPush);
        m_Dialog.AddScrollBar("", kChild | SBS_VERT, 0, &r, kScroll);
        m_Dialog.AddEditBox("", kChild, 0, &r, kSmallEdit);
    }

    // Runs body at WM_INITDIALOG; then the dialog takes every message body posted, and after
    // them check runs (with the dialog still there).
    void Run(const std::function<void(HWND)>& body, const std::function<void(HWND)>& check = {})
    {
        // WM_APP is posted after body has returned, so it queues behind everything body posted,
        // and check sees the results of those messages. The script refers to body and check by
        // reference, which holds because DoModal() returns before Run() does.
        m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message == WM_INITDIALOG) {
                body(dialog);
                PostMessageA(dialog, WM_APP, 0, 0);
            } else if (message == WM_APP) {
                if (check)
                    check(dialog);
                EndDialog(dialog, 1);
            }
        };
        // The 1 comes from EndDialog() above, so any other result means the dialog ended another
        // way. A failed ASSERT leaves only Run(); the test goes on with the checks after it.
        ASSERT_EQ(m_Dialog.DoModal(), 1);
    }

    // Counts how often a control sent one notification code. Each recorded command is a pair of id
    // and code, and a match adds 1. Called while the dialog runs, it gives the number so far.
    int Count(int id, int code) const
    {
        int count = 0;
        for (const auto& command : m_Dialog.Commands())
            count += command.first == id && command.second == code;
        return count;
    }

    CScriptedDialog m_Dialog;
};

TEST_F(ControlMessagesTest, ListBoxItemsSelectionAndSearch)
{
    Run([](HWND dialog) {
        auto send = [dialog](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
            return SendDlgItemMessageA(dialog, kList, message, wParam, lParam);
        };
        // With nothing selected the answer is LB_ERR, not index 0.
        EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
        EXPECT_EQ(send(LB_ADDSTRING, 0, Text("beta")), 0);
        EXPECT_EQ(send(LB_ADDSTRING, 0, Text("delta")), 1);
        // Inserting at 0 puts alpha before beta and delta, and index -1 appends, so epsilon
        // becomes item 3. Index 9 lies past the end and adds nothing, which leaves four items.
        EXPECT_EQ(send(LB_INSERTSTRING, 0, Text("alpha")), 0);
        EXPECT_EQ(send(LB_INSERTSTRING, WPARAM(-1), Text("epsilon")), 3);
        EXPECT_EQ(send(LB_INSERTSTRING, 9, Text("nowhere")), LB_ERR);
        EXPECT_EQ(send(LB_GETCOUNT), 4);
        // Item 2 is delta. Inserting Beta at 1 moves it to 3, and deleting alpha at 0 moves it
        // back to 2; the list is then Beta, beta, delta, epsilon.
        EXPECT_EQ(send(LB_SETCURSEL, 2), 2);
        // The selection stays on its item as items come and go before it.
        EXPECT_EQ(send(LB_INSERTSTRING, 1, Text("Beta")), 1);
        EXPECT_EQ(send(LB_GETCURSEL), 3);
        EXPECT_EQ(send(LB_DELETESTRING, 0), 4) << "the items left";
        EXPECT_EQ(send(LB_GETCURSEL), 2);
        char text[32] = {};
        // The length returned leaves out the terminating zero: 5 for delta and 7 for epsilon
        // below.
        EXPECT_EQ(send(LB_GETTEXT, 2, Text(text)), 5);
        EXPECT_STREQ(text, "delta");
        EXPECT_EQ(send(LB_GETTEXTLEN, 3), 7);
        EXPECT_EQ(send(LB_GETTEXT, 7, Text(text)), LB_ERR);
        // Search ignores case, starts after the item given and goes around the end.
        EXPECT_EQ(send(LB_FINDSTRING, WPARAM(-1), Text("BE")), 0);
        EXPECT_EQ(send(LB_FINDSTRING, 0, Text("be")), 1);
        // After item 1 come delta and epsilon, neither of which begins with "be", so the search
        // wraps round to Beta at 0.
        EXPECT_EQ(send(LB_FINDSTRING, 1, Text("be")), 0);
        EXPECT_EQ(send(LB_FINDSTRINGEXACT, WPARAM(-1), Text("DELTA")), 2);
        // LB_FINDSTRING is content with a prefix, but the exact search needs the whole text, so
        // "del" does not find delta.
        EXPECT_EQ(send(LB_FINDSTRINGEXACT, WPARAM(-1), Text("del")), LB_ERR);
        EXPECT_EQ(send(LB_SELECTSTRING, WPARAM(-1), Text("eps")), 3);
        EXPECT_EQ(send(LB_GETCURSEL), 3);
        EXPECT_EQ(send(LB_SETITEMDATA, 3, 1234), LB_OKAY);
        EXPECT_EQ(send(LB_GETITEMDATA, 3), 1234);
        // -1 removes the selection and still answers LB_ERR; an index past the end fails.
        EXPECT_EQ(send(LB_SETCURSEL, WPARAM(-1)), LB_ERR);
        EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
        EXPECT_EQ(send(LB_SETCURSEL, 10), LB_ERR);
        EXPECT_EQ(send(LB_RESETCONTENT), 0);
        EXPECT_EQ(send(LB_GETCOUNT), 0);
    });
    // The list box has LBS_NOTIFY, so the zero shows that LB_SETCURSEL and LB_SELECTSTRING are
    // silent, not that the style is missing.
    EXPECT_EQ(Count(kList, LBN_SELCHANGE), 0) << "the program's own changes are not notified";
}

TEST_F(ControlMessagesTest, ASortedListInsertsInOrderIgnoringCase)
{
    Run([](HWND dialog) {
        // The literal is split after \xC9 because c is a hexadecimal digit and would otherwise be
        // read as part of the escape.
        for (const char* item : {"pear", "Apple", "fig", "apple", "\xC9" "clair", "banana"})
            SendDlgItemMessageA(dialog, kSorted, LB_ADDSTRING, 0, Text(item));
        std::vector<std::string> items;
        for (int i = 0; i < 6; ++i) {
            char text[32] = {};
            SendDlgItemMessageA(dialog, kSorted, LB_GETTEXT, WPARAM(i), Text(text));
            items.push_back(text);
        }
        // Apple and apple compare equal without case, so they keep the order in which they were
        // added. The accented capital comes after all the plain letters, behind pear, not among
        // the words with e.
        const std::vector<std::string> expected{"Apple", "apple", "banana", "fig", "pear", "\xC9" "clair"};
        EXPECT_EQ(items, expected);
    });
}

TEST_F(ControlMessagesTest, ListBoxKeysAndClicksSelectAndNotify)
{
    Run(
        [](HWND dialog) {
            HWND list = GetDlgItem(dialog, kList);
            for (const char* item : {"one", "two", "three", "four"})
                SendMessageA(list, LB_ADDSTRING, 0, Text(item));
            PostMessageA(list, WM_KEYDOWN, VK_DOWN, 0); // from none to the first
            PostMessageA(list, WM_KEYDOWN, VK_END, 0);
            PostMessageA(list, WM_KEYDOWN, VK_DOWN, 0); // at the end already: no change
            // The selection is on four, item 3, so the search wraps, passes one and stops at two,
            // item 1.
            PostMessageA(list, WM_CHAR, 't', 0);         // the next item with a t, around the end
            // A click on the third line, then a double click on it.
            int line = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_GT(line, 8);
            // The y coordinate is the middle of the third line: with a line height of 16 it is 2 *
            // 16 + 8 = 40, inside 32 to 47. Taking the height from the control keeps the click
            // right for any font.
            PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2 * line + line / 2));
            PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 2 * line + line / 2));
        },
        [](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kList)) << "a click gives the list the focus";
        });
    // The second Down finds the last item already selected and the double click hits the item just
    // clicked, so neither adds a change.
    EXPECT_EQ(Count(kList, LBN_SELCHANGE), 4) << "down, end, the letter, the click";
    EXPECT_EQ(Count(kList, LBN_DBLCLK), 1);
}

TEST_F(ControlMessagesTest, EditBoxSelectionReplacementAndLimit)
{
    Run([this](HWND dialog) {
        HWND edit = GetDlgItem(dialog, kEdit);
        SetWindowTextA(edit, "Hello world");
        // The 99s are values the box cannot answer here, so a variable it failed to write would be
        // noticed.
        DWORD start = 99, end = 99;
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end)), MAKELRESULT(0, 0));
        // The text has 11 characters, so 6 to -1 selects "world". The replacement leaves the caret
        // behind the new text, at 11, with nothing selected.
        SendMessageA(edit, EM_SETSEL, 6, -1); // to the end
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(6, 11));
        SendMessageA(edit, EM_REPLACESEL, FALSE, Text("there"));
        EXPECT_EQ(ItemText(dialog, kEdit), "Hello there");
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end)), MAKELRESULT(11, 11));
        EXPECT_EQ(start, 11u);
        EXPECT_EQ(end, 11u);
        // The anchor is 5 and the caret 0, but EM_GETSEL answers with the smaller position first.
        // Removing the selection next leaves both at the caret, 0.
        SendMessageA(edit, EM_SETSEL, 5, 0); // the caret may lie before the anchor
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 5));
        SendMessageA(edit, EM_SETSEL, WPARAM(-1), 0); // no selection, the caret stays
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 0));
        SetWindowTextA(edit, "Hello there");
        EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0)) << "the program's own text";

        SendMessageA(edit, EM_LIMITTEXT, 13, 0);
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 13);
        // Eleven characters are there and the limit is 13, so "!" and "?" fit, while "#" is
        // refused and reported once with EN_MAXTEXT.
        SendMessageA(edit, EM_SETSEL, 11, 11);
        for (char c : std::string("!?#"))
            SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
        EXPECT_EQ(ItemText(dialog, kEdit), "Hello there!?") << "the third character is over the limit";
        EXPECT_EQ(Count(kEdit, EN_MAXTEXT), 1);
        EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
        // Backspace takes the "?" before the caret. Home then moves to the start, where Delete
        // takes the "H" after the caret, leaving 11 characters for Ctrl+A to select.
        SendMessageA(edit, WM_CHAR, 8, 0); // Backspace
        SendMessageA(edit, WM_KEYDOWN, VK_HOME, 0);
        SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_EQ(ItemText(dialog, kEdit), "ello there!");
        SendMessageA(edit, WM_CHAR, 1, 0); // Ctrl+A
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 11));
        SendMessageA(edit, WM_CHAR, 'x', 0);
        EXPECT_EQ(ItemText(dialog, kEdit), "x");
    });
}

TEST_F(ControlMessagesTest, EditBoxStylesFilterTyping)
{
    Run([](HWND dialog) {
        // Each row gives the characters typed and the text the box should hold afterwards. The
        // upper-case row goes beyond ASCII: \xE9 becomes \xC9, which is 0x20 lower, but \xFF
        // becomes \x9F, so subtracting 0x20 is not enough. In the multi-line box one Return is
        // stored as two characters, \r\n.
        struct {
            int id;
            const char* typed;
            const char* text;
        } const cases[] = {
            {kNumber, "4a2-7", "427"},
            {kUpper, "caf\xE9 \xFF!", "CAF\xC9 \x9F!"},
            {kEdit, "a\rb\tc", "abc"}, // a single-line box takes no line break or tab
            {kMultiline, "one\rtwo", "one\r\ntwo"},
        };
        for (const auto& test : cases) {
            HWND edit = GetDlgItem(dialog, test.id);
            SetWindowTextA(edit, "");
            // The cast to unsigned char matters for \xE9 and \xFF: where char is signed they would
            // be sign-extended and reach the box as huge values.
            for (const char* c = test.typed; *c; ++c)
                SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 0);
            EXPECT_EQ(ItemText(dialog, test.id), test.text) << test.typed;
        }
        // Backspace takes a whole line break of a multi-line box.
        HWND multiline = GetDlgItem(dialog, kMultiline);
        // Position 5 is the start of "two": three letters and the two characters of the line break
        // come before it. One Backspace must remove both, or a lone \r would stay.
        SendMessageA(multiline, EM_SETSEL, 5, 5);
        SendMessageA(multiline, WM_CHAR, 8, 0);
        EXPECT_EQ(ItemText(dialog, kMultiline), "onetwo");
        // A read-only box takes nothing.
        HWND edit = GetDlgItem(dialog, kEdit);
        // The box still holds "abc" from the table above, so an unchanged text shows that the z
        // was refused.
        SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
        SendMessageA(edit, WM_CHAR, 'z', 0);
        EXPECT_EQ(ItemText(dialog, kEdit), "abc");
    });
}

TEST_F(ControlMessagesTest, ShiftWithArrowKeysSelectsInAnEditBox)
{
    // Keyboard input comes after posted messages, so the text is read as the box reports it.
    std::string text;
    // Run() would not do here: its WM_APP would end the dialog before the keys were handled. This
    // script never calls EndDialog(), so the loop goes on until no input is left and DoModal()
    // returns -1.
    m_Dialog.m_Script = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) {
            HWND edit = GetDlgItem(dialog, kEdit);
            SetWindowTextA(edit, "abcdef");
            SetFocus(edit);
            // The caret starts between d and e. Two steps left with Shift held put it before c
            // while the anchor stays at 4, which selects "cd".
            SendMessageA(edit, EM_SETSEL, 4, 4);
            // In order, so that the queue knows Shift is down when the arrows come.
            keybd_event(VK_SHIFT, 0x2A, 0, 0);
            for (int i = 0; i < 2; ++i) {
                // The extended flag marks the arrow key proper, as opposed to the left arrow on
                // the numeric keypad.
                keybd_event(VK_LEFT, 0x4B, KEYEVENTF_EXTENDEDKEY, 0);
                keybd_event(VK_LEFT, 0x4B, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
            }
            // Shift has to be up before X is pressed, or the box would receive a capital X.
            keybd_event(VK_SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
            keybd_event('X', 0x2D, 0, 0);
            keybd_event('X', 0x2D, KEYEVENTF_KEYUP, 0);
        } else if (message == WM_COMMAND && LOWORD(wParam) == kEdit && HIWORD(wParam) == EN_CHANGE) {
            // Every change overwrites the text, so what remains at the end is the state after the
            // last key.
            text = ItemText(dialog, kEdit);
        }
    };
    EXPECT_EQ(m_Dialog.DoModal(), -1) << "ended when the queue ran dry";
    EXPECT_EQ(text, "abxef") << "the selected \"cd\" was typed over";
}

TEST_F(ControlMessagesTest, ComboBoxItemsSelectionAndField)
{
    Run([this](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kCombo);
        // CBS_SORT makes the order mono, Stereo, Surround, whatever the order of adding; the
        // indexes below refer to it.
        for (const char* item : {"Stereo", "mono", "Surround"})
            SendMessageA(combo, CB_ADDSTRING, 0, Text(item));
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
        char text[32] = {};
        SendMessageA(combo, CB_GETLBTEXT, 0, Text(text));
        EXPECT_STREQ(text, "mono") << "sorted ignoring case";
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
        EXPECT_EQ(ItemText(dialog, kCombo), "Surround") << "the field shows the item";
        // An index past the end does more than fail: it also removes the selection and empties the
        // field.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(ItemText(dialog, kCombo), "");
        // Typing edits the field of a drop-down combo box.
        SendMessageA(combo, WM_CHAR, 'Q', 0);
        SendMessageA(combo, WM_CHAR, 'u', 0);
        EXPECT_EQ(ItemText(dialog, kCombo), "Qu");
        // Each typed character is reported on its own, so "Qu" gives two notifications.
        EXPECT_EQ(Count(kCombo, CBN_EDITCHANGE), 2);
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), Text("STEREO")), 1);
        EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), Text("su")), 2);
        EXPECT_EQ(ItemText(dialog, kCombo), "Surround");
        // Deleting mono leaves two items and moves the selected Surround from 2 to 1.
        EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 2);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "the selection stays on its item";
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(ItemText(dialog, kCombo), "");

        // A drop-down list shows items only; keys and letters pick them.
        HWND dropList = GetDlgItem(dialog, kDropList);
        // This box has no CBS_SORT, so the items keep the order added: Low 0, Medium 1, High 2.
        for (const char* item : {"Low", "Medium", "High"})
            SendMessageA(dropList, CB_ADDSTRING, 0, Text(item));
        // With no field to edit, setting the text means choosing the item of that name, ignoring
        // case. A text that matches no item is refused with CB_ERR.
        EXPECT_EQ(SendMessageA(dropList, WM_SETTEXT, 0, Text("nothing like it")), CB_ERR);
        EXPECT_TRUE(SendMessageA(dropList, WM_SETTEXT, 0, Text("medium")));
        EXPECT_EQ(SendMessageA(dropList, CB_GETCURSEL, 0, 0), 1);
        SendMessageA(dropList, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(ItemText(dialog, kDropList), "High");
        SendMessageA(dropList, WM_CHAR, 'l', 0);
        EXPECT_EQ(ItemText(dialog, kDropList), "Low");
        // The Down key and the letter make the two changes; the choice made with WM_SETTEXT is not
        // notified.
        EXPECT_EQ(Count(kDropList, CBN_SELCHANGE), 2);
        EXPECT_FALSE(SendMessageA(dropList, CB_GETDROPPEDSTATE, 0, 0));
        SendMessageA(dropList, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_TRUE(SendMessageA(dropList, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(Count(kDropList, CBN_DROPDOWN), 1);
        SendMessageA(dropList, WM_KEYDOWN, VK_UP, 0); // picking an item of the shown list closes it
        // Low was already the first item, so Up has nowhere to move. The list is still expected to
        // close, with one CBN_SELENDOK and one CBN_CLOSEUP.
        EXPECT_FALSE(SendMessageA(dropList, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(Count(kDropList, CBN_SELENDOK), 1);
        EXPECT_EQ(Count(kDropList, CBN_CLOSEUP), 1);
    });
}

TEST_F(ControlMessagesTest, ButtonsOfEachKindClickAsWindowsButtonsDo)
{
    std::vector<int> threeState;
    Run([&](HWND dialog) {
        HWND three = GetDlgItem(dialog, kThreeState);
        // The box has three states, so a fourth click is needed to see the cycle start again. The
        // states are collected here and compared once the dialog has ended.
        for (int i = 0; i < 4; ++i) {
            SendMessageA(three, BM_CLICK, 0, 0);
            threeState.push_back(int(SendMessageA(three, BM_GETCHECK, 0, 0)));
        }
        // A plain check box tells of the click and leaves its check to the program.
        SendDlgItemMessageA(dialog, kManual, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kManual), UINT(BST_UNCHECKED));
        // Two states only: BST_INDETERMINATE is taken as checked.
        CheckDlgButton(dialog, kCheck, BST_INDETERMINATE);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), UINT(BST_CHECKED));
        // A push button has no check.
        CheckDlgButton(dialog, kPush, BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kPush), UINT(BST_UNCHECKED));
        // Radio groups end at the next WS_GROUP control.
        SendDlgItemMessageA(dialog, kRadioC, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dialog, kRadioA, BM_CLICK, 0, 0);
        // C was clicked before A, so its check would be gone if the click on A cleared buttons
        // beyond its own group. The click on B then does clear A, which shares its group.
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), UINT(BST_CHECKED)) << "C is in a group of its own";
        SendDlgItemMessageA(dialog, kRadioB, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), UINT(BST_UNCHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), UINT(BST_CHECKED));
        // A disabled button does nothing.
        EnableWindow(GetDlgItem(dialog, kPush), FALSE);
        // This is the only click the push button gets, so the count of zero after the dialog
        // proves that a disabled button sends nothing.
        SendDlgItemMessageA(dialog, kPush, BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kPush)));
    });
    EXPECT_EQ(threeState, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_EQ(Count(kManual, BN_CLICKED), 1);
    // Every click is notified, including the one that clears the check.
    EXPECT_EQ(Count(kThreeState, BN_CLICKED), 4);
    EXPECT_EQ(Count(kPush, BN_CLICKED), 0);
}

TEST_F(ControlMessagesTest, TheDefaultButtonIdMovesTheDefaultFrame)
{
    Run([](HWND dialog) {
        // SetUp() creates the push button with BS_PUSHBUTTON, so at first the dialog has no
        // default and answers plain 0. After DM_SETDEFID the answer carries the id in its low word
        // and DC_HASDEFID in its high word.
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), 0) << "no BS_DEFPUSHBUTTON control";
        SendMessageA(dialog, DM_SETDEFID, kPush, 0);
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(kPush, DC_HASDEFID));
        // The button kind is a value in the low bits of the style, not a single flag, so it is
        // masked out before comparing.
        EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, kPush), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
        // Return is posted, not sent, because turning it into a press of the default button is the
        // work of the dialog's message loop, which a sent message would bypass.
        PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(Count(kPush, BN_CLICKED), 1) << "Return presses the default button";
}

TEST_F(ControlMessagesTest, ScrollBarRangePositionAndNotifications)
{
    Run([this](HWND dialog) {
        HWND bar = GetDlgItem(dialog, kScroll);
        // Both start at 5 so that the zeros expected below must have been written by the call.
        int minimum = 5, maximum = 5;
        EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &minimum, &maximum));
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, 0) << "a scroll bar control's range is empty until set";
        // The position was 0, below the new range of 10 to 20, so it is raised to 10.
        EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 10, 20, FALSE));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "the position moved into the range";
        // SetScrollPos() answers the position before the call, 10; the 50 asked for is cut to the
        // maximum, 20.
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 50, TRUE), 10);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
        EXPECT_EQ(SetScrollPos(dialog, SB_VERT, 3, TRUE), 0) << "windows have no scroll bars of their own";
        SendMessageA(bar, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20) << "the parent moves the thumb, not the scroll bar";
    });
    // One key press is expected to send two messages, the line step and then the end of scrolling.
    // The low word of wParam holds the code.
    std::vector<int> codes;
    for (const auto& call : m_Dialog.m_Calls) {
        if (call.message == WM_VSCROLL) {
            codes.push_back(LOWORD(call.wParam));
            EXPECT_NE(call.lParam, 0) << "the scroll bar as lParam";
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ControlMessagesTest, NumbersInControls)
{
    Run([](HWND dialog) {
        // The rows cover the edges of the conversion. Leading blanks are skipped, and digits count
        // up to the first other character, so "12abc" gives 12, but a text without leading digits
        // fails. A minus sign is accepted only when signed. The largest values are 4294967295
        // (2^32 - 1) unsigned and 2147483647 signed, so one more fails with 0 instead of wrapping.
        struct {
            const char* text;
            BOOL isSigned;
            UINT value;
            BOOL translated;
        } const cases[] = {
            {"  42", FALSE, 42, TRUE},     {"-17", TRUE, UINT(-17), TRUE}, {"-17", FALSE, 0, FALSE},
            {"12abc", FALSE, 12, TRUE},    {"abc", FALSE, 0, FALSE},      {"4294967295", FALSE, 4294967295u, TRUE},
            {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE}, {"", TRUE, 0, FALSE},
        };
        for (const auto& test : cases) {
            SetDlgItemTextA(dialog, kSmallEdit, test.text);
            // 7 is neither TRUE nor FALSE, so the check below fails if the call leaves the flag
            // unwritten.
            BOOL translated = 7;
            EXPECT_EQ(GetDlgItemInt(dialog, kSmallEdit, &translated, test.isSigned), test.value) << test.text;
            EXPECT_EQ(translated, test.translated) << test.text;
        }
        // Both calls pass the same 32 bits. Read as signed they are -5, and as unsigned 2^32 - 5 =
        // 4294967291.
        SetDlgItemInt(dialog, kSmallEdit, UINT(-5), TRUE);
        EXPECT_EQ(ItemText(dialog, kSmallEdit), "-5");
        SetDlgItemInt(dialog, kSmallEdit, UINT(-5), FALSE);
        EXPECT_EQ(ItemText(dialog, kSmallEdit), "4294967291");
    });
}

} // namespace
