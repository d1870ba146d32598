// Helpers of the dialog tests: a CDialog whose procedure a test scripts and which records the
// messages that matter, and a template with a control of every kind.
#pragma once

#include "engine/orvcore.h"

#include <functional>
#include <string>
#include <vector>

namespace OrvaneTest {

// Control ids of the dialog with every control kind.
enum : unsigned short {
    kEditId = 101,
    kListId = 102,
    kComboId = 103,
    kCheckId = 104,
    kFirstRadioId = 105,
    kSecondRadioId = 106,
    kScrollId = 107,
    kLabelId = 108,
    kGroupId = 109,
    kApplyId = 110,
    kDropListId = 111,
};

struct DialogCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records WM_INITDIALOG, WM_COMMAND, WM_CLOSE, WM_HSCROLL and WM_VSCROLL; hands every message
// to the script first; ends the dialog with the id of an IDOK or IDCANCEL command, as an
// ordinary dialog does; leaves the rest (WM_CLOSE ends with 0) to CDialog.
class CScriptedDialog : public OrvaneEngine::CDialog {
public:
    using Script = std::function<void(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)>;

    int DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_CLOSE || message == WM_HSCROLL ||
            message == WM_VSCROLL)
            m_Calls.push_back(DialogCall{message, wParam, lParam});
        if (m_Script)
            m_Script(dialog, message, wParam, lParam);
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            EndDialog(dialog, LOWORD(wParam));
        return CDialog::DialogProc(dialog, message, wParam, lParam);
    }

    // The WM_COMMANDs as (id, notification) pairs.
    std::vector<std::pair<int, int>> Commands() const
    {
        std::vector<std::pair<int, int>> commands;
        for (const DialogCall& call : m_Calls) {
            if (call.message == WM_COMMAND)
                commands.emplace_back(LOWORD(call.wParam), HIWORD(call.wParam));
        }
        return commands;
    }

    bool Received(int id, int code) const
    {
        for (const auto& command : Commands()) {
            if (command.first == id && command.second == code)
                return true;
        }
        return false;
    }

    Script m_Script;
    std::vector<DialogCall> m_Calls;
};

// The text of a dialog's control.
inline std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A dialog of 220 x 150 dialog units in "MS Shell Dlg" 8 pt with a control of every kind: a
// label, an edit box, a list box, a drop-down combo box, a drop-down list, a check box, two
// radio buttons in a group box, a horizontal scroll bar, and OK (default), Cancel and Apply.
inline void BuildEveryControl(OrvaneEngine::CDialog& dialog, const char* title = "Every control")
{
    using OrvaneEngine::CRect;
    CRect area(10, 10, 230, 160);
    dialog.Create(title, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, &area, "MS Shell Dlg", 8);
    CRect label(7, 7, 60, 17);
    dialog.AddStatic("&Name:", kChild | SS_LEFT, 0, &label, kLabelId);
    CRect edit(62, 5, 213, 19);
    dialog.AddEditBox("Orvane", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, &edit, kEditId);
    CRect list(7, 24, 90, 84);
    dialog.AddListBox("", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, &list, kListId);
    CRect combo(100, 24, 213, 90);
    dialog.AddComboBox("", kChild | WS_TABSTOP | CBS_DROPDOWN, 0, &combo, kComboId);
    CRect dropList(100, 42, 213, 110);
    dialog.AddComboBox("", kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, &dropList, kDropListId);
    CRect check(100, 60, 213, 70);
    dialog.AddButton("&Full screen", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, &check, kCheckId);
    CRect group(7, 88, 120, 124);
    dialog.AddButton("Quality", kChild | BS_GROUPBOX, 0, &group, kGroupId);
    CRect first(14, 98, 110, 108);
    dialog.AddButton("&Low", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, &first, kFirstRadioId);
    CRect second(14, 110, 110, 120);
    dialog.AddButton("&High", kChild | BS_AUTORADIOBUTTON, 0, &second, kSecondRadioId);
    CRect scroll(130, 76, 213, 86);
    dialog.AddScrollBar("", kChild | WS_GROUP | SBS_HORZ, 0, &scroll, kScrollId);
    CRect ok(53, 130, 103, 144);
    dialog.AddButton("OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, &ok, IDOK);
    CRect cancel(108, 130, 158, 144);
    dialog.AddButton("Cancel", kChild | WS_TABSTOP, 0, &cancel, IDCANCEL);
    CRect apply(163, 130, 213, 144);
    dialog.AddButton("&Apply", kChild | WS_TABSTOP, 0, &apply, kApplyId);
}

// Fills the lists of the dialog with every control kind (at WM_INITDIALOG).
inline void FillEveryControl(HWND dialog)
{
    for (const char* mode : {"640 x 480", "800 x 600", "1024 x 768", "1280 x 720", "1920 x 1080"})
        SendDlgItemMessageA(dialog, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    SendDlgItemMessageA(dialog, kListId, LB_SETCURSEL, 1, 0);
    for (const char* device : {"Primary", "Secondary"}) {
        SendDlgItemMessageA(dialog, kComboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device));
        SendDlgItemMessageA(dialog, kDropListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device));
    }
    SendDlgItemMessageA(dialog, kComboId, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, kDropListId, CB_SETCURSEL, 1, 0);
    CheckDlgButton(dialog, kCheckId, BST_CHECKED);
    CheckRadioButton(dialog, kFirstRadioId, kSecondRadioId, kSecondRadioId);
    SetScrollRange(GetDlgItem(dialog, kScrollId), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(dialog, kScrollId), SB_CTL, 3, FALSE);
}

} // namespace OrvaneTest
