// Internal to the Win32 layer: the font of a dialog and the base units it gives (the
// average character width and the character height in pixels that dialog units scale by).
#pragma once

#include "platform/win32/win32.h"

#include <string>

namespace OrvaneWin32 {

class CDialogFont {
public:
    // The template's face (through fontconfig, so a Windows face name gets the closest
    // installed one) at its point size at 96 dots per inch. Without a template font the
    // dialog has the system font's base units (8 x 16) and text in the default face at 10
    // points. Base units are measured as Windows does: the average width of the 52 letters,
    // rounded (width / 26 + 1) / 2, and the cell height (ascent + descent).
    void Choose(bool templateFont, const std::string& face, int pointSize);

    int BaseX() const { return m_BaseX; }
    int BaseY() const { return m_BaseY; }
    // Dialog units to pixels, as MapDialogRect converts them.
    int PixelsX(int units) const { return MulDiv(units, m_BaseX, 4); }
    int PixelsY(int units) const { return MulDiv(units, m_BaseY, 8); }

    // The face file for drawing; empty when none was found.
    const std::string& File() const { return m_File; }
    int FaceIndex() const { return m_FaceIndex; }
    // The em height in pixels, and the height from the highest ascender to the lowest
    // descender of the face's horizontal header at that size (what Dear ImGui sizes a face
    // by).
    int EmPixels() const { return m_EmPixels; }
    float HeaderPixels() const { return m_HeaderPixels; }
    // The height of a line of text in pixels (the cell height).
    int LineHeight() const { return m_LineHeight; }

private:
    bool Measure(int emPixels);

    int m_BaseX = 8;
    int m_BaseY = 16;
    std::string m_File;
    int m_FaceIndex = 0;
    int m_EmPixels = 13;
    float m_HeaderPixels = 15.0f;
    int m_LineHeight = 16;
};

} // namespace OrvaneWin32
