// A demo whose music is a WAV file on which libsndfile loops for good: the capture still runs
// to its end, without sound, and names the file.
#include "tests/capture/CaptureRun.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace OrvaneTest {
namespace {

const char* const kScript = R"(<OrvaneScript>
  <setupdesc>
    <property width="64"/><property height="48"/><property maxtime="1"/>
    <property audiofile="music.wav"/><property audioadapter="0"/>
  </setupdesc>
  <demo>
    <layer start="0" end="1">
      <effect name="std.fx.clearscreen" start="0" end="1">
        <property clearop="1"/><property color="0,0,1,1"/>
      </effect>
    </layer>
  </demo>
</OrvaneScript>)";

TEST(CaptureHostileMusic, RunsToTheEndWithoutSoundAndNamesTheFile)
{
    CTinyDemo demo(kScript);
    std::ofstream(demo / "music.wav", std::ios::binary) << ListPastTheEndFile();
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--frames", (out / "frames").string(),
                                              "--soundtrack", (out / "music.wav").string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(FrameFiles(out / "frames").size(), 10u);
    EXPECT_NE(result.err.find("\"LIST\" chunk at byte 36 declares 855631615 bytes"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("the capture has no sound"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out / "music.wav"));
}

} // namespace
} // namespace OrvaneTest
