// A particle fountain rendered headless through the scene, compared with a picture computed
// from the point-sprite formulas: each live particle is a square of side
// viewport height x point size / eye distance (clamped to 1 .. the maximum) centred on its
// projection, showing the whole texture (point filtered) modulated by the particle's colour,
// summed by additive blending. Particles that have fallen below the picture still show the
// part of their square that lies inside it.
#include "engine/scene/Camera.h"
#include "engine/scene/Material.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Randomize.h"
#include "engine/scene/Scene.h"
#include "tests/scene/FxTestSupport.h"
#include "tests/scene/ParticleTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace OrvaneEngine;
using namespace FxTest;
using OrvaneTest::Owned;

namespace {

constexpr D3DCOLOR kClear = 0xFF000000u;
constexpr float kPointSize = 0.9f;
constexpr float kMaxPointSize = 16.0f;
constexpr float kFieldOfView = 1.0f;
constexpr float kAspect = float(kTargetWidth) / float(kTargetHeight);
const D3DXVECTOR3 kCameraPosition(0.0f, 2.2f, -7.0f);
const D3DXVECTOR3 kEmitterPosition(0.5f, -2.0f, 0.0f);
constexpr float kDelta = 1.0f / 32.0f; // exact in binary
constexpr int kFrames = 32;

// The sprite texture: 2x2 quadrants, top-left first.
const D3DCOLOR kSpriteTexels[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFF404040u, 0xFFC0C0C0u};

// The byte the vertex colour carries for a channel.
int ChannelByte(float c)
{
    return c <= 0.0f ? 0 : c >= 1.0f ? 255 : int(c * 255.0f + 0.5f);
}

struct Sprite {
    float x, y; // centre in pixels
    float size;
    int r, g, b; // vertex colour bytes
};

// Per pixel: the summed colour of the sprites that certainly cover it, or unsure when the
// pixel lies on a sprite's edge or quadrant line.
struct ExpectedPixel {
    bool unsure = false;
    int covered = 0;
    int r = 0, g = 0, b = 0;
};

std::vector<ExpectedPixel> ExpectedFountain(const std::vector<Sprite>& sprites)
{
    constexpr float kMargin = 0.6f;
    std::vector<ExpectedPixel> picture(size_t(kTargetWidth) * kTargetHeight);
    for (const Sprite& s : sprites) {
        const float half = s.size / 2.0f;
        for (int py = 0; py < kTargetHeight; ++py) {
            for (int px = 0; px < kTargetWidth; ++px) {
                const float cx = px + 0.5f - s.x, cy = py + 0.5f - s.y;
                if (std::fabs(cx) > half + kMargin || std::fabs(cy) > half + kMargin)
                    continue;
                ExpectedPixel& e = picture[size_t(py) * kTargetWidth + px];
                if (std::fabs(std::fabs(cx) - half) < kMargin ||
                    std::fabs(std::fabs(cy) - half) < kMargin || std::fabs(cx) < kMargin ||
                    std::fabs(cy) < kMargin) {
                    e.unsure = true;
                    continue;
                }
                // Sprite coordinates (0, 0) top-left to (1, 1) bottom-right.
                const int quadrant = (cx > 0 ? 1 : 0) + (cy > 0 ? 2 : 0);
                const int texel = Channel(kSpriteTexels[quadrant], 0);
                e.r += int(std::lround(texel * s.r / 255.0));
                e.g += int(std::lround(texel * s.g / 255.0));
                e.b += int(std::lround(texel * s.b / 255.0));
                ++e.covered;
            }
        }
    }
    return picture;
}

class ParticleRender : public FxDeviceTest {
protected:
    void SetUp() override
    {
        FxDeviceTest::SetUp();
        m_Texture = MakeTexture(2, 2, std::vector<D3DCOLOR>(std::begin(kSpriteTexels),
                                                              std::end(kSpriteTexels)));
        auto* camera = new CCamera();
        D3DXVECTOR3 position = kCameraPosition;
        camera->SetPosition(&position);
        camera->SetFieldOfView(kFieldOfView);
        camera->SetAspectRatio(kAspect);
        camera->SetClipNear(0.5f);
        camera->SetClipFar(50.0f);
        m_Scene->AddCamera(camera);
        m_Scene->AddRootNode(camera);
        camera->Release();

        auto* material = new CMaterial();
        material->SetTextureMap(m_Texture);
        material->EnableBlend(1);
        material->SetSrcBlend(D3DBLEND_ONE);
        material->SetDstBlend(D3DBLEND_ONE);
        m_Scene->AddMaterial(material);

        FountainSettings settings;
        settings.slots = 64;
        settings.rate = 32.0f;
        settings.emitUntil = 2.0f;
        settings.lifetime = 1.0f;
        settings.spread = 2.5f;
        settings.minRise = 4.0f;
        settings.maxRise = 6.0f;
        CRandomize::Seed(2024ul);
        m_Fountain = new CFountainSystem(settings);
        // Batches of 8 in a buffer of 24: several draws, wrapping within the frame.
        EXPECT_TRUE(m_Fountain->Create(kPointSize, kMaxPointSize, 8, 24, 0));
        m_Fountain->SetMaterial(material);
        material->Release();

        m_Emitter = new CParticleEmitter();
        D3DXVECTOR3 at = kEmitterPosition;
        m_Emitter->SetPosition(&at);
        m_Emitter->AddParticleSystem(m_Fountain);
        m_Fountain->Release(); // the emitter holds it
        m_Scene->AddParticleEmitter(m_Emitter);
        m_Scene->AddRootNode(m_Emitter);
        m_Emitter->Release();
    }
    void TearDown() override
    {
        m_Scene.Reset();
        m_Texture->Release();
        FxDeviceTest::TearDown();
    }

    // Renders the frames up to time frames x delta; sprites are point filtered.
    void RenderFrames(int frames)
    {
        m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        for (int frame = 1; frame <= frames; ++frame) {
            Clear(kClear);
            CRenderContext context(0, kDelta * float(frame), kDelta);
            m_Scene->Render(&context, nullptr);
        }
    }

    // The live particles as the formulas place them on the target.
    std::vector<Sprite> Sprites() const
    {
        D3DXMATRIX view, projection, viewProjection;
        D3DXMatrixTranslation(&view, -kCameraPosition.x, -kCameraPosition.y, -kCameraPosition.z);
        D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, 0.5f, 50.0f);
        viewProjection = view * projection;
        std::vector<Sprite> sprites;
        for (int i = 0; i < 64; ++i) {
            if (!m_Fountain->IsParticleActive(i))
                continue;
            const CParticle* p = m_Fountain->GetParticle(i);
            const D3DXVECTOR3 world = p->m_Position + kEmitterPosition;
            D3DXVECTOR3 eye;
            D3DXVec3TransformCoord(&eye, &world, &view);
            D3DXVECTOR3 ndc;
            D3DXVec3TransformCoord(&ndc, &world, &viewProjection);
            const float size = std::clamp(kTargetHeight * kPointSize / D3DXVec3Length(&eye),
                                          1.0f, kMaxPointSize);
            sprites.push_back(Sprite{(ndc.x + 1.0f) / 2.0f * kTargetWidth,
                                     (1.0f - ndc.y) / 2.0f * kTargetHeight, size,
                                     ChannelByte(p->m_Color.r), ChannelByte(p->m_Color.g),
                                     ChannelByte(p->m_Color.b)});
        }
        return sprites;
    }

    Owned<CScene> m_Scene{new CScene()};
    IDirect3DTexture8* m_Texture = nullptr;
    CFountainSystem* m_Fountain = nullptr; // held by the emitter
    CParticleEmitter* m_Emitter = nullptr; // held by the scene
};

TEST_F(ParticleRender, FountainMatchesThePointSpriteFormulas)
{
    RenderFrames(kFrames);
    Save("particle_fountain");
    ASSERT_EQ(m_Fountain->LiveCount(), 32);
    const std::vector<Sprite> sprites = Sprites();
    const std::vector<ExpectedPixel> expected = ExpectedFountain(sprites);
    const std::vector<D3DCOLOR> pixels = Target();
    int covered = 0, empty = 0, wrong = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            const ExpectedPixel& e = expected[size_t(y) * kTargetWidth + x];
            if (e.unsure)
                continue;
            const D3DCOLOR want = 0xFF000000u | DWORD(std::min(e.r, 255)) << 16 |
                                  DWORD(std::min(e.g, 255)) << 8 | DWORD(std::min(e.b, 255));
            (e.covered ? covered : empty)++;
            const int tolerance = 2 * std::max(e.covered, 1);
            const D3DCOLOR got = pixels[size_t(y) * kTargetWidth + x];
            if (!RgbNear(got, want, tolerance) && ++wrong <= 8)
                ADD_FAILURE() << "pixel " << x << ", " << y << " under " << e.covered
                              << " sprites: " << RgbNear(got, want, tolerance).message();
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(covered, 300) << "the sprites cover a good part of the picture";
    // Some particles have fallen below the picture: their sprites show in part.
    const auto offPicture = std::count_if(sprites.begin(), sprites.end(), [](const Sprite& s) {
        return s.y > kTargetHeight && s.y - s.size / 2.0f < kTargetHeight - 1.0f;
    });
    EXPECT_GT(offPicture, 0);
    EXPECT_GT(empty, 10000);
}

// The fountain's sprites never write depth: a quad drawn afterwards just in front of the far
// plane, with the depth test on, still covers the whole target.
TEST_F(ParticleRender, SpritesLeaveTheDepthBufferAlone)
{
    RenderFrames(kFrames);
    ASSERT_GT(m_Fountain->LiveCount(), 0);
    struct ScreenVertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    const float w = float(kTargetWidth), h = float(kTargetHeight);
    const ScreenVertex quad[4] = {{0, 0, 0.999f, 1, 0xFF2040A0u},
                                  {w, 0, 0.999f, 1, 0xFF2040A0u},
                                  {0, h, 0.999f, 1, 0xFF2040A0u},
                                  {w, h, 0.999f, 1, 0xFF2040A0u}};
    m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->SetTexture(0, nullptr);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    for (D3DCOLOR pixel : Target())
        ASSERT_EQ(pixel & 0xFFFFFFu, 0x2040A0u);
}

// Over the frames the batches of the single draw per batch cycle through the buffer: what
// one frame of the fountain streams.
TEST_F(ParticleRender, FountainFrameStreamsItsParticlesInBatches)
{
    RenderFrames(kFrames - 1);
    StartJournal();
    RenderFrames(1);
    StopJournal();
    int drawn = 0;
    for (const JournalEntry& draw : Draws()) {
        EXPECT_EQ(draw.primitive, D3DPT_POINTLIST);
        EXPECT_LE(draw.size, 8u);
        EXPECT_EQ(draw.offset % 8, 0u);
        drawn += int(draw.size);
    }
    EXPECT_EQ(drawn, m_Fountain->LiveCount());
    EXPECT_EQ(Draws().size(), size_t((m_Fountain->LiveCount() + 7) / 8));
}

} // namespace
