// The RIFF walk that WAV files pass before libsndfile sees them: what it vouches for in damaged,
// odd and hostile files, and the file it rebuilds from that.
#include "platform/riff/RiffWalker.h"
#include "tests/fmod/RiffBuilder.h"
#include "tests/fmod/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace OrvaneTest {
namespace {

using namespace std::string_literals;
using OrvaneRiff::CRiffWalker;
using OrvaneRiff::SWaveLayout;

// One builder for each byte order. The walk's results are checked against samples encoded again by
// the builder that matches the layout's bigEndian flag.
const CRiffBuilder kLe;
const CRiffBuilder kBe(true);

// 10 mono 16-bit frames: 20 bytes of samples.
std::string TenFrames(const CRiffBuilder& riff = kLe)
{
    // The values all differ and include both 16-bit extremes, so samples read from a wrong offset
    // or in the wrong byte order don't compare equal.
    return riff.Samples16({1, -2, 300, -400, 5000, -6000, 7000, -8000, 32767, -32768});
}
// The chunk takes 24 bytes, 8 of header and 16 of body. After the 12-byte file header it ends at
// byte 36, the offset that several expected reasons name.
std::string MonoFormat(const CRiffBuilder& riff = kLe) { return riff.Chunk("fmt ", riff.Format(1, 8000, 16)); }
std::string TenFramesData(const CRiffBuilder& riff = kLe) { return riff.Chunk("data", TenFrames(riff)); }

// One input file and what the walk must say of it. With an error set, dataSize and dataCut are not
// compared.
struct SWalkCase {
    const char* name;
    std::string file;
    const char* error;      // a part of the reason, or null when the walk succeeds
    std::size_t dataSize;   // bytes of samples vouched for
    bool dataCut;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SWalkCase& c, std::ostream* out) { *out << c.name; }

// Builds the table that both parameterised suites draw on. A case that succeeds must hold the
// samples of TenFrames, whole or cut short, in mono 16-bit at 8000 Hz, because the walk test
// compares against those fixed values.
std::vector<SWalkCase> WalkCases()
{
    const std::string fmt = MonoFormat();
    const std::string data = TenFramesData();
    const std::string plain = kLe.File(fmt + data);
    std::string rf64Data = TenFrames();
    // The ds64 body holds the 64-bit RIFF size, data size and sample count, then an empty table's
    // length. The data size, 20, is what the RF64 and BW64 cases rely on when their 32-bit field
    // is 0xFFFFFFFF.
    const std::string ds64 = kLe.Chunk("ds64", kLe.U64(0) + kLe.U64(rf64Data.size()) + kLe.U64(10) + kLe.U32(0));
    // The chunk declares 1000 bytes and the file holds 20; dropping the last one leaves 19, which
    // ends in the middle of a sample.
    std::string cutOdd = kLe.File(fmt + kLe.Chunk("data", TenFrames(), 1000));
    cutOdd.pop_back();
    // A chunk that runs past the end before the samples fails the walk, since nothing tells where
    // the next one starts; after the samples it does no harm. Only the data chunk may overrun:
    // 1000000 declared bytes become the 20 present, marked as cut. Without a ds64 chunk,
    // 0xFFFFFFFF is treated as such an overrun too. "INFOabc" is 7 bytes, so the next chunk starts
    // at byte 28 with padding and at 27 without, and both must be found.
    return {
        {"Plain", plain, nullptr, 20, false},
        {"ReportedFileWithListPastTheEnd", ListPastTheEndFile(), "\"LIST\" chunk at byte 36 declares 855631615 bytes where the file holds 71", 0, false},
        {"ListPastTheEndBeforeFormat", kLe.File(kLe.Chunk("LIST", "INFO", 0x7FFFFFF0) + fmt + data), "no \"fmt \" chunk; the \"LIST\" chunk at byte 12", 0, false},
        {"FactPastTheEndBeforeData", kLe.File(fmt + kLe.Chunk("fact", kLe.U32(10), 0x40000000) + data), "no \"data\" chunk; the \"fact\" chunk at byte 36", 0, false},
        {"UnknownPastTheEndBeforeData", kLe.File(fmt + kLe.Chunk("junk", "abcd", 0xFFFFFFFF) + data), "no \"data\" chunk; the \"junk\" chunk", 0, false},
        {"ListPastTheEndAfterData", kLe.File(fmt + data + kLe.Chunk("LIST", "INFO", 0x7FFFFFF0)), nullptr, 20, false},
        {"CutData", kLe.File(fmt + kLe.Chunk("data", TenFrames(), 1000000)), nullptr, 20, true},
        {"CutDataMidFrame", cutOdd, nullptr, 19, true},
        {"RiffSizeTooLarge", kLe.File(fmt + data, nullptr, 0x7FFFFFFF), nullptr, 20, false},
        {"RiffSizeTooSmall", kLe.File(fmt + data, nullptr, 4), nullptr, 20, false},
        {"TrailingBytesAfterTheFile", plain + std::string(13, '\xFF'), nullptr, 20, false},
        {"OddChunkPadded", kLe.File(kLe.Chunk("LIST", "INFOabc") + fmt + data), nullptr, 20, false},
        {"OddChunkWithoutItsPadByte", kLe.File(kLe.Chunk("LIST", "INFOabc", {}, false) + fmt + data), nullptr, 20, false},
        {"FormatAfterData", kLe.File(data + fmt), nullptr, 20, false},
        {"NoFormat", kLe.File(kLe.Chunk("fact", kLe.U32(10)) + data), "no \"fmt \" chunk", 0, false},
        {"NoData", kLe.File(fmt + kLe.Chunk("fact", kLe.U32(10))), "no \"data\" chunk", 0, false},
        {"EmptyData", kLe.File(fmt + kLe.Chunk("data", "")), "holds no samples", 0, false},
        {"FormatTooShort", kLe.File(kLe.Chunk("fmt ", kLe.Format(1, 8000, 16).substr(0, 14)) + data), "fewer than 16", 0, false},
        {"ExtensibleFormatTooShort", kLe.File(kLe.Chunk("fmt ", kLe.Format(2, 8000, 16, 0xFFFE, kLe.U16(0))) + data), "fewer than 40", 0, false},
        {"Extensible", kLe.File(kLe.Chunk("fmt ", kLe.ExtensibleFormat(1, 8000, 16)) + data), nullptr, 20, false},
        {"GarbageWhereAChunkShouldStart", kLe.File(fmt + "\x01\x02\x03\x04\x05\x06\x07\x08"s + data), "no \"data\" chunk; no chunk id at byte 36", 0, false},
        {"Rifx", kBe.File(MonoFormat(kBe) + TenFramesData(kBe)), nullptr, 20, false},
        {"Rf64SizesInDs64", kLe.File(ds64 + fmt + kLe.Chunk("data", rf64Data, 0xFFFFFFFF), "RF64", 0xFFFFFFFF), nullptr, 20, false},
        {"Bw64SizesInDs64", kLe.File(ds64 + fmt + kLe.Chunk("data", rf64Data, 0xFFFFFFFF), "BW64", 0xFFFFFFFF), nullptr, 20, false},
        {"Rf64WithoutDs64", kLe.File(fmt + kLe.Chunk("data", rf64Data, 0xFFFFFFFF), "RF64", 0xFFFFFFFF), nullptr, 20, true},
        {"NotRiff", "FORM\0\0\0\x04" "AIFF"s, "not a RIFF file", 0, false},
        {"RiffButNotWave", kLe.File(fmt + data).replace(8, 4, "AVI "), "of type \"AVI \", not WAVE", 0, false},
        {"ShorterThanTheHeader", "RIFF\x04\0\0\0WAV"s, "shorter than a RIFF header", 0, false},
    };
}

// Only files that pass the walk can be rebuilt, so the rebuild suite gets the cases without an
// expected error.
std::vector<SWalkCase> VouchedCases()
{
    std::vector<SWalkCase> vouched;
    // The loop keeps the temporary vector alive until it ends, so its elements can be moved out.
    for (SWalkCase& c : WalkCases()) {
        if (!c.error)
            vouched.push_back(std::move(c));
    }
    return vouched;
}

class RiffWalkTest : public ::testing::TestWithParam<SWalkCase> {};
class RiffRebuildTest : public ::testing::TestWithParam<SWalkCase> {};

TEST_P(RiffWalkTest, VouchesOnlyForBytesThatExist)
{
    const SWalkCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.file.data());
    SWaveLayout layout;
    std::string error;
    bool walked = CRiffWalker::Walk(bytes, c.file.size(), layout, error);
    if (c.error) {
        EXPECT_FALSE(walked);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(walked) << error;
    EXPECT_EQ(layout.dataSize, c.dataSize);
    EXPECT_EQ(layout.dataCut, c.dataCut);
    // These bounds must be asserted before substr, which throws when the start is past the end and
    // silently shortens a length that overruns.
    ASSERT_LE(layout.dataBegin + layout.dataSize, c.file.size());
    ASSERT_LE(layout.formatBegin + layout.formatSize, c.file.size());
    // For the file cut in mid-frame this is 19 bytes: the walk reports the odd byte too and
    // doesn't round down to whole frames.
    const std::string expected = TenFrames(layout.bigEndian ? kBe : kLe).substr(0, c.dataSize);
    EXPECT_EQ(c.file.substr(layout.dataBegin, layout.dataSize), expected);
    EXPECT_EQ(layout.channels, 1);
    EXPECT_EQ(layout.sampleRate, 8000u);
    EXPECT_EQ(layout.blockAlign, 2);
    EXPECT_EQ(layout.bitsPerSample, 16);
}

TEST_P(RiffRebuildTest, MakesAFileOfHeaderFormatAndDataWhoseSizesAddUp)
{
    const SWalkCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.file.data());
    SWaveLayout layout;
    std::string error;
    ASSERT_TRUE(CRiffWalker::Walk(bytes, c.file.size(), layout, error)) << error;
    const std::vector<std::uint8_t> rebuilt = CRiffWalker::Rebuild(bytes, layout);
    const std::string image(rebuilt.begin(), rebuilt.end());
    const CRiffBuilder& riff = layout.bigEndian ? kBe : kLe;
    const std::string format = c.file.substr(layout.formatBegin, layout.formatSize);
    const std::string data = c.file.substr(layout.dataBegin, layout.dataSize);
    // The expected image has only the two chunks, under a plain RIFF or RIFX header, so LIST, fact
    // and ds64 are dropped and RF64 turns into RIFF. The sizes are those of the bytes present. A
    // 19-byte data chunk declares 19 and gets a pad byte.
    EXPECT_EQ(image, riff.File(riff.Chunk("fmt ", format) + riff.Chunk("data", data)));

    // Header, the source's own samples and padding, joined by hand, must equal the result of
    // Rebuild, so a caller can use the pieces without copying the samples into a new image.
    std::vector<std::uint8_t> parts = CRiffWalker::RebuildHeader(bytes, layout);
    parts.insert(parts.end(), bytes + layout.dataBegin, bytes + layout.dataBegin + layout.dataSize);
    parts.resize(parts.size() + CRiffWalker::RebuiltPadding(layout), 0);
    EXPECT_EQ(parts, rebuilt);

    // A second walk proves that the rebuilt sizes agree with the bytes: even a source with cut
    // data now reads as complete.
    SWaveLayout again;
    ASSERT_TRUE(CRiffWalker::Walk(rebuilt.data(), rebuilt.size(), again, error)) << error;
    EXPECT_FALSE(again.dataCut);
    EXPECT_EQ(image.substr(again.dataBegin, again.dataSize), data);
    EXPECT_EQ(image.substr(again.formatBegin, again.formatSize), format);
}

// GoogleTest builds test names from these, so each case name must be unique and contain only
// letters and digits.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Files, RiffWalkTest, ::testing::ValuesIn(WalkCases()), kCaseName);
INSTANTIATE_TEST_SUITE_P(Files, RiffRebuildTest, ::testing::ValuesIn(VouchedCases()), kCaseName);

TEST(RiffWalk, ReadsRifxFormatFieldsBigEndian)
{
    // The 12 data bytes are two frames of 2 channels * 3 bytes. Read in the wrong order, the
    // channel count 2 would come out as 512.
    const std::string file = kBe.File(kBe.Chunk("fmt ", kBe.Format(2, 48000, 24)) + kBe.Chunk("data", std::string(12, 'x')));
    SWaveLayout layout;
    std::string error;
    ASSERT_TRUE(CRiffWalker::Walk(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), layout, error));
    EXPECT_TRUE(layout.bigEndian);
    EXPECT_EQ(layout.formatTag, 1);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.sampleRate, 48000u);
    EXPECT_EQ(layout.blockAlign, 6);
    EXPECT_EQ(layout.bitsPerSample, 24);
}

// Every prefix of a file with chunks before its samples: the walk never vouches for a byte past
// the end, and it vouches for every byte of samples that the prefix holds.
TEST(RiffWalk, EveryCutOfAFileWalksWithinItsBytes)
{
    const std::string file =
        kLe.File(kLe.Chunk("LIST", "INFOISFT\x03\0\0\0ab\0\0"s) + MonoFormat() + kLe.Chunk("fact", kLe.U32(10)) + TenFramesData());
    // The data chunk is last and its body is even, so no pad byte follows and the samples are the
    // final 20 bytes: 80 to 99 of 100.
    const std::size_t dataBegin = file.size() - 20;
    for (std::size_t size = 0; size <= file.size(); ++size) {
        SWaveLayout layout;
        std::string error;
        bool walked = CRiffWalker::Walk(reinterpret_cast<const std::uint8_t*>(file.data()), size, layout, error);
        // A cut at byte 80 keeps the data chunk's header but no sample, so it still fails. At 81
        // the walk succeeds with one byte, marked as cut; only the full 100 bytes give uncut data.
        EXPECT_EQ(walked, size > dataBegin) << "cut at " << size << ": " << error;
        if (walked) {
            EXPECT_EQ(layout.dataBegin, dataBegin);
            EXPECT_EQ(layout.dataSize, size - dataBegin);
            EXPECT_EQ(layout.dataCut, size < file.size());
        }
    }
}

} // namespace
} // namespace OrvaneTest
