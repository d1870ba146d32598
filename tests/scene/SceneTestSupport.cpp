/*
 * Builds two-key envelopes, compares matrices and vectors component by component, logs the calls
 * that recording nodes receive, and gives a fixture for reading render device state. The fixture's
 * readers go through m_Device, so they need an Open that succeeded and no Close since. Save builds
 * on Target and takes the image size that Open stored. Recording nodes may share one log, which
 * then holds their calls in the order they were made.
 */
#include "tests/scene/SceneTestSupport.h"

#include "engine/anim/EnvelopeKey.h"
#include "tests/support/HeadlessDeviceTest.h"
#include "tests/support/PngImage.h"

#include <bit>

namespace OrvaneTest {

using namespace OrvaneEngine;

namespace {

constexpr int kLinearKey = 3;
constexpr int kConstantBehavior = 1;

CEnvelopeKey* NewKey(float time, float value)
{
    auto* key = new CEnvelopeKey();
    key->SetTime(time);
    key->SetChannel(value);
    key->SetInterpolation(kLinearKey);
    return key;
}

} // namespace

CEnvelope* NewLinearEnvelope(float time0, float value0, float time1, float value1)
{
    auto* envelope = new CEnvelope();
    envelope->AddKey(NewKey(time0, value0));
    envelope->AddKey(NewKey(time1, value1));
    envelope->SetPreBehavior(kConstantBehavior);
    envelope->SetPostBehavior(kConstantBehavior);
    return envelope;
}

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tolerance)
{
    // EXPECT rather than ASSERT, so one run reports every element that is off. The labels count
    // from 1 to match the D3DXMATRIX member names: row 0, column 3 prints as "element _14".
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(expected.m[row][col], actual.m[row][col], tolerance)
                << "element _" << row + 1 << col + 1;
}

void ExpectVectorNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
}

D3DXMATRIX IdentityMatrix()
{
    D3DXMATRIX m;
    // D3DXMatrixIdentity returns the pointer it was given, so this copies m out before it goes out
    // of scope.
    return *D3DXMatrixIdentity(&m);
}

D3DXVECTOR3 TransformPoint(const D3DXMATRIX& m, const D3DXVECTOR3& point)
{
    D3DXVECTOR3 out;
    // The division matters when the fourth column is not (0, 0, 0, 1): an identity with _14 = 0.5
    // gives (2, 0, 0) w = 2 and returns (1, 0, 0).
    D3DXVec3TransformCoord(&out, &point, &m);
    return out;
}

std::ostream& operator<<(std::ostream& out, const D3DXVECTOR3& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

std::ostream& operator<<(std::ostream& out, const RecordedCall& call)
{
    return out << call.node << "." << call.call << "(pass " << call.pass << ", time " << call.time
               << ")";
}

// Both pointers are borrowed and may be null. The log must outlive the calls made on the node, and
// the counter must outlive the node itself, because the destructor writes to it.
CRecordingNode::CRecordingNode(const char* name, std::vector<RecordedCall>* log, int type,
                               int* destroyed)
    : m_Log(log), m_Type(type), m_Destroyed(destroyed)
{
    SetNodeName(name);
}

CRecordingNode::~CRecordingNode()
{
    if (m_Destroyed)
        ++*m_Destroyed;
}

int CRecordingNode::GetNodeType()
{
    return m_Type;
}

void CRecordingNode::UpdateAnimation(CRenderContext* context)
{
    // The entry is added before the children are visited, so a parent stands ahead of its
    // descendants in a shared log. A null name becomes "", since std::string cannot be built from
    // a null pointer.
    if (m_Log)
        m_Log->push_back({GetNodeName() ? GetNodeName() : "", "UpdateAnimation",
                          context->GetPass(), context->GetTime()});
    UpdateNodeChannels(context);
    UpdateChildrenAnimation(context);
}

void CRecordingNode::Render(CRenderContext* context)
{
    if (m_Log)
        m_Log->push_back({GetNodeName() ? GetNodeName() : "", "Render", context->GetPass(),
                          context->GetTime()});
    RenderChildren(context);
}

void SceneDeviceTest::Open(int width, int height)
{
    // Releases a device left from an earlier Open, so a test can reopen at another size; with none
    // open this does nothing.
    Close();
    m_RenderDevice = new CRenderDevice();
    // A failed ASSERT only returns from Open, so callers need ASSERT_NO_FATAL_FAILURE, as in
    // SetUp. m_RenderDevice is already set by then, and Close still releases it.
    ASSERT_EQ(m_RenderDevice->Create(-1, width, height,
                                     RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8,
                                     nullptr, nullptr),
              1);
    // Borrowed from the render device: Close clears this pointer without releasing it.
    m_Device = CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(m_Device, nullptr);
    m_Width = width;
    m_Height = height;
}

void SceneDeviceTest::Close()
{
    if (m_RenderDevice)
        m_RenderDevice->Release();
    m_RenderDevice = nullptr;
    m_Device = nullptr;
}

DWORD SceneDeviceTest::RenderState(D3DRENDERSTATETYPE state)
{
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(m_Device->GetRenderState(state, &value), D3D_OK);
    return value;
}

float SceneDeviceTest::FloatRenderState(D3DRENDERSTATETYPE state)
{
    // Direct3D 8 passes float states as raw bits in a DWORD. 1.0f arrives as 0x3F800000, which a
    // numeric conversion would turn into 1065353216.
    return std::bit_cast<float>(RenderState(state));
}

D3DXMATRIX SceneDeviceTest::Transform(D3DTRANSFORMSTATETYPE state)
{
    D3DXMATRIX m;
    EXPECT_EQ(m_Device->GetTransform(state, &m), D3D_OK);
    return m;
}

D3DLIGHT8 SceneDeviceTest::Light(DWORD index)
{
    D3DLIGHT8 light{};
    EXPECT_EQ(m_Device->GetLight(index, &light), D3D_OK) << "light " << index;
    return light;
}

BOOL SceneDeviceTest::LightEnabled(DWORD index)
{
    BOOL enabled = FALSE;
    // A failed call is an ordinary answer here, so no test failure is recorded, unlike in Light.
    if (m_Device->GetLightEnable(index, &enabled) != D3D_OK)
        return FALSE;
    return enabled;
}

std::vector<D3DCOLOR> SceneDeviceTest::Target()
{
    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference to the surface, which is given back once the pixels have been
    // copied into the vector.
    m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back) {
        ADD_FAILURE() << "no back buffer";
        return {};
    }
    std::vector<D3DCOLOR> pixels = HeadlessDeviceTest::ReadSurface(back);
    back->Release();
    return pixels;
}

void SceneDeviceTest::Save(const std::string& name)
{
    const std::vector<D3DCOLOR> pixels = Target();
    EXPECT_TRUE(SaveTestImage("scene_" + name, ImageFromArgb(m_Width, m_Height, pixels.data(), true)));
}

} // namespace OrvaneTest
