// The device's own counters that tests and benchmarks read: primitives drawn and buffer locks
// by their flags.
#include "DeviceFixture.h"

#include "platform/d3d8/Device.h"

namespace D3d8Test {
namespace {

// Checks the device's counters by difference: each test copies them before a known run of calls
// and again after it, then compares the change, so whatever fixture setup already counted cannot
// matter. Statistics() casts to the concrete device because the counters are not part of the
// Direct3D interface. One test is run once per lock flag on a vertex and an index buffer; the
// other issues the four kinds of draw. Both also make a call that must fail and leave the counters
// alone.
class StatisticsTest : public DeviceTest {
protected:
    OrvaneD3d8::DeviceStatistics Statistics()
    {
        return static_cast<OrvaneD3d8::Device*>(m_Device)->Statistics();
    }
};

// The three numbers are what one successful lock with these flags adds to each counter; the test
// doubles them because it locks two buffers.
struct LockCase {
    const char* name;
    DWORD flags;
    unsigned long long discard, noOverwrite, readOnly;
};
std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

class LockCounting : public StatisticsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockCounting, CountsEachLockByItsFlags)
{
    const LockCase& c = GetParam();
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(64, 0, kColorFvf, D3DPOOL_DEFAULT, &vertices), D3D_OK);
    // Twelve bytes admit the 6-byte lock at offset 0 but not the later request for 8 bytes at
    // offset 8, which would end at byte 16.
    ASSERT_EQ(m_Device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
    const OrvaneD3d8::DeviceStatistics before = Statistics();
    BYTE* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, c.flags), D3D_OK);
    vertices->Unlock();
    ASSERT_EQ(indices->Lock(0, 6, &data, c.flags), D3D_OK);
    indices->Unlock();
    // A refused lock is not counted.
    EXPECT_NE(indices->Lock(8, 8, &data, c.flags), D3D_OK);
    const OrvaneD3d8::DeviceStatistics after = Statistics();
    EXPECT_EQ(after.bufferLocks - before.bufferLocks, 2u);
    // For Discard this expects 2 * 1 = 2 here and 0 in the next two counters. Plain expects 0 in
    // all three while bufferLocks still rises by 2.
    EXPECT_EQ(after.discardLocks - before.discardLocks, 2 * c.discard);
    EXPECT_EQ(after.noOverwriteLocks - before.noOverwriteLocks, 2 * c.noOverwrite);
    EXPECT_EQ(after.readOnlyLocks - before.readOnlyLocks, 2 * c.readOnly);
    vertices->Release();
    indices->Release();
}

INSTANTIATE_TEST_SUITE_P(Flags, LockCounting,
                         ::testing::Values(LockCase{"Plain", 0, 0, 0, 0},
                                           LockCase{"Discard", D3DLOCK_DISCARD, 1, 0, 0},
                                           LockCase{"NoOverwrite", D3DLOCK_NOOVERWRITE, 0, 1, 0},
                                           LockCase{"ReadOnly", D3DLOCK_READONLY, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatisticsTest, CountsThePrimitivesOfEveryDrawKind)
{
    PlainStates();
    const ColorVertex triangles[6] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0},
                                      {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    const WORD list[6] = {0, 1, 2, 3, 4, 5};
    m_Device->SetVertexShader(kColorFvf);
    const OrvaneD3d8::DeviceStatistics before = Statistics();
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(ColorVertex)), D3D_OK);
    ASSERT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 1, list, D3DFMT_INDEX16,
                                               triangles, sizeof(ColorVertex)),
              D3D_OK);

    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    // Six vertices suffice for the strip of four triangles (4 + 2) but not for the refused list of
    // three, which needs 9.
    ASSERT_EQ(m_Device->CreateVertexBuffer(sizeof triangles, 0, kColorFvf, D3DPOOL_DEFAULT, &vertices), D3D_OK);
    ASSERT_EQ(m_Device->CreateIndexBuffer(sizeof list, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
    m_Device->SetStreamSource(0, vertices, sizeof(ColorVertex));
    m_Device->SetIndices(indices, 0);
    ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 4), D3D_OK);
    ASSERT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 2), D3D_OK);
    // A refused draw draws nothing.
    EXPECT_NE(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3), D3D_OK);
    const OrvaneD3d8::DeviceStatistics after = Statistics();
    EXPECT_EQ(after.draws - before.draws, 4u);
    // Nine in all; counting the refused draw would make it twelve.
    EXPECT_EQ(after.primitives - before.primitives, 2u + 1u + 4u + 2u);
    m_Device->SetStreamSource(0, nullptr, 0);
    m_Device->SetIndices(nullptr, 0);
    vertices->Release();
    indices->Release();
}

} // namespace
} // namespace D3d8Test
