/*
 * Copies values into and out of a window's extra bytes and refuses a range that does not lie
 * wholly inside them.
 */
#include "platform/win32/Window.h"

#include <cstring>

namespace OrvaneWin32 {

bool CWindow::ReadExtra(int offset, void* value, std::size_t size) const
{
    if (offset < 0 || static_cast<std::size_t>(offset) + size > m_ExtraBytes.size())
        return false;
    // Copied bytewise, since the offset need not be aligned for the value's type.
    std::memcpy(value, m_ExtraBytes.data() + offset, size);
    return true;
}

bool CWindow::WriteExtra(int offset, const void* value, std::size_t size)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + size > m_ExtraBytes.size())
        return false;
    std::memcpy(m_ExtraBytes.data() + offset, value, size);
    return true;
}

} // namespace OrvaneWin32
