// The debug font and the overlay it draws over the frame.
#include "tests/player/PlayerTestSupport.h"

#include <algorithm>
#include <cstring>

namespace PlayerTest {
namespace {

TEST(DebugFontColour, ChannelsBecomeRoundedClampedBytes)
{
    struct ColourCase {
        float colour[4];
        D3DCOLOR expected;
    };
    const ColourCase cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFF},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
        {{0.5f, 0.25f, 0.2f, 0.75f}, 0xBF804033},  // 128, 64 (63.75 + 0.5), 51, 191
        {{-1.0f, 2.0f, 0.001f, 1.5f}, 0xFF00FF00}, // clamped; 0.001 * 255 + 0.5 truncates to 0
        {{0.998f, 0.003f, 1.0f, 0.5f}, 0x80FE01FF},
    };
    for (const ColourCase& test : cases)
        EXPECT_EQ(CDebugFont::ToColor(test.colour), test.expected)
            << test.colour[0] << "," << test.colour[1] << "," << test.colour[2] << ","
            << test.colour[3];
}

TEST(DebugFontWithoutDevice, HasNoFontAndDrawsNothing)
{
    CDebugFont font(nullptr, "DejaVu Sans");
    EXPECT_EQ(font.GetFont(), nullptr);
    const float white[4] = {1, 1, 1, 1};
    font.DrawText(0.1f, 0.1f, white, "%s", "text");
    font.DrawText(0.1f, 0.1f, nullptr, "text");
}

// Counts the white pixels in rows [top, bottom) of the frame the player presented last.
int WhitePixels(int top = 0, int bottom = 1 << 30)
{
    int width = 0;
    int height = 0;
    const std::vector<D3DCOLOR> pixels = ReadFrontBuffer(&width, &height);
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        for (int x = 0; x < width; ++x) {
            const D3DCOLOR pixel = pixels[y * width + x];
            if ((pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 &&
                ((pixel >> 16) & 0xFF) > 0xC0)
                ++count;
        }
    }
    return count;
}

// A tall display, so that the title line (at 1 % of the height) and the figures line (at 3 %)
// lie in rows of their own: 12 to 36 and 36 to 60 with a font up to 24 pixels high.
constexpr int HEIGHT = 1200;
constexpr int TITLE_TOP = 12;
constexpr int FIGURES_TOP = 36;
constexpr int LINE_END = 60;

class OverlayTest : public PlayerFixture {
protected:
    void SetUp() override { Install("player_instrumented", "demo.fx"); }

    void TearDown() override
    {
        m_Player.reset();
        PlayerFixture::TearDown();
    }

    // A black frame with the overlay after eight frames of 125 ms, so that the figures are
    // the same in every run: time 1, 8 frames per second, delta 0.125.
    void Play(Settings settings)
    {
        m_Player.reset();
        settings.insert(settings.end(), {{"width", "640"}, {"height", std::to_string(HEIGHT)}});
        FakeClock clock;  // before the player: its timer reads the frequency when it is made
        m_Player = Start(Script(settings, R"(
            <layer start="0" end="100"><effect name="test.effect" start="0" end="100">
              <property color="FF000000"/></effect></layer>)"));
        m_Player->StartPlayback();
        for (int i = 0; i < 8; ++i) {
            clock.Advance(125);
            m_Player->RenderFrame();
        }
        EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 8.0f);
    }

    // The white pixels of the text drawn alone, as the overlay draws a line at (0.01, y).
    int Reference(float y, const char* text)
    {
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const float white[4] = {1, 1, 1, 1};
        m_Player->GetDebugFont()->DrawText(0.01f, y, white, "%s", text);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return WhitePixels();
    }

    int LineHeight()
    {
        RECT rect = {0, 0, 640, HEIGHT};
        return m_Player->GetDebugFont()->GetFont()->DrawTextA("TIME", -1, &rect, DT_CALCRECT, 0);
    }

    PlayerPtr m_Player;
};

TEST_F(OverlayTest, FontIsMadeAsDescribedWithTheDisplayMode)
{
    const std::string longName(40, 'x');
    PlayerPtr player = Start(Script({{"width", "96"}, {"height", "72"}, {"debugfont", longName}}));
    CDebugFont* font = player->GetDebugFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetFont(), nullptr);
    EXPECT_EQ(font->GetDisplayMode().Width, 96u);
    EXPECT_EQ(font->GetDisplayMode().Height, 72u);
    LOGFONTA logFont{};
    font->GetFont()->GetLogFont(&logFont);
    EXPECT_EQ(std::string(logFont.lfFaceName), longName.substr(0, 31));
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(logFont.lfOutPrecision, OUT_DEVICE_PRECIS);
    EXPECT_EQ(logFont.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(logFont.lfHeight, 0);
    EXPECT_EQ(logFont.lfItalic, 0);
}

TEST_F(OverlayTest, NothingIsDrawnWithoutADebugFont)
{
    Play({{"title", "Title"}});
    EXPECT_EQ(WhitePixels(), 0);
}

TEST_F(OverlayTest, FiguresLineAloneWithoutTitle)
{
    Play({{"debugfont", "DejaVu Sans"}});
    ASSERT_LE(LineHeight(), FIGURES_TOP - TITLE_TOP);
    const int figures = WhitePixels(TITLE_TOP, FIGURES_TOP);
    EXPECT_GT(figures, 50);
    EXPECT_EQ(WhitePixels(FIGURES_TOP, HEIGHT), 0);
    EXPECT_EQ(WhitePixels(0, TITLE_TOP), 0);
    EXPECT_EQ(figures, Reference(0.01f, "TIME: 1.000000, FPS: 8.000000, DELTA: 0.125000"));
}

class OverlayTitleTest : public OverlayTest, public ::testing::WithParamInterface<const char*> {};

// The title as written, then the figures line below it.
TEST_P(OverlayTitleTest, TitleLineThenFiguresLine)
{
    const char* title = GetParam();
    Play({{"debugfont", "DejaVu Sans"}, {"title", title}});
    ASSERT_LE(LineHeight(), FIGURES_TOP - TITLE_TOP);
    const int titleLine = WhitePixels(TITLE_TOP, FIGURES_TOP);
    const int figuresLine = WhitePixels(FIGURES_TOP, LINE_END);
    EXPECT_GT(titleLine, 20);
    EXPECT_EQ(WhitePixels(LINE_END, HEIGHT), 0);
    EXPECT_EQ(titleLine, Reference(0.01f, title));
    EXPECT_EQ(figuresLine, Reference(0.03f, "TIME: 1.000000, FPS: 8.000000, DELTA: 0.125000"));
}

INSTANTIATE_TEST_SUITE_P(Titles, OverlayTitleTest,
                         ::testing::Values("My Demo", "100%%%% sure", "%s%n%d%x"));

// Text longer than the 1024-character buffer is cut, not written past it.
TEST_F(OverlayTest, DrawTextTakesTextLongerThanItsBuffer)
{
    PlayerPtr player =
        Start(Script({{"width", "64"}, {"height", "48"}, {"debugfont", "DejaVu Sans"}}));
    CDebugFont* font = player->GetDebugFont();
    ASSERT_NE(font, nullptr);
    const std::string longText(5000, 'W');
    const float white[4] = {1, 1, 1, 1};
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    font->DrawText(0.0f, 0.0f, white, "%s", longText.c_str());
    font->DrawText(0.0f, 0.0f, white, nullptr);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_GT(WhitePixels(), 20);
}

} // namespace
} // namespace PlayerTest
