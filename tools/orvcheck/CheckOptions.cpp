/*
 * Turns the command line into SCheckOptions in one pass from left to right and holds the help
 * text. The first thing that is wrong ends the pass with a message, and a help option ends it with
 * success. Options may stand before or after the directory.
 */
#include "tools/orvcheck/CheckOptions.h"

namespace OrvaneCheck {

bool ParseCheckOptions(int count, char** arguments, SCheckOptions& options, std::string& error)
{
    // Once "--" was seen, everything that follows is a directory, so "-- --json" names a directory
    // called --json.
    bool optionsEnd = false;
    for (int i = 0; i < count; ++i) {
        const std::string argument = arguments[i];
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "-h" || argument == "--help")) {
            // Returns at once: later arguments are not looked at and demoDir may still be empty,
            // so a caller has to test help before it uses the directory.
            options.help = true;
            return true;
        } else if (!optionsEnd && argument == "--json") {
            // Giving it twice does no harm.
            options.json = true;
        } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not get here, because of the size test, and is taken as a directory
            // name.
            error = "unknown option " + argument;
            return false;
        } else if (options.demoDir.empty()) {
            options.demoDir = argument;
        } else {
            error = "one demo directory only (" + options.demoDir + " and " + argument + ")";
            return false;
        }
    }
    // Reached with no arguments, with options only, or with an empty string as the directory.
    if (options.demoDir.empty()) {
        error = "which demo directory? (orvcheck DIR)";
        return false;
    }
    return true;
}

// The exit statuses for a demo mirror CCheckReport::ExitCode, so the two must change together.
std::string CheckUsageText()
{
    return "Usage: orvcheck [--json] DIR\n"
           "\n"
           "Reads the demo in DIR as the player does (the script plinde.dll, the plug-ins *.fx,\n"
           "the archive and every file the script names), without a window or a sound device,\n"
           "and tells what is wrong with it: each problem with its script line, as an error\n"
           "(the demo will not show what its script says) or a warning (it will, but likely\n"
           "not as meant). It also lists the files the demo uses and its timeline.\n"
           "\n"
           "  --json     the same report as JSON, on standard output\n"
           "  -h, --help this text\n"
           "\n"
           "Exit status: 0 without errors (warnings allowed), 1 with errors, 2 when the demo\n"
           "cannot be read at all (no directory, no script, no OrvaneScript root) or the\n"
           "command line is wrong.\n";
}

} // namespace OrvaneCheck
