// Memory-only surfaces and textures for testing the D3DX texture helpers without a device:
// they hold their pixels in plain arrays, count locks and remember the last locked rectangle.
#pragma once

#include "platform/d3dx8/d3dx8.h"
#include "platform/d3dx8/PixelFormat.h"

#include <memory>
#include <vector>

namespace OrvaneTest {

class CFakeSurface : public IDirect3DSurface8 {
public:
    CFakeSurface(UINT width, UINT height, D3DFORMAT format, BYTE fill = 0xCD);

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override { return --m_References; } // owned by the test, never freed here
    HRESULT GetDevice(IDirect3DDevice8**) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT FreePrivateData(REFGUID) override { return E_NOTIMPL; }
    HRESULT GetContainer(REFIID, void** container) override
    {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }
    D3DFORMAT Format() const { return m_Format; }
    UINT Pitch() const { return m_Pitch; }
    BYTE* Bits() { return m_Bits.data(); }
    // The pixel at (x, y) as 32-bit ARGB.
    D3DCOLOR Argb(UINT x, UINT y) const;
    void SetArgb(UINT x, UINT y, D3DCOLOR argb);

    int LockCount() const { return m_LockCount; } // locks taken in total
    bool IsLocked() const { return m_Locked; }
    const RECT& LastLockRect() const { return m_LastRect; }
    DWORD LastLockFlags() const { return m_LastFlags; }

private:
    ULONG m_References = 1;
    UINT m_Width;
    UINT m_Height;
    D3DFORMAT m_Format;
    UINT m_Pitch;
    std::vector<BYTE> m_Bits;
    int m_LockCount = 0;
    bool m_Locked = false;
    RECT m_LastRect = {};
    DWORD m_LastFlags = 0;
};

// A texture whose levels are fake surfaces, sized like a mipmap chain (each level half the one
// above, rounded down, at least 1).
class CFakeTexture : public IDirect3DTexture8 {
public:
    CFakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format);

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override { return --m_References; }
    HRESULT GetDevice(IDirect3DDevice8**) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT FreePrivateData(REFGUID) override { return E_NOTIMPL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return m_Type; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

    CFakeSurface& Level(UINT level) { return *m_Levels[level]; }
    // Pretends to be another kind of texture (GetType).
    void SetType(D3DRESOURCETYPE type) { m_Type = type; }

private:
    ULONG m_References = 1;
    D3DRESOURCETYPE m_Type = D3DRTYPE_TEXTURE;
    std::vector<std::unique_ptr<CFakeSurface>> m_Levels;
};

} // namespace OrvaneTest
