#pragma once

#include <epoxy/gl.h>

namespace OrvanePlay {

// The GL state that the overlay's drawing needs other than the Direct3D device leaves it and
// that ImGui's OpenGL 3 renderer neither sets nor gives back: the colour write mask (the
// demo's COLORWRITEENABLE), sRGB writes, and the pixel unpack state and buffer (the font
// atlas upload, only when upload is asked for). Save takes the current values and sets the
// overlay's; Restore puts the saved values back. The renderer itself gives back program, vertex array, array buffer, texture
// unit 0 and its sampler, the active unit, blend, cull, depth, stencil and scissor tests and
// box, viewport, polygon mode and primitive restart; it draws into the bound framebuffer.
class COverlayGLState {
public:
    void Save(bool upload);
    void Restore() const;

private:
    GLboolean m_ColorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean m_Srgb = GL_FALSE;
    bool m_Upload = false;
    GLint m_UnpackBuffer = 0;
    GLint m_UnpackRowLength = 0;
    GLint m_UnpackImageHeight = 0;
    GLint m_UnpackSkipPixels = 0;
    GLint m_UnpackSkipRows = 0;
    GLint m_UnpackSkipImages = 0;
    GLint m_UnpackAlignment = 4;
    GLboolean m_UnpackSwapBytes = GL_FALSE;
    GLboolean m_UnpackLsbFirst = GL_FALSE;
};

} // namespace OrvanePlay
