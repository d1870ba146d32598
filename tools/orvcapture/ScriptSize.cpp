/*
 * Splices a setup section into the script text just before its root's closing tag, without parsing
 * the XML.
 */
#include "tools/orvcapture/ScriptSize.h"

namespace OrvaneCapture {

bool WithScreenSize(const std::string& script, int width, int height, std::string& result)
{
    // Searching from the end finds the last such tag; result stays untouched on failure.
    const std::size_t close = script.rfind("</OrvaneScript");
    if (close == std::string::npos)
        return false;
    const std::string setup = "<setupdesc><property width=\"" + std::to_string(width) +
                              "\"/><property height=\"" + std::to_string(height) +
                              "\"/></setupdesc>\n";
    result = script.substr(0, close) + setup + script.substr(close);
    return true;
}

} // namespace OrvaneCapture
