// Particle systems: how the live particles are streamed through the dynamic buffer (locks,
// their regions and flags, and the draws for a number of particles against the batch and
// buffer sizes), the vertices written, the states drawn with, and the emitter that advances,
// drops and draws its systems.
#include "engine/scene/Material.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleVertex.h"
#include "engine/scene/RenderContext.h"
#include "tests/scene/FxTestSupport.h"
#include "tests/scene/ParticleTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace FxTest;
using OrvaneTest::Owned;

namespace {

// Turns vertex counts into bytes. The journal gives the region of a lock in bytes but the range of
// a draw in vertices, so the expectations for locks are multiplied by this and those for draws are
// not.
constexpr UINT kVertexBytes = sizeof(CParticleVertex);

// Holds one material for each test on top of the device fixture. A system given this material
// takes a reference of its own, so the count is 2 while one system uses it and 1 again once that
// system is gone.
class ParticleTest : public FxDeviceTest {
protected:
    void SetUp() override
    {
        FxDeviceTest::SetUp();
        m_Material.Reset(new CMaterial());
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of SetUp, so the fixture's
        // material reference is gone by the time FxDeviceTest finishes.
        m_Material.Reset();
        FxDeviceTest::TearDown();
    }

    // A system with count live particles, batch and buffer sizes, and the test's material
    // (one reference for the caller).
    CListParticleSystem* MakeSystem(int count, int batch, int buffer)
    {
        auto* system = new CListParticleSystem();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer. After a failed Create the caller still gets a
        // system, only one without a buffer.
        EXPECT_TRUE(system->Create(0.5f, 16.0f, batch, buffer, 0));
        system->SetMaterial(m_Material);
        system->SetLiveParticles(count);
        return system;
    }

    Owned<CMaterial> m_Material;
};

// ---- Batches and locks ------------------------------------------------------------------

// One batch: locked at start (vertices) with the flags, then drawn from start with count
// points.
struct Batch {
    // In vertices from the start of the buffer. Locks and draws of one batch share this start, so
    // the points drawn are the ones just written.
    int start;
    DWORD flags;
    int count;
};

struct BatchCase {
    const char* name;
    int live;
    int batchSize;
    int bufferSize;
    // The outer list holds consecutive Render calls on the same system, the inner one the batches
    // of that call. The write position carries over between frames, so a frame's expected starts
    // depend on where the frame before it ended.
    std::vector<std::vector<Batch>> frames;
};

// Found by GoogleTest through argument-dependent lookup when it prints the parameter of a failing
// test. Without it the message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const BatchCase& c)
{
    return out << c.name;
}

// Short names keep the table readable. Discard lets the driver hand out fresh memory while the GPU
// may still read the old contents, so it belongs to the lock at 0. No-overwrite promises to leave
// vertices already in use alone, which holds for regions not yet written since the last discard.
constexpr DWORD D = D3DLOCK_DISCARD;
constexpr DWORD N = D3DLOCK_NOOVERWRITE;

// A start is the previous start plus a whole batch, even if that batch was only partly filled: 50
// points drawn from 200 still move the next start to 300. When start plus batch size exceeds the
// buffer, the start returns to 0 and the lock discards. With batch 100 and buffer 250, 200 + 100
// is too much, so the starts run 0, 100, 0, 100. With a buffer of one batch, each lock is at 0 and
// discards.
const BatchCase kBatchCases[] = {
    // Three draws from regions 0, 100 and 200; the next frame goes on at 300 and wraps.
    {"Live250Batch100Buffer400", 250, 100, 400,
     {{{0, D, 100}, {100, N, 100}, {200, N, 50}}, {{300, N, 100}, {0, D, 100}, {100, N, 50}}}},
    // Full batches only: no region is locked for nothing after the last particle.
    {"Live200Batch100Buffer400", 200, 100, 400,
     {{{0, D, 100}, {100, N, 100}}, {{200, N, 100}, {300, N, 100}}, {{0, D, 100}, {100, N, 100}}}},
    {"WrapsWithinAFrame", 450, 100, 300,
     {{{0, D, 100}, {100, N, 100}, {200, N, 100}, {0, D, 100}, {100, N, 50}}}},
    {"BufferOfOneBatch", 3, 4, 4, {{{0, D, 3}}, {{0, D, 3}}}},
    // A buffer that is no multiple of the batch: a batch that would not fit wraps to 0.
    {"BufferNotAMultiple", 250, 100, 250,
     {{{0, D, 100}, {100, N, 100}, {0, D, 50}}, {{100, N, 100}, {0, D, 100}, {100, N, 50}}}},
    {"OneParticlePerBatch", 3, 1, 2, {{{0, D, 1}, {1, N, 1}, {0, D, 1}}, {{1, N, 1}, {0, D, 1}, {1, N, 1}}}},
};

// Takes the parameter through WithParamInterface because ParticleTest already brings in the
// GoogleTest base class; TestWithParam would add that base a second time.
class ParticleBatches : public ParticleTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(ParticleBatches, LockAndDrawRegionsFrameByFrame)
{
    const BatchCase& c = GetParam();
    // Made once, outside the frame loop: a new system per frame would start at 0 again and the
    // expected continuation, such as 300 in the second frame, would not be tested.
    Owned<CListParticleSystem> system(MakeSystem(c.live, c.batchSize, c.bufferSize));
    CRenderContext context(2, 0.0f, 0.0f);
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        StartJournal();
        system->Render(&context);
        StopJournal();
        const std::vector<Batch>& batches = c.frames[frame];
        // Must stop the test on a mismatch, since the code below indexes the journal by batch. It
        // also rules out additional locks, for example one for an empty batch after the last
        // particle.
        ASSERT_EQ(m_Journal.size(), batches.size() * 3) << "lock, unlock, draw per batch";
        const void* buffer = m_Journal[0].buffer;
        for (size_t b = 0; b < batches.size(); ++b) {
            SCOPED_TRACE("batch " + std::to_string(b));
            // Each batch takes three entries in a fixed order, so batch 2 is found at entries 6, 7
            // and 8.
            const JournalEntry& lock = m_Journal[b * 3];
            const JournalEntry& unlock = m_Journal[b * 3 + 1];
            const JournalEntry& draw = m_Journal[b * 3 + 2];
            ASSERT_EQ(lock.kind, JournalEntry::BufferLock);
            EXPECT_EQ(lock.buffer, buffer);
            EXPECT_EQ(lock.offset, UINT(batches[b].start) * kVertexBytes);
            // The lock covers a full batch even when fewer particles are left: with 250 live and
            // batches of 100, the third lock spans 100 vertices and the third draw only 50.
            EXPECT_EQ(lock.size, UINT(c.batchSize) * kVertexBytes);
            EXPECT_EQ(lock.flags, batches[b].flags);
            EXPECT_EQ(unlock.kind, JournalEntry::BufferUnlock);
            ASSERT_EQ(draw.kind, JournalEntry::Draw);
            EXPECT_EQ(draw.buffer, buffer);
            EXPECT_EQ(draw.primitive, D3DPT_POINTLIST);
            // For a draw, offset is the first vertex and size the number of points, so neither is
            // scaled by the vertex size.
            EXPECT_EQ(draw.offset, UINT(batches[b].start));
            EXPECT_EQ(draw.size, UINT(batches[b].count));
        }
    }
}

// The last argument names each test after its table row. GoogleTest accepts only letters, digits
// and underscores there and needs the names to be unique, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(Table, ParticleBatches, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every live particle is drawn once per frame, however the batches fall.
TEST_F(ParticleTest, EveryLiveParticleIsDrawnOncePerFrame)
{
    // The counts sit on and beside the edges of the batch (100) and the buffer (400), where a
    // particle could be lost or drawn twice. 1234 needs 13 batches, 12 full ones and one of 34,
    // and so wraps several times within one frame.
    for (int live : {1, 99, 100, 101, 399, 400, 401, 1234}) {
        SCOPED_TRACE(live);
        Owned<CListParticleSystem> system(MakeSystem(live, 100, 400));
        CRenderContext context(2, 0.0f, 0.0f);
        // Several frames on one system, so that later frames begin at a start other than 0; with
        // 101 particles, two regions are used per frame and the third frame starts at 0 again.
        for (int frame = 0; frame < 3; ++frame) {
            StartJournal();
            system->Render(&context);
            StopJournal();
            int drawn = 0;
            for (const JournalEntry& draw : Draws()) {
                // First vertex plus count may reach the buffer's 400 vertices but not pass them.
                EXPECT_LE(int(draw.offset + draw.size), 400);
                drawn += int(draw.size);
            }
            EXPECT_EQ(drawn, live);
        }
    }
}

// ---- Vertices --------------------------------------------------------------------------

TEST_F(ParticleTest, WritesTheLiveSlotsInOrderWithPackedColours)
{
    Owned<CListParticleSystem> system(new CListParticleSystem());
    // Batches of 3 with four live slots give two draws, of three points and one, so the order is
    // also checked across a batch boundary.
    ASSERT_TRUE(system->Create(0.5f, 16.0f, 3, 6, 0));
    system->SetMaterial(m_Material);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CParticle> particles(7);
    // Slot 2 has channels outside 0 to 1 and slot 3 has values close to the ends. Green 0.998 *
    // 255 = 254.49 rounds to 254 (FE), red 0.002 * 255 = 0.51 to 1, and blue 0.25 * 255 = 63.75 in
    // slot 2 to 64 (40). Slots 1, 4 and 5 are not live; their colours differ from the expected
    // ones, so a dead slot that gets written shows up.
    const D3DXCOLOR colours[7] = {
        {1.0f, 0.5f, 0.0f, 1.0f},   {0.3f, 0.3f, 0.3f, 0.3f}, {-0.5f, 2.0f, 0.25f, 0.5f},
        {0.002f, 0.998f, nan, 0.0f}, {0.9f, 0.9f, 0.9f, 0.9f}, {0.1f, 0.1f, 0.1f, 0.1f},
        {0.5f, 0.5f, 0.5f, 0.5f}};
    for (int i = 0; i < 7; ++i) {
        // Each slot gets a position of its own, such as (2, -2, 1) for slot 2, so a vertex taken
        // from the wrong slot is noticed.
        particles[size_t(i)].m_Position = D3DXVECTOR3(float(i), float(-i), 0.5f * float(i));
        particles[size_t(i)].m_Color = colours[i];
    }
    system->SetParticles(particles, {true, false, true, true, false, false, true});
    CRenderContext context(2, 0.0f, 0.0f);
    StartJournal();
    system->Render(&context);
    StopJournal();

    const std::vector<JournalEntry> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    std::vector<CParticleVertex> written =
        ReadVertices<CParticleVertex>(draws[0].buffer, draws[0].offset, draws[0].size);
    const std::vector<CParticleVertex> second =
        ReadVertices<CParticleVertex>(draws[1].buffer, draws[1].offset, draws[1].size);
    // Joins the two batches in draw order, which gives one list to compare with the live slots 0,
    // 2, 3 and 6.
    written.insert(written.end(), second.begin(), second.end());

    struct Expected {
        int slot;
        D3DCOLOR color;
    };
    // (1, 0.5, 0, 1): alpha 255, red 255, green 128, blue 0. Channels clamp to 0..255, round
    // to nearest, and NaN gives 0.
    const Expected expected[] = {
        {0, 0xFFFF8000u}, {2, 0x8000FF40u}, {3, 0x0001FE00u}, {6, 0x80808080u}};
    // Checked with ASSERT because the loop runs over written and uses the same index in expected.
    ASSERT_EQ(written.size(), std::size(expected));
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        const D3DXVECTOR3& p = particles[size_t(expected[i].slot)].m_Position;
        EXPECT_EQ(written[i].m_Position.x, p.x);
        EXPECT_EQ(written[i].m_Position.y, p.y);
        EXPECT_EQ(written[i].m_Position.z, p.z);
        EXPECT_EQ(written[i].m_Color, expected[i].color) << Hex(written[i].m_Color);
    }
}

TEST_F(ParticleTest, CreateMakesADynamicWriteOnlyPointBuffer)
{
    Owned<CListParticleSystem> system(new CListParticleSystem());
    ASSERT_TRUE(system->Create(0.5f, 16.0f, 100, 400, 0x1234));
    EXPECT_EQ(system->GetFlags(), 0x1234);
    system->SetMaterial(m_Material);
    system->SetLiveParticles(1);
    CRenderContext context(2, 0.0f, 0.0f);
    StartJournal();
    system->Render(&context);
    StopJournal();
    const std::vector<JournalEntry> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The journal keeps the buffer as a pointer to const void, while GetDesc is a non-const COM
    // method, hence both casts. No reference is taken, so the pointer is good only while the
    // system keeps its buffer.
    auto* buffer = static_cast<IDirect3DVertexBuffer8*>(const_cast<void*>(draws[0].buffer));
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 400 * kVertexBytes);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(desc.FVF, DWORD(0x42));
    // Direct3D 8 does not allow dynamic usage in the managed pool, so pool and usage have to be
    // changed together.
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
}

// ---- What stops a system from drawing ----------------------------------------------------

struct CreateCase {
    const char* name;
    int batchSize;
    int bufferSize;
    // Both the result expected from Create and whether a later Render draws: a failed Create must
    // leave a system that can still be rendered, without effect.
    bool created;
};

std::ostream& operator<<(std::ostream& out, const CreateCase& c)
{
    return out << c.name;
}

class ParticleCreate : public ParticleTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(ParticleCreate, UsableSizesMakeABufferOthersDrawNothing)
{
    const CreateCase& c = GetParam();
    Owned<CListParticleSystem> system(new CListParticleSystem());
    EXPECT_EQ(system->Create(0.5f, 16.0f, c.batchSize, c.bufferSize, 0), c.created);
    system->SetMaterial(m_Material);
    // Live particles and a material are set even after a failed Create, so the missing buffer is
    // the only thing left that can keep the system from drawing.
    system->SetLiveParticles(5);
    CRenderContext context(2, 0.0f, 0.0f);
    StartJournal();
    system->Render(&context);
    StopJournal();
    EXPECT_EQ(Draws().empty(), !c.created);
}

// A batch below 1 could not advance through the particles, and a buffer smaller than its batch has
// no room for a single region. INT_MAX vertices are refused because their size in bytes does not
// fit in 32 bits. A batch as large as the buffer is the smallest ratio that works.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ParticleCreate,
    ::testing::Values(CreateCase{"Usable", 2, 8, true}, CreateCase{"BatchIsBuffer", 8, 8, true},
                      CreateCase{"ZeroBatch", 0, 8, false}, CreateCase{"NegativeBatch", -4, 8, false},
                      CreateCase{"BufferBelowBatch", 8, 4, false},
                      CreateCase{"NegativeBuffer", 2, -8, false},
                      CreateCase{"BufferTooLargeToAddress", 2, INT_MAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, ASecondCreateReplacesTheBuffer)
{
    Owned<CListParticleSystem> system(new CListParticleSystem());
    // The device's reference count stands in for the number of live buffers: one more than before
    // means exactly one buffer exists.
    const ULONG before = DeviceRefCount();
    ASSERT_TRUE(system->Create(0.5f, 16.0f, 10, 40, 0));
    const ULONG withBuffer = DeviceRefCount();
    EXPECT_EQ(withBuffer, before + 1) << "the buffer holds a reference on its device";
    ASSERT_TRUE(system->Create(0.5f, 16.0f, 20, 80, 0));
    EXPECT_EQ(DeviceRefCount(), withBuffer) << "the first buffer was released";
    // A failing Create also gives up the buffer made by the earlier one, so the count falls back
    // to its first value and the system has nothing to draw from.
    EXPECT_FALSE(system->Create(0.5f, 16.0f, 0, 80, 0));
    EXPECT_EQ(DeviceRefCount(), before);
}

// Each system here lacks one thing and has the others, so each condition is tested by itself.
TEST_F(ParticleTest, NothingIsDrawnWithoutMaterialSlotsOrBuffer)
{
    CRenderContext context(2, 0.0f, 0.0f);
    Owned<CListParticleSystem> noMaterial(new CListParticleSystem());
    ASSERT_TRUE(noMaterial->Create(0.5f, 16.0f, 10, 40, 0));
    noMaterial->SetLiveParticles(5);
    Owned<CListParticleSystem> noSlots(MakeSystem(0, 10, 40));
    Owned<CListParticleSystem> noBuffer(new CListParticleSystem());
    noBuffer->SetMaterial(m_Material);
    noBuffer->SetLiveParticles(5);
    // Has five slots, none of them live. The slot count alone therefore cannot tell whether a lock
    // is needed; a live particle has to be found first.
    Owned<CListParticleSystem> noneLive(MakeSystem(5, 10, 40));
    noneLive->SetParticles(std::vector<CParticle>(5), std::vector<bool>(5, false));

    for (CListParticleSystem* system : {noMaterial.get(), noSlots.get(), noBuffer.get()}) {
        StartJournal();
        system->Render(&context);
        StopJournal();
        // Looks at the whole journal and not just the draws, so a lock without a draw fails as
        // well.
        EXPECT_TRUE(m_Journal.empty());
    }
    // Slots without a live particle: nothing locked, nothing drawn.
    StartJournal();
    noneLive->Render(&context);
    StopJournal();
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(ParticleTest, MaterialIsCounted)
{
    Owned<CListParticleSystem> system(new CListParticleSystem());
    EXPECT_EQ(system->GetMaterial(), nullptr);
    system->SetMaterial(m_Material);
    EXPECT_EQ(system->GetMaterial(), m_Material.get());
    // One reference belongs to the fixture and one to the system.
    EXPECT_EQ(m_Material->GetRefCount(), 2);
    system->SetMaterial(m_Material); // the same material again keeps one reference
    EXPECT_EQ(m_Material->GetRefCount(), 2);
    system.Reset();
    EXPECT_EQ(m_Material->GetRefCount(), 1);
}

// ---- States ---------------------------------------------------------------------------

TEST_F(ParticleTest, DrawsPointSpritesScaledByDistanceWithTheMaterial)
{
    Owned<CListParticleSystem> system(new CListParticleSystem());
    ASSERT_TRUE(system->Create(0.75f, 12.0f, 10, 40, 0));
    m_Material->EnableBlend(1);
    m_Material->SetSrcBlend(D3DBLEND_SRCALPHA);
    m_Material->SetDstBlend(D3DBLEND_ONE);
    system->SetMaterial(m_Material);
    // With batches of 10 this gives two draws, so the states are checked for the second batch too
    // and not only right after they were set.
    system->SetLiveParticles(15);
    CRenderContext context(2, 0.0f, 0.0f);
    StartJournal();
    system->Render(&context);
    StopJournal();

    const std::vector<JournalEntry> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    struct StateCase {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // Direct3D divides the point size by the square root of A + B*d + C*d*d. With A and B at 0 and
    // C at 1 that leaves size / d, so a sprite at twice the distance is half as large. Render
    // states are DWORDs, so the float values are compared by their bits.
    const StateCase atDraw[] = {
        {D3DRS_POINTSPRITEENABLE, TRUE},         {D3DRS_POINTSCALEENABLE, TRUE},
        {D3DRS_POINTSIZE, FloatBits(0.75f)},     {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
        {D3DRS_POINTSIZE_MAX, FloatBits(12.0f)}, {D3DRS_POINTSCALE_A, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_B, FloatBits(0.0f)},   {D3DRS_POINTSCALE_C, FloatBits(1.0f)},
        {D3DRS_ALPHABLENDENABLE, TRUE},          {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_ONE},
    };
    for (const JournalEntry& draw : draws) {
        for (const StateCase& c : atDraw)
            EXPECT_EQ(draw.state->renderStates[c.state], c.value) << "render state " << c.state;
        // In Direct3D 8 a vertex format code can serve as the vertex shader handle; this is the
        // same value the buffer's description reports as its FVF.
        EXPECT_EQ(draw.state->vertexShader, DWORD(0x42));
        EXPECT_EQ(draw.state->streams[0].buffer, draw.buffer);
        EXPECT_EQ(draw.state->streams[0].stride, kVertexBytes);
    }
    DWORD value = 0;
    m_Device->GetRenderState(D3DRS_POINTSPRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE)) << "sprites are switched off after drawing";
    m_Device->GetRenderState(D3DRS_POINTSCALEENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    // A bound stream holds a reference to its vertex buffer, so stream 0 is cleared to keep this
    // system's buffer from outliving the test.
    m_Device->SetStreamSource(0, nullptr, 0);
}

// ---- The emitter -----------------------------------------------------------------------

TEST_F(ParticleTest, EmitterIsNodeTypeSixteen)
{
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    EXPECT_EQ(emitter->GetNodeType(), 16);
    // Ties the literal to the enumerator, so renumbering the node types fails here.
    EXPECT_EQ(emitter->GetNodeType(), NODETYPE_PARTICLEEMITTER);
}

TEST_F(ParticleTest, EmitterCountsItsSystems)
{
    int destroyed = 0;
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    Owned<CListParticleSystem> a(new CListParticleSystem(&destroyed));
    Owned<CListParticleSystem> b(new CListParticleSystem(&destroyed));
    // Null is ignored: four calls leave three entries. The same system may be added twice, and
    // each entry holds its own reference, so a has 3 with the test's own.
    emitter->AddParticleSystem(nullptr);
    emitter->AddParticleSystem(a);
    emitter->AddParticleSystem(b);
    emitter->AddParticleSystem(a);
    ASSERT_EQ(emitter->GetParticleSystemCount(), 3);
    EXPECT_EQ(emitter->GetParticleSystem(0), a.get());
    EXPECT_EQ(emitter->GetParticleSystem(1), b.get());
    EXPECT_EQ(emitter->GetParticleSystem(2), a.get());
    EXPECT_EQ(a->GetRefCount(), 3);

    emitter->RemoveParticleSystem(nullptr);
    emitter->RemoveParticleSystem(a); // the first match
    ASSERT_EQ(emitter->GetParticleSystemCount(), 2);
    EXPECT_EQ(emitter->GetParticleSystem(0), b.get());
    EXPECT_EQ(emitter->GetParticleSystem(1), a.get());
    EXPECT_EQ(a->GetRefCount(), 2);

    Owned<CListParticleSystem> stranger(new CListParticleSystem(&destroyed));
    // Removing a system that is not in the list must not release it, or the test's only reference
    // would be lost.
    emitter->RemoveParticleSystem(stranger);
    EXPECT_EQ(stranger->GetRefCount(), 1);
    EXPECT_EQ(emitter->GetParticleSystemCount(), 2);

    // Take gives up the test's pointer without releasing it, and Release then drops that
    // reference. The emitter's entries now hold the only ones, so nothing is destroyed yet.
    a.Take()->Release();
    b.Take()->Release();
    EXPECT_EQ(destroyed, 0);
    emitter.Reset();
    // The stranger shares the counter but is still owned by the test, so it does not count here.
    EXPECT_EQ(destroyed, 2) << "the emitter released what it held";
}

struct SweepCase {
    const char* name;
    std::vector<int> active; // IsActive of each system, in list order
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c)
{
    return out << c.name;
}

class EmitterSweep : public ParticleTest, public ::testing::WithParamInterface<SweepCase> {};

// Every system advances exactly once per frame, in list order; the finished ones are gone
// (and released) after the animation step, and the others keep their order.
TEST_P(EmitterSweep, UpdatesEachSystemOnceAndDropsTheFinished)
{
    const SweepCase& c = GetParam();
    int destroyed = 0;
    std::vector<int> log;
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    std::vector<CListParticleSystem*> systems;
    for (size_t i = 0; i < c.active.size(); ++i) {
        auto* system = new CListParticleSystem(&destroyed);
        system->m_Active = c.active[i];
        system->m_Tag = int(i);
        system->m_UpdateLog = &log;
        emitter->AddParticleSystem(system);
        system->Release(); // the emitter holds the only reference
        // Plain pointers without a reference: those of finished systems dangle after the first
        // UpdateAnimation. Only the active ones are used below, and just to compare addresses.
        systems.push_back(system);
    }
    CRenderContext context(0, 1.0f, 0.04f);
    emitter->UpdateAnimation(&context);

    std::vector<int> expectedLog;
    std::vector<CParticleSystem*> kept;
    int finished = 0;
    for (size_t i = 0; i < c.active.size(); ++i) {
        // Finished systems are expected in the log too, as each is updated once before it is
        // dropped. For {1, 0, 0, 1, 0} the log is 0 to 4, systems 0 and 3 stay and three are
        // destroyed.
        expectedLog.push_back(int(i));
        if (c.active[i])
            kept.push_back(systems[i]);
        else
            ++finished;
    }
    EXPECT_EQ(log, expectedLog);
    EXPECT_EQ(destroyed, finished);
    ASSERT_EQ(emitter->GetParticleSystemCount(), int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(emitter->GetParticleSystem(int(i)), kept[i]);

    // The next frame updates only those that are left.
    log.clear();
    emitter->UpdateAnimation(&context);
    EXPECT_EQ(int(log.size()), int(kept.size()));
    EXPECT_EQ(destroyed, finished);
}

// Neighbouring finished systems matter most: a loop that removes an entry and then still moves its
// index on would skip the one that slid into its place.
INSTANTIATE_TEST_SUITE_P(
    Patterns, EmitterSweep,
    ::testing::Values(SweepCase{"Empty", {}}, SweepCase{"AllActive", {1, 1, 1}},
                      SweepCase{"FirstFinished", {0, 1, 1}}, SweepCase{"MiddleFinished", {1, 0, 1}},
                      SweepCase{"LastFinished", {1, 1, 0}},
                      SweepCase{"NeighboursFinished", {1, 0, 0, 1, 0}},
                      SweepCase{"AllFinished", {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, EmitterAnimatesItsChannelsAndChildren)
{
    std::vector<OrvaneTest::RecordedCall> log;
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    Owned<OrvaneTest::CRecordingNode> child(new OrvaneTest::CRecordingNode("child", &log));
    child->SetParent(emitter);
    // Runs in a line from 0 at time 0 to 8 at time 2, so at the context's time of 0.5 the x
    // position is 8 * 0.5 / 2 = 2.
    Owned<CEnvelope> x(OrvaneTest::NewLinearEnvelope(0.0f, 0.0f, 2.0f, 8.0f));
    emitter->SetPositionEnvelope(0, x);
    Owned<CListParticleSystem> system(new CListParticleSystem());
    emitter->AddParticleSystem(system);

    CRenderContext context(1, 0.5f, 0.1f);
    emitter->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(emitter->GetPosition()->x, 2.0f);
    EXPECT_EQ(system->m_Updates, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (OrvaneTest::RecordedCall{"child", "UpdateAnimation", 1, 0.5f}));
    // Unlinks the two nodes while both are still alive, before the locals are destroyed in reverse
    // order.
    child->SetParent(nullptr);
}

// Particles draw in pass 2 only; the children are rendered in every pass.
TEST_F(ParticleTest, EmitterDrawsInPassTwoAndRendersChildrenInEveryPass)
{
    std::vector<OrvaneTest::RecordedCall> log;
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    Owned<OrvaneTest::CRecordingNode> child(new OrvaneTest::CRecordingNode("child", &log));
    child->SetParent(emitter);
    Owned<CListParticleSystem> system(MakeSystem(5, 10, 40));
    emitter->AddParticleSystem(system);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Cleared for each pass, so the comparison below also proves that the child is rendered
        // exactly once per pass.
        log.clear();
        CRenderContext context(pass, 0.0f, 0.0f);
        StartJournal();
        emitter->Render(&context);
        StopJournal();
        EXPECT_EQ(Draws().size(), pass == 2 ? 1u : 0u);
        EXPECT_EQ(log, (std::vector<OrvaneTest::RecordedCall>{{"child", "Render", pass, 0.0f}}));
    }
    child->SetParent(nullptr);
}

// In pass 2 the systems draw in list order, with the emitter's orientation as the world
// matrix, unlit and without depth writes; afterwards the device state is as it was.
TEST_F(ParticleTest, EmitterDrawsUnlitWithoutDepthWritesInItsOwnSpace)
{
    Owned<CParticleEmitter> emitter(new CParticleEmitter());
    D3DXVECTOR3 position(3.0f, -2.0f, 7.0f);
    emitter->SetPosition(&position);
    CRenderContext context(2, 0.0f, 0.0f);
    D3DXMATRIX identity = OrvaneTest::IdentityMatrix();
    // Builds the orientation from the position set above; without this call the matrix compared
    // with the drawn world matrix would not reflect that position.
    emitter->UpdateOrientation(&context, &identity);
    // Different particle counts tell the two systems apart in the journal; both fit in one batch,
    // so each gives one draw.
    Owned<CListParticleSystem> first(MakeSystem(3, 10, 40));
    Owned<CListParticleSystem> second(MakeSystem(4, 10, 40));
    emitter->AddParticleSystem(first);
    emitter->AddParticleSystem(second);

    // Lighting, depth writes and the world matrix start out different from what the emitter draws
    // with, so a missing restore cannot go unnoticed.
    m_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    D3DXMATRIX world;
    D3DXMatrixScaling(&world, 2.0f, 2.0f, 2.0f);
    m_Device->SetTransform(D3DTS_WORLD, &world);

    StartJournal();
    emitter->Render(&context);
    StopJournal();
    const std::vector<JournalEntry> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].size, 3u) << "the first system first";
    EXPECT_EQ(draws[1].size, 4u);
    for (const JournalEntry& draw : draws) {
        EXPECT_EQ(draw.state->renderStates[D3DRS_LIGHTING], DWORD(FALSE));
        EXPECT_EQ(draw.state->renderStates[D3DRS_ZWRITEENABLE], DWORD(FALSE));
        OrvaneTest::ExpectMatrixNear(*emitter->GetOrientation(),
                                     static_cast<const D3DXMATRIX&>(draw.state->world[0]));
    }

    DWORD value = 0;
    m_Device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    m_Device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    D3DXMATRIX after;
    m_Device->GetTransform(D3DTS_WORLD, &after);
    OrvaneTest::ExpectMatrixNear(world, after);
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    m_Device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, nullptr) << "the stream binding is restored too";
    // GetStreamSource adds a reference to a buffer it returns, which has to be dropped if the
    // expectation above failed.
    if (stream)
        stream->Release();
}

} // namespace
