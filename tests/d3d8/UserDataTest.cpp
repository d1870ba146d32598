// Vertices from the caller's memory (DrawPrimitiveUP, DrawIndexedPrimitiveUP) stream through
// one buffer of the device: many more of them than it holds, and single draws larger than it,
// all queued before the frame is read, must each be drawn from their own bytes.
#include "DeviceFixture.h"

#include <array>

namespace D3d8Test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kPasses = 40; // 40 x 3072 pixel quads of 80 bytes: 9.8 MB, the buffer twice over

// What pass p adds to pixel i: red 1 to 4, green 0 to 2.
D3DCOLOR Addition(int i, int p)
{
    return D3DCOLOR_ARGB(0, 1 + (i + p) % 4, (i * 7 + p) % 3, 0);
}

class UserDataTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        PlainStates();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        // Every draw adds to the pixel: a draw that read another draw's bytes shows.
        m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        m_Device->SetVertexShader(kScreenFvf);
    }

    void DrawPixel(int i, D3DCOLOR color)
    {
        const float x = float(i % kWidth);
        const float y = float(i / kWidth);
        const ScreenVertex quad[4] = {{x, y, 0.5f, 1.0f, color},
                                      {x + 1, y, 0.5f, 1.0f, color},
                                      {x + 1, y + 1, 0.5f, 1.0f, color},
                                      {x, y + 1, 0.5f, 1.0f, color}};
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    }

    // A triangle list of count vertices, all of them degenerate triangles at pixel 0 but the
    // last one, which covers pixel i.
    static std::vector<ScreenVertex> LongList(int count, int i, D3DCOLOR color)
    {
        std::vector<ScreenVertex> list(std::size_t(count), ScreenVertex{0.5f, 0.5f, 0.5f, 1.0f, color});
        const float x = float(i % kWidth);
        const float y = float(i / kWidth);
        list[list.size() - 3] = {x - 0.25f, y - 0.25f, 0.5f, 1.0f, color};
        list[list.size() - 2] = {x + 0.75f, y - 0.25f, 0.5f, 1.0f, color};
        list[list.size() - 1] = {x - 0.25f, y + 0.75f, 0.5f, 1.0f, color};
        return list;
    }
};

TEST_F(UserDataTest, EveryDrawReadsItsOwnBytesThroughWrapsAndGrowth)
{
    std::vector<std::array<int, 3>> expected(kWidth * kHeight, {0, 0, 0});
    auto add = [&](int i, D3DCOLOR c) {
        expected[std::size_t(i)][0] += Channel(c, 2);
        expected[std::size_t(i)][1] += Channel(c, 1);
        expected[std::size_t(i)][2] += Channel(c, 0);
    };
    for (int p = 0; p < kPasses; ++p) {
        for (int i = 0; i < kWidth * kHeight; ++i) {
            DrawPixel(i, Addition(i, p));
            add(i, Addition(i, p));
        }
        if (p == 10) {
            // 6 MB in one draw: larger than the buffer.
            const std::vector<ScreenVertex> list = LongList(300000, 100, 0x00000020u);
            ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(list.size() / 3), list.data(),
                                                sizeof list[0]),
                      D3D_OK);
            add(100, 0x00000020u);
        }
        if (p == 20) {
            // 12 MB of vertices, the last three drawn through indices.
            const std::vector<ScreenVertex> list = LongList(600000, 2000, 0x00000040u);
            const DWORD last = DWORD(list.size() - 3);
            const DWORD indices[3] = {last, last + 1, last + 2};
            ASSERT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, last, 3, 1, indices,
                                                       D3DFMT_INDEX32, list.data(), sizeof list[0]),
                      D3D_OK);
            add(2000, 0x00000040u);
        }
    }
    const std::vector<std::uint32_t> pixels = ReadTarget();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const std::uint32_t want = 0xFF000000u | std::uint32_t(expected[std::size_t(i)][0]) << 16 |
                                   std::uint32_t(expected[std::size_t(i)][1]) << 8 |
                                   std::uint32_t(expected[std::size_t(i)][2]);
        ASSERT_EQ(Hex(pixels[std::size_t(i)] | 0xFF000000u), Hex(want)) << "pixel " << i;
    }
}

} // namespace
} // namespace D3d8Test
