/*
 * Supplies particles to the base system, which reads them by slot index through GetParticle and
 * IsParticleActive. The list's slots change only when a test sets them, and its update just
 * records the call. The fountain's update ages and moves the live slots and then emits what is
 * due, and IsActive judges by the time and slots that update left behind. Both keep
 * m_ParticleCount equal to their number of slots.
 */
#include "tests/scene/ParticleTestSupport.h"

#include "engine/scene/Randomize.h"

#include <algorithm>
#include <cmath>

namespace FxTest {

using OrvaneEngine::CParticle;
using OrvaneEngine::CRandomize;
using OrvaneEngine::CRenderContext;

void CListParticleSystem::SetParticles(const std::vector<CParticle>& particles,
                                       const std::vector<bool>& live)
{
    m_Particles = particles;
    m_Live = live;
    // A short live list is filled up with dead slots and a long one is cut, so each particle index
    // is valid in both vectors.
    m_Live.resize(m_Particles.size(), false);
    m_ParticleCount = int(m_Particles.size());
}

void CListParticleSystem::SetLiveParticles(int count)
{
    std::vector<CParticle> particles(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        particles[size_t(i)].m_Position = D3DXVECTOR3(float(i), 0.0f, 0.0f);
        // Red repeats every 256 slots: slot 255 has 1.0 and slot 256 has 0 again.
        particles[size_t(i)].m_Color = D3DXCOLOR(float(i % 256) / 255.0f, 0.0f, 1.0f, 1.0f);
    }
    SetParticles(particles, std::vector<bool>(size_t(count), true));
}

void CListParticleSystem::UpdateParticles(CRenderContext*)
{
    ++m_Updates;
    if (m_UpdateLog)
        m_UpdateLog->push_back(m_Tag);
}

CParticle* CListParticleSystem::GetParticle(int index)
{
    if (m_OnGetParticle)
        m_OnGetParticle(index);
    return &m_Particles[size_t(index)];
}

CListParticleSystem::~CListParticleSystem()
{
    if (m_Destroyed)
        ++*m_Destroyed;
}

CFountainSystem::CFountainSystem(const FountainSettings& settings)
    : m_Settings(settings), m_Slots(size_t(settings.slots))
{
    m_ParticleCount = settings.slots;
}

void CFountainSystem::UpdateParticles(CRenderContext* context)
{
    // Ageing comes before emitting, so a new particle stays at age 0 for its first frame and a
    // slot freed here can be reused at once.
    for (Slot& slot : m_Slots) {
        if (!slot.live)
            continue;
        slot.age += context->GetDelta();
        if (slot.age >= m_Settings.lifetime) {
            slot.live = false;
            continue;
        }
        slot.particle.m_Position = PositionAt(slot.velocity, slot.age);
        slot.particle.m_Color = ColorAt(slot.age);
    }
    m_Time = context->GetTime();
    // The total due since time 0, not this frame's share, so fractions are not lost: at rate 8,
    // time 0.3 gives floor(2.4) = 2, and time 0.5 gives 4, two more.
    const int due = int(std::floor(m_Settings.rate * std::min(m_Time, m_Settings.emitUntil)));
    if (due > m_Emitted)
        Emit(due - m_Emitted);
}

void CFountainSystem::Emit(int count)
{
    for (int n = 0; n < count; ++n) {
        // Counted even when no slot is free, so a skipped particle is not made up for later.
        ++m_Emitted;
        auto free = std::find_if(m_Slots.begin(), m_Slots.end(),
                                 [](const Slot& slot) { return !slot.live; });
        if (free == m_Slots.end())
            continue;
        free->live = true;
        free->age = 0.0f;
        free->velocity = D3DXVECTOR3(CRandomize::Rnd(-m_Settings.spread, m_Settings.spread),
                                     CRandomize::Rnd(m_Settings.minRise, m_Settings.maxRise),
                                     CRandomize::Rnd(-m_Settings.spread, m_Settings.spread));
        free->particle.m_Position = PositionAt(free->velocity, 0.0f);
        free->particle.m_Color = ColorAt(0.0f);
    }
}

int CFountainSystem::IsActive()
{
    return m_Time < m_Settings.emitUntil || LiveCount() > 0 ? 1 : 0;
}

CParticle* CFountainSystem::GetParticle(int index)
{
    return &m_Slots[size_t(index)].particle;
}

int CFountainSystem::IsParticleActive(int index)
{
    return m_Slots[size_t(index)].live ? 1 : 0;
}

int CFountainSystem::LiveCount() const
{
    return int(std::count_if(m_Slots.begin(), m_Slots.end(),
                             [](const Slot& slot) { return slot.live; }));
}

D3DXVECTOR3 CFountainSystem::PositionAt(const D3DXVECTOR3& velocity, float age) const
{
    const D3DXVECTOR3& g = m_Settings.gravity;
    return D3DXVECTOR3(velocity.x * age + 0.5f * g.x * age * age,
                       velocity.y * age + 0.5f * g.y * age * age,
                       velocity.z * age + 0.5f * g.z * age * age);
}

D3DXCOLOR CFountainSystem::ColorAt(float age) const
{
    const float life = age / m_Settings.lifetime;
    return D3DXCOLOR(1.0f, 1.0f - life, 0.1f, 1.0f);
}

} // namespace FxTest
