#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include "platform/d3d8/d3d8.h"

namespace OrvaneCapture {

// Reads what the device presented last (its front buffer) into an RGBA picture, through one
// A8R8G8B8 image surface of the display mode's size made up front.
class CFrameGrabber {
public:
    CFrameGrabber() = default;
    ~CFrameGrabber();
    CFrameGrabber(const CFrameGrabber&) = delete;
    CFrameGrabber& operator=(const CFrameGrabber&) = delete;

    // False when the device gives no surface to read into.
    bool Create(IDirect3DDevice8* device);
    // The front buffer, rows top first, every alpha 255. False when it cannot be read.
    bool Grab(SRgbaImage& image);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    IDirect3DDevice8* m_Device = nullptr;
    IDirect3DSurface8* m_Surface = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace OrvaneCapture
