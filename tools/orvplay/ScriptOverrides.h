#pragma once

#include <string>
#include <utility>
#include <vector>

namespace OrvanePlay {

using SetupSettings = std::vector<std::pair<std::string, std::string>>;

// The script with settings of its setup section replaced: a "setupdesc" giving them is added
// as the root's last child (later setup sections override earlier ones key by key), so every
// line of the script keeps its number. No settings: the script as it is. False when the
// script has no closing </OrvaneScript> tag to put them before.
bool WithSetupSettings(const std::string& script, const SetupSettings& settings,
                       std::string& result);

} // namespace OrvanePlay
