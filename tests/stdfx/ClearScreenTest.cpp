// "std.fx.clearscreen": what "clearop" clears, the colour conversion, and the depth and
// stencil values it leaves (seen through depth- and stencil-tested draws).
#include "tests/stdfx/StdFxTestSupport.h"

namespace StdFxTest {
namespace {

// Both colours are plain RGB; the code adds the alpha byte 0xFF where a full D3DCOLOR is needed.
constexpr std::uint32_t kBefore = 0x336699;
constexpr std::uint32_t kProbe = 0x00FF00;

class ClearScreenTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        // Stops here if the base set-up fails, so that nothing below runs without a device.
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        m_Clear = NewEffect("std.fx.clearscreen");
        ClearTarget(kBefore);
    }

    void Clear(const std::vector<std::pair<std::string, std::string>>& properties)
    {
        // Properties stay on m_Clear from one call to the next, so a test that loops must give
        // each property it depends on in every case.
        SetProperties(*m_Clear, properties);
        m_Clear->Render(0, 0);
    }

    // A pre-transformed rectangle over the whole target at depth z, depth-tested with
    // LESSEQUAL; with a stencil reference, stencil-tested for equality too.
    void DrawProbe(float z, int stencilReference = -1)
    {
        // The member order must match the vertex format given below: transformed position with rhw
        // first, then the diffuse colour.
        struct Vertex {
            float x, y, z, rhw;
            D3DCOLOR color;
        };
        const float w = float(m_Size.width), h = float(m_Size.height);
        const D3DCOLOR c = 0xFF000000u | kProbe;
        const Vertex corners[4] = {
            {0, 0, z, 1, c}, {w, 0, z, 1, c}, {w, h, z, 1, c}, {0, h, z, 1, c}};
        m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        // The probe leaves the depth buffer as the clear left it.
        m_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Set on every call, so a stencil test switched on by an earlier probe does not carry over
        // into one without a reference.
        m_Device->SetRenderState(D3DRS_STENCILENABLE, stencilReference >= 0);
        if (stencilReference >= 0) {
            m_Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
            m_Device->SetRenderState(D3DRS_STENCILREF, DWORD(stencilReference));
            m_Device->SetRenderState(D3DRS_STENCILMASK, 0xFF);
        }
        // With the first texture stage off, the diffuse colour reaches the target unchanged and
        // can be compared exactly.
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_Device->BeginScene();
        m_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        // A fan of four corners makes the two triangles of the rectangle.
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(Vertex));
        m_Device->EndScene();
    }

    // One pixel is enough, as the probe covers the whole target at a single depth and is either
    // drawn everywhere or nowhere.
    bool ProbeDrawn() { return NearRgb(Pixel(320, 240), kProbe, 0); }

    CEffect* m_Clear = nullptr;
};

struct SClearOpCase {
    const char* clearop;
    bool clearsTarget;
};

TEST_F(ClearScreenTest, ClearsTheTargetOnlyWhenClearopHasItsBit)
{
    // All eight combinations of the three bits. Bit 1 decides about the target, so just the odd
    // numbers clear it.
    const SClearOpCase cases[] = {
        {"0", false}, {"1", true}, {"2", false}, {"3", true},
        {"4", false}, {"5", true}, {"6", false}, {"7", true},
    };
    for (const SClearOpCase& c : cases) {
        SCOPED_TRACE(std::string("clearop ") + c.clearop);
        ClearTarget(kBefore);
        Clear({{"clearop", c.clearop}, {"color", "1,0,0,1"}});
        // The four corners and the centre of the 640 x 480 target, to show that the clear covers
        // all of it.
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {320, 240}, {0, 479}, {639, 479}})
            EXPECT_TRUE(NearRgb(Pixel(x, y), c.clearsTarget ? kRed : kBefore, 0)) << x << "," << y;
    }
}

TEST_F(ClearScreenTest, DefaultPropertiesClearNothing)
{
    m_Clear->Render(0, 0);
    EXPECT_EQ(Pixel(100, 100), 0xFF000000u | kBefore);
}

struct SColorCase {
    const char* color;
    D3DCOLOR expected;
};

// Each channel: 255 from 1 up, 0 from 0 down, otherwise value x 255 + 0.5 truncated; the
// back buffer keeps alpha, so all four bytes show.
TEST_F(ClearScreenTest, ColourChannelsBecomeBytesAlphaFirst)
{
    // The text is in the order red, green, blue, alpha, the result alpha first. 0.25 gives 63.75 +
    // 0.5 = 64.25, so 0x40; 0.998 gives 254.49 + 0.5 = 254.99, so 0xFE and not 0xFF. A "nan"
    // becomes 0.
    const SColorCase cases[] = {
        {"1,0,0,1", 0xFFFF0000u},
        {"0.2,0.4,0.6,0.8", 0xCC336699u},
        {"0.5,0.25,1.5,-1", 0x008040FFu},
        {"0.003,0.998,0.001,0.5", 0x8001FE00u},
        {"0,0,0,0", 0x00000000u},
        {"nan,2,-0,1", 0xFF00FF00u},
    };
    for (const SColorCase& c : cases) {
        Clear({{"clearop", "1"}, {"color", c.color}});
        EXPECT_EQ(Pixel(10, 10), c.expected) << "color " << c.color;
    }
}

struct SDepthCase {
    const char* clearop;
    const char* zbuffer;  // null: the default
    float probeDepth;
    bool drawn;
};

TEST_F(ClearScreenTest, DepthIsClearedToZbufferWhenClearopAsks)
{
    // A probe is drawn if its depth is at most the cleared one: against 0.5, 0.4 passes and 0.6
    // fails. In the last case clearop 1 leaves the depth at 0, so 0.6 stays hidden although
    // zbuffer is 0.5.
    const SDepthCase cases[] = {
        {"3", "0.5", 0.4f, true},  {"3", "0.5", 0.6f, false}, {"2", "0.25", 0.2f, true},
        {"2", "0.25", 0.3f, false}, {"3", nullptr, 0.99f, true}, {"1", "0.5", 0.6f, false},
    };
    for (const SDepthCase& c : cases) {
        SCOPED_TRACE(std::string("clearop ") + c.clearop + " zbuffer " +
                     (c.zbuffer ? c.zbuffer : "default") + " probe " +
                     std::to_string(c.probeDepth));
        // Depth 0 first, so that a clear that leaves the depth alone hides every probe.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u | kBefore,
                        0.0f, 0);
        // A fresh clone for each case, because m_Clear itself is left untouched here: the case
        // without a zbuffer then sees the default and not the value of the case before.
        Ref<CEffect> clear(m_Clear->Clone());
        clear->SetProperty("clearop", c.clearop);
        if (c.zbuffer)
            clear->SetProperty("zbuffer", c.zbuffer);
        clear->Render(0, 0);
        DrawProbe(c.probeDepth);
        EXPECT_EQ(ProbeDrawn(), c.drawn);
    }
}

struct SStencilCase {
    const char* clearop;
    const char* stencil;
    int reference;
    bool drawn;
};

TEST_F(ClearScreenTest, StencilIsClearedToTheTruncatedStencilValue)
{
    // 5.7 is cut to 5, so a probe with reference 5 is drawn and one with 6 is not. Clearop 3 lacks
    // the stencil bit, so its 9 is not written.
    const SStencilCase cases[] = {
        {"4", "5", 5, true},   {"4", "5.7", 5, true}, {"4", "5.7", 6, false},
        {"7", "200", 200, true}, {"3", "9", 9, false}, {"4", "0", 0, true},
    };
    for (const SStencilCase& c : cases) {
        SCOPED_TRACE(std::string("clearop ") + c.clearop + " stencil " + c.stencil + " reference " +
                     std::to_string(c.reference));
        // The stencil starts at 77, which none of the references equals, so a probe appears only
        // if the effect wrote the stencil. Depth 1 lets the probe at 0.5 pass the depth test.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                        0xFF000000u | kBefore, 1.0f, 77);
        Clear({{"clearop", c.clearop}, {"stencil", c.stencil}, {"color", "0.2,0.4,0.6,1"}});
        // Resets the colour only; the depth and stencil values under test stay as they are.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kBefore, 1.0f, 0);
        DrawProbe(0.5f, c.reference);
        EXPECT_EQ(ProbeDrawn(), c.drawn);
    }
}

// The clear works on whatever is the render target, inside or outside a scene.
TEST_F(ClearScreenTest, ClearsInsideAnOpenScene)
{
    // The effect has to work between BeginScene and EndScene as well, since the other tests call
    // it outside a scene.
    m_Device->BeginScene();
    Clear({{"clearop", "1"}, {"color", "0,0,1,1"}});
    m_Device->EndScene();
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kBlue, 0));
}

} // namespace
} // namespace StdFxTest
