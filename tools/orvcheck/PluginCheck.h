#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <string>

namespace OrvaneEngine {
class CPlayer;
}

namespace OrvaneCheck {

class CSetupCheck;

// The plug-ins after the player loaded them (CPlayer::LoadPlugins): every "*.fx" file of the
// demo directory, why one was not taken, the main library the script names, and effect or
// resource-method names that two plug-ins register.
class CPluginCheck {
public:
    // directory: where the plug-ins are, "" for the demo directory (the current one).
    explicit CPluginCheck(CCheckReport& report, const std::string& directory = "");

    void Check(OrvaneEngine::CPlayer& player, const CSetupCheck& setup);

private:
    void CheckFile(const std::string& name, bool loaded);
    void CheckNames(OrvaneEngine::CPlayer& player);

    CCheckReport& m_Report;
    std::string m_Prefix;  // the directory with a closing '/', or ""
};

} // namespace OrvaneCheck
