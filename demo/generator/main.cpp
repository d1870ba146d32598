// orvdemogen DIR: writes the pictures, the soundtrack and the LightWave scene of the sample demo
// into DIR (created when absent): the scene, its objects and their images in DIR/scene, the six
// faces of the sky box in DIR/sky.
#include "demo/generator/DemoScene.h"
#include "demo/generator/ImageFiles.h"
#include "demo/generator/Models.h"
#include "demo/generator/Pictures.h"
#include "demo/generator/ScenePictures.h"
#include "demo/generator/SoundFiles.h"
#include "demo/generator/Soundtrack.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

using namespace OrvaneDemo;

namespace {

constexpr int kJpegQuality = 92;
// Samples per second; the 40 seconds of the soundtrack come to 1,764,000 sample times.
constexpr int kSoundtrackRate = 44100;
// A little below full scale, so that the player's mixing never clips it.
constexpr float kSoundtrackPeak = 0.8f;
const char* const kSoundtrackName = "soundtrack.wav";
const char* const kSceneDir = "scene";
const char* const kSkyDir = "sky";
constexpr int kSkyFaceSize = 512;

// A table entry pairs a file name with a deferred maker: nothing is drawn until WritePicture calls
// make, so the pictures are built one at a time.
struct SPicture {
    const char* fileName;  // .tga or .jpg decides the format
    std::function<CImage()> make;
};

// These go into DIR itself; the names must differ within a table, as a later entry would overwrite
// an earlier one.
const SPicture kPictures[] = {
    {"sky.jpg", [] { return MakeSkyGradient(512, 512); }},
    {"checker.tga", [] { return MakeChecker(256, 256, 32); }},
    {"logo.tga", [] { return MakeLogo(512, 128); }},
    {"logo_alpha.tga", [] { return MakeLogoAlpha(512, 128); }},
    {"ball.jpg", [] { return MakeBall(128, 128); }},
    {"ball_alpha.jpg", [] { return MakeBallAlpha(128, 128); }},
    {"flare.tga", [] { return MakeFlare(128, 128); }},
    // Smaller than its colour picture: the loader scales an alpha map to fit.
    {"flare_alpha.tga", [] { return MakeFlareAlpha(64, 64); }},
    {"panel_a.tga", [] { return MakePanel(256, 256, 'A', {0.75f, 0.12f, 0.15f}); }},
    {"panel_b.jpg", [] { return MakePanel(256, 256, 'B', {0.1f, 0.6f, 0.25f}); }},
};

// Written to DIR/scene, beside the objects and the scene file.
const SPicture kScenePictures[] = {
    {"stone.tga", [] { return MakeStone(256); }},
    {"metal.jpg", [] { return MakeMetal(256); }},
    {"scales.tga", [] { return MakeScales(128); }},
    {"chrome.jpg", [] { return MakeChromeReflection(128); }},
};

const SPicture kSkyFaces[] = {
    {"front.jpg", [] { return MakeSkyFace(ESkyFace::Front, kSkyFaceSize); }},
    {"back.jpg", [] { return MakeSkyFace(ESkyFace::Back, kSkyFaceSize); }},
    {"down.jpg", [] { return MakeSkyFace(ESkyFace::Down, kSkyFaceSize); }},
    {"up.jpg", [] { return MakeSkyFace(ESkyFace::Up, kSkyFaceSize); }},
    {"left.jpg", [] { return MakeSkyFace(ESkyFace::Left, kSkyFaceSize); }},
    {"right.jpg", [] { return MakeSkyFace(ESkyFace::Right, kSkyFaceSize); }},
};

// Like SPicture, but make returns a writer whose Bytes() are the content of the file.
struct SObjectFile {
    const char* fileName;
    std::function<CLwoWriter()> make;
};

const SObjectFile kObjects[] = {
    {"floor.lwo", MakeFloor}, {"tower.lwo", MakeTower}, {"blob.lwo", MakeBlob},
    {"serpent.lwo", MakeSerpent}, {"orb.lwo", MakeOrb},
};

// Binary mode keeps newline bytes from being translated on platforms that do so, which would
// corrupt the objects. A failed open leaves the stream in a failed state, so the write does
// nothing and the result is false.
bool WriteText(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so an error that only shows then, such as a full
    // disk, still counts as a failure.
    file.close();
    return bool(file);
}

// Creates missing parents too. Success is judged by the error code, because create_directories
// also returns false for a directory that already exists, which is fine here.
bool MakeDirectory(const std::filesystem::path& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        std::fprintf(stderr, "orvdemogen: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
    return !error;
}

bool WritePicture(const std::filesystem::path& dir, const SPicture& picture)
{
    const std::string path = (dir / picture.fileName).string();
    const CImage image = picture.make();
    // The comparison is case-sensitive, and every name that does not end in .tga is written as a
    // JPEG.
    if (path.ends_with(".tga"))
        return WriteTga(path, image);
    return WriteJpeg(path, image, kJpegQuality);
}

} // namespace

// Exit codes: 0 when everything was written, 1 when a directory or file failed, 2 for a wrong
// argument count. The first failure ends the run, and files written before it stay in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: orvdemogen DIR\nWrites the pictures, the soundtrack and the LightWave "
                     "scene of the sample demo into DIR.\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::filesystem::path sceneDir = dir / kSceneDir;
    const std::filesystem::path skyDir = dir / kSkyDir;
    // The directories must exist before the writers run, since opening an output file does not
    // create its parent.
    if (!MakeDirectory(dir) || !MakeDirectory(sceneDir) || !MakeDirectory(skyDir))
        return 1;
    // The list parameter is generic because the tables are arrays of different lengths (10, 4 and
    // 6), hence different types; taken by reference, they keep their length for the range loop.
    const auto pictures = [](const std::filesystem::path& into, const auto& list) {
        for (const SPicture& picture : list) {
            if (!WritePicture(into, picture)) {
                std::fprintf(stderr, "orvdemogen: cannot write %s\n",
                             (into / picture.fileName).c_str());
                return false;
            }
        }
        return true;
    };
    if (!pictures(dir, kPictures) || !pictures(sceneDir, kScenePictures) ||
        !pictures(skyDir, kSkyFaces))
        return 1;
    for (const SObjectFile& object : kObjects) {
        // The temporary writer lives until the end of the whole condition, so its bytes remain
        // valid while WriteText uses them.
        if (!WriteText(sceneDir / object.fileName, object.make().Bytes())) {
            std::fprintf(stderr, "orvdemogen: cannot write %s\n",
                         (sceneDir / object.fileName).c_str());
            return 1;
        }
    }
    if (!WriteText(sceneDir / "dusk.lws", MakeDemoScene().Text())) {
        std::fprintf(stderr, "orvdemogen: cannot write %s\n", (sceneDir / "dusk.lws").c_str());
        return 1;
    }
    const std::string soundtrack = (dir / kSoundtrackName).string();
    if (!WriteWav(soundtrack, MakeSoundtrack(kSoundtrackRate), kSoundtrackPeak)) {
        std::fprintf(stderr, "orvdemogen: cannot write %s\n", soundtrack.c_str());
        return 1;
    }
    return 0;
}
