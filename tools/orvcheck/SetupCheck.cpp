/*
 * Checks the player's settings in two stages. The constructor goes through the setupdesc sections,
 * warns about keys the player refuses and remembers the row of each accepted one. CheckValues then
 * tests the values of a finished configuration and uses those rows to say where a bad value was
 * written. A value the script does not set has row 0, which also lets the checks tell a default
 * from a written setting.
 */
#include "tools/orvcheck/SetupCheck.h"

#include "tools/orvcheck/Text.h"

#include "player/PlayerConfig.h"
#include "player/ScriptDocument.h"

#include <cctype>

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

// The window and device are made at 1 to 16384 pixels a side (the largest render buffer).
constexpr int kLargestSide = 16384;

std::string Lower(const std::string& text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

CSetupCheck::CSetupCheck(const TiXmlElement* root, CCheckReport& report) : m_Report(report)
{
    // Sections are read in script order into one map, so for a repeated key the last row stays.
    for (const TiXmlElement* section = CScriptDocument::FirstChildNamed(root, "setupdesc");
         section; section = CScriptDocument::NextSiblingNamed(section, "setupdesc"))
        ReadSection(section);
}

// Every setting as CPlayerConfig::Set takes it; a key it refuses is not a setting.
void CSetupCheck::ReadSection(const TiXmlElement* section)
{
    for (const TiXmlElement* property = CScriptDocument::FirstChildNamed(section, "property");
         property; property = CScriptDocument::NextSiblingNamed(property, "property")) {
        const TiXmlAttribute* setting = property->FirstAttribute();
        // Nothing to look up here; the warning for such a property comes from
        // CScriptStructureCheck.
        if (!setting)
            continue;
        // A scratch configuration for each property: only whether Set accepts the pair matters,
        // and the values are dropped.
        CPlayerConfig probe;
        if (probe.Set(setting->Name(), setting->Value()))
            m_Rows[Lower(setting->Name())] = property->Row();
        else
            m_Report.Warning(property->Row(),
                             Quote(setting->Name()) + " is not a setting of the player: it is "
                                                      "ignored");
    }
}

// Ignores the case of the key. The result 0 means the script does not set it, and callers test it
// as false.
int CSetupCheck::RowOf(const std::string& key) const
{
    const auto found = m_Rows.find(Lower(key));
    return found == m_Rows.end() ? 0 : found->second;
}

// config should come from the same script the constructor read, or the rows will not fit the
// values.
void CSetupCheck::CheckValues(const CPlayerConfig& config, float timelineEnd) const
{
    CheckScreen(config);
    CheckSound(config);
    CheckArchive(config);
    CheckTime(config, timelineEnd);
}

void CSetupCheck::CheckScreen(const CPlayerConfig& config) const
{
    const std::pair<const char*, int> sides[] = {{"width", config.width},
                                                 {"height", config.height}};
    for (const auto& [key, value] : sides) {
        // Both ends are allowed: 1 and 16384 pass, 0 and 16385 do not. Each side is tested, so two
        // bad ones give two errors.
        if (value < 1 || value > kLargestSide)
            m_Report.Error(RowOf(key), std::string(key) + " " + std::to_string(value) +
                                           " is not a size the window and device can be made "
                                           "at (1 to " + std::to_string(kLargestSide) +
                                           "): the player does not start");
    }
    if (config.bitsPerPixel != 16 && config.bitsPerPixel != 32)
        m_Report.Warning(RowOf("bitsperpixel"),
                         "bitsperpixel " + std::to_string(config.bitsPerPixel) +
                             " asks for no colour depth (only 16 and 32 do): the device takes "
                             "the display's");
    // With autodetection on, the adapter number is not tested; with it off, -1 and 0 pass and 1 is
    // an error. The row falls back to that of videoautodetect when the script sets no adapter.
    if (!config.videoAutodetect && config.videoAdapter != -1 && config.videoAdapter != 0)
        m_Report.Error(RowOf("videoadapter") ? RowOf("videoadapter") : RowOf("videoautodetect"),
                       "videoadapter " + std::to_string(config.videoAdapter) +
                           " with videoautodetect 0: the only display adapter is 0, so the "
                           "device cannot be made and the player does not start");
}

void CSetupCheck::CheckSound(const CPlayerConfig& config) const
{
    // Without a music file the adapter does not matter. If -2 is only the default, the warning
    // points at the audiofile row and says so.
    if (config.audioFile && config.audioAdapter == -2)
        m_Report.Warning(RowOf("audioadapter") ? RowOf("audioadapter") : RowOf("audiofile"),
                         "the music " + Quote(config.audioFile) +
                             " is off: audioadapter is -2" +
                             (RowOf("audioadapter") ? "" : " (the default)") +
                             "; set audioadapter to 0 to play it");
}

void CSetupCheck::CheckArchive(const CPlayerConfig& config) const
{
    if (config.archive) {
        // An offset of 0 is accepted; only a negative one is an error.
        if (config.archiveOffset < 0)
            m_Report.Error(RowOf("archiveoffset"),
                           "archiveoffset " + std::to_string(config.archiveOffset) +
                               " lies before the start of the file: the archive does not open");
        return;
    }
    // The row is the test, so only keys the script wrote are warned about, not defaults.
    for (const char* key : {"archivepwd", "archiveoffset"}) {
        if (RowOf(key))
            m_Report.Warning(RowOf(key), std::string(key) + " is set, but no archive: it is "
                                                            "not used");
    }
}

void CSetupCheck::CheckTime(const CPlayerConfig& config, float timelineEnd) const
{
    // A maxtime of 0 or less is not compared. With layers ending at 90 and maxtime 120 the warning
    // covers 90 to 120; equal times give none.
    if (config.maxTime > 0.0f && timelineEnd < config.maxTime)
        m_Report.Warning(RowOf("maxtime"), "nothing plays from " + Seconds(timelineEnd) +
                                               " (the end of the last layer) until maxtime " +
                                               Seconds(config.maxTime));
}

} // namespace OrvaneCheck
