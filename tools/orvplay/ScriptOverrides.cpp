/*
 * Adds setup settings to a script's text as one extra element before its closing root tag.
 */
#include "tools/orvplay/ScriptOverrides.h"

namespace OrvanePlay {

bool WithSetupSettings(const std::string& script, const SetupSettings& settings,
                       std::string& result)
{
    if (settings.empty()) {
        result = script;
        return true;
    }
    // The last match is taken, and without the ">" in the search a tag written "</OrvaneScript >"
    // is found too.
    const std::size_t close = script.rfind("</OrvaneScript");
    if (close == std::string::npos)
        return false;
    std::string setup = "<setupdesc>";
    for (const auto& [key, value] : settings)
        setup += "<property " + key + "=\"" + value + "\"/>";
    setup += "</setupdesc>";
    result = script.substr(0, close) + setup + script.substr(close);
    return true;
}

} // namespace OrvanePlay
