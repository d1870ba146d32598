/*
 * Gives each test a fresh engine render device and watches what reaches the Direct3D device
 * beneath it. SetUp opens the engine device and notes the reference count; TearDown detaches the
 * journal, compares the count and only then releases the engine device. Between StartJournal and
 * StopJournal the device records into m_Journal, from which Draws and Locks copy out their share.
 * The remaining helpers build textures, read buffers and the render target back for comparison,
 * and set camera transforms.
 */
#include "tests/scene/FxTestSupport.h"

#include "platform/d3d8/Device.h"
#include "tests/support/HeadlessDeviceTest.h"
#include "tests/support/PngImage.h"

#include <cstdio>
#include <cstdlib>

namespace FxTest {

namespace {

// The cast is unchecked, so the device must be this project's own implementation; SetJournal is
// not part of IDirect3DDevice8.
OrvaneD3d8::Device* Internal(IDirect3DDevice8* device)
{
    return static_cast<OrvaneD3d8::Device*>(device);
}

std::vector<JournalEntry> EntriesWhere(const DeviceJournal& journal, bool draws)
{
    // One flag picks between two disjoint groups: the three draw kinds, or BufferLock alone.
    // Entries of another kind are dropped either way, and the copies keep the order of recording.
    std::vector<JournalEntry> entries;
    for (const JournalEntry& entry : journal) {
        const bool isDraw = entry.kind == JournalEntry::Draw ||
                            entry.kind == JournalEntry::DrawIndexed ||
                            entry.kind == JournalEntry::DrawUser;
        const bool isLock = entry.kind == JournalEntry::BufferLock;
        if (draws ? isDraw : isLock)
            entries.push_back(entry);
    }
    return entries;
}

} // namespace

void FxDeviceTest::SetUp()
{
    // A failed ASSERT leaves SetUp at once, but gtest still runs TearDown, so m_Device may be null
    // there while m_RenderDevice is set.
    m_RenderDevice = new OrvaneEngine::CRenderDevice();
    ASSERT_EQ(m_RenderDevice->Create(-1, kTargetWidth, kTargetHeight,
                                     OrvaneEngine::RENDERDEVICE_BACKBUFFER_A8R8G8B8 |
                                         OrvaneEngine::RENDERDEVICE_DEPTH_D24S8,
                                     nullptr, nullptr),
              1);
    m_Device = OrvaneEngine::CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(m_Device, nullptr);
    // Taken after Create, so the references the engine device holds for itself are part of the
    // baseline and do not count as leaks.
    m_BaselineRefCount = DeviceRefCount();
}

void FxDeviceTest::TearDown()
{
    // The device holds a pointer to m_Journal, a member of this fixture, so it is detached before
    // anything else is torn down.
    StopJournal();
    if (m_Device) {
        EXPECT_EQ(DeviceRefCount(), m_BaselineRefCount) << "the test left device resources";
    }
    // Must follow the count check, which still needs a live device. m_Device gets no Release of
    // its own; it is just forgotten.
    if (m_RenderDevice)
        m_RenderDevice->Release();
    m_RenderDevice = nullptr;
    m_Device = nullptr;
}

ULONG FxDeviceTest::DeviceRefCount()
{
    // COM has no getter for the count, but Release returns the new one, so a matched pair reads it
    // and changes nothing. m_Device must not be null.
    m_Device->AddRef();
    return m_Device->Release();
}

void FxDeviceTest::StartJournal()
{
    m_Journal.clear();
    Internal(m_Device)->SetJournal(&m_Journal);
}

void FxDeviceTest::StopJournal()
{
    // Only the recording ends; the entries stay in m_Journal and can be read until the next
    // StartJournal clears them.
    if (m_Device)
        Internal(m_Device)->SetJournal(nullptr);
}

std::vector<JournalEntry> FxDeviceTest::Draws() const
{
    return EntriesWhere(m_Journal, true);
}

std::vector<JournalEntry> FxDeviceTest::Locks() const
{
    return EntriesWhere(m_Journal, false);
}

IDirect3DTexture8* FxDeviceTest::MakeTexture(int width, int height,
                                             const std::vector<D3DCOLOR>& texels)
{
    IDirect3DTexture8* texture = nullptr;
    if (m_Device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_X8R8G8B8,
                                D3DPOOL_MANAGED, &texture) != D3D_OK) {
        ADD_FAILURE() << "CreateTexture failed";
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
        // Copies row by row because Pitch may be larger than width * 4. With width 3, row 2 starts
        // at texels[6] and copies 12 bytes. texels must hold at least width * height entries.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                        &texels[size_t(y) * width], size_t(width) * 4);
        texture->UnlockRect(0);
    }
    return texture;
}

std::vector<WORD> FxDeviceTest::ReadIndices(const void* buffer)
{
    auto* ib = static_cast<IDirect3DIndexBuffer8*>(const_cast<void*>(buffer));
    D3DINDEXBUFFER_DESC desc{};
    ib->GetDesc(&desc);
    // Assumes 16-bit indices: a buffer of 24 bytes yields 12 of them.
    std::vector<WORD> indices(desc.Size / sizeof(WORD));
    BYTE* data = nullptr;
    // Offset and size of 0 lock the whole buffer, which matches the size taken from the
    // description.
    if (FAILED(ib->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "index buffer lock failed";
        return {};
    }
    std::memcpy(indices.data(), data, indices.size() * sizeof(WORD));
    ib->Unlock();
    return indices;
}

void FxDeviceTest::Clear(D3DCOLOR color)
{
    // No rectangles means the whole target, and 1.0 is the farthest depth. The stencil bits keep
    // their values, as D3DCLEAR_STENCIL is not passed.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
}

std::vector<D3DCOLOR> FxDeviceTest::Target()
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    if (!target) {
        ADD_FAILURE() << "no render target";
        return {};
    }
    std::vector<D3DCOLOR> pixels = OrvaneTest::HeadlessDeviceTest::ReadSurface(target);
    // GetRenderTarget added a reference to the surface, which has to be given back.
    target->Release();
    return pixels;
}

void FxDeviceTest::Save(const std::string& name)
{
    const std::vector<D3DCOLOR> pixels = Target();
    OrvaneTest::SaveTestImage("scene_" + name,
                              OrvaneTest::ImageFromArgb(kTargetWidth, kTargetHeight,
                                                        pixels.data(), true));
}

void SetSkyBoxFace(OrvaneEngine::CSkyBox* box, int face, IDirect3DTexture8* texture)
{
    switch (face) {
    case 0: box->SetFront(texture); break;
    case 1: box->SetBack(texture); break;
    case 2: box->SetDown(texture); break;
    case 3: box->SetUp(texture); break;
    case 4: box->SetLeft(texture); break;
    case 5: box->SetRight(texture); break;
    default: ADD_FAILURE() << "no face " << face; break;
    }
}

D3DXMATRIX CameraSetup::View() const
{
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

D3DXMATRIX CameraSetup::Projection() const
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearPlane, farPlane);
    return projection;
}

void CameraSetup::Apply(IDirect3DDevice8* device) const
{
    // The matrices are named locals because SetTransform takes their addresses. The world
    // transform is left to the caller.
    const D3DXMATRIX view = View();
    const D3DXMATRIX projection = Projection();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

::testing::AssertionResult RgbNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance)
{
    // Stops at red, so alpha is never compared. The limit is inclusive: with tolerance 2, 0x80
    // against 0x82 passes and 0x83 fails.
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(Channel(actual, channel) - Channel(expected, channel)) > tolerance)
            return ::testing::AssertionFailure()
                   << Hex(actual) << " is not within " << tolerance << " of " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

std::string Hex(DWORD value)
{
    // Needs 11 bytes: the prefix, eight digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace FxTest
