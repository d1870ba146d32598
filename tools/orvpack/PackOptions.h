#pragma once

#include <string>
#include <vector>

namespace OrvanePack {

enum class EMultimedia {
    Automatic,  // WAV sample data is tried in multimedia mode, the smaller result kept
    Always,     // every compressed member in multimedia mode
    Never,
};

struct SPackOptions {
    std::string output;
    std::vector<std::string> inputs;
    int level = 3;                  // 0 stored .. 5 best
    bool solid = false;
    EMultimedia multimedia = EMultimedia::Automatic;
    int channels = 0;               // forced multimedia channel count, 0: from the WAV header or 1
    bool hasPassword = false;
    std::string password;
    bool tolvakMarker = false;      // "Tolvak!" instead of the RAR marker
    std::string appendTo;           // the archive goes behind this file's bytes
    bool progress = false;          // a progress line even when standard error is no terminal
    bool quiet = false;
    bool help = false;
};

// Reads the command line. On failure returns false with a message in error.
class CPackOptions {
public:
    static bool Parse(int argc, char** argv, SPackOptions& options, std::string& error);
    static const char* Usage();

private:
    static bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);
};

} // namespace OrvanePack
