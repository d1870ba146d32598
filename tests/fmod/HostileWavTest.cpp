// Streams from damaged and hostile files: the open returns (libsndfile alone loops for good on
// some WAV files), refusing the file or playing the samples that it holds.
#include "tests/fmod/OfflineSoundTest.h"
#include "tests/fmod/RiffBuilder.h"
#include "tests/support/TestSupport.h"

#include <ostream>

namespace OrvaneTest {
namespace {

constexpr int kFrames = 4410; // 100 ms of stereo at 44.1 kHz

const CRiffBuilder kLe;
const CRiffBuilder kBe(true);

struct SHostileCase {
    const char* name;
    std::string file;
    int frames; // the stereo frames of the pattern that play; 0: the open fails
};

void PrintTo(const SHostileCase& c, std::ostream* out) { *out << c.name; }

std::string StereoFormat(const CRiffBuilder& riff = kLe) { return riff.Chunk("fmt ", riff.Format(2, 44100, 16)); }
std::string PatternBytes(const CRiffBuilder& riff = kLe) { return riff.Samples16(MakePattern(kFrames, 2)); }
std::string PatternData(const CRiffBuilder& riff = kLe) { return riff.Chunk("data", PatternBytes(riff)); }

std::vector<SHostileCase> HostileCases()
{
    const std::string fmt = StereoFormat();
    const std::string data = PatternData();
    const std::string samples = PatternBytes();
    const std::string cutSamples = samples.substr(0, 1001 * 4 + 3); // 1001 frames and a partial one
    const std::string ds64 = kLe.Chunk("ds64", kLe.U64(0) + kLe.U64(samples.size()) + kLe.U64(kFrames) + kLe.U32(0));
    // The reported file's "LIST" chunk, on which libsndfile loops wherever it stands.
    const std::string reportedList = ListPastTheEndFile().substr(36);
    std::string oddBlockAlign = kLe.Format(2, 44100, 16);
    oddBlockAlign.replace(12, 2, kLe.U16(3)); // libsndfile frames PCM by channels and bits
    return {
        {"ReportedFile", ListPastTheEndFile(), 0},
        {"ReportedListBeforeData", kLe.File(fmt + reportedList + data), 0},
        {"ReportedListAfterData", kLe.File(fmt + data + reportedList), kFrames},
        {"ListPastTheEndBeforeData", kLe.File(fmt + kLe.Chunk("LIST", "INFO", 0x32FFE6FF) + data), 0},
        {"FactPastTheEndBeforeData", kLe.File(fmt + kLe.Chunk("fact", kLe.U32(kFrames), 0x7FFFFFFF) + data), 0},
        {"UnknownPastTheEndBeforeData", kLe.File(fmt + kLe.Chunk("abcd", std::string(30, '\xFF'), 0xFFFFFFF0) + data), 0},
        {"ListPastTheEndBeforeFormat", kLe.File(kLe.Chunk("LIST", "INFO", 0x32FFE6FF) + fmt + data), 0},
        {"NoFormat", kLe.File(data), 0},
        {"ListPastTheEndAfterData", kLe.File(fmt + data + kLe.Chunk("LIST", "INFOISFT", 0x32FFE6FF)), kFrames},
        {"FactPastTheEndAfterData", kLe.File(fmt + data + kLe.Chunk("fact", kLe.U32(kFrames), 0x7FFFFFFF)), kFrames},
        {"CutData", kLe.File(fmt + kLe.Chunk("data", samples.substr(0, 1000 * 4), 0x7FFFFFFF)), 1000},
        {"CutDataMidFrame", kLe.File(fmt + kLe.Chunk("data", cutSamples, std::uint32_t(samples.size()), false)), 1001},
        {"CutDataOfRiffSizeLying", kLe.File(fmt + kLe.Chunk("data", samples.substr(0, 2000 * 4), 0xFFFFFFFF), nullptr, 4), 2000},
        {"RiffSizeTooLarge", kLe.File(fmt + data, nullptr, 0xFFFFFFFF), kFrames},
        {"OddChunkWithoutItsPadByte", kLe.File(kLe.Chunk("LIST", "INFOabc", {}, false) + fmt + data), kFrames},
        {"FormatAfterData", kLe.File(data + fmt), kFrames},
        {"BlockAlignWrong", kLe.File(kLe.Chunk("fmt ", oddBlockAlign) + kLe.Chunk("data", samples.substr(0, 1000 * 4), 0x7FFFFFFF)), 1000},
        {"Extensible", kLe.File(kLe.Chunk("fmt ", kLe.ExtensibleFormat(2, 44100, 16)) + data), kFrames},
        {"Rifx", kBe.File(StereoFormat(kBe) + PatternData(kBe)), kFrames},
        {"Rf64", kLe.File(ds64 + fmt + kLe.Chunk("data", samples, 0xFFFFFFFF), "RF64", 0xFFFFFFFF), kFrames},
    };
}

class HostileWavTest : public OfflineSoundTest, public ::testing::WithParamInterface<SHostileCase> {};

TEST_P(HostileWavTest, OpenReturnsWithTheSoundTheFileHoldsOrFails)
{
    const SHostileCase& c = GetParam();
    FSOUND_STREAM* stream = OpenFromMemory(c.file, FSOUND_LOOP_OFF);
    if (c.frames == 0) {
        EXPECT_EQ(stream, nullptr);
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
        return;
    }
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), c.frames * 1000 / kRate);
    EXPECT_EQ(FSOUND_Stream_GetLength(stream), unsigned(c.frames) * 4);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    Samples expected = MakePattern(kFrames, 2);
    expected.resize(std::size_t(c.frames) * 2);
    expected.resize(std::size_t(c.frames + 441) * 2, 0); // silence after the end
    EXPECT_EQ(Render(c.frames + 441), expected);
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWavTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using StreamRefusalTest = OfflineSoundTest;

TEST_F(StreamRefusalTest, RefusedWavFileIsNamedWithTheReason)
{
    TempDir dir;
    dir.WriteFile("hang.wav", ListPastTheEndFile());
    const std::string path = (dir / "hang.wav").string();
    ::testing::internal::CaptureStderr();
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(path.c_str(), FSOUND_LOOP_OFF, 0);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    EXPECT_EQ(message, "fmod: \"" + path + "\" is no WAV file to play: no \"fmt \" chunk; the \"LIST\" chunk at byte 36 "
                       "declares 855631615 bytes where the file holds 71\n");
}

// A FLAC file whose STREAMINFO leaves the sample count 0 ("unknown"): libsndfile reports the
// largest frame count there is, which no length in milliseconds or bytes can hold.
std::string FlacOfUnknownLength()
{
    std::string info = CRiffBuilder(true).U16(4096) + CRiffBuilder(true).U16(4096) + std::string(6, '\0');
    // 44100 Hz (20 bits), 2 channels (3 bits: 1), 16 bits (5 bits: 15), 0 samples (36 bits).
    const std::uint64_t packed = (std::uint64_t(44100) << 44) | (std::uint64_t(1) << 41) | (std::uint64_t(15) << 36);
    info += CRiffBuilder(true).U64(packed) + std::string(16, '\0'); // and an MD5 of zeros
    return "fLaC" + std::string("\x80\0\0\x22", 4) + info;
}

TEST_F(StreamRefusalTest, StreamOfUnknownLengthIsRefused)
{
    const std::string flac = FlacOfUnknownLength();
    ASSERT_EQ(flac.size(), 42u);
    EXPECT_EQ(OpenFromMemory(flac, FSOUND_LOOP_OFF), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
}

} // namespace
} // namespace OrvaneTest
