// Helpers shared by the scene-graph tests: counted references that release themselves, linear
// envelopes, matrix comparisons, and a node kind that records the calls it receives.
#pragma once

#include "engine/anim/Envelope.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Node.h"
#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvaneTest {

// Holds the creator's reference on a CBase object and releases it at the end of the scope.
template <typename T>
class Owned {
public:
    explicit Owned(T* object = nullptr) : m_Object(object) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    operator T*() const { return m_Object; }

    void Reset(T* object = nullptr)
    {
        if (m_Object)
            m_Object->Release();
        m_Object = object;
    }
    // Gives the reference away (for tests that check destruction themselves).
    T* Take()
    {
        T* object = m_Object;
        m_Object = nullptr;
        return object;
    }

private:
    T* m_Object;
};

template <typename T, typename... Args>
Owned<T> MakeOwned(Args&&... args)
{
    return Owned<T>(new T(static_cast<Args&&>(args)...));
}

// A new envelope (one reference for the caller) going linearly from value0 at time0 to value1
// at time1 and constant outside.
OrvaneEngine::CEnvelope* NewLinearEnvelope(float time0, float value0, float time1, float value1);

constexpr float kMatrixTolerance = 1e-5f;

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual,
                      float tolerance = kMatrixTolerance);
void ExpectVectorNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual,
                      float tolerance = kMatrixTolerance);

D3DXMATRIX IdentityMatrix();
// The point carried by the matrix (row vector, w = 1, divided back to w = 1).
D3DXVECTOR3 TransformPoint(const D3DXMATRIX& m, const D3DXVECTOR3& point);

std::ostream& operator<<(std::ostream& out, const D3DXVECTOR3& v);

// One call a recording node received.
struct RecordedCall {
    std::string node;
    std::string call;  // "UpdateAnimation" or "Render"
    int pass;
    float time;

    bool operator==(const RecordedCall& other) const
    {
        return node == other.node && call == other.call && pass == other.pass && time == other.time;
    }
};
std::ostream& operator<<(std::ostream& out, const RecordedCall& call);

// A node of a chosen type code that appends every UpdateAnimation and Render it receives to a
// shared log, and counts its destruction. It behaves as a helper otherwise (node channels, then
// children; children on Render).
class CRecordingNode : public OrvaneEngine::CNode {
public:
    CRecordingNode(const char* name, std::vector<RecordedCall>* log, int type = 8,
                   int* destroyed = nullptr);

    int GetNodeType() override;
    void UpdateAnimation(OrvaneEngine::CRenderContext* context) override;
    void Render(OrvaneEngine::CRenderContext* context) override;

protected:
    ~CRecordingNode() override;

private:
    std::vector<RecordedCall>* m_Log;
    int m_Type;
    int* m_Destroyed;
};

// The engine's render device on a headless device (A8R8G8B8 back buffer, D24S8 depth), the
// active instance while the test runs. Tests read the device state back through it.
class SceneDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(64, 48)); }
    void TearDown() override { Close(); }

    // Closes the device there is and opens one of that size.
    void Open(int width, int height);
    void Close();

    DWORD RenderState(D3DRENDERSTATETYPE state);
    float FloatRenderState(D3DRENDERSTATETYPE state);
    D3DXMATRIX Transform(D3DTRANSFORMSTATETYPE state);
    D3DLIGHT8 Light(DWORD index);
    // FALSE for a light the device has never seen.
    BOOL LightEnabled(DWORD index);

    // The back buffer's pixels (D3DCOLOR, rows from the top).
    std::vector<D3DCOLOR> Target();
    // Writes the back buffer to $ORV_TEST_IMAGES/scene_<name>.png when that is set.
    void Save(const std::string& name);

    OrvaneEngine::CRenderDevice* m_RenderDevice = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace OrvaneTest
