#pragma once

#include "tools/orvcheck/CheckReport.h"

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
    explicit CPluginCheck(CCheckReport& report);

    void Check(OrvaneEngine::CPlayer& player, const CSetupCheck& setup);

private:
    void CheckFile(const std::string& name, bool loaded);
    void CheckNames(OrvaneEngine::CPlayer& player);

    CCheckReport& m_Report;
};

} // namespace OrvaneCheck
