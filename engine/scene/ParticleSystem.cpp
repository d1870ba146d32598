/*
 * Streams the live particles of a concrete system to the device as point sprites. Render walks the
 * slots, packs each live one into the locked batch, and draws a batch when it is full or the slots
 * run out. Create sets the sizes that LockNextBatch steps by, and the batch start carries over
 * between frames so that writing continues round the buffer.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Material.h"
#include "engine/scene/RenderContext.h"

#include <bit>
#include <climits>

namespace OrvaneEngine {

namespace {

// Discard and no-overwrite locks are valid only on a dynamic buffer, and write-only means the
// batch memory must not be read back.
constexpr DWORD kBufferUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS | D3DUSAGE_WRITEONLY;
constexpr float kMinPointSize = 1.0f;

// A colour channel as a byte: 255 from 1 up, 0 from 0 down (and for NaN), else rounded.
DWORD ChannelByte(float c)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 255;
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}

D3DCOLOR PackColor(const D3DXCOLOR& c)
{
    // Alpha takes the top byte, then red, green, blue: (1, 0.5, 0, 1) packs to 0xFFFF8000, as 0.5
    // gives 127.5 + 0.5 = 128.
    return ChannelByte(c.a) << 24 | ChannelByte(c.r) << 16 | ChannelByte(c.g) << 8 |
           ChannelByte(c.b);
}

DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

} // namespace

CParticleSystem::CParticleSystem() = default;

CParticleSystem::~CParticleSystem()
{
    ReleaseBuffer();
    SetMaterial(nullptr);
}

void CParticleSystem::ReleaseBuffer()
{
    if (m_VertexBuffer)
        m_VertexBuffer->Release();
    m_VertexBuffer = nullptr;
}

bool CParticleSystem::Create(float pointSize, float maxPointSize, int batchSize, int bufferSize,
                             int flags)
{
    // The settings are stored before they are checked, so a failed Create leaves the new values
    // but no buffer, and Render then draws nothing.
    m_PointSize = pointSize;
    m_MaxPointSize = maxPointSize;
    m_BatchSize = batchSize;
    m_BufferSize = bufferSize;
    m_Flags = flags;
    // The first batch wraps to the start of the buffer and discards it.
    m_BatchStart = bufferSize;
    ReleaseBuffer();

    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    constexpr int kLargestBuffer = INT_MAX / static_cast<int>(sizeof(CParticleVertex));
    if (!device || batchSize < 1 || bufferSize < batchSize || bufferSize > kLargestBuffer)
        return false;
    return device->CreateVertexBuffer(UINT(bufferSize) * sizeof(CParticleVertex), kBufferUsage,
                                      CParticleVertex::FVF, D3DPOOL_DEFAULT,
                                      &m_VertexBuffer) == D3D_OK;
}

void CParticleSystem::SetMaterial(CMaterial* material)
{
    // The new reference comes first, so setting the current material again cannot destroy it.
    if (material)
        material->AddRef();
    if (m_Material)
        m_Material->Release();
    m_Material = material;
}

void CParticleSystem::SetPointStates(IDirect3DDevice8* device)
{
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(m_PointSize));
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(kMinPointSize));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(m_MaxPointSize));
    // With A and B at 0 and C at 1, the size on screen is viewport height * point size / distance.
    // At height 480 and size 0.1, distance 10 gives 4.8 pixels; distance 1 gives 48, cut to the
    // maximum.
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
}

CParticleVertex* CParticleSystem::LockNextBatch()
{
    m_BatchStart += m_BatchSize;
    // With a buffer of 1000 and batches of 250 the starts run 0, 250, 500, 750, then 1000 exceeds
    // 750 and wraps to 0.
    if (m_BatchStart > m_BufferSize - m_BatchSize)
        m_BatchStart = 0;
    const DWORD flags = m_BatchStart == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    BYTE* data = nullptr;
    if (FAILED(m_VertexBuffer->Lock(UINT(m_BatchStart) * sizeof(CParticleVertex),
                                    UINT(m_BatchSize) * sizeof(CParticleVertex), &data, flags)))
        return nullptr;
    return reinterpret_cast<CParticleVertex*>(data);
}

// A batch is locked only when there is a particle to write into it, so a frame never locks a
// region it leaves empty.
void CParticleSystem::Render(CRenderContext*)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!m_Material || m_ParticleCount <= 0 || !m_VertexBuffer || !device)
        return;
    SetPointStates(device);
    device->SetStreamSource(0, m_VertexBuffer, sizeof(CParticleVertex));
    device->SetVertexShader(CParticleVertex::FVF);
    m_Material->Enable();

    CParticleVertex* batch = nullptr;
    int written = 0;
    for (int i = 0; i < m_ParticleCount; ++i) {
        const CParticle* particle = IsParticleActive(i) ? GetParticle(i) : nullptr;
        if (!particle)
            continue;
        if (!batch && !(batch = LockNextBatch()))
            break;
        batch[written].m_Position = particle->m_Position;
        batch[written].m_Color = PackColor(particle->m_Color);
        if (++written < m_BatchSize)
            continue;
        // The buffer must be unlocked before it is drawn from. Clearing the batch makes the next
        // live particle lock a new region, and keeps the code after the loop from drawing this one
        // again.
        m_VertexBuffer->Unlock();
        batch = nullptr;
        written = 0;
        if (FAILED(device->DrawPrimitive(D3DPT_POINTLIST, UINT(m_BatchStart), UINT(m_BatchSize))))
            break;
    }
    // The remainder: 600 live particles in batches of 250 leave 100 here. The next lock still
    // steps a whole batch.
    if (batch) {
        m_VertexBuffer->Unlock();
        device->DrawPrimitive(D3DPT_POINTLIST, UINT(m_BatchStart), UINT(written));
    }

    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
}

} // namespace OrvaneEngine
