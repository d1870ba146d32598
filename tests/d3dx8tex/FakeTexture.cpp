/*
 * Keeps surface pixels in a byte vector and serves them through the Direct3D lock calls, recording
 * each successful lock for the tests to check. A texture checks the level number and passes the
 * call on to the surface of that level. Argb and SetArgb reach the same bytes directly, so they
 * work without a lock and leave the lock records alone.
 */
#include "tests/d3dx8tex/FakeTexture.h"

#include <algorithm>

namespace OrvaneTest {

using OrvaneD3dx::FromArgb;
using OrvaneD3dx::PixelSize;
using OrvaneD3dx::ReadPixel;
using OrvaneD3dx::ToArgb;
using OrvaneD3dx::WritePixel;

// A format whose PixelSize is 0 still gets one byte per pixel. Four A8R8G8B8 pixels make a pitch
// of 4 * 4 + 8 = 24.
CFakeSurface::CFakeSurface(UINT width, UINT height, D3DFORMAT format, BYTE fill)
    : m_Width(width), m_Height(height), m_Format(format),
      m_Pitch(width * std::max(PixelSize(format), 1u) + 8), // padded rows catch pitch mistakes
      m_Bits(static_cast<std::size_t>(m_Pitch) * height, fill)
{
}

HRESULT CFakeSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    *desc = {};
    desc->Format = m_Format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Pool = D3DPOOL_MANAGED;
    desc->Size = static_cast<UINT>(m_Bits.size());
    desc->Width = m_Width;
    desc->Height = m_Height;
    return D3D_OK;
}

HRESULT CFakeSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // A refused lock returns before the records change, so they describe successful locks only.
    if (m_Locked)
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, static_cast<LONG>(m_Width), static_cast<LONG>(m_Height)};
    m_LastRect = rect ? *rect : whole;
    m_LastFlags = flags;
    m_Locked = true;
    ++m_LockCount;
    locked->Pitch = static_cast<INT>(m_Pitch);
    // The pitch stays that of the whole surface even for a partial lock. With a pitch of 24 and
    // 4-byte pixels, a rectangle at left 2, top 1 starts at byte 24 + 8 = 32.
    locked->pBits = m_Bits.data() + static_cast<std::size_t>(m_LastRect.top) * m_Pitch +
                    static_cast<std::size_t>(m_LastRect.left) * PixelSize(m_Format);
    return D3D_OK;
}

HRESULT CFakeSurface::UnlockRect()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    return D3D_OK;
}

D3DCOLOR CFakeSurface::Argb(UINT x, UINT y) const
{
    return ToArgb(ReadPixel(m_Format, &m_Bits[y * m_Pitch + x * PixelSize(m_Format)]));
}

void CFakeSurface::SetArgb(UINT x, UINT y, D3DCOLOR argb)
{
    WritePixel(m_Format, FromArgb(argb), &m_Bits[y * m_Pitch + x * PixelSize(m_Format)]);
}

CFakeTexture::CFakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format)
{
    // A 5 x 3 texture of three levels gets 5 x 3, 2 x 1 and 1 x 1.
    for (UINT level = 0; level < levels; ++level) {
        m_Levels.push_back(std::make_unique<CFakeSurface>(width, height, format));
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
}

HRESULT CFakeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->GetDesc(desc);
}

HRESULT CFakeTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    // The caller must give this reference back with Release, but the unique_ptr in m_Levels alone
    // decides how long the surface lives.
    m_Levels[level]->AddRef();
    *surface = m_Levels[level].get();
    return D3D_OK;
}

HRESULT CFakeTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->LockRect(locked, rect, flags);
}

HRESULT CFakeTexture::UnlockRect(UINT level)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->UnlockRect();
}

} // namespace OrvaneTest
