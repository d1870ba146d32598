#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <map>
#include <string>

class TiXmlElement;

namespace OrvaneEngine {
class CPlayerConfig;
}

namespace OrvaneCheck {

// The setup section as the player reads it ("setupdesc" sections, one setting per "property"
// element): the line that set each key, settings the player does not know, and values out of
// the range the player can use.
class CSetupCheck {
public:
    CSetupCheck(const TiXmlElement* root, CCheckReport& report);

    // The line of the property that last set the key (letter case ignored), 0 when none did.
    int RowOf(const std::string& key) const;

    // The values the player read (config), against what it can use. timelineEnd is the end of
    // the last layer, in demo seconds.
    void CheckValues(const OrvaneEngine::CPlayerConfig& config, float timelineEnd) const;

private:
    void ReadSection(const TiXmlElement* section);
    void CheckScreen(const OrvaneEngine::CPlayerConfig& config) const;
    void CheckSound(const OrvaneEngine::CPlayerConfig& config) const;
    void CheckArchive(const OrvaneEngine::CPlayerConfig& config) const;
    void CheckTime(const OrvaneEngine::CPlayerConfig& config, float timelineEnd) const;

    CCheckReport& m_Report;
    std::map<std::string, int> m_Rows;  // lower-case key -> line
};

} // namespace OrvaneCheck
