#pragma once

#include "engine/render/Rect.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

// A dialog template built in memory (DLGTEMPLATE and DLGITEMTEMPLATEs, strings in UTF-16 from
// the ANSI code page) and run as a modal dialog, so that a program or a plug-in can show a
// small dialog without resource files. Rectangles are in dialog units. Derived dialogs react
// to their controls in DialogProc.
class CDialog {
public:
    CDialog();
    // Calls Create.
    CDialog(const char* title, unsigned int style, const CRect* rect, const char* font, unsigned int pointSize);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Starts a new template: the header (the style with DS_SETFONT when a font is given), no
    // menu, the standard dialog class, the title and, with a font, its point size and name;
    // no controls yet.
    void Create(const char* title, unsigned int style, const CRect* rect, const char* font, unsigned int pointSize);

    // One control of a standard class (button 0x80, edit 0x81, static 0x82, list box 0x83,
    // scroll bar 0x84, combo box 0x85). Controls are shown only with WS_VISIBLE in the style.
    void AddButton(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    void AddEditBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    void AddStatic(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    void AddListBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    void AddScrollBar(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    void AddComboBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    // A control of a window class by name (aligned to 4 bytes like every control).
    void AddComponent(const char* className, const char* text, unsigned int style, unsigned int exStyle,
                      const CRect* rect, unsigned short id);

    // Runs the dialog (no owner) until EndDialog and answers its result; -1 without a
    // template, when the dialog cannot be shown, or headless when nothing could end it.
    int DoModal();

    // The dialog procedure of every CDialog: WM_INITDIALOG stores the object (lParam) in the
    // dialog's DWLP_USER slot; every message then goes to its DialogProc. It always answers
    // FALSE, so the dialog manager's default processing always runs.
    static INT_PTR m_DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // WM_CLOSE (the close box) ends the dialog with 0. Answers 1.
    virtual int DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The template as built so far, and its length in bytes (null and 0 before Create).
    const unsigned char* GetTemplate() const { return m_Size > 0 ? m_Template : nullptr; }
    int GetTemplateSize() const { return m_Size; }

protected:
    void AddStandardComponent(unsigned int classAtom, const char* text, unsigned int style, unsigned int exStyle,
                              const CRect* rect, unsigned short id);
    // Pads the template with zero bytes up to a multiple of n bytes.
    void AlignData(int n);
    // The UTF-16 form of an ANSI string with its terminating zero (a null string is empty).
    void AppendString(const char* text);
    void AppendData(const void* data, int size);
    // Grows the buffer to capacity + 2 * n bytes when n more bytes do not fit.
    void EnsureSpace(int n);

private:
    void AppendWord(unsigned int value);
    void AppendDword(unsigned int value);
    void AppendItemHeader(unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id);
    bool HasHeader() const;
    void CountItem();

    unsigned char* m_Template = nullptr;
    int m_Capacity = 0;
    int m_Size = 0;
};

} // namespace OrvaneEngine
