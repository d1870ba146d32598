// LoadTGA: run-length-encoded 24-bit files decode to 0xFFRRGGBB pixels placed as the origin bits
// say; every other kind of file, and every damaged or short one, gives null without writing the
// size.
#include "engine/render/TextureManager.h"
#include "tests/support/PngImage.h"
#include "tests/textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using OrvaneEngine::CTextureManager;
using namespace TextureTest;

namespace {

// Colours without alpha, as the packet helpers take them. K has three different channel values, so
// swapping any two of them changes it.
constexpr DWORD R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x123456,
                Y = 0xFFFF00;

// Leaves the type at 10 and the depth at 24, the kind the loader accepts. Descriptor 0 puts the
// origin at the bottom left, so the first row in the file is the lowest one of the picture.
TgaHeader Header(int width, int height, int descriptor = 0)
{
    TgaHeader header;
    header.width = width;
    header.height = height;
    header.descriptor = descriptor;
    return header;
}

// Like the next two helpers, it changes and returns its own copy, so calls can be nested to
// combine features in one header.
TgaHeader WithId(TgaHeader header, const std::string& id)
{
    header.id = id;
    return header;
}

TgaHeader WithColourMap(TgaHeader header, int length, int bits)
{
    header.colourMapType = 1;
    header.colourMapLength = length;
    header.colourMapBits = bits;
    return header;
}

TgaHeader OfKind(TgaHeader header, int imageType, int depth)
{
    header.imageType = imageType;
    header.depth = depth;
    return header;
}

// The 26-byte TGA footer: eight zero bytes for its two offsets, the 17-character signature and a
// closing zero. That zero is added as a char, because the literal's own terminator is not copied
// into the string.
const std::string kTgaFooter = std::string(8, '\0') + "TRUEVISION-XFILE." + '\0';

struct DecodeCase {
    const char* what;
    std::string bytes;
    int width;
    int height;
    // Listed from the top row down and from left to right, whatever order the file uses.
    std::vector<DWORD> rgbTopFirst; // expected pixels without their alpha
};

// Built on first use and shared by the file test and the memory test, so both decode identical
// bytes.
const std::vector<DecodeCase>& DecodeCases()
{
    // Bit 0x20 of the descriptor means the first row is the top one, and 0x10 that rows run from
    // right to left. With neither, file rows {R, G} and {B, W} are expected as B, W, R, G; with
    // 0x10 alone as W, B, G, R. 0xCF sets all the other bits and must not move a pixel. In the 3 x
    // 2 run case, four R fill the bottom row and start the top one, which G, G completes. The cut
    // at 7 bytes keeps the packet byte and two of its three declared pixels.
    static const std::vector<DecodeCase> cases = {
        {"one run per row: the first file row is the bottom row",
         Header(2, 2).Bytes() + RunPacket(2, R) + RunPacket(2, G), 2, 2, {G, G, R, R}},
        {"raw packets", Header(2, 2).Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2, 2,
         {B, W, R, G}},
        {"the image-ID field is skipped",
         WithId(Header(2, 2), "ABCDE").Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2, 2,
         {B, W, R, G}},
        {"a top-left file is not turned upside down",
         Header(2, 2, 0x20).Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2, 2, {R, G, B, W}},
        {"a bottom-right file has its rows mirrored",
         Header(2, 2, 0x10).Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2, 2, {W, B, G, R}},
        {"a top-right file", Header(2, 2, 0x30).Bytes() + RawPacket({R, G}) + RawPacket({B, W}),
         2, 2, {G, R, W, B}},
        {"alpha-bit count and interleave bits change nothing",
         Header(2, 2, 0xCF).Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2, 2,
         {B, W, R, G}},
        {"a run over a row end goes on in the next row",
         Header(3, 2).Bytes() + RunPacket(4, R) + RunPacket(2, G), 3, 2, {R, G, G, R, R, R}},
        {"a raw packet over a row end goes on in the next row",
         Header(3, 2).Bytes() + RawPacket({R, G, B, W}) + RawPacket({K, Y}), 3, 2,
         {W, K, Y, R, G, B}},
        {"a top-left file with packets over row ends",
         Header(3, 2, 0x20).Bytes() + RawPacket({R, G, B, W}) + RunPacket(2, K), 3, 2,
         {R, G, B, W, K, K}},
        {"a colour map of 24-bit entries is skipped",
         WithColourMap(Header(2, 2), 4, 24).Bytes() + RawPacket({R, G}) + RawPacket({B, W}), 2,
         2, {B, W, R, G}},
        {"a colour map of 15-bit entries and an ID field are skipped",
         WithId(WithColourMap(Header(2, 2), 3, 15), "id").Bytes() + RawPacket({R, G}) +
             RawPacket({B, W}),
         2, 2, {B, W, R, G}},
        {"pixels of the last packet beyond the image are dropped",
         Header(2, 1).Bytes() + RunPacket(5, K), 2, 1, {K, K}},
        {"a raw packet longer than the rest of the image needs only the pixels used",
         Header(2, 1).Bytes() + RawPacket({K, Y, R}).substr(0, 7), 2, 1, {K, Y}},
        {"data after the image and the footer are ignored",
         Header(1, 1).Bytes() + RunPacket(1, Y) + "trailing" + kTgaFooter, 1, 1, {Y}},
        {"a full 128-pixel run and raw packet",
         Header(128, 2).Bytes() + RunPacket(128, K) + RawPacket(std::vector<DWORD>(128, R)), 128,
         2, [] {
             // The raw packet of R is second in the file and so forms the upper row, which is why
             // it comes before the K run here.
             std::vector<DWORD> rows(128, R);
             rows.insert(rows.end(), 128, K);
             return rows;
         }()},
    };
    return cases;
}

TEST(TgaLoader, DecodesFixturesToTheExpectedPixels)
{
    OrvaneTest::TempDir dir;
    for (const DecodeCase& c : DecodeCases()) {
        // Names the case in any failure message, since all cases share the same assertions. A
        // failed ASSERT also ends the test, so later cases then don't run.
        SCOPED_TRACE(c.what);
        LoadResult result = LoadTgaBytes(dir, c.bytes);
        ASSERT_TRUE(result.loaded);
        ASSERT_EQ(c.width, result.image.width);
        ASSERT_EQ(c.height, result.image.height);
        std::vector<DWORD> expected;
        // The loader must supply opaque alpha itself, as 24-bit pixels carry none.
        for (DWORD rgb : c.rgbTopFirst)
            expected.push_back(0xFF000000u | rgb);
        EXPECT_EQ(expected, result.image.pixels);
    }
}

// Checks the size and one pixel for each case; the complete pixel comparison is left to the file
// test above.
TEST(TgaLoader, DecodesTheSameFromMemory)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.what);
        int width = 0;
        int height = 0;
        DWORD* image = CTextureManager::DecodeTGA(c.bytes.data(), DWORD(c.bytes.size()), &width,
                                                  &height);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        // The last element is the bottom-right pixel, index 5 for a 3 x 2 image. Reaching it
        // correctly depends on both the size and the row placement.
        EXPECT_EQ(0xFF000000u | c.rgbTopFirst.back(), image[c.width * c.height - 1]);
        // The decoder's array belongs to the caller and must be released with delete[].
        delete[] image;
    }
}

struct RejectCase {
    const char* what;
    std::string bytes;
};

// Each packet is four bytes and stands for 128 pixels, so 40 packets declare 5120 pixels in 160
// bytes. They match picture rows only when the width is 128.
std::string RowsOf(int packets, DWORD rgb)
{
    std::string bytes;
    for (int i = 0; i < packets; ++i)
        bytes += RunPacket(128, rgb);
    return bytes;
}

// A refusal has two parts, a null result and untouched size outputs, and both are checked for
// every case.
TEST(TgaLoader, RejectsOtherKindsAndDamagedFiles)
{
    // Complete data for a 2 x 2 image, so the zero-size cases can't be refused merely for lack of
    // pixels.
    const std::string twoRows = RawPacket({R, G}) + RawPacket({B, W});
    // Where the kind or size is under test, enough pixel data follows, so a length check alone
    // can't explain the refusal: type 2 gets 12 bytes for its four pixels. The short cases cut at
    // a chosen place: 17 bytes is one less than the header, and the broken run keeps its count
    // byte and two of three colour bytes. 65535 x 65535 exceeds a signed 32-bit count. 8000 x 8000
    // has fewer pixels than 8192 x 8193 but gets data for only 5120, while the latter gets all
    // 524352 packets.
    const std::vector<RejectCase> cases = {
        {"uncompressed true colour (type 2)",
         OfKind(Header(2, 2), 2, 24).Bytes() + std::string(12, '\x40')},
        {"32-bit run-length", OfKind(Header(1, 1), 10, 32).Bytes() + "\x80\x01\x02\x03\x04"},
        {"16-bit run-length", OfKind(Header(1, 1), 10, 16).Bytes() + "\x80\x01\x02"},
        {"colour-mapped run-length (type 9)",
         WithColourMap(OfKind(Header(1, 1), 9, 8), 2, 24).Bytes() + "\x80\x01"},
        {"grey run-length (type 11)", OfKind(Header(1, 1), 11, 8).Bytes() + "\x80\x01"},
        {"uncompressed colour-mapped (type 1)",
         WithColourMap(OfKind(Header(1, 1), 1, 8), 2, 24).Bytes() + "\x01"},
        {"zero width", Header(0, 2).Bytes() + twoRows},
        {"zero height", Header(2, 0).Bytes() + twoRows},
        {"shorter than its header", Header(2, 2).Bytes().substr(0, 17)},
        {"a header and no pixels", Header(2, 2).Bytes()},
        {"the last row missing", Header(2, 2).Bytes() + RawPacket({R, G})},
        {"a run packet without its whole pixel",
         Header(2, 2).Bytes() + RunPacket(2, R) + RunPacket(2, G).substr(0, 3)},
        {"a raw packet cut short", Header(2, 2).Bytes() + twoRows.substr(0, twoRows.size() - 1)},
        {"an ID field longer than the file",
         WithId(Header(2, 2), std::string(200, 'i')).Bytes().substr(0, 60)},
        {"a colour map longer than the file",
         WithColourMap(Header(1, 1), 1000, 24).Bytes().substr(0, 100) + RunPacket(1, R)},
        {"the largest declared size with little data",
         Header(65535, 65535).Bytes() + RowsOf(40, K)},
        {"a large declared size with little data", Header(8000, 8000).Bytes() + RowsOf(40, K)},
        {"more pixels than the loader takes, with all their data",
         Header(8192, 8193).Bytes() + RowsOf(8192 * 8193 / 128, K)},
    };
    OrvaneTest::TempDir dir;
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResult result = LoadTgaBytes(dir, c.bytes);
        // EXPECT rather than ASSERT, so one wrongly accepted file doesn't hide the results of the
        // others.
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.sizeWritten);
    }
}

TEST(TgaLoader, MissingAndEmptyFilesGiveNull)
{
    OrvaneTest::TempDir dir;
    dir.WriteFile("empty.tga", "");
    for (const char* name : {"missing.tga", "empty.tga"}) {
        SCOPED_TRACE(name);
        LoadResult result = LoadTgaFile(dir / name);
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.sizeWritten);
    }
    int width = 0;
    int height = 0;
    EXPECT_EQ(nullptr, CTextureManager::LoadTGA(nullptr, &width, &height, 0));
    // The length is deliberately not zero, so the null pointer itself has to be noticed.
    EXPECT_EQ(nullptr, CTextureManager::DecodeTGA(nullptr, 100, &width, &height));
}

// Calls the loader directly, because LoadWith passes mode 0 and would read the result as DWORD
// pixels. Here the map has one byte per pixel.
TEST(TgaLoader, AlphaModeGivesTheGreyMapOfTheImage)
{
    OrvaneTest::TempDir dir;
    dir.WriteFile("alpha.tga", Header(3, 1, 0x20).Bytes() + RawPacket({W, 0x646464, 0}));
    int width = 0;
    int height = 0;
    auto* map = static_cast<unsigned char*>(
        CTextureManager::LoadTGA((dir / "alpha.tga").string().c_str(), &width, &height, 1));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(3, width);
    EXPECT_EQ(1, height);
    // The expected values pin the rounding of the grey conversion: white gives 252 rather than
    // 255, and 0x646464 (100) gives 99.
    EXPECT_EQ((std::vector<unsigned char>{252, 99, 0}), std::vector<unsigned char>(map, map + 3));
    delete[] map;
}

// ---- Files written by other programs --------------------------------------------------------

// The reference PNG of a corpus TGA file: image-rs keeps tests/reference/<path>.png beside
// tests/images/<path>; pillow names files {size}_{mode}_{origin}_{compression}.tga beside
// {size}_{mode}.png.
std::filesystem::path ReferencePng(const std::filesystem::path& tga)
{
    std::string path = tga.string();
    const std::string images = "/tests/images/";
    size_t at = path.find(images);
    // The first layout keeps the .tga suffix: /tests/images/a.tga leads to
    // /tests/reference/a.tga.png.
    if (at != std::string::npos)
        return path.replace(at, images.size(), "/tests/reference/") + ".png";
    std::string stem = tga.stem().string();
    // Finds the second underscore, so 200x32_rgb_bl_rle leads to 200x32_rgb.png. With no
    // underscore at all, npos + 1 wraps to 0 and the outer search fails as well, which gives the
    // empty path below.
    size_t second = stem.find('_', stem.find('_') + 1);
    if (second == std::string::npos)
        return {};
    return tga.parent_path() / (stem.substr(0, second) + ".png");
}

// Reads type and depth straight from the header bytes, so the expected outcome doesn't come from
// the loader under test. The size check must come first, as it keeps the indexes inside the
// string.
bool IsRunLength24(const std::string& bytes)
{
    return bytes.size() >= 18 && bytes[2] == 10 && bytes[16] == 24;
}

// Every .tga file found counts: it must either be refused or equal its reference in size and in
// each pixel, alpha included.
TEST(TgaLoaderCorpus, RunLength24BitFilesMatchTheirReferencePngs)
{
    std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "../shared/corpus is absent";
    int matched = 0;
    int refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / "images")) {
        if (entry.path().extension() != ".tga")
            continue;
        SCOPED_TRACE(entry.path().string());
        LoadResult result = LoadTgaFile(entry.path());
        if (!IsRunLength24(ReadFileBytes(entry.path()))) {
            EXPECT_FALSE(result.loaded) << "only 24-bit run-length files load";
            ++refused;
            continue;
        }
        ASSERT_TRUE(result.loaded);
        OrvaneTest::RgbaImage reference;
        ASSERT_TRUE(OrvaneTest::ReadPng(ReferencePng(entry.path()), reference));
        ASSERT_EQ(reference.width, result.image.width);
        ASSERT_EQ(reference.height, result.image.height);
        long differing = 0;
        for (int y = 0; y < reference.height; ++y) {
            for (int x = 0; x < reference.width; ++x) {
                const std::uint8_t* p = reference.At(x, y);
                // Packs the reference's R, G, B, A bytes into the loader's layout: 12, 34, 56, FF
                // in hex becomes 0xFF123456.
                DWORD expected = DWORD(p[3]) << 24 | DWORD(p[0]) << 16 | DWORD(p[1]) << 8 | p[2];
                DWORD actual = result.image.pixels[size_t(y) * reference.width + x];
                // The counter grows for every mismatch, but only the first is printed, so a badly
                // decoded image doesn't flood the log.
                if (actual != expected && differing++ == 0)
                    ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex
                                  << actual << " instead of " << expected;
            }
        }
        EXPECT_EQ(0, differing) << "pixels differ";
        ++matched;
    }
    // ctc24.tga (with a 26-byte ID field) and pillow's bottom-left and top-left RGB files.
    EXPECT_GE(matched, 4);
    // The minimum counts keep the test from passing when the corpus holds too few files of either
    // sort.
    EXPECT_GE(refused, 20);
}

} // namespace
