#pragma once

namespace OrvaneEngine {

// The settings of a script's "setupdesc" sections. Every field starts at its default; Set stores
// one key's value (later values replace earlier ones). Text settings are owned copies, null
// when the script does not name them.
class CPlayerConfig {
public:
    CPlayerConfig() = default;
    ~CPlayerConfig();
    CPlayerConfig(const CPlayerConfig&) = delete;
    CPlayerConfig& operator=(const CPlayerConfig&) = delete;

    // Stores value under key (compared ignoring letter case): numbers read with atoi/atof,
    // texts copied. False, and nothing changed, for an unknown key.
    bool Set(const char* key, const char* value);
    // Exchanges every setting with other's (the texts change owner with them).
    void Swap(CPlayerConfig& other);

    int showSetupDialog = 0;   // kept only: the player shows no setup dialog
    int width = 640;
    int height = 480;
    int videoAdapter = -1;     // used when videoAutodetect is 0
    int fullscreen = 0;
    int vsync = 0;
    int bitsPerPixel = 32;
    int videoAutodetect = 1;   // nonzero: the default adapter
    int audioAdapter = -2;     // -2 switches the music off
    int audioAutodetect = 1;   // nonzero: driver 0
    char* audioFile = nullptr;
    char* title = nullptr;
    char* archive = nullptr;
    char* archivePassword = nullptr;
    int archiveOffset = 0;
    char* mainLibrary = nullptr;
    char* debugFont = nullptr; // face name of the overlay font; null: no overlay
    float maxTime = -1.0f;     // only values above 0 limit the demo
};

} // namespace OrvaneEngine
