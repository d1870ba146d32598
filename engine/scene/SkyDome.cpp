#include "engine/scene/SkyDome.h"

#include "engine/core/CountedSlot.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/SkyBackdrop.h"
#include "engine/scene/SkyDomeVertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace OrvaneEngine {

namespace {

constexpr float kDegrees = D3DX_PI / 180.0f;
// Where the dome's centre sits, from the camera, once it is turned upright.
constexpr float kCentreY = -400.5f;
constexpr float kCentreZ = -300.5f;
// A u (v) value that exceeds another of its triangle by more than this has wrapped round.
constexpr float kSeamU = 0.9f;
constexpr float kSeamV = 0.8f;

// The band and sector loops: angle = 0, increment, 2 increment, ... while angle <= limit.
int LoopCount(int increment, float limit)
{
    int count = 0;
    for (int angle = 0; static_cast<float>(angle) <= limit; angle += increment)
        ++count;
    return count;
}

// A step usable by the loops: at least one whole degree and no more than the range.
bool UsableStep(float step, float range)
{
    return step >= 1.0f && step <= range; // false for NaN too
}

// The vertex at latitude phi and longitude theta (degrees), its texture coordinates from its
// direction: u round the circle, v from the pole.
SkyDomeVertex DomeVertex(float radius, float horizontalTiling, float verticalTiling,
                         float phiDegrees, float thetaDegrees)
{
    const float phi = phiDegrees * kDegrees;
    const float theta = thetaDegrees * kDegrees;
    const D3DXVECTOR3 position(radius * std::sin(phi) * std::cos(theta),
                               radius * std::sin(phi) * std::sin(theta), radius * std::cos(phi));
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &position);
    const float u = horizontalTiling * std::atan2(n.x, n.z) / (2.0f * D3DX_PI) + 0.5f;
    const float v = verticalTiling * std::asin(std::clamp(n.y, -1.0f, 1.0f)) / D3DX_PI + 0.5f;
    return SkyDomeVertex{position.x, position.y, position.z, u, v};
}

void LiftIfWrapped(float first, float& second, float threshold)
{
    if (first - second > threshold)
        second += 1.0f;
}

void RepairTriple(float& a, float& b, float& c, float threshold)
{
    LiftIfWrapped(a, b, threshold);
    LiftIfWrapped(b, a, threshold);
    LiftIfWrapped(a, c, threshold);
    LiftIfWrapped(c, a, threshold);
    LiftIfWrapped(b, c, threshold);
    LiftIfWrapped(c, b, threshold);
}

// Where a coordinate wraps round within the triple i, i + 1, i + 2 (from near 1 to near 0),
// the smaller value is lifted by 1 so that the triangle does not stretch over the texture.
void RepairSeams(std::vector<SkyDomeVertex>& vertices)
{
    const int count = static_cast<int>(vertices.size());
    for (int i = 0; i + 4 <= count; ++i) {
        RepairTriple(vertices[i].u, vertices[i + 1].u, vertices[i + 2].u, kSeamU);
        RepairTriple(vertices[i].v, vertices[i + 1].v, vertices[i + 2].v, kSeamV);
    }
}

// Four vertices per band and sector, bands from the pole down, sectors round from theta = 0;
// the loops advance by whole degrees, the corners lie one step further.
std::vector<SkyDomeVertex> BuildDome(float radius, float longitudeStep, float latitudeStep,
                                     float horizontalTiling, float verticalTiling)
{
    const int latitudeIncrement = static_cast<int>(latitudeStep);
    const int longitudeIncrement = static_cast<int>(longitudeStep);
    const float latitudeLimit = 90.0f - latitudeStep;
    const float longitudeLimit = 360.0f - longitudeStep;
    std::vector<SkyDomeVertex> vertices;
    vertices.reserve(static_cast<size_t>(LoopCount(latitudeIncrement, latitudeLimit)) *
                     LoopCount(longitudeIncrement, longitudeLimit) * 4);
    auto vertex = [&](float phi, float theta) {
        vertices.push_back(DomeVertex(radius, horizontalTiling, verticalTiling, phi, theta));
    };
    for (int phi = 0; static_cast<float>(phi) <= latitudeLimit; phi += latitudeIncrement) {
        for (int theta = 0; static_cast<float>(theta) <= longitudeLimit;
             theta += longitudeIncrement) {
            const float p = static_cast<float>(phi);
            const float t = static_cast<float>(theta);
            vertex(p, t);
            vertex(p + latitudeStep, t);
            vertex(p, t + longitudeStep);
            vertex(p + latitudeStep, t + longitudeStep);
        }
    }
    RepairSeams(vertices);
    return vertices;
}

} // namespace

CSkyDome::CSkyDome() : CSkyLens(DEFAULT_FIELD_OF_VIEW, DEFAULT_ASPECT_RATIO)
{
}

CSkyDome::~CSkyDome()
{
    ReleaseBuffer();
    SetCountedSlot(m_Texture, nullptr);
}

void CSkyDome::ReleaseBuffer()
{
    if (m_VertexBuffer)
        m_VertexBuffer->Release();
    m_VertexBuffer = nullptr;
    m_VertexCount = 0;
}

bool CSkyDome::Create(float radius, float longitudeStep, float latitudeStep,
                      float horizontalTiling, float verticalTiling)
{
    ReleaseBuffer();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device || !UsableStep(longitudeStep, 360.0f) || !UsableStep(latitudeStep, 90.0f))
        return false;
    const std::vector<SkyDomeVertex> vertices =
        BuildDome(radius, longitudeStep, latitudeStep, horizontalTiling, verticalTiling);
    if (vertices.empty())
        return false;

    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(SkyDomeVertex));
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, SkyDomeVertex::FVF,
                                   D3DPOOL_DEFAULT, &buffer) != D3D_OK)
        return false;
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0))) {
        buffer->Release();
        return false;
    }
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    m_VertexBuffer = buffer;
    m_VertexCount = static_cast<int>(vertices.size());
    return true;
}

void CSkyDome::SetTexture(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Texture, texture);
}

// Every consecutive triple of vertices is one triangle: one strip over the whole buffer
// draws them all (culling is off, so the strip's alternating winding does not matter).
void CSkyDome::Render(CRenderContext*)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!m_Texture || !m_VertexBuffer || !device)
        return;
    D3DXMATRIX upright;
    MatrixRotationAngles(&upright, -D3DX_PI / 2.0f, 0.0f, 0.0f);
    upright._41 = 0.0f;
    upright._42 = kCentreY;
    upright._43 = kCentreZ;
    CSkyBackdrop backdrop(device, upright, GetFieldOfView(), GetAspectRatio(), FAR_PLANE);
    device->SetStreamSource(0, m_VertexBuffer, sizeof(SkyDomeVertex));
    device->SetVertexShader(SkyDomeVertex::FVF);
    device->SetTexture(0, m_Texture);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, UINT(m_VertexCount - 2));
}

} // namespace OrvaneEngine
