// Internal to the Win32 layer: a dialog template (DLGTEMPLATE, the standard form) read into
// its parts.
#pragma once

#include "platform/win32/DialogItem.h"
#include "platform/win32/win32.h"

#include <cstddef>
#include <string>
#include <vector>

namespace OrvaneWin32 {

class CDialogTemplate {
public:
    // Reads the template from size bytes at data; every read stays inside them. False for a
    // template that ends early, for the extended form (DLGTEMPLATEEX), which this layer does
    // not read, and for a string that is not terminated.
    bool Parse(const BYTE* data, std::size_t size);

    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    short m_X = 0; // dialog units
    short m_Y = 0;
    short m_Width = 0;
    short m_Height = 0;
    WORD m_MenuOrdinal = 0; // 0xFFFF form; 0 with an empty name: no menu
    std::string m_MenuName;
    WORD m_ClassOrdinal = 0; // 0xFFFF form; 0 with an empty name: the standard dialog class
    std::string m_ClassName;
    std::string m_Title;
    bool m_HasFont = false; // DS_SETFONT
    WORD m_PointSize = 0;
    std::string m_FontName;
    std::vector<CDialogItem> m_Items;
    std::size_t m_Length = 0; // bytes the template takes, its last control's end
};

} // namespace OrvaneWin32
