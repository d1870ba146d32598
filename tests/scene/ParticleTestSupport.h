// Particle systems for the tests: one whose slots the test fills by hand and that records what
// it is asked, and a fountain that emits, ages and moves its particles by the context's time.
#pragma once

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderContext.h"

#include <functional>
#include <vector>

namespace FxTest {

// Slots set by the test: each holds a particle and whether it is live. It counts its
// UpdateParticles calls, reports IsActive as the test sets it, can run a probe whenever the
// base class reads a particle (that is, while it draws), and counts its destruction.
class CListParticleSystem : public OrvaneEngine::CParticleSystem {
public:
    explicit CListParticleSystem(int* destroyed = nullptr) : m_Destroyed(destroyed) {}

    // Replaces the slots: live[i] tells whether slot i holds a live particle.
    void SetParticles(const std::vector<OrvaneEngine::CParticle>& particles,
                      const std::vector<bool>& live);
    // count live particles along x, colours of a ramp.
    void SetLiveParticles(int count);

    void UpdateParticles(OrvaneEngine::CRenderContext* context) override;
    int IsActive() override { return m_Active; }
    OrvaneEngine::CParticle* GetParticle(int index) override;
    int IsParticleActive(int index) override { return m_Live[size_t(index)] ? 1 : 0; }

    int m_Active = 1;
    int m_Updates = 0;
    // The order in which the systems of a test were updated: each appends its own tag.
    std::vector<int>* m_UpdateLog = nullptr;
    int m_Tag = 0;
    std::function<void(int)> m_OnGetParticle;

protected:
    ~CListParticleSystem() override;

private:
    std::vector<OrvaneEngine::CParticle> m_Particles;
    std::vector<bool> m_Live;
    int* m_Destroyed;
};

// A fountain: particles leave the origin at rate per second (counted from time 0 by the
// context's time, until emitUntil), with a random upward speed, fall under gravity, and die
// when their age (advanced by the context's delta) reaches the lifetime. A new particle takes
// the lowest free slot; when none is free it is not emitted. The colour goes from yellow to red
// over the life. The system is active while it may still emit or has live particles.
struct FountainSettings {
    int slots = 64;
    float rate = 8.0f;
    float emitUntil = 1.0f;
    float lifetime = 0.4f;
    D3DXVECTOR3 gravity = D3DXVECTOR3(0.0f, -9.8f, 0.0f);
    float spread = 1.0f;   // horizontal speed from -spread to spread (x and z)
    float minRise = 4.0f;  // vertical speed from minRise to maxRise
    float maxRise = 6.0f;
};

class CFountainSystem : public OrvaneEngine::CParticleSystem {
public:
    explicit CFountainSystem(const FountainSettings& settings);

    void UpdateParticles(OrvaneEngine::CRenderContext* context) override;
    int IsActive() override;
    OrvaneEngine::CParticle* GetParticle(int index) override;
    int IsParticleActive(int index) override;

    int LiveCount() const;
    int Emitted() const { return m_Emitted; }
    float Age(int index) const { return m_Slots[size_t(index)].age; }
    const D3DXVECTOR3& Velocity(int index) const { return m_Slots[size_t(index)].velocity; }

    // The position and colour a particle of that velocity has at that age.
    D3DXVECTOR3 PositionAt(const D3DXVECTOR3& velocity, float age) const;
    D3DXCOLOR ColorAt(float age) const;

private:
    struct Slot {
        bool live = false;
        float age = 0.0f;
        D3DXVECTOR3 velocity;
        OrvaneEngine::CParticle particle;
    };
    void Emit(int count);

    FountainSettings m_Settings;
    std::vector<Slot> m_Slots;
    int m_Emitted = 0;
    float m_Time = 0.0f;
};

} // namespace FxTest
