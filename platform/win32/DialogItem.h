// Internal to the Win32 layer: one control of a dialog template (DLGITEMTEMPLATE and what
// follows it), its strings already in the ANSI code page.
#pragma once

#include "platform/win32/win32.h"

#include <string>
#include <vector>

namespace OrvaneWin32 {

class CDialogItem {
public:
    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    short m_X = 0; // dialog units, in the dialog's client area
    short m_Y = 0;
    short m_Width = 0;
    short m_Height = 0;
    WORD m_Id = 0;
    WORD m_ClassAtom = 0;    // a predefined class (0x80 button ... 0x85 combo box), else 0
    std::string m_ClassName; // the class by name when there is no atom
    WORD m_TextOrdinal = 0;  // a resource number in place of the text (0xFFFF form), else 0
    std::string m_Text;
    std::vector<BYTE> m_CreationData; // without its size word
};

} // namespace OrvaneWin32
