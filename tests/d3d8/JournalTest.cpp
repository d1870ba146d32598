// The device journal: the buffer locks, unlocks and draws a device receives, in order, with
// the regions and flags asked for; nothing while no journal is attached.
#include "DeviceFixture.h"

#include "platform/d3d8/Device.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace D3d8Test {
namespace {

using OrvaneD3d8::DeviceJournal;
using OrvaneD3d8::JournalEntry;

class JournalTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        PlainStates();
        // The DrawPrimitive tests then only have to bind a stream whose layout matches this
        // format.
        m_Device->SetVertexShader(kScreenFvf);
    }
    void TearDown() override
    {
        // The journals are local variables of the test bodies and are gone by now, also when an
        // ASSERT ended the test early. Detaching before the base TearDown keeps the device from
        // writing through a dangling pointer.
        Internal()->SetJournal(nullptr);
        DeviceTest::TearDown();
    }

    // The cast is unchecked. It holds as long as the fixture creates the project's own Device
    // behind the public interface.
    OrvaneD3d8::Device* Internal() { return static_cast<OrvaneD3d8::Device*>(m_Device); }

    // The caller owns the returned reference and must Release it. A failed creation is reported
    // without stopping the test, and the pointer may then be null.
    IDirect3DVertexBuffer8* MakeBuffer(UINT vertices)
    {
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateVertexBuffer(vertices * sizeof(ScreenVertex),
                                               D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf,
                                               D3DPOOL_DEFAULT, &buffer),
                  D3D_OK);
        return buffer;
    }
};

TEST_F(JournalTest, RecordsLocksUnlocksAndDrawsInOrder)
{
    // Twelve vertices leave room for both draws: three points from vertex 0, then two triangles
    // that read vertices 3 to 8.
    IDirect3DVertexBuffer8* buffer = MakeBuffer(12);
    DeviceJournal journal;
    Internal()->SetJournal(&journal);

    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 3 * sizeof(ScreenVertex), &data, D3DLOCK_DISCARD), D3D_OK);
    buffer->Unlock();
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_POINTLIST, 0, 3), D3D_OK);
    // A size of 0 asks for everything from the offset to the end of the buffer. The journal is
    // expected to keep the 0 as passed, not the resolved length.
    ASSERT_EQ(buffer->Lock(3 * sizeof(ScreenVertex), 0, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    buffer->Unlock();
    ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 2), D3D_OK);
    const ScreenVertex user[3] = {};
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, user, sizeof user[0]), D3D_OK);

    // The meaning of offset and size depends on the kind. For a lock they are bytes, so three
    // vertices of 20 bytes give 60. For a draw they are the first vertex and the number of
    // primitives, so the triangle list is recorded as 3 and 2, not as six vertices. Entries that
    // draw nothing are expected to carry D3DPT_POINTLIST.
    struct Expected {
        JournalEntry::Kind kind;
        const void* buffer;
        UINT offset, size;
        DWORD flags;
        D3DPRIMITIVETYPE primitive;
    };
    const UINT stride = sizeof(ScreenVertex);
    const Expected expected[] = {
        {JournalEntry::BufferLock, buffer, 0, 3 * stride, D3DLOCK_DISCARD, D3DPT_POINTLIST},
        {JournalEntry::BufferUnlock, buffer, 0, 0, 0, D3DPT_POINTLIST},
        {JournalEntry::Draw, buffer, 0, 3, 0, D3DPT_POINTLIST},
        {JournalEntry::BufferLock, buffer, 3 * stride, 0, D3DLOCK_NOOVERWRITE, D3DPT_POINTLIST},
        {JournalEntry::BufferUnlock, buffer, 0, 0, 0, D3DPT_POINTLIST},
        {JournalEntry::Draw, buffer, 3, 2, 0, D3DPT_TRIANGLELIST},
        {JournalEntry::DrawUser, nullptr, 0, 1, 0, D3DPT_TRIANGLELIST},
    };
    // Has to stop the test on a mismatch, since the loop uses one index for both arrays.
    ASSERT_EQ(journal.size(), std::size(expected));
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal[i].kind, expected[i].kind);
        EXPECT_EQ(journal[i].buffer, expected[i].buffer);
        EXPECT_EQ(journal[i].offset, expected[i].offset);
        EXPECT_EQ(journal[i].size, expected[i].size);
        EXPECT_EQ(journal[i].flags, expected[i].flags);
        EXPECT_EQ(journal[i].primitive, expected[i].primitive);
    }
    // A bound stream keeps its own reference to the buffer, so it is unbound before the test gives
    // up the one it owns.
    m_Device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// Each draw keeps the state it was drawn with; the locks keep none.
TEST_F(JournalTest, DrawsCarryTheStateTheyWereDrawnWith)
{
    IDirect3DVertexBuffer8* buffer = MakeBuffer(4);
    DeviceJournal journal;
    Internal()->SetJournal(&journal);
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    const float sizes[2] = {3.0f, 7.0f};
    for (float size : sizes) {
        // Render states are DWORDs, and Direct3D takes the point size as the bits of a float. 3.0f
        // therefore travels as 0x40400000, not as the integer 3.
        m_Device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(size));
        ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_POINTLIST, 0, 4), D3D_OK);
    }
    // Changes the live state after both draws. If the entries pointed at the current state instead
    // of a kept copy, both would now report 1.0 and not 3.0 and 7.0.
    m_Device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(1.0f));
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    buffer->Unlock();

    // Two draws, then the lock and the unlock. SetRenderState and SetStreamSource add no entries.
    ASSERT_EQ(journal.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(journal[i].state, nullptr);
        EXPECT_EQ(RenderStateFloat(*journal[i].state, D3DRS_POINTSIZE), sizes[i]);
        EXPECT_EQ(journal[i].state->streams[0].buffer, buffer);
        EXPECT_EQ(journal[i].state->vertexShader, kScreenFvf);
    }
    EXPECT_EQ(journal[2].state, nullptr);
    m_Device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(JournalTest, FailedCallsAndDetachedJournalsRecordNothing)
{
    IDirect3DVertexBuffer8* buffer = MakeBuffer(4);
    DeviceJournal journal;
    Internal()->SetJournal(&journal);
    BYTE* data = nullptr;
    // Five vertices are 100 bytes and the buffer holds 80. The refused lock leaves the buffer
    // unlocked, which is why the Unlock after it must fail too.
    EXPECT_EQ(buffer->Lock(0, 5 * sizeof(ScreenVertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    // Points 2, 3 and 4 are requested, but the last vertex is 3.
    EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_POINTLIST, 2, 3), D3DERR_INVALIDCALL); // past the end
    EXPECT_TRUE(journal.empty());

    // From here on the calls are valid and succeed, so an empty journal can only come from
    // detaching it. The journal belongs to the test and stays readable afterwards.
    Internal()->SetJournal(nullptr);
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    buffer->Unlock();
    ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_POINTLIST, 0, 4), D3D_OK);
    EXPECT_TRUE(journal.empty());
    m_Device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(JournalTest, IndexBufferLocksAndIndexedDrawsAreRecorded)
{
    IDirect3DVertexBuffer8* vertices = MakeBuffer(4);
    IDirect3DIndexBuffer8* indices = nullptr;
    // Twelve bytes hold exactly the six 16-bit indices of the two triangles written below.
    ASSERT_EQ(m_Device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                          &indices),
              D3D_OK);
    DeviceJournal journal;
    Internal()->SetJournal(&journal);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const WORD quad[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(data, quad, sizeof quad);
    indices->Unlock();
    m_Device->SetStreamSource(0, vertices, sizeof(ScreenVertex));
    m_Device->SetIndices(indices, 0);
    // The arguments after the type are lowest vertex 0, vertex count 4, start index 3 and
    // primitive count 1. Only the second triangle (1, 3, 2) is drawn.
    ASSERT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 1), D3D_OK);

    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].kind, JournalEntry::BufferLock);
    EXPECT_EQ(journal[0].buffer, indices);
    EXPECT_EQ(journal[1].kind, JournalEntry::BufferUnlock);
    EXPECT_EQ(journal[2].kind, JournalEntry::DrawIndexed);
    // An indexed draw names both buffers: the vertex stream in buffer and the index buffer in
    // indices. Its offset is the start index, not a vertex number or a byte position.
    EXPECT_EQ(journal[2].buffer, vertices);
    EXPECT_EQ(journal[2].offset, 3u);
    EXPECT_EQ(journal[2].size, 1u);
    EXPECT_EQ(journal[2].indices, indices);
    m_Device->SetIndices(nullptr, 0);
    m_Device->SetStreamSource(0, nullptr, 0);
    indices->Release();
    vertices->Release();
}

} // namespace
} // namespace D3d8Test
