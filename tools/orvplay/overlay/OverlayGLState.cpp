/*
 * Brackets the overlay's drawing: Save reads the current GL values into members and then sets
 * plain ones, and Restore writes the members back. Each Save needs its Restore before the next
 * Save, or the overlay's own values would replace the saved ones. Both calls need the same GL
 * context current.
 */
#include "tools/orvplay/overlay/OverlayGLState.h"

namespace OrvanePlay {

void COverlayGLState::Save(bool upload)
{
    glGetBooleanv(GL_COLOR_WRITEMASK, m_ColorMask);
    m_Srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // Kept so that Restore takes the same path: without an upload the unpack members hold nothing
    // fresh.
    m_Upload = upload;
    if (!upload)
        return;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_UnpackBuffer);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &m_UnpackRowLength);
    glGetIntegerv(GL_UNPACK_IMAGE_HEIGHT, &m_UnpackImageHeight);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &m_UnpackSkipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &m_UnpackSkipRows);
    glGetIntegerv(GL_UNPACK_SKIP_IMAGES, &m_UnpackSkipImages);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_UnpackAlignment);
    glGetBooleanv(GL_UNPACK_SWAP_BYTES, &m_UnpackSwapBytes);
    glGetBooleanv(GL_UNPACK_LSB_FIRST, &m_UnpackLsbFirst);

    // With a buffer bound here, GL would read the upload's pixel pointer as an offset into that
    // buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

void COverlayGLState::Restore() const
{
    glColorMask(m_ColorMask[0], m_ColorMask[1], m_ColorMask[2], m_ColorMask[3]);
    // Save left sRGB writes off, so only the on case needs a call.
    if (m_Srgb)
        glEnable(GL_FRAMEBUFFER_SRGB);
    if (!m_Upload)
        return;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(m_UnpackBuffer));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_UnpackRowLength);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, m_UnpackImageHeight);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, m_UnpackSkipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, m_UnpackSkipRows);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES, m_UnpackSkipImages);
    glPixelStorei(GL_UNPACK_ALIGNMENT, m_UnpackAlignment);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, m_UnpackSwapBytes);
    glPixelStorei(GL_UNPACK_LSB_FIRST, m_UnpackLsbFirst);
}

} // namespace OrvanePlay
