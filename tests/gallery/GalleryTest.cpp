// The feature gallery as a regression picture.
//
// One frame of 35 labelled tiles (Gallery.h, GalleryTiles.cpp) is rendered on a headless
// device made through the public Direct3D 8 interface, presented, read back with
// GetFrontBuffer and written as gallery.png beside this test program (the path is printed).
// It is compared with tests/gallery/reference/gallery.png: at most 0.5% of the pixels of the
// frame, and at most 1% of those of any one tile, may have a channel that differs by more than
// 8 (llvmpipe draws the same image on every run, but other Mesa versions round a little
// differently; the GL renderer and version are printed and recorded with the result).
//
// Updating the reference: look at gallery.png first, then run this test with
// ORV_UPDATE_REFERENCE=1 in the environment; it writes the reference instead of comparing.
//
// Beside the picture, a few probes check pixels whose colour follows directly from Direct3D's
// rules, so that a wrong picture cannot become the reference unnoticed.
#include "tests/gallery/Gallery.h"
#include "tests/gallery/GalleryTiles.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace GalleryTest {
namespace {

namespace fs = std::filesystem;

fs::path ReferenceFile()
{
    return fs::path(__FILE__).parent_path() / "reference" / "gallery.png";
}

// gallery.png beside the test program.
fs::path OutputFile()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path directory = error ? fs::current_path() : program.parent_path();
    return directory / "gallery.png";
}

bool UpdatingReference()
{
    const char* value = std::getenv("ORV_UPDATE_REFERENCE");
    return value && std::strcmp(value, "1") == 0;
}

std::string GlString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "(unknown)";
}

OrvaneTest::RgbaImage Crop(const OrvaneTest::RgbaImage& image, const Area& area)
{
    OrvaneTest::RgbaImage part;
    part.width = area.width;
    part.height = area.height;
    part.pixels.resize(std::size_t(area.width) * area.height * 4);
    for (int y = 0; y < area.height; ++y)
        std::memcpy(part.At(0, y), image.At(area.x, area.y + y), std::size_t(area.width) * 4);
    return part;
}

DWORD ChannelDifference(DWORD a, DWORD b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return DWORD(largest);
}

std::string Hex(DWORD colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

// The blending tiles: an overlay over four bars whose colour and alpha are known, compared
// with Direct3D's blend equation computed here.
struct Rgba {
    float r, g, b, a;
};

Rgba FromArgb(D3DCOLOR c)
{
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
            float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
}

Rgba Factor(DWORD blend, const Rgba& s, const Rgba& d)
{
    switch (blend) {
    case D3DBLEND_ZERO: return {0, 0, 0, 0};
    case D3DBLEND_ONE: return {1, 1, 1, 1};
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
    case D3DBLEND_SRCALPHA: return {s.a, s.a, s.a, s.a};
    case D3DBLEND_INVSRCALPHA: return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
    case D3DBLEND_DESTALPHA: return {d.a, d.a, d.a, d.a};
    case D3DBLEND_INVDESTALPHA: return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
    default: return {0, 0, 0, 0};
    }
}

DWORD BlendRgb(DWORD op, DWORD srcBlend, DWORD destBlend, D3DCOLOR source, D3DCOLOR dest)
{
    const Rgba s = FromArgb(source), d = FromArgb(dest);
    // BOTHINVSRCALPHA: source factor 1 - As, destination factor As, the destination blend
    // state ignored.
    if (srcBlend == D3DBLEND_BOTHINVSRCALPHA) {
        srcBlend = D3DBLEND_INVSRCALPHA;
        destBlend = D3DBLEND_SRCALPHA;
    }
    const Rgba fs = Factor(srcBlend, s, d), fd = Factor(destBlend, s, d);
    auto combine = [op](float sv, float dv) {
        switch (op) {
        case D3DBLENDOP_SUBTRACT: return sv - dv;
        case D3DBLENDOP_REVSUBTRACT: return dv - sv;
        case D3DBLENDOP_MIN: return std::min(sv, dv);
        case D3DBLENDOP_MAX: return std::max(sv, dv);
        default: return sv + dv;
        }
    };
    auto channel = [&](float sv, float fsv, float dv, float fdv) {
        const bool minMax = op == D3DBLENDOP_MIN || op == D3DBLENDOP_MAX; // factors unused
        const float v = minMax ? combine(sv, dv) : combine(sv * fsv, dv * fdv);
        return DWORD(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (channel(s.r, fs.r, d.r, fd.r) << 16) | (channel(s.g, fs.g, d.g, fd.g) << 8) |
           channel(s.b, fs.b, d.b, fd.b);
}

struct BlendCase {
    const char* name;
    DWORD op, source, destination;
};

// Renders the gallery once for every test of the suite.
class GalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Gallery = std::make_unique<Gallery>();
        s_Image = std::make_unique<OrvaneTest::RgbaImage>();
        if (!s_Gallery->Create(s_Error))
            return;
        // The device's context is current on this thread once the device exists.
        s_Renderer = GlString(GL_RENDERER) + " / " + GlString(GL_VERSION);
        std::cout << "GL_RENDERER / GL_VERSION: " << s_Renderer << "\n";
        if (!s_Gallery->HasFont())
            std::cout << "ID3DXFont could not be made: the gallery has no labels\n";
        s_Gallery->Render();
        if (s_Gallery->Capture(*s_Image, s_Error))
            s_Ready = true;
    }

    static void TearDownTestSuite()
    {
        s_Gallery.reset();
        s_Image.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Ready) << s_Error;
        RecordProperty("gl_renderer", s_Renderer);
    }

    // The pixel at fractions (fx, fy) of panel `panel` of a columns x rows split of the tile
    // with this label, plus (dx, dy) pixels, as 0xRRGGBB.
    static DWORD PanelPixel(const char* label, int columns, int rows, int panel, float fx,
                            float fy, int dx = 0, int dy = 0)
    {
        const std::vector<GalleryTile>& tiles = GalleryTiles();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (std::strcmp(tiles[i].label, label) != 0)
                continue;
            const Area p = Panel(Gallery::TileArea(int(i)), columns, rows, panel);
            return Pixel(p.x + int(fx * float(p.width)) + dx,
                         p.y + int(fy * float(p.height)) + dy);
        }
        ADD_FAILURE() << "no tile " << label;
        return 0;
    }

    static DWORD Pixel(int x, int y)
    {
        const std::uint8_t* p = s_Image->At(x, y);
        return (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | DWORD(p[2]);
    }

    // Each of six panels of the tile: the overlay over each bar, against the blend equation.
    static void ExpectBlends(const char* tile, D3DCOLOR overlay, const BlendCase (&cases)[6])
    {
        for (int i = 0; i < 6; ++i) {
            for (int bar = 0; bar < 4; ++bar) {
                const DWORD expected = BlendRgb(cases[i].op, cases[i].source,
                                                cases[i].destination, overlay,
                                                Gallery::kBlendBars[bar]);
                const DWORD actual = PanelPixel(tile, 3, 2, i, 0.0f, 0.0f, 4 + bar * 8, 25);
                EXPECT_LE(ChannelDifference(actual, expected), 3u)
                    << cases[i].name << " over bar " << bar << ": " << Hex(actual)
                    << ", expected " << Hex(expected);
            }
        }
    }

    static std::unique_ptr<Gallery> s_Gallery;
    static std::unique_ptr<OrvaneTest::RgbaImage> s_Image;
    static std::string s_Error;
    static std::string s_Renderer;
    static bool s_Ready;
};

std::unique_ptr<Gallery> GalleryTest::s_Gallery;
std::unique_ptr<OrvaneTest::RgbaImage> GalleryTest::s_Image;
std::string GalleryTest::s_Error;
std::string GalleryTest::s_Renderer;
bool GalleryTest::s_Ready = false;

TEST_F(GalleryTest, MatchesTheReferencePicture)
{
    const fs::path output = OutputFile();
    ASSERT_TRUE(OrvaneTest::WritePng(output, *s_Image)) << output;
    std::cout << "gallery written to " << output.string() << "\n";

    const fs::path reference = ReferenceFile();
    if (UpdatingReference()) {
        fs::create_directories(reference.parent_path());
        ASSERT_TRUE(OrvaneTest::WritePng(reference, *s_Image)) << reference;
        std::cout << "reference written to " << reference.string() << "\n";
        return;
    }
    OrvaneTest::RgbaImage expected;
    ASSERT_TRUE(OrvaneTest::ReadPng(reference, expected))
        << "no reference picture " << reference
        << " (look at the gallery, then run with ORV_UPDATE_REFERENCE=1)";
    constexpr int kTolerance = 8;
    const long allowed = long(s_Image->width) * s_Image->height / 200; // 0.5%
    const OrvaneTest::ImageDifference difference =
        OrvaneTest::CompareImages(*s_Image, expected, kTolerance);
    EXPECT_LE(difference.pixelsOver, allowed)
        << difference.pixelsOver << " pixels differ by more than " << kTolerance
        << " (largest difference " << difference.largest << ") from " << reference
        << "; rendered with " << s_Renderer << "; see " << output;
    if (expected.width != s_Image->width || expected.height != s_Image->height)
        return;
    // One tile is 2.5% of the frame: a feature gone wrong in one tile must not hide in the
    // budget of the whole frame.
    const std::vector<GalleryTile>& tiles = GalleryTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Area area = Gallery::TileArea(int(i));
        const long tileAllowed = long(area.width) * area.height / 100; // 1%
        const OrvaneTest::ImageDifference tile = OrvaneTest::CompareImages(
            Crop(*s_Image, area), Crop(expected, area), kTolerance);
        EXPECT_LE(tile.pixelsOver, tileAllowed)
            << "tile \"" << tiles[i].label << "\": " << tile.pixelsOver
            << " pixels differ by more than " << kTolerance << " (largest difference "
            << tile.largest << ")";
    }
}


// A pixel of the gallery and the colour Direct3D gives it: at fractions (fx, fy) of panel
// `panel` of a columns x rows split of the tile, plus (dx, dy) pixels.
struct Probe {
    const char* what;
    const char* tile;
    int columns, rows, panel;
    float fx, fy;
    int dx, dy;
    DWORD expected; // 0xRRGGBB
    int tolerance;
};

constexpr DWORD kBlack = 0x000000u;
constexpr DWORD kWhite = 0xFFFFFFu;

const Probe kProbes[] = {
    // Clear: the whole viewport, rectangles, a rectangle clipped to the viewport, depth only.
    {"viewport cleared", "Clear in viewport", 2, 2, 0, 0.5f, 0.5f, 0, 0, 0xC03030u, 0},
    {"first clear rectangle", "Clear in viewport", 2, 2, 1, 0, 0, 10, 10, 0x30C030u, 0},
    {"between the rectangles", "Clear in viewport", 2, 2, 1, 0, 0, 22, 5, kBlack, 0},
    {"large rectangle inside the viewport", "Clear in viewport", 2, 2, 2, 0.5f, 0.5f, 0, 0,
     0x3050E0u, 0},
    {"large rectangle clipped to the viewport", "Clear in viewport", 2, 2, 2, 0, 0.5f, -1, 0,
     0x303840u, 0},
    {"depth cleared to 0 keeps the quad out", "Clear in viewport", 2, 2, 3, 0.25f, 0.5f, 0, 0,
     0xE0D040u, 0},
    {"depth 1 lets the quad in", "Clear in viewport", 2, 2, 3, 0.75f, 0.5f, 0, 0, 0xC040C0u, 0},

    // Pre-transformed rectangles: D3D pixel centres at integer coordinates.
    {"1-pixel bar", "Screen-space edges", 1, 1, 0, 0, 0, 3, 10, kWhite, 0},
    {"gap after the 1-pixel bar", "Screen-space edges", 1, 1, 0, 0, 0, 4, 10, kBlack, 0},
    {"last column of the 4-pixel bar", "Screen-space edges", 1, 1, 0, 0, 0, 15, 10, kWhite, 0},
    {"after the 4-pixel bar", "Screen-space edges", 1, 1, 0, 0, 0, 16, 10, kBlack, 0},
    {"frame top row", "Screen-space edges", 1, 1, 0, 0, 0, 30, 3, 0xFFFF00u, 0},
    {"inside the frame", "Screen-space edges", 1, 1, 0, 0, 0, 21, 4, kBlack, 0},
    {"frame right column", "Screen-space edges", 1, 1, 0, 0, 0, 43, 10, 0xFFFF00u, 0},
    {"right of the frame", "Screen-space edges", 1, 1, 0, 0, 0, 44, 10, kBlack, 0},
    {"left of x = 60.5", "Screen-space edges", 1, 1, 0, 0, 0, 60, 10, kBlack, 0},
    {"right of x = 60.5", "Screen-space edges", 1, 1, 0, 0, 0, 61, 10, 0x40C0FFu, 0},
    {"left of x = 80.5", "Screen-space edges", 1, 1, 0, 0, 0, 80, 10, 0x40C0FFu, 0},
    {"right of x = 80.5", "Screen-space edges", 1, 1, 0, 0, 0, 81, 10, kBlack, 0},
    {"above y = 3.5", "Screen-space edges", 1, 1, 0, 0, 0, 70, 3, kBlack, 0},
    {"below y = 3.5", "Screen-space edges", 1, 1, 0, 0, 0, 70, 4, 0x40C0FFu, 0},
    {"above y = 19.5", "Screen-space edges", 1, 1, 0, 0, 0, 70, 19, 0x40C0FFu, 0},
    {"below y = 19.5", "Screen-space edges", 1, 1, 0, 0, 0, 70, 20, kBlack, 0},
    {"abutting quads, top left of the split", "Screen-space edges", 1, 1, 0, 0, 0, 23, 53,
     0x606060u, 0},
    {"abutting quads, top right", "Screen-space edges", 1, 1, 0, 0, 0, 24, 53, 0x606060u, 0},
    {"abutting quads, bottom left", "Screen-space edges", 1, 1, 0, 0, 0, 23, 54, 0x606060u, 0},
    {"abutting quads, bottom right", "Screen-space edges", 1, 1, 0, 0, 0, 24, 54, 0x606060u, 0},
    {"fan centre", "Screen-space edges", 1, 1, 0, 0, 0, 74, 56, 0x606060u, 0},
    {"fan centre, below right", "Screen-space edges", 1, 1, 0, 0, 0, 75, 57, 0x606060u, 0},

    // Shading: Gouraud mixes the corners, flat takes the first vertex's colour.
    {"Gouraud triangle centroid", "Gouraud / flat", 2, 2, 0, 0, 0, 25, 24, 0x555555u, 8},
    {"flat triangle centroid", "Gouraud / flat", 2, 2, 1, 0, 0, 25, 24, 0xFF0000u, 0},

    // Primitives from vertex buffers.
    {"triangle list", "Primitive types", 3, 2, 0, 0, 0, 3, 3, 0xFF4040u, 10},
    {"indexed fan with a base vertex index", "Primitive types", 3, 2, 2, 0.5f, 0.5f, 0, 0,
     kWhite, 24},
    {"3-pixel point", "Primitive types", 3, 2, 3, 0, 0, 5, 6, 0xFFFF80u, 0},

    // Culling: clockwise triangles left (green), counter-clockwise right (orange).
    {"NONE keeps clockwise", "Cull none/CW/CCW", 3, 2, 0, 0.25f, 0.64f, 0, 0, 0x40E040u, 0},
    {"NONE keeps counter-clockwise", "Cull none/CW/CCW", 3, 2, 0, 0.75f, 0.64f, 0, 0, 0xFF9020u,
     0},
    {"CW culls clockwise", "Cull none/CW/CCW", 3, 2, 1, 0.25f, 0.64f, 0, 0, kBlack, 0},
    {"CW keeps counter-clockwise", "Cull none/CW/CCW", 3, 2, 1, 0.75f, 0.64f, 0, 0, 0xFF9020u, 0},
    {"CCW keeps clockwise", "Cull none/CW/CCW", 3, 2, 2, 0.25f, 0.64f, 0, 0, 0x40E040u, 0},
    {"CCW culls counter-clockwise", "Cull none/CW/CCW", 3, 2, 2, 0.75f, 0.64f, 0, 0, kBlack, 0},
    {"3D: NONE keeps clockwise", "Cull none/CW/CCW", 3, 2, 3, 0.25f, 0.64f, 0, 0, 0x40E040u, 0},
    {"3D: NONE keeps counter-clockwise", "Cull none/CW/CCW", 3, 2, 3, 0.75f, 0.64f, 0, 0,
     0xFF9020u, 0},
    {"3D: CW culls clockwise", "Cull none/CW/CCW", 3, 2, 4, 0.25f, 0.64f, 0, 0, kBlack, 0},
    {"3D: CW keeps counter-clockwise", "Cull none/CW/CCW", 3, 2, 4, 0.75f, 0.64f, 0, 0,
     0xFF9020u, 0},
    {"3D: CCW keeps clockwise", "Cull none/CW/CCW", 3, 2, 5, 0.25f, 0.64f, 0, 0, 0x40E040u, 0},
    {"3D: CCW culls counter-clockwise", "Cull none/CW/CCW", 3, 2, 5, 0.75f, 0.64f, 0, 0, kBlack,
     0},

    // Lighting at vertices facing the camera (per-vertex formulas of Direct3D).
    {"point light, quadratic attenuation saturates", "Point lights", 2, 2, 1, 0.5f, 0.5f, 0, 0,
     kWhite, 2},
    {"point light, N.L at x = 0.49", "Point lights", 2, 2, 2, 0, 0, 34, 18, 0x868686u, 6},
    {"point light beyond its range", "Point lights", 2, 2, 2, 0, 0, 42, 18, kBlack, 0},
    {"spot light inside the inner cone", "Spot lights", 2, 2, 0, 0.5f, 0.5f, 0, 0, kWhite, 2},
    {"spot light between the cones", "Spot lights", 2, 2, 0, 0, 0, 31, 18, 0xB9B9B9u, 6},
    {"spot light outside a hard cone", "Spot lights", 2, 2, 2, 0, 0, 36, 18, kBlack, 0},
    {"global ambient times material ambient", "Material sources", 2, 2, 0, 0.5f, 0.5f, 0, 0,
     0xA06020u, 2},
    {"specular off", "Specular off / on", 2, 1, 0, 0.5f, 0.5f, 0, 0, 0x24337Cu, 3},
    // Half a row above the centre vertex, where (N.H)^20 rises steeply towards the vertex
    // above (65 there, 24 at the centre).
    {"specular on adds (N.H)^20", "Specular off / on", 2, 1, 1, 0.5f, 0.5f, 0, 0, 0x3C4A94u, 8},
    {"normals twice as long without NORMALIZENORMALS", "Normalize normals", 2, 1, 0, 0.5f, 0.5f,
     0, 0, 0x9A9A9Au, 3},
    {"unit normals with NORMALIZENORMALS", "Normalize normals", 2, 1, 1, 0.5f, 0.5f, 0, 0,
     0x505050u, 3},

    // Texture stages on the checker's top-left (orange) texel and a diffuse of 0x909090.
    {"SELECTARG1", "Stage operations", 3, 2, 0, 0, 0, 0, 0, 0xFFA040u, 3},
    {"SELECTARG2", "Stage operations", 3, 2, 1, 0, 0, 0, 0, 0x909090u, 3},
    {"MODULATE", "Stage operations", 3, 2, 2, 0, 0, 0, 0, 0x905A24u, 3},
    {"MODULATE2X", "Stage operations", 3, 2, 3, 0, 0, 0, 0, 0xFFB448u, 3},
    {"MODULATE4X", "Stage operations", 3, 2, 4, 0, 0, 0, 0, 0xFFFF90u, 3},
    {"ADD", "Stage operations", 3, 2, 5, 0, 0, 0, 0, 0xFFFFD0u, 3},
    {"a disabled stage ends the cascade", "Disable, TFACTOR", 2, 2, 0, 0, 0, 0, 0, 0xFDA03Fu, 4},
    {"TFACTOR", "Disable, TFACTOR", 2, 2, 1, 0.5f, 0.5f, 0, 0, 0x40C0E0u, 1},
    {"CURRENT times TFACTOR in stage 1", "Disable, TFACTOR", 2, 2, 2, 0, 0, 0, 0, 0xFD7810u, 4},
    {"stage 0 disabled: diffuse", "Disable, TFACTOR", 2, 2, 3, 0, 0, 0, 0, 0xFDFDFDu, 4},
    {"coordinate set 0", "TexCoord index, CSN", 1, 2, 0, 0, 0, 3, 1, 0xFFA040u, 0},
    {"coordinate set 1 (four times set 0)", "TexCoord index, CSN", 1, 2, 1, 0, 0, 3, 1,
     0x40A0FFu, 0},
    // The sphere's normal (-0.35, 0.35, -0.87) maps to (u, v) = (0.33, 0.33): the texture's
    // top-left quarter, whose third ring is green.
    {"camera-space normal up and left", "TexCoord index, CSN", 1, 1, 0, 0, 0, 61, 27,
     0x40D040u, 4},

    // Addressing of the marker (red top row, green left column, yellow ground).
    {"CLAMP before the start", "Wrap / clamp", 2, 2, 1, 0.05f, 0.05f, 0, 0, 0xD02020u, 0},
    {"CLAMP past the end", "Wrap / clamp", 2, 2, 1, 0.95f, 0.95f, 0, 0, 0xF0E060u, 0},
    {"V CLAMP", "Wrap / clamp", 2, 2, 2, 0.5f, 0.25f, 0, 0, 0xD02020u, 0},
    {"U WRAP", "Wrap / clamp", 2, 2, 2, 0.25f, 0.5f, 0, 0, 0xF0E060u, 0},
    {"V WRAP", "Wrap / clamp", 2, 2, 3, 0.5f, 0.25f, 0, 0, 0xF0E060u, 0},
    {"U CLAMP", "Wrap / clamp", 2, 2, 3, 0.25f, 0.5f, 0, 0, 0x20B020u, 0},

    // 16-bit textures loaded by D3DX: texel (0, 0) is (a 0, r 0, g 0, b 0x40), texel (31, 31)
    // (a 1, r 1, g 1, b 0x40); 5-bit blue 8 reads 66, 4-bit blue 4 reads 68.
    {"R5G6B5 first texel", "16-bit formats", 2, 2, 0, 0, 0, 0, 0, 0x000042u, 2},
    {"R5G6B5 last texel", "16-bit formats", 2, 2, 0, 0, 0, 49, 36, 0xFFFF42u, 2},
    {"X1R5G5B5 first texel is opaque", "16-bit formats", 2, 2, 1, 0, 0, 0, 0, 0x000042u, 2},
    {"A1R5G5B5 alpha 0 shows the checker", "16-bit formats", 2, 2, 2, 0, 0, 0, 0, kWhite, 0},
    {"A1R5G5B5 alpha 1", "16-bit formats", 2, 2, 2, 0, 0, 49, 36, 0xFFFF42u, 2},
    {"A4R4G4B4 alpha 0 shows the checker", "16-bit formats", 2, 2, 3, 0, 0, 0, 0, kWhite, 0},
    {"A4R4G4B4 alpha 15", "16-bit formats", 2, 2, 3, 0, 0, 49, 36, 0xFFFF44u, 2},

    // Render to texture, drawn texel for pixel: its top rows red, its left columns green.
    {"render target top row on top", "Render to texture", 1, 1, 0, 0, 0, 21, 15, 0xFF2020u, 0},
    {"render target left column on the left", "Render to texture", 1, 1, 0, 0, 0, 2, 38,
     0x20FF20u, 0},

    // A 30-pixel sprite: texture (0, 0) at its top left.
    {"sprite top row", "Point sprites", 1, 1, 0, 0, 0, 25, 43, 0xD02020u, 0},
    {"sprite left column", "Point sprites", 1, 1, 0, 0, 0, 10, 58, 0x20B020u, 0},
    {"sprite centre (the F's middle bar)", "Point sprites", 1, 1, 0, 0, 0, 25, 58, 0x2030C0u, 0},

    // Alpha test against 0x80 over a blue ground.
    {"GREATER passes the opaque centre", "Alpha test", 3, 1, 1, 0.5f, 0.5f, 0, 0, 0xFFFFF0u, 16},
    {"GREATER rejects the rim", "Alpha test", 3, 1, 1, 0, 0, 2, 24, 0x203070u, 0},
    {"LESS rejects the centre", "Alpha test", 3, 1, 2, 0.5f, 0.5f, 0, 0, 0x203070u, 0},
    {"LESS passes the rim", "Alpha test", 3, 1, 2, 0, 0, 2, 24, 0xFFFF00u, 4},

    // Depth writes.
    {"near quad kept where it wrote depth", "Depth write on / off", 2, 1, 0, 0, 0, 25, 38,
     0xE03030u, 0},
    {"far quad drawn over a quad that wrote no depth", "Depth write on / off", 2, 1, 1, 0, 0,
     25, 38, 0x3060E0u, 0},
};

TEST_F(GalleryTest, ProbedPixelsFollowDirect3DRules)
{
    for (const Probe& probe : kProbes) {
        const DWORD actual = PanelPixel(probe.tile, probe.columns, probe.rows, probe.panel,
                                        probe.fx, probe.fy, probe.dx, probe.dy);
        EXPECT_LE(ChannelDifference(actual, probe.expected), DWORD(probe.tolerance))
            << probe.tile << ": " << probe.what << ": " << Hex(actual) << ", expected "
            << Hex(probe.expected);
    }
}

// Every depth function against a reference at 0.5: the ramp's left (depth ~0.26), its right
// (~0.74), and the quad at exactly 0.5.
TEST_F(GalleryTest, DepthFunctionsPassWhereTheirComparisonHolds)
{
    constexpr DWORD kReference = 0x404040u, kRamp = 0x30C0F0u, kEqual = 0xF0A030u;
    struct Case {
        const char* function;
        bool less, greater, equal;
    } const cases[8] = {{"NEVER", false, false, false},     {"LESS", true, false, false},
                        {"EQUAL", false, false, true},      {"LESSEQUAL", true, false, true},
                        {"GREATER", false, true, false},    {"NOTEQUAL", true, true, false},
                        {"GREATEREQUAL", false, true, true}, {"ALWAYS", true, true, true}};
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(Hex(PanelPixel("Depth functions", 4, 2, i, 0.2f, 0.3f)),
                  Hex(c.less ? kRamp : kReference))
            << c.function << " with the nearer depth";
        EXPECT_EQ(Hex(PanelPixel("Depth functions", 4, 2, i, 0.8f, 0.3f)),
                  Hex(c.greater ? kRamp : kReference))
            << c.function << " with the farther depth";
        EXPECT_EQ(Hex(PanelPixel("Depth functions", 4, 2, i, 0.5f, 0.85f)),
                  Hex(c.equal ? kEqual : kReference))
            << c.function << " with the same depth";
    }
}

TEST_F(GalleryTest, BlendFactorsFollowTheBlendEquation)
{
    const BlendCase cases[6] = {
        {"SRCALPHA/INVSRCALPHA", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {"BOTHINVSRCALPHA", D3DBLENDOP_ADD, D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO},
        {"ONE/ONE", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE},
        {"DESTCOLOR/ZERO", D3DBLENDOP_ADD, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
        {"ZERO/INVSRCCOLOR", D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {"DESTALPHA/INVDESTALPHA", D3DBLENDOP_ADD, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA}};
    ExpectBlends("Blend factors", 0x4020A0FFu, cases);
}

TEST_F(GalleryTest, BlendOperationsFollowTheBlendEquation)
{
    const BlendCase cases[6] = {
        {"ADD", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE},
        {"SUBTRACT", D3DBLENDOP_SUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
        {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
        {"MIN", D3DBLENDOP_MIN, D3DBLEND_ONE, D3DBLEND_ONE},
        {"MAX", D3DBLENDOP_MAX, D3DBLEND_ONE, D3DBLEND_ONE},
        {"SRCALPHA/ONE", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE}};
    ExpectBlends("Blend operations", 0x80808080u, cases);
}

// The scene tiles come from another device: each must show its scene over the scene's clear
// colour, and the sky box must cover every pixel behind its mesh.
TEST_F(GalleryTest, SceneTilesShowTheirScenes)
{
    constexpr DWORD kSceneClear = 0x101820u;
    struct Case {
        const char* tile;
        bool skyEverywhere;
    } cases[] = {{"Scene: lit, fog, tex", false}, {"Scene: skinned arm", false},
                 {"Scene: morph halfway", false}, {"Scene: fountain", false},
                 {"Scene: sky box", true}};
    const std::vector<GalleryTile>& tiles = GalleryTiles();
    for (const Case& c : cases) {
        const auto found = std::find_if(tiles.begin(), tiles.end(), [&](const GalleryTile& t) {
            return std::strcmp(t.label, c.tile) == 0;
        });
        ASSERT_NE(found, tiles.end()) << c.tile;
        const Area area = Gallery::TileArea(int(found - tiles.begin()));
        long clear = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                clear += ChannelDifference(Pixel(x, y), kSceneClear) <= 1 ? 1 : 0;
        const long total = long(area.width) * area.height;
        if (c.skyEverywhere) {
            EXPECT_EQ(clear, 0) << c.tile;
        } else {
            EXPECT_GT(clear, 0) << c.tile << ": the scene's background is missing";
            EXPECT_LT(clear, total * 95 / 100) << c.tile << ": next to nothing drawn";
        }
    }
}

} // namespace
} // namespace GalleryTest
