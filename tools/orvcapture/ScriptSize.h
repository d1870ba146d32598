#pragma once

#include <string>

namespace OrvaneCapture {

// The script with its screen size replaced: a setup section giving width and height is added as
// the root's last child, and later setup sections override earlier ones key by key. False when
// the script has no closing </OrvaneScript> tag to put it before.
bool WithScreenSize(const std::string& script, int width, int height, std::string& result);

} // namespace OrvaneCapture
