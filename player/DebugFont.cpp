/*
 * Draws printf-style text with a single D3DX font. The constructor sets the display mode and the
 * font; each DrawText call formats into a stack buffer, scales the position by that stored mode
 * and passes on the packed colour. A null font marks failure, and both DrawText and the destructor
 * test for it.
 */
#include "player/DebugFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace OrvaneEngine {

namespace {

constexpr int TEXT_BUFFER_SIZE = 1024;

DWORD ToByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<DWORD>(value * 255.0f + 0.5f);
}

} // namespace

CDebugFont::CDebugFont(IDirect3DDevice8* device, const char* faceName)
{
    if (!device)
        return;
    device->GetDisplayMode(&m_DisplayMode);

    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof(logFont));
    logFont.lfWeight = FW_NORMAL;
    logFont.lfOutPrecision = OUT_DEVICE_PRECIS;
    logFont.lfQuality = DRAFT_QUALITY;
    // strncpy writes no terminator after 31 copied characters; the last byte, zeroed by the
    // memset, ends the name.
    if (faceName)
        std::strncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
    if (FAILED(D3DXCreateFontIndirect(device, &logFont, &m_Font)))
        m_Font = nullptr;
}

CDebugFont::~CDebugFont()
{
    if (m_Font)
        m_Font->Release();
}

D3DCOLOR CDebugFont::ToColor(const float colour[4])
{
    // The array holds alpha last, D3DCOLOR in the top byte: (1, 0.5, 0, 1) packs to 0xFFFF8000.
    return (ToByte(colour[3]) << 24) | (ToByte(colour[0]) << 16) | (ToByte(colour[1]) << 8) |
           ToByte(colour[2]);
}

void CDebugFont::DrawText(float x, float y, const float colour[4], const char* format, ...)
{
    if (!format || !colour || !m_Font)
        return;

    char text[TEXT_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);

    const float width = static_cast<float>(m_DisplayMode.Width);
    const float height = static_cast<float>(m_DisplayMode.Height);
    RECT rect;
    rect.left = static_cast<LONG>(width * x);
    rect.top = static_cast<LONG>(height * y);
    rect.right = static_cast<LONG>(m_DisplayMode.Width);
    rect.bottom = static_cast<LONG>(m_DisplayMode.Height);

    m_Font->Begin();
    m_Font->DrawTextA(text, -1, &rect, DT_WORDBREAK, ToColor(colour));
    m_Font->End();
}

} // namespace OrvaneEngine
