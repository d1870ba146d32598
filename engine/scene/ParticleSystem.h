#pragma once

#include "engine/core/Base.h"
#include "engine/scene/Particle.h"
#include "engine/scene/ParticleVertex.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

class CMaterial;
class CRenderContext;

// The base of a particle system: a concrete system keeps its own particles, exposes
// m_ParticleCount slots and answers for each whether it holds a live particle and where and of
// what colour it is. This class draws the live particles as point sprites, streaming them
// through a dynamic vertex buffer in batches: each batch is written to the next free region of
// the buffer and drawn from there, and the buffer is discarded only when the writes come back
// to its start.
class CParticleSystem : public CBase {
public:
    static constexpr float DEFAULT_POINT_SIZE = 0.1f;
    static constexpr float DEFAULT_MAX_POINT_SIZE = 20.0f;

    // Advances the particles for this frame (the context carries the time and the delta).
    virtual void UpdateParticles(CRenderContext* context) = 0;
    // 0 when the system has finished and may be dropped.
    virtual int IsActive() = 0;
    // The record of slot index, 0 .. m_ParticleCount - 1.
    virtual CParticle* GetParticle(int index) = 0;
    // Non-zero when slot index holds a live particle.
    virtual int IsParticleActive(int index) = 0;

    // Point size (in camera-space units at distance 1) and the largest size in pixels; batch
    // size: vertices written before each draw; buffer size: the buffer's capacity in vertices,
    // a multiple of the batch size. Creates the vertex buffer on the active device (replacing an
    // earlier one). False, and no buffer, when the sizes are not usable (a batch of at least
    // one vertex that fits in the buffer) or the buffer cannot be made.
    bool Create(float pointSize, float maxPointSize, int batchSize, int bufferSize, int flags);

    // Counted; the material is enabled before the particles are drawn.
    CMaterial* GetMaterial() { return m_Material; }
    void SetMaterial(CMaterial* material);
    int GetFlags() { return m_Flags; }

    // Draws the live particles; nothing without a material, slots or a buffer.
    void Render(CRenderContext* context);

protected:
    CParticleSystem();
    ~CParticleSystem() override;

    // Number of particle slots the concrete system exposes; it keeps this up to date.
    int m_ParticleCount = 0;

private:
    void SetPointStates(IDirect3DDevice8* device);
    // Moves the batch start to the next region (back to 0 when the batch would not fit) and
    // locks it: DISCARD at the start of the buffer, NOOVERWRITE elsewhere.
    CParticleVertex* LockNextBatch();
    void ReleaseBuffer();

    int m_Flags = 0;
    CMaterial* m_Material = nullptr;
    IDirect3DVertexBuffer8* m_VertexBuffer = nullptr;
    int m_BatchStart = 0;
    int m_BatchSize = 0;
    int m_BufferSize = 0;
    float m_PointSize = DEFAULT_POINT_SIZE;
    float m_MaxPointSize = DEFAULT_MAX_POINT_SIZE;
};

} // namespace OrvaneEngine
