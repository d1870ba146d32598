/*
 * Makes and decodes test sound, and wraps the library's memory loading and offline rendering.
 * Patterns come from arithmetic alone, while the MP3 helpers run ffmpeg through files in a
 * temporary directory and give an empty result when it is missing or fails, so callers must check
 * for that. Rendering advances whatever the library is playing, so successive calls return
 * consecutive stretches of output.
 */
#include "tests/fmod/SoundFixtures.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

namespace OrvaneTest {

namespace {

bool HaveFfmpeg()
{
    // The shell is asked once per process, and later calls reuse the answer.
    static const bool have = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    return have;
}

} // namespace

Samples MakePattern(int frames, int channels, unsigned seed)
{
    Samples samples(std::size_t(frames) * std::size_t(channels));
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (short& sample : samples) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same samples on every run.
        state = state * 1664525u + 1013904223u;
        // The top 16 bits less 32768 span -32768 to 32767, and halving gives -16384 to 16383. Two
        // such samples add up to between -32768 and 32766.
        sample = short(int(state >> 16) - 32768) / 2; // half scale: mixing two never clips
    }
    return samples;
}

std::string MakeMp3(double seconds)
{
    if (!HaveFfmpeg())
        return {};
    TempDir dir;
    std::string path = (dir / "tone.mp3").string();
    // The right channel has half the level of the left, so swapped channels would show in a
    // comparison.
    std::string command = "ffmpeg -nostdin -loglevel error -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=" +
                          std::to_string(seconds) + "\" -af \"pan=stereo|c0=c0|c1=0.5*c0\" -ar 44100 -ac 2 -b:a 128k -y " +
                          path;
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadBytes(path);
}

Samples DecodeWithFfmpeg(const std::string& mp3)
{
    if (!HaveFfmpeg() || mp3.empty())
        return {};
    TempDir dir;
    dir.WriteFile("in.mp3", mp3);
    std::string out = (dir / "out.raw").string();
    std::string command = "ffmpeg -nostdin -loglevel error -i " + (dir / "in.mp3").string() +
                          " -f s16le -acodec pcm_s16le -ar 44100 -ac 2 -y " + out;
    if (std::system(command.c_str()) != 0)
        return {};
    std::string bytes = ReadBytes(out);
    Samples samples(bytes.size() / 2);
    // The bytes are copied as they are, which needs a little-endian host to match s16le.
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened yields an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string CorpusModule(const std::string& name)
{
    std::filesystem::path dir = CorpusDir();
    if (dir.empty())
        return {};
    return ReadBytes(dir / "tracker" / "openmpt" / name);
}

Samples Render(int frames)
{
    Samples samples(std::size_t(frames) * 2);
    int written = OrvFmod_Render(samples.data(), frames);
    // Cut to the frames really written, so a short render shows up as a size mismatch.
    samples.resize(std::size_t(written) * 2);
    return samples;
}

// A stream from memory reads the caller's bytes until it is closed: each one opened here reads
// its own copy, kept until the test program ends.
FSOUND_STREAM* OpenFromMemory(const std::string& bytes, unsigned int mode)
{
    static std::deque<std::string> kept;
    // Adding to the end of a deque never moves its elements, so pointers given to earlier streams
    // stay valid. A vector could move the strings, and short ones hold their bytes inside the
    // object.
    const std::string& copy = kept.emplace_back(bytes);
    return FSOUND_Stream_OpenFile(copy.data(), mode | FSOUND_LOADMEMORY, int(copy.size()));
}

FMUSIC_MODULE* LoadFromMemory(const std::string& bytes)
{
    return FMUSIC_LoadSongMemory(const_cast<char*>(bytes.data()), int(bytes.size()));
}

int MaxDifference(const short* a, const short* b, std::size_t count)
{
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace OrvaneTest
