// Internal to the Win32 layer: one modal dialog box while it runs: its window and controls
// made from the template, its font and base units, its message loop and, with a display,
// the drawing of its controls.
#pragma once

#include "platform/win32/DialogFont.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/win32.h"

#include <memory>

union SDL_Event;

namespace OrvaneWin32 {

class CDialogGui;

class CDialogBox {
public:
    // DialogBoxIndirectParamA.
    static INT_PTR Run(HINSTANCE instance, const BYTE* dialogTemplate, HWND owner, DLGPROC procedure, LPARAM initParam);
    // The running dialog of that window; null for any other window.
    static CDialogBox* Of(HWND dialog);

    ~CDialogBox();

    HWND Handle() const { return m_Handle; }
    const CDialogFont& Font() const { return m_Font; }
    void End(INT_PTR result);
    bool HasEnded() const { return m_Ended; }

    // DM_GETDEFID and DM_SETDEFID: the default push button's id (0 for none).
    int DefaultId() const;
    void SetDefaultId(int id);

    // The dialog class's name: the class of dialogs whose template names none.
    static LPCSTR ClassName();

private:
    CDialogBox() = default;
    CDialogBox(const CDialogBox&) = delete;
    CDialogBox& operator=(const CDialogBox&) = delete;

    bool Create(HINSTANCE instance, const CDialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure);
    bool CreateControls(HINSTANCE instance, const CDialogTemplate& dialogTemplate);
    void Initialize(LPARAM initParam);
    INT_PTR Loop();
    void Finish();
    static bool TakeSdlEvent(const SDL_Event& event, void* context);

    HWND m_Handle = nullptr;
    HWND m_Owner = nullptr;
    bool m_OwnerDisabled = false;
    CDialogFont m_Font;
    bool m_Ended = false;
    INT_PTR m_Result = 0;
    int m_DefaultId = 0; // set by DM_SETDEFID; 0: the BS_DEFPUSHBUTTON control's
    std::unique_ptr<CDialogGui> m_Gui;
};

} // namespace OrvaneWin32
