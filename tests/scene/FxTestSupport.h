// Helpers of the particle and sky tests: a headless engine render device whose Direct3D device
// records a journal of buffer locks and draws, textures made from colours, buffer contents
// read back, and pictures of the target for a person to look at.
#pragma once

#include "engine/render/RenderDevice.h"
#include "engine/scene/SkyBox.h"
#include "platform/d3d8/DeviceJournal.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace FxTest {

using OrvaneD3d8::DeviceJournal;
using OrvaneD3d8::JournalEntry;

constexpr int kTargetWidth = 160;
constexpr int kTargetHeight = 120;

inline DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// An engine render device (A8R8G8B8 back buffer, D24S8 depth) open for each test. At the end
// every resource the test made must be gone again: the Direct3D device's reference count is
// back where it was after Create.
class FxDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts recording locks and draws into m_Journal (emptied first); StopJournal ends it.
    void StartJournal();
    void StopJournal();
    // The draw entries of the journal, in order.
    std::vector<JournalEntry> Draws() const;
    // The lock entries of the journal, in order.
    std::vector<JournalEntry> Locks() const;

    // A managed X8R8G8B8 texture of width x height texels given as 0xAARRGGBB, rows from the
    // top; the caller releases it.
    IDirect3DTexture8* MakeTexture(int width, int height, const std::vector<D3DCOLOR>& texels);

    // count vertices of type T from a vertex buffer, from vertex first (a READONLY lock).
    template <typename T>
    static std::vector<T> ReadVertices(const void* buffer, UINT first, UINT count)
    {
        auto* vb = static_cast<IDirect3DVertexBuffer8*>(const_cast<void*>(buffer));
        std::vector<T> vertices(count);
        BYTE* data = nullptr;
        if (FAILED(vb->Lock(first * sizeof(T), count * sizeof(T), &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "vertex buffer lock failed";
            return {};
        }
        std::memcpy(vertices.data(), data, count * sizeof(T));
        vb->Unlock();
        return vertices;
    }
    static std::vector<WORD> ReadIndices(const void* buffer);

    void Clear(D3DCOLOR color);
    // Every pixel of the back buffer, rows from the top.
    std::vector<D3DCOLOR> Target();
    // Writes the back buffer to $ORV_TEST_IMAGES/scene_<name>.png when that variable is set.
    void Save(const std::string& name);

    ULONG DeviceRefCount();

    OrvaneEngine::CRenderDevice* m_RenderDevice = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    DeviceJournal m_Journal;

private:
    ULONG m_BaselineRefCount = 0;
};

// Face f of a sky box in the order it draws them: 0 front, 1 back, 2 down, 3 up, 4 left,
// 5 right.
void SetSkyBoxFace(OrvaneEngine::CSkyBox* box, int face, IDirect3DTexture8* texture);

// A camera for the device: view from LookAtLH, projection from PerspectiveFovLH.
struct CameraSetup {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    D3DXVECTOR3 up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    float fieldOfView = D3DX_PI / 3.0f;
    float aspect = float(kTargetWidth) / float(kTargetHeight);
    float nearPlane = 0.1f;
    float farPlane = 100.0f;

    D3DXMATRIX View() const;
    D3DXMATRIX Projection() const;
    void Apply(IDirect3DDevice8* device) const;
};

// ARGB channel: 0 blue, 1 green, 2 red, 3 alpha.
inline int Channel(D3DCOLOR color, int channel)
{
    return int((color >> (channel * 8)) & 0xFFu);
}

// Whether red, green and blue are each within tolerance.
::testing::AssertionResult RgbNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance);

std::string Hex(DWORD value);

} // namespace FxTest
