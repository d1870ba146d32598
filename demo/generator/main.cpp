// orvdemogen DIR: writes the pictures and the soundtrack of the sample demo into DIR (created
// when absent).
#include "demo/generator/ImageFiles.h"
#include "demo/generator/Pictures.h"
#include "demo/generator/SoundFiles.h"
#include "demo/generator/Soundtrack.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

using namespace OrvaneDemo;

namespace {

constexpr int kJpegQuality = 92;
constexpr int kSoundtrackRate = 44100;
// A little below full scale, so that the player's mixing never clips it.
constexpr float kSoundtrackPeak = 0.8f;
const char* const kSoundtrackName = "soundtrack.wav";

struct SPicture {
    const char* fileName;  // .tga or .jpg decides the format
    std::function<CImage()> make;
};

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

bool WritePicture(const std::filesystem::path& dir, const SPicture& picture)
{
    const std::string path = (dir / picture.fileName).string();
    const CImage image = picture.make();
    if (path.ends_with(".tga"))
        return WriteTga(path, image);
    return WriteJpeg(path, image, kJpegQuality);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvdemogen DIR\nWrites the pictures and the soundtrack of the sample demo into DIR.\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "orvdemogen: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const SPicture& picture : kPictures) {
        if (!WritePicture(dir, picture)) {
            std::fprintf(stderr, "orvdemogen: cannot write %s\n", (dir / picture.fileName).c_str());
            return 1;
        }
    }
    const std::string soundtrack = (dir / kSoundtrackName).string();
    if (!WriteWav(soundtrack, MakeSoundtrack(kSoundtrackRate), kSoundtrackPeak)) {
        std::fprintf(stderr, "orvdemogen: cannot write %s\n", soundtrack.c_str());
        return 1;
    }
    return 0;
}
