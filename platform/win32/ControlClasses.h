// Internal to the Win32 layer: the window classes of the standard controls ("Button",
// "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"), registered at the first dialog.
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneWin32 {

// Registers the classes that are not registered yet (a program's own class of the same name
// stays and is used).
void RegisterControlClasses();

// The class name of a predefined class atom of a dialog template (0x80 ... 0x85); null for
// another atom.
LPCSTR ControlClassName(WORD atom);

} // namespace OrvaneWin32
