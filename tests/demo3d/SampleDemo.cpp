/*
 * Owns the one demo player the tests share, draws it at any demo time and turns scene points into
 * screen positions to compare with the picture. Get() builds the demo on first use, and a failure
 * to load is kept as text in m_Error, after which Render() gives an empty frame. An environment
 * registered before main() runs deletes the demo once all tests are over; Project() uses none of
 * this state.
 */
#include "tests/demo3d/SampleDemo.h"

#include "tests/support/HeadlessDeviceTest.h"
#include "tests/support/PngImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace Demo3dTest {

using namespace OrvaneEngine;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kAspect = 1.3333f;

CSampleDemo* g_Demo = nullptr;

// Releases the demo after the last test, while the platform is still whole.
class CDemoEnvironment : public ::testing::Environment {
public:
    void TearDown() override { CSampleDemo::ReleaseAll(); }
};

// The comma expression runs the registration during static initialisation, before the tests start.
// GoogleTest takes ownership of the environment and deletes it.
const bool g_Registered = (::testing::AddGlobalTestEnvironment(new CDemoEnvironment()), true);

} // namespace

CSampleDemo& CSampleDemo::Get()
{
    if (!g_Demo)
        g_Demo = new CSampleDemo();
    return *g_Demo;
}

void CSampleDemo::ReleaseAll()
{
    delete g_Demo;
    g_Demo = nullptr;
}

CSampleDemo::CSampleDemo()
{
    // The file name below is relative, so the folder must be current first; it stays current for
    // the rest of the process.
    const std::filesystem::path dir = ORV_BIN_DIR;
    if (::chdir(dir.c_str()) != 0) {
        m_Error = "no demo directory " + dir.string();
        return;
    }
    CFile* file = new CFile();
    if (!file->Create("plinde.dll", CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
        file->Release();
        m_Error = "no plinde.dll in " + dir.string() + ": the sample demo is not assembled";
        return;
    }
    DWORD size = 0;
    char* text = static_cast<char*>(file->Load(&size));
    file->Release();
    m_Player = new CPlayer();
    const bool initialised = m_Player->Init(text, size);
    delete[] text;
    if (!initialised)
        m_Error = "the sample demo did not initialise";
}

CSampleDemo::~CSampleDemo()
{
    if (m_Player)
        m_Player->Release();
}

SFrame CSampleDemo::Render(float time)
{
    SFrame frame;
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!m_Error.empty() || !device)
        return frame;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < m_Player->GetLayerCount(); ++i)
            m_Player->GetLayer(i)->Render(time, kFrameSeconds);
    IDirect3DSurface8* backBuffer = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (!backBuffer)
        return frame;
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    frame.width = int(desc.Width);
    frame.height = int(desc.Height);
    // The pixels are copied out before the surface is released, so the frame stays valid through
    // later renders.
    frame.pixels = OrvaneTest::HeadlessDeviceTest::ReadSurface(backBuffer);
    backBuffer->Release();
    return frame;
}

void CSampleDemo::Save(const std::string& name, const SFrame& frame)
{
    OrvaneTest::SaveTestImage(
        "demo3d_" + name,
        OrvaneTest::ImageFromArgb(frame.width, frame.height, frame.pixels.data(), true));
}

SScreenPoint Project(const D3DXVECTOR3& point, const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                     float zoom)
{
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    // The zoom is the cotangent of half the vertical angle: zoom 1 gives 2 * atan(1) = 90 degrees,
    // zoom 2 about 53.
    D3DXMatrixPerspectiveFovLH(&projection, 2.0f * std::atan(1.0f / zoom), kAspect, 0.01f, 1000.0f);
    const D3DXMATRIX viewProjection = view * projection;
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &point, &viewProjection);
    SScreenPoint screen;
    // Dividing by a negative w would mirror a point behind the camera onto the screen, and zero
    // has no quotient.
    if (clip.w <= 0.0f)
        return screen;
    screen.x = (clip.x / clip.w + 1.0f) * 0.5f * 640.0f;
    screen.y = (1.0f - clip.y / clip.w) * 0.5f * 480.0f;
    screen.visible = screen.x >= 0.0f && screen.y >= 0.0f && screen.x < 640.0f && screen.y < 480.0f;
    return screen;
}

} // namespace Demo3dTest
