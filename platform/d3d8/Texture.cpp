/*
 * Builds a 2D texture as one GL texture plus one Surface per mip level, and moves pixels from the
 * levels' CPU copies into GL. Create checks the arguments and Allocate makes the storage. Lock and
 * unlock calls go on to the level's Surface. UploadLevel and SendContents both end in SendLevel,
 * which marks the level in m_Sent. SendContents must run before GL samples the texture, since a
 * level with a CPU copy starts with undefined GL contents.
 */
#include "platform/d3d8/Texture.h"

#include "platform/d3d8/Surface.h"

#include <new>

namespace OrvaneD3d8 {
namespace {

// Each side halves, rounding down, and stays at 1 once it gets there, until both are 1. 256 x 64
// gives 9 levels; 5 x 3 goes to 2 x 1 and 1 x 1, so 3.
UINT FullChainLength(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

} // namespace

HRESULT Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || info->isDepth || !device->FitsResource(width, height))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const UINT chain = FullChainLength(width, height);
    // Zero asks for the full chain, and a larger request is cut to it: 16 x 4 has 5 levels, so 0
    // and 9 both become 5.
    if (levels == 0 || levels > chain)
        levels = chain;

    Texture* made = new (std::nothrow) Texture(device, usage, pool, *info);
    if (!made)
        return E_OUTOFMEMORY;
    // On failure the texture may already own a GL name and level surfaces; the destructor is what
    // frees them.
    if (!made->Allocate(width, height, levels)) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = made;
    return D3D_OK;
}

Texture::Texture(Device* device, DWORD usage, D3DPOOL pool, const FormatInfo& format)
    : Resource(device), m_Usage(usage), m_Pool(pool), m_Format(&format)
{
}

bool Texture::Allocate(UINT width, UINT height, UINT levels)
{
    m_Device->MakeCurrent();
    GLStateCache& cache = m_Device->Cache();
    glGenTextures(1, &m_GLTexture);
    cache.BindTexture(0, m_GLTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far above a short chain, and mipmapped sampling would then
    // treat the texture as incomplete. One level gives a maximum of 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // Unused bits in a format without alpha can hold anything, so sampling must read alpha as 1.
    if (!m_Format->hasAlpha)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    cache.Count(4);

    // A level with a CPU copy gets GL storage of undefined contents here; its first upload
    // sends the whole level (zeroed, as the CPU copy starts, with what was written since), so
    // GL never samples what the CPU copy does not hold. Render targets start zeroed in GL.
    const bool cpuCopy = !IsRenderTarget();
    UINT w = width;
    UINT h = height;
    for (UINT level = 0; level < levels; ++level) {
        std::vector<BYTE> zeros(cpuCopy ? 0 : ImageSize(*m_Format, w, h), 0);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), m_Format->internalFormat, w, h, 0,
                     m_Format->pixelFormat, m_Format->pixelType, cpuCopy ? nullptr : zeros.data());
        cache.Count();
        m_Levels.push_back(new Surface(this, level, w, h, *m_Format, m_Usage, m_Pool, cpuCopy));
        // Grows in step with m_Levels, so one index serves both. Render targets were zeroed just
        // above and count as sent.
        m_Sent.push_back(!cpuCopy);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    m_AllSent = !cpuCopy;
    return glGetError() == GL_NO_ERROR;
}

void Texture::SendContents()
{
    if (m_AllSent)
        return;
    // UploadLevel may have sent some levels already; those are skipped, so newer GL contents are
    // not sent twice.
    for (UINT level = 0; level < m_Levels.size(); ++level) {
        if (!m_Sent[level])
            SendLevel(level, WholeLevel(level));
    }
    m_AllSent = true;
}

RECT Texture::WholeLevel(UINT level) const
{
    const Surface* surface = m_Levels[level];
    return RECT{0, 0, static_cast<LONG>(surface->Width()), static_cast<LONG>(surface->Height())};
}

Texture::~Texture()
{
    m_Device->MakeCurrent();
    for (Surface* level : m_Levels) {
        // Done before the delete, so the device gets a pointer that is still valid.
        m_Device->ForgetSurface(level);
        delete level;
    }
    // GL may hand the deleted name out again, and a cache that still thought it bound would skip a
    // needed bind.
    m_Device->Cache().ForgetTexture(m_GLTexture);
    glDeleteTextures(1, &m_GLTexture);
}

void Texture::UploadLevel(UINT level, const RECT& rect)
{
    // Until the first send, the GL storage outside rect is undefined. Unlocking 16 x 16 of an
    // unsent 64 x 64 level therefore sends the full 64 x 64.
    SendLevel(level, m_Sent[level] ? rect : WholeLevel(level));
}

void Texture::SendLevel(UINT level, const RECT& rect)
{
    Surface* surface = m_Levels[level];
    m_Sent[level] = true;
    m_Device->MakeCurrent();
    GLStateCache& cache = m_Device->Cache();
    cache.BindTexture(0, m_GLTexture);
    // The row length is counted in pixels, and lets GL step over the part of each row outside
    // rect.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface->Width()));
    // With 64 pixels of 4 bytes per row, the pitch is 256; left 8 and top 2 start at 2 * 256 + 8 *
    // 4 = 544.
    const BYTE* first =
        surface->Bits() + rect.top * surface->Pitch() + rect.left * m_Format->bytesPerPixel;
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, m_Format->pixelFormat,
                    m_Format->pixelType, first);
    // Allocate uploads packed rows of other widths and relies on a row length of 0.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    cache.Count(3);
}

HRESULT Texture::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource8 ||
        riid == IID_IDirect3DBaseTexture8 || riid == IID_IDirect3DTexture8) {
        AddRef();
        *object = static_cast<IDirect3DTexture8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Returns the previous value, as the interface asks. With 4 levels, 10 is stored as 3; textures in
// other pools stay at 0.
DWORD Texture::SetLOD(DWORD lod)
{
    const DWORD old = m_Lod;
    // Only managed textures have a level of detail.
    if (m_Pool == D3DPOOL_MANAGED)
        m_Lod = lod < m_Levels.size() ? lod : static_cast<DWORD>(m_Levels.size() - 1);
    return old;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    // The level's count is the texture's, so holding one level keeps the whole texture alive.
    m_Levels[level]->AddRef();
    *surface = m_Levels[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->LockRect(lockedRect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->UnlockRect();
}

HRESULT Texture::AddDirtyRect(const RECT*)
{
    return D3D_OK; // every unlock uploads what it changed
}

} // namespace OrvaneD3d8
