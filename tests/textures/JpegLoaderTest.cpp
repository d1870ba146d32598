// LoadJPG against libjpeg's own decoder (djpeg forced to RGB output): every file that djpeg
// decodes cleanly gives the same pixels as 0xFFRRGGBB; damaged, cut or unconvertible files give
// null, print nothing and end nothing.
#include "engine/render/TextureManager.h"
#include "tests/textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using OrvaneEngine::CTextureManager;
using namespace TextureTest;

namespace {

// Gives the tests a scratch directory and an encoder for the test picture. Without the
// command-line tools SetUp skips the test before its body runs, which also holds for tests that
// encode nothing.
class JpegLoader : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveJpegTools())
            GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
    }

    // A 37 x 23 picture (partial blocks in both directions) encoded with the cjpeg options.
    std::filesystem::path Encode(const std::string& name, const std::string& options,
                                 bool greyInput = false)
    {
        std::vector<unsigned char> samples = TestPictureRgb(kWidth, kHeight);
        if (greyInput) {
            std::vector<unsigned char> grey;
            // Keeps the first sample of each RGB triple as the grey value, which leaves one byte
            // per pixel.
            for (size_t i = 0; i < samples.size(); i += 3)
                grey.push_back(samples[i]);
            samples = grey;
        }
        std::filesystem::path file = m_Dir / name;
        // An ASSERT cannot be used in a function that returns a value. After a failure the path is
        // still returned, and the caller's load then fails too.
        EXPECT_TRUE(EncodeJpeg(file, kWidth, kHeight, samples, greyInput, options)) << options;
        return file;
    }

    // Writing a name again replaces the old content, so a loop may reuse one file name.
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        m_Dir.WriteFile(name, bytes);
        return m_Dir / name;
    }

    // Whether blocks are 8 or 16 pixels wide, 37 leaves 5 columns over and 23 leaves 7 rows over.
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 23;
    OrvaneTest::TempDir m_Dir;
};

// Decodes the file twice, with djpeg and with the loader, and compares the results. The ASSERTs
// leave only this function, so a caller's loop goes on to its next file. The pixels are compared
// inside EXPECT_TRUE, so that a difference prints one sentence instead of pixel values.
void ExpectSameAsDjpeg(const std::filesystem::path& file)
{
    ColourImage reference;
    ASSERT_TRUE(DecodeWithDjpeg(file, reference));
    LoadResult result = LoadJpgFile(file);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(reference.width, result.image.width);
    EXPECT_EQ(reference.height, result.image.height);
    EXPECT_TRUE(reference.pixels == result.image.pixels) << "pixels differ from djpeg's";
}

TEST_F(JpegLoader, MatchesLibjpegForEveryKindOfEncoding)
{
    struct Kind {
        const char* options;
        bool greyInput;
    };
    const Kind kinds[] = {
        {"-quality 90", false},
        {"-quality 20 -sample 1x1", false},
        {"-progressive", false},
        {"-optimize", false},
        {"-restart 1", false},
        {"-arithmetic", false},
        {"-rgb", false},         // RGB components, no colour transform
        {"-grayscale", false},   // one component from colour input
        {"-quality 75", true},   // one component from grey input
        {"-progressive", true},
    };
    // The running index gives each encoding a file of its own, since the same options can occur
    // with both kinds of input.
    int index = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.options);
        ExpectSameAsDjpeg(Encode("kind" + std::to_string(index++) + ".jpg", kind.options,
                                 kind.greyInput));
    }
}

// Equal colour bytes alone would also hold for an all-black result, so at least one pixel must be
// brighter than 16.
TEST_F(JpegLoader, GreyscaleFilesGiveGreyPixels)
{
    LoadResult result = LoadJpgFile(Encode("grey.jpg", "-quality 90", true));
    ASSERT_TRUE(result.loaded);
    bool anyNonBlack = false;
    for (DWORD pixel : result.image.pixels) {
        ASSERT_EQ(pixel & 0xFF, pixel >> 8 & 0xFF);
        ASSERT_EQ(pixel & 0xFF, pixel >> 16 & 0xFF);
        ASSERT_EQ(0xFFu, pixel >> 24);
        anyNonBlack = anyNonBlack || (pixel & 0xFF) > 16;
    }
    EXPECT_TRUE(anyNonBlack);
}

// A last argument of 1 makes LoadJPG return one byte per pixel instead of a colour image. The
// expected map is MakeAlpha applied to the colour decode of the same file.
TEST_F(JpegLoader, AlphaModeGivesTheGreyMapAtTheSameSize)
{
    std::filesystem::path file = Encode("alpha.jpg", "-quality 90");
    LoadResult colour = LoadJpgFile(file);
    ASSERT_TRUE(colour.loaded);
    int width = 0;
    int height = 0;
    auto* map = static_cast<unsigned char*>(
        CTextureManager::LoadJPG(file.string().c_str(), &width, &height, 1));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(colour.image.width, width);
    EXPECT_EQ(colour.image.height, height);
    unsigned char* expected =
        CTextureManager::MakeAlpha(colour.image.pixels.data(), width, height);
    EXPECT_EQ(std::vector<unsigned char>(expected, expected + width * height),
              std::vector<unsigned char>(map, map + width * height));
    // Both maps are arrays owned by the test.
    delete[] expected;
    delete[] map;
}

// ---- Damaged files --------------------------------------------------------------------------

// Offset of the first segment with this marker (its 0xFF byte), walking the segments from the
// start of image up to the first scan; npos when absent.
size_t FindSegment(const std::string& jpeg, unsigned char marker)
{
    // Skips the two bytes of the start-of-image marker.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        unsigned char code = static_cast<unsigned char>(jpeg[at + 1]);
        if (code == marker)
            return at;
        // Compressed data without a length field follows the scan header, so the walk cannot go on
        // from there.
        if (code == 0xDA)
            break;
        // The length counts its own two bytes but not the marker: a segment of length 16 at offset
        // 2 ends at 2 + 2 + 16 = 20.
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    return std::string::npos;
}

// Gives the offset of the first compressed byte, just after the scan header. The file must contain
// a scan, because the result of FindSegment is used unchecked.
size_t ScanDataStart(const std::string& jpeg)
{
    size_t sos = FindSegment(jpeg, 0xDA);
    return sos + 2 + (static_cast<unsigned char>(jpeg[sos + 2]) << 8 |
                      static_cast<unsigned char>(jpeg[sos + 3]));
}

// The frame header declares a fourth component (as a CMYK file does).
std::string WithFourComponents(std::string jpeg)
{
    size_t sof = FindSegment(jpeg, 0xC0);
    int length = static_cast<unsigned char>(jpeg[sof + 2]) << 8 |
                 static_cast<unsigned char>(jpeg[sof + 3]);
    // The new entry is component 4 with sampling 1 x 1 and table 0. The explicit count of 3 keeps
    // its zero byte, at which a plain string literal would end.
    jpeg.insert(sof + 2 + length, std::string("\x04\x11\x00", 3));
    // The segment length must grow with the entry, from 8 + 3 x 3 = 17 to 20, or the next segment
    // would be looked for inside this one.
    length += 3;
    jpeg[sof + 2] = char(length >> 8);
    jpeg[sof + 3] = char(length & 0xFF);
    // The component count follows marker (2), length (2), precision (1), height (2) and width (2).
    jpeg[sof + 9] = 4;
    return jpeg;
}

// Rewrites only the declared size, height first, and leaves the scan data as it was: 65000 is
// stored as FD E8. It needs a baseline file, as a progressive frame header has another marker.
std::string WithSize(std::string jpeg, int width, int height)
{
    size_t sof = FindSegment(jpeg, 0xC0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

TEST_F(JpegLoader, DamagedAndCutFilesGiveNullQuietly)
{
    const std::string baseline = ReadFileBytes(Encode("whole.jpg", "-quality 90"));
    const std::string progressive = ReadFileBytes(Encode("whole-p.jpg", "-progressive"));
    // The helpers below index from the frame header without a check, so its presence is settled
    // first.
    ASSERT_NE(std::string::npos, FindSegment(baseline, 0xC0));
    const size_t scan = ScanDataStart(baseline);
    std::string endInScan = baseline;
    endInScan.replace((scan + baseline.size()) / 2, 2, "\xFF\xD9");
    std::string noStart = baseline;
    // Turns the opening FF D8 into FF D9 and leaves the rest of the file whole.
    noStart[1] = '\xD9';

    struct Damage {
        const char* what;
        std::string bytes;
    };
    const std::vector<Damage> damages = {
        {"cut in the middle of the scan", baseline.substr(0, (scan + baseline.size()) / 2)},
        {"cut just after the frame headers", baseline.substr(0, scan)},
        {"cut before the end-of-image marker", baseline.substr(0, baseline.size() - 2)},
        {"a progressive file cut in the middle", progressive.substr(0, progressive.size() / 2)},
        {"only the start-of-image marker", baseline.substr(0, 2)},
        {"an end-of-image marker inside the scan data", endInScan},
        {"no start-of-image marker", noStart},
        {"four components", WithFourComponents(baseline)},
        {"a frame larger than the loader takes", WithSize(baseline, 65000, 65000)},
        {"a large frame with little data", WithSize(baseline, 4000, 4000)},
        {"a zero-height frame", WithSize(baseline, kWidth, 0)},
        {"not a JPEG", "this is no picture at all, only a little text"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::filesystem::path file = Write("damaged.jpg", damage.bytes);
        // libjpeg's standard error handler prints to stderr, so the capture shows whether a
        // message got through. It ends before the checks, so that their own output is not
        // swallowed.
        testing::internal::CaptureStderr();
        LoadResult result = LoadJpgFile(file);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.sizeWritten);
        EXPECT_EQ("", printed);
    }
}

TEST_F(JpegLoader, MissingAndEmptyFilesGiveNull)
{
    Write("empty.jpg", "");
    for (const char* name : {"missing.jpg", "empty.jpg"}) {
        SCOPED_TRACE(name);
        LoadResult result = LoadJpgFile(m_Dir / name);
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.sizeWritten);
    }
}

// ---- Files written by other programs --------------------------------------------------------

TEST(JpegLoaderCorpus, EveryCorpusJpegMatchesLibjpeg)
{
    std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "../shared/corpus is absent";
    // This is a plain TEST without the fixture, so it must look for the tools itself.
    if (!HaveJpegTools())
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    OrvaneTest::TempDir dir;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / "images")) {
        if (entry.path().extension() != ".jpg")
            continue;
        SCOPED_TRACE(entry.path().string());
        // djpeg writes its output beside the file it decodes: work on a copy.
        std::filesystem::path copy = dir / ("corpus" + std::to_string(checked) + ".jpg");
        // The counter in the name keeps files of the same name from different folders apart;
        // copy_file throws when its target exists.
        std::filesystem::copy_file(entry.path(), copy);
        ExpectSameAsDjpeg(copy);
        // Counting the files keeps a corpus without JPEGs from passing as a success.
        ++checked;
    }
    // libjpeg-turbo's baseline test images, image-rs's progressive and EXIF files.
    EXPECT_GE(checked, 5);
}

} // namespace
