#pragma once

#include "engine/orvcore.h"

namespace OrvaneEngine {

// The overlay font of the player: a D3DX font (null when it could not be made) and the display
// mode read from the device when the font was made. Text positions are fractions of that mode.
class CDebugFont {
public:
    // Reads the device's display mode and makes the font of that face name (at most 31
    // characters are used). The outcome is not checked: without a font nothing is drawn.
    CDebugFont(IDirect3DDevice8* device, const char* faceName);
    ~CDebugFont();
    CDebugFont(const CDebugFont&) = delete;
    CDebugFont& operator=(const CDebugFont&) = delete;

    // printf-style text (cut at 1023 characters) at (x * width, y * height), word-wrapped to the
    // right edge of the display, in the colour (red, green, blue, alpha in 0..1). Nothing when
    // the format or the colour is missing or there is no font.
    void DrawText(float x, float y, const float colour[4], const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    ID3DXFont* GetFont() const { return m_Font; }
    const D3DDISPLAYMODE& GetDisplayMode() const { return m_DisplayMode; }

    // The colour as a D3DCOLOR: each channel 255 at or above 1, 0 at or below 0, otherwise
    // value * 255 + 0.5 truncated.
    static D3DCOLOR ToColor(const float colour[4]);

private:
    ID3DXFont* m_Font = nullptr;
    D3DDISPLAYMODE m_DisplayMode{};
};

} // namespace OrvaneEngine
