#pragma once

#include <string>

namespace OrvaneCheck {

struct SCheckOptions {
    std::string demoDir;
    bool json = false;
    bool help = false;
};

// orvcheck [--json] DIR, or --help. False with the reason in error for anything else.
bool ParseCheckOptions(int count, char** arguments, SCheckOptions& options, std::string& error);
std::string CheckUsageText();

} // namespace OrvaneCheck
