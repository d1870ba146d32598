#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <string>

namespace OrvaneEngine {
class CPlayer;
}

namespace OrvaneCheck {

class CFileCheck;
class CProblemCollector;
class CSetupCheck;

// Reads the demo in a directory the way the player does, without a window, a device or a
// sound device: the script "plinde.dll" (setup and timeline, through the player's own
// loaders), the plug-ins "*.fx", the archive, and every file the script names, each checked
// to load. What it finds goes into the report.
class CDemoCheck {
public:
    explicit CDemoCheck(const std::string& directory);

    // The plug-ins from that directory instead of the demo directory (a live player's own).
    void SetPluginDirectory(const std::string& directory) { m_PluginDirectory = directory; }
    // false: the music is looked for but not loaded through the sound library, for a process
    // whose sound library plays already (loading it switches the library to its offline
    // output and opens a second sound device).
    void SetLoadsMusic(bool loads) { m_LoadsMusic = loads; }

    // Makes the demo directory current (for the rest of the process) and checks the demo.
    // The report's exit code says how it went.
    const CCheckReport& Run();

private:
    bool ReadScript(std::string& text);
    void CheckDemo(const std::string& text);
    // false when the archive does not open: the player then does not start.
    bool AttachArchive(OrvaneEngine::CPlayer& player, const CSetupCheck& setup,
                       CProblemCollector& collector);
    void CheckMusic(OrvaneEngine::CPlayer& player, const CSetupCheck& setup,
                    CProblemCollector& collector, CFileCheck& files);
    // The music, loaded by the player's own step through the sound library's offline output
    // (no sound device opens).
    void LoadMusic(OrvaneEngine::CPlayer& player, int row, CProblemCollector& collector);
    // What the player still uses of a script whose XML is broken, told with its syntax
    // errors (the problems first to end - 1).
    void TellWhatIsUsed(const OrvaneEngine::CPlayer& player, std::size_t first, std::size_t end);

    std::string m_Directory;
    std::string m_PluginDirectory;
    bool m_LoadsMusic = true;
    CCheckReport m_Report;
};

} // namespace OrvaneCheck
