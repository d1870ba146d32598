/*
 * Copies the front buffer into system memory and reorders its bytes to RGBA. Create must succeed
 * before Grab can; the surface it makes is reused for each grab and released by the destructor,
 * while the device is held without adding a reference.
 */
#include "tools/orvcapture/FrameGrabber.h"

namespace OrvaneCapture {

CFrameGrabber::~CFrameGrabber()
{
    if (m_Surface)
        m_Surface->Release();
}

bool CFrameGrabber::Create(IDirect3DDevice8* device)
{
    if (!device)
        return false;
    // Zeroed so that a call that fills nothing in is caught by the size test.
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(&mode);
    if (mode.Width == 0 || mode.Height == 0 ||
        FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &m_Surface)))
        return false;
    m_Device = device;
    m_Width = int(mode.Width);
    m_Height = int(mode.Height);
    return true;
}

bool CFrameGrabber::Grab(SRgbaImage& image)
{
    D3DLOCKED_RECT locked{};
    if (!m_Surface || FAILED(m_Device->GetFrontBuffer(m_Surface)) ||
        FAILED(m_Surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    // A caller that passes the same image again keeps its buffer.
    if (image.width != m_Width || image.height != m_Height)
        image.Resize(m_Width, m_Height);
    for (int y = 0; y < m_Height; ++y) {
        // Rows are stepped by Pitch, which may be larger than width * 4.
        const BYTE* source = static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch;
        std::uint8_t* target = image.Row(y);
        for (int x = 0; x < m_Width; ++x) {
            // A8R8G8B8 lies in memory as blue, green, red, alpha.
            target[x * 4 + 0] = source[x * 4 + 2];
            target[x * 4 + 1] = source[x * 4 + 1];
            target[x * 4 + 2] = source[x * 4 + 0];
            target[x * 4 + 3] = 255;
        }
    }
    m_Surface->UnlockRect();
    return true;
}

} // namespace OrvaneCapture
