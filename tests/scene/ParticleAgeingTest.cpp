// Particles over time, through a fountain system: emission by the context's time, ageing by its
// delta, death at the lifetime, slots that run out, and the emitter that drops the fountain in
// the animation step after its last particle died.
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Randomize.h"
#include "engine/scene/RenderContext.h"
#include "tests/scene/ParticleTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace OrvaneEngine;
using namespace FxTest;
using OrvaneTest::Owned;

namespace {

struct AgeingCase {
    const char* name;
    FountainSettings settings;
    float delta;
    std::vector<int> live; // live particles after frame 1, 2, ... (time = frame x delta)
    int droppedAtFrame;     // the frame whose animation step removes the fountain
};

std::ostream& operator<<(std::ostream& out, const AgeingCase& c)
{
    return out << c.name;
}

FountainSettings Settings(int slots, float rate, float emitUntil, float lifetime)
{
    FountainSettings s;
    s.slots = slots;
    s.rate = rate;
    s.emitUntil = emitUntil;
    s.lifetime = lifetime;
    return s;
}

// Times in eighths of a second are exact in binary, so every count is exact.
const AgeingCase kAgeingCases[] = {
    // One particle per frame for 8 frames, each living 4 frames (ages 0 to 0.375).
    {"OnePerFrame", Settings(64, 8.0f, 1.0f, 0.4f), 0.125f,
     {1, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1, 0}, 12},
    // Two per frame, living 2 frames.
    {"TwoPerFrame", Settings(64, 16.0f, 0.5f, 0.25f), 0.125f, {2, 4, 4, 4, 2, 0}, 6},
    // Three slots: emissions that find no free slot are lost.
    {"SlotsRunOut", Settings(3, 16.0f, 0.5f, 0.3f), 0.125f, {2, 3, 3, 3, 2, 2, 0}, 7},
    // Longer frames: half a particle per frame, so one every second frame.
    {"SlowEmission", Settings(64, 4.0f, 1.0f, 0.3f), 0.125f,
     {0, 1, 1, 2, 1, 2, 1, 2, 1, 1, 0}, 11},
};

class ParticleAgeing : public ::testing::TestWithParam<AgeingCase> {};

TEST_P(ParticleAgeing, EmitsAgesAndIsDroppedWhenDone)
{
    const AgeingCase& c = GetParam();
    CRandomize::Seed(5ul);
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    Owned<CFountainSystem> fountain(new CFountainSystem(c.settings));
    emitter->AddParticleSystem(fountain);
    const int frames = c.droppedAtFrame + 1;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        CRenderContext context(0, c.delta * float(frame), c.delta);
        emitter->UpdateAnimation(&context);
        const int expected = frame <= int(c.live.size()) ? c.live[size_t(frame - 1)] : 0;
        EXPECT_EQ(fountain->LiveCount(), expected);
        EXPECT_EQ(emitter->GetParticleSystemCount(), frame < c.droppedAtFrame ? 1 : 0);
    }
    EXPECT_EQ(fountain->GetRefCount(), 1) << "the emitter released the finished fountain";
}

INSTANTIATE_TEST_SUITE_P(Table, ParticleAgeing, ::testing::ValuesIn(kAgeingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A live particle sits where its velocity and gravity have carried it at its age, in the
// colour of its age.
TEST(ParticleAgeing, ParticlesMoveAndFadeWithTheirAge)
{
    CRandomize::Seed(11ul);
    FountainSettings settings = Settings(8, 8.0f, 0.125f, 2.0f);
    Owned<CFountainSystem> fountain(new CFountainSystem(settings));
    for (int frame = 1; frame <= 5; ++frame) {
        CRenderContext context(0, 0.125f * float(frame), 0.125f);
        fountain->UpdateParticles(&context);
    }
    ASSERT_EQ(fountain->LiveCount(), 1);
    ASSERT_TRUE(fountain->IsParticleActive(0));
    EXPECT_FLOAT_EQ(fountain->Age(0), 0.5f);
    const D3DXVECTOR3& v = fountain->Velocity(0);
    EXPECT_GE(v.y, settings.minRise);
    EXPECT_LE(v.y, settings.maxRise);
    const CParticle* particle = fountain->GetParticle(0);
    OrvaneTest::ExpectVectorNear(D3DXVECTOR3(v.x * 0.5f, v.y * 0.5f - 0.5f * 9.8f * 0.25f,
                                             v.z * 0.5f),
                                 particle->m_Position);
    EXPECT_FLOAT_EQ(particle->m_Color.g, 0.75f);
    EXPECT_FLOAT_EQ(particle->m_Color.r, 1.0f);
}

} // namespace
