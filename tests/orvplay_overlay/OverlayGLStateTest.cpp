// The overlay draws in the device's GL context, whose state the device shadows: after Draw
// every piece of GL state is as the device left it, and the device's next draws come out as
// they would have without the overlay.
#include "OverlayFixture.h"

#include <epoxy/gl.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace OverlayTest {
namespace {

using StateList = std::vector<std::pair<std::string, std::vector<double>>>;

// Holds at most four values, the size of the buffer, and keeps the first count of them. The buffer
// starts at zero, so a value the driver does not write compares equal in two snapshots. Doubles
// hold every GLint and GLfloat exactly, so one list type can carry integers, floats and switches.
void Integers(StateList& state, const char* name, GLenum what, int count = 1)
{
    GLint values[4] = {};
    glGetIntegerv(what, values);
    state.emplace_back(name, std::vector<double>(values, values + count));
}

void Floats(StateList& state, const char* name, GLenum what, int count = 1)
{
    GLfloat values[4] = {};
    glGetFloatv(what, values);
    state.emplace_back(name, std::vector<double>(values, values + count));
}

void Enabled(StateList& state, const char* name, GLenum what)
{
    state.emplace_back(name, std::vector<double>{double(glIsEnabled(what))});
}

// The GL state of the current context that a renderer could change.
StateList Snapshot()
{
    // Entries are added in a fixed order, so an index means the same piece of state in any two
    // snapshots; the tests compare them by index.
    StateList state;
// #name keeps the GL constant's spelling as the label of a failure, and ##__VA_ARGS__ drops the
// comma when no count is given, so that the default of 1 applies. An enum the context rejects
// raises a GL error, which a later glGetError reports.
#define ORV_INT(name, ...) Integers(state, #name, name, ##__VA_ARGS__)
#define ORV_FLOAT(name, ...) Floats(state, #name, name, ##__VA_ARGS__)
#define ORV_ENABLED(name) Enabled(state, #name, name)
    ORV_INT(GL_CURRENT_PROGRAM);
    ORV_INT(GL_VERTEX_ARRAY_BINDING);
    ORV_INT(GL_ARRAY_BUFFER_BINDING);
    ORV_INT(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    ORV_INT(GL_UNIFORM_BUFFER_BINDING);
    ORV_INT(GL_PIXEL_PACK_BUFFER_BINDING);
    ORV_INT(GL_PIXEL_UNPACK_BUFFER_BINDING);
    ORV_INT(GL_COPY_READ_BUFFER_BINDING);
    ORV_INT(GL_COPY_WRITE_BUFFER_BINDING);
    ORV_INT(GL_TEXTURE_BUFFER_BINDING);
    ORV_INT(GL_DRAW_FRAMEBUFFER_BINDING);
    ORV_INT(GL_READ_FRAMEBUFFER_BINDING);
    ORV_INT(GL_RENDERBUFFER_BINDING);
    ORV_INT(GL_DRAW_BUFFER);
    ORV_INT(GL_READ_BUFFER);
    ORV_INT(GL_ACTIVE_TEXTURE);
    ORV_INT(GL_VIEWPORT, 4);
    ORV_FLOAT(GL_DEPTH_RANGE, 2);
    ORV_INT(GL_SCISSOR_BOX, 4);
    ORV_INT(GL_COLOR_WRITEMASK, 4);
    ORV_INT(GL_DEPTH_WRITEMASK);
    ORV_INT(GL_POLYGON_MODE, 2);
    ORV_INT(GL_CLIP_ORIGIN);
    ORV_INT(GL_CLIP_DEPTH_MODE);
    ORV_INT(GL_BLEND_SRC_RGB);
    ORV_INT(GL_BLEND_DST_RGB);
    ORV_INT(GL_BLEND_SRC_ALPHA);
    ORV_INT(GL_BLEND_DST_ALPHA);
    ORV_INT(GL_BLEND_EQUATION_RGB);
    ORV_INT(GL_BLEND_EQUATION_ALPHA);
    ORV_FLOAT(GL_BLEND_COLOR, 4);
    ORV_INT(GL_DEPTH_FUNC);
    ORV_INT(GL_CULL_FACE_MODE);
    ORV_INT(GL_FRONT_FACE);
    ORV_INT(GL_STENCIL_FUNC);
    ORV_INT(GL_STENCIL_REF);
    ORV_INT(GL_STENCIL_VALUE_MASK);
    ORV_INT(GL_STENCIL_WRITEMASK);
    ORV_INT(GL_STENCIL_FAIL);
    ORV_INT(GL_STENCIL_PASS_DEPTH_FAIL);
    ORV_INT(GL_STENCIL_PASS_DEPTH_PASS);
    ORV_INT(GL_STENCIL_BACK_FUNC);
    ORV_INT(GL_STENCIL_BACK_WRITEMASK);
    ORV_FLOAT(GL_POLYGON_OFFSET_FACTOR);
    ORV_FLOAT(GL_POLYGON_OFFSET_UNITS);
    ORV_FLOAT(GL_COLOR_CLEAR_VALUE, 4);
    ORV_FLOAT(GL_DEPTH_CLEAR_VALUE);
    ORV_INT(GL_STENCIL_CLEAR_VALUE);
    ORV_FLOAT(GL_LINE_WIDTH);
    ORV_FLOAT(GL_POINT_SIZE);
    ORV_INT(GL_PRIMITIVE_RESTART_INDEX);
    ORV_INT(GL_PACK_ALIGNMENT);
    ORV_INT(GL_PACK_ROW_LENGTH);
    ORV_INT(GL_UNPACK_ALIGNMENT);
    ORV_INT(GL_UNPACK_ROW_LENGTH);
    ORV_INT(GL_UNPACK_IMAGE_HEIGHT);
    ORV_INT(GL_UNPACK_SKIP_ROWS);
    ORV_INT(GL_UNPACK_SKIP_PIXELS);
    ORV_INT(GL_UNPACK_SKIP_IMAGES);
    ORV_INT(GL_UNPACK_SWAP_BYTES);
    ORV_INT(GL_UNPACK_LSB_FIRST);
    ORV_ENABLED(GL_BLEND);
    ORV_ENABLED(GL_CULL_FACE);
    ORV_ENABLED(GL_DEPTH_TEST);
    ORV_ENABLED(GL_STENCIL_TEST);
    ORV_ENABLED(GL_SCISSOR_TEST);
    ORV_ENABLED(GL_POLYGON_OFFSET_FILL);
    ORV_ENABLED(GL_POLYGON_OFFSET_LINE);
    ORV_ENABLED(GL_POLYGON_OFFSET_POINT);
    ORV_ENABLED(GL_PRIMITIVE_RESTART);
    ORV_ENABLED(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    ORV_ENABLED(GL_FRAMEBUFFER_SRGB);
    ORV_ENABLED(GL_DITHER);
    ORV_ENABLED(GL_MULTISAMPLE);
    ORV_ENABLED(GL_SAMPLE_ALPHA_TO_COVERAGE);
    ORV_ENABLED(GL_RASTERIZER_DISCARD);
    ORV_ENABLED(GL_PROGRAM_POINT_SIZE);
    ORV_ENABLED(GL_DEPTH_CLAMP);
    ORV_ENABLED(GL_CLIP_DISTANCE0);
    ORV_ENABLED(GL_COLOR_LOGIC_OP);
#undef ORV_INT
#undef ORV_FLOAT
#undef ORV_ENABLED

    // Every texture unit the device uses: its 2D texture and sampler.
    GLint active = 0;
    // These bindings are read for the active unit, so the loop has to switch units. The unit is
    // put back afterwards; otherwise the snapshot would change the state it records and leave unit
    // 7 active.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const std::string name = "unit " + std::to_string(unit);
        Integers(state, (name + " GL_TEXTURE_BINDING_2D").c_str(), GL_TEXTURE_BINDING_2D);
        Integers(state, (name + " GL_SAMPLER_BINDING").c_str(), GL_SAMPLER_BINDING);
    }
    glActiveTexture(GLenum(active));

    // The attributes of the bound vertex array.
    for (GLuint index = 0; index < 16; ++index) {
        std::vector<double> values;
        for (GLenum what : {GL_VERTEX_ATTRIB_ARRAY_ENABLED, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING,
                            GL_VERTEX_ATTRIB_ARRAY_SIZE, GL_VERTEX_ATTRIB_ARRAY_TYPE,
                            GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, GL_VERTEX_ATTRIB_ARRAY_STRIDE}) {
            GLint value = 0;
            glGetVertexAttribiv(index, what, &value);
            values.push_back(value);
        }
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        values.push_back(double(reinterpret_cast<std::uintptr_t>(pointer)));
        state.emplace_back("attribute " + std::to_string(index), values);
    }
    return state;
}

std::string Text(const std::vector<double>& values)
{
    std::ostringstream out;
    for (double value : values)
        out << value << ' ';
    return out.str();
}

// The members follow the order that kTexturedFvf fixes: position with rhw, diffuse colour, one
// pair of texture coordinates. That makes 28 bytes without padding, and the size is passed as the
// stride, so change the two together. XYZRHW positions are already in pixels, so no matrices
// apply.
struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class OverlayGLStateTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_Texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(m_Texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // A checkerboard of two translucent colours, with 0x8020A0FF at (0, 0), so that sampling
        // and blending both show in the result. Rows are stepped by Pitch, which may be larger
        // than the 16 bytes of four texels.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    (x + y) % 2 ? 0xC0FF8020u : 0x8020A0FFu;
        m_Texture->UnlockRect(0);
    }
    void TearDown() override
    {
        // The stages are emptied before the texture is released, so that the device no longer
        // refers to it, and the texture goes before the base class takes down the device. m_Device
        // may be null when the setup failed.
        if (m_Device) {
            m_Device->SetTexture(0, nullptr);
            m_Device->SetTexture(1, nullptr);
        }
        if (m_Texture)
            m_Texture->Release();
        OverlayTest::TearDown();
    }

    // States of a demo that differ from GL's defaults: blending, a partial colour mask, a
    // texture on two stages, culling, a depth and stencil test, a viewport inside the target.
    void DemoStates()
    {
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Blue is left out, so the target keeps the blue of the clear wherever the demo draws.
        m_Device->SetRenderState(D3DRS_COLORWRITEENABLE,
                                 D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_ALPHA);
        m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        m_Device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        m_Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        m_Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        m_Device->SetTexture(0, m_Texture);
        m_Device->SetTexture(1, m_Texture);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        m_Device->SetVertexShader(kTexturedFvf);
        // Covers x 8 to 608 and y 4 to 304: both quads of DemoFrame fit in, while the overlay's
        // panel reaches below it and needs a viewport of its own.
        const D3DVIEWPORT8 viewport{8, 4, 600, 300, 0.0f, 1.0f};
        m_Device->SetViewport(&viewport);
    }

    // Clear reaches only the viewport, so DemoFrame calls this first: an earlier frame left the
    // smaller one of DemoStates, and pixels outside it would keep their old contents.
    void FullViewport()
    {
        const D3DVIEWPORT8 whole{0, 0, m_Options.width, m_Options.height, 0.0f, 1.0f};
        m_Device->SetViewport(&whole);
    }

    void DrawQuad(float left, float top, float right, float bottom, float z)
    {
        // The order of the corners makes the first triangle clockwise on screen, which D3DCULL_CCW
        // keeps. Coordinates up to 2 repeat the texture twice each way, and white vertices leave
        // its colours unchanged under MODULATE.
        const TexturedVertex quad[4] = {
            {left, top, z, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
            {right, top, z, 1.0f, 0xFFFFFFFFu, 2.0f, 0.0f},
            {left, bottom, z, 1.0f, 0xFFFFFFFFu, 0.0f, 2.0f},
            {right, bottom, z, 1.0f, 0xFFFFFFFFu, 2.0f, 2.0f},
        };
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
    }

    // A demo's frame: a clear, a draw, the overlay when asked, and another draw.
    Frame DemoFrame(bool overlay)
    {
        FullViewport();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kClearColour, 1.0f, 0);
        DemoStates();
        DrawQuad(20.0f, 10.0f, 300.0f, 200.0f, 0.5f);
        if (overlay) {
            SOverlayRequests requests;
            m_Overlay.Draw(m_View, 1.0f / 60.0f, requests);
        }
        // No state is set again here, so this draw depends on the overlay having put everything
        // back. Its depth of 0.25 passes LESSEQUAL against the first quad's 0.5 where they
        // overlap, x 150 to 300 and y 60 to 200.
        DrawQuad(150.0f, 60.0f, 500.0f, 250.0f, 0.25f);
        return Read();
    }

    IDirect3DTexture8* m_Texture = nullptr;
};

TEST_F(OverlayGLStateTest, DrawLeavesTheGLStateAsFound)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kClearColour, 1.0f, 0);
    DemoStates();
    DrawQuad(20.0f, 10.0f, 300.0f, 200.0f, 0.5f);
    // Two frames, because the first also lays the overlay out; each has its own snapshot before
    // it, so a change is reported for the frame that made it.
    for (int frame = 0; frame < 2; ++frame) {
        const StateList before = Snapshot();
        SOverlayRequests requests;
        m_Overlay.Draw(m_View, 1.0f / 60.0f, requests);
        const StateList after = Snapshot();
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(Text(before[i].second), Text(after[i].second)) << before[i].first << " in frame " << frame;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OverlayGLStateTest, InitAndShutdownLeaveTheGLStateAsFound)
{
    // SetUp has already initialised the overlay, so it is shut down first to get a state without
    // it. DemoFrame then leaves the demo's states, not GL's defaults, for Init and Shutdown to
    // preserve.
    m_Overlay.Shutdown();
    DemoFrame(false);
    const StateList before = Snapshot();
    ASSERT_TRUE(m_Overlay.Init(640, 480));
    const StateList initialised = Snapshot();
    m_Overlay.Shutdown();
    const StateList after = Snapshot();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Text(before[i].second), Text(initialised[i].second)) << before[i].first << " after Init";
        EXPECT_EQ(Text(before[i].second), Text(after[i].second)) << before[i].first << " after Shutdown";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The device's draws after the overlay's come out as they do without it, wherever the panel
// is not.
TEST_F(OverlayGLStateTest, DeviceDrawsAfterTheOverlayAsWithout)
{
    DemoFrame(true);  // the overlay's first frame lays it out
    const Frame with = DemoFrame(true);
    Save("overlay_over_demo", with);
    const Frame without = DemoFrame(false);
    const int panelTop = int(Layout().panel.top);
    // Only rows above the panel are compared; this bound keeps the whole first quad, which ends at
    // 200, and the pixel probed at row 150 among them.
    ASSERT_GT(panelTop, 200);
    long differing = 0;
    for (int y = 0; y < panelTop; ++y)
        for (int x = 0; x < with.width; ++x)
            differing += with.At(x, y) != without.At(x, y);
    EXPECT_EQ(differing, 0);
    // The second quad is there, textured and blended, its blue left alone by the colour mask.
    const D3DCOLOR inside = with.At(400, 150);
    // The point (400, 150) lies in the second quad alone, and the blue it must keep is the 0x78 of
    // the clear colour.
    EXPECT_NE(inside, kClearColour);
    EXPECT_EQ(inside & 0xFFu, kClearColour & 0xFFu);
}

// The overlay draws with all colours even when the demo left some of them masked.
TEST_F(OverlayGLStateTest, PanelIsDrawnWithEveryColourWhateverTheDemosMask)
{
    DemoFrame(true);
    const Frame masked = DemoFrame(true);
    m_Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x0F);
    FullViewport();
    // Both frames have just the clear colour behind the translucent panel, as the demo's quads end
    // at row 250, so the two panels can be equal pixel for pixel though one is drawn over the
    // demo.
    const Frame plain = Draw(m_View);
    SOverlayRect panel = Layout().panel;
    // Compare cuts the top to a whole row, so adding 1 leaves out the panel's edge row: a top of
    // 270.4 starts the comparison at row 271.
    panel.top += 1.0f;
    EXPECT_TRUE(Compare(masked, plain, panel).columns.empty());
}

} // namespace
} // namespace OverlayTest
