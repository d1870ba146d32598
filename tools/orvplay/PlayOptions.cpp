/*
 * Turns the arguments after the program name into an SPlayOptions and holds the help text.
 * ParsePlayOptions walks the arguments once; an option with values pulls them through NextValue,
 * which moves the loop's index on, and ParseSeconds or ParseSize checks the text. The first bad
 * argument ends the parse with a message, and options then keeps what was set before it, so use it
 * only after true. A repeated option overwrites the earlier one.
 */
#include "tools/orvplay/PlayOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace OrvanePlay {

namespace {

// The error text for --size spells this limit out, so change both together.
constexpr int MAX_SIDE = 8192;
constexpr double MAX_SECONDS = 1.0e6;

bool ParseSeconds(const std::string& text, float& seconds)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Text after the number fails: "12.5s" leaves end at the s. A nan would pass both range
    // comparisons, so isfinite has to catch it. errno is cleared above because strtod sets it on
    // overflow but does not reset it.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > MAX_SECONDS)
        return false;
    seconds = static_cast<float>(value);
    return true;
}

bool ParseSide(const std::string& text, int& side)
{
    // At most five digits keep atoi within int, and the digit test keeps out signs and spaces.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    side = std::atoi(text.c_str());
    return side >= 1 && side <= MAX_SIDE;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    // "1280x720" splits into "1280" and "720". A second x stays in the height's text and fails its
    // digit test.
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSide(text.substr(0, x), width) &&
           ParseSide(text.substr(x + 1), height);
}

// The value after an option: the next argument, unless there is none or it is an option.
bool NextValue(int argc, const char* const* argv, int& index, std::string& value)
{
    // Only a double dash marks an option here, so in "--start -5" the -5 is taken as the value and
    // ParseSeconds refuses it as negative.
    if (index + 1 >= argc || std::string(argv[index + 1]).starts_with("--"))
        return false;
    value = argv[++index];
    return true;
}

} // namespace

bool ParsePlayOptions(int argc, const char* const* argv, SPlayOptions& options,
                      std::string& error)
{
    for (int index = 0; index < argc; ++index) {
        const std::string argument = argv[index];
        std::string value;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--no-sound") {
            options.noSound = true;
        } else if (argument == "--start") {
            if (!NextValue(argc, argv, index, value) || !ParseSeconds(value, options.start)) {
                error = "--start needs a time in seconds, 0 or more (--start 12.5)";
                return false;
            }
        } else if (argument == "--loop") {
            std::string end;
            if (!NextValue(argc, argv, index, value) || !NextValue(argc, argv, index, end) ||
                !ParseSeconds(value, options.loopStart) || !ParseSeconds(end, options.loopEnd)) {
                error = "--loop needs two times in seconds, start and end (--loop 4 8)";
                return false;
            }
            // Compared as floats, so an end such as 4.00000001 after a start of 4 counts as equal
            // and is refused.
            if (options.loopEnd <= options.loopStart) {
                error = "--loop " + value + " " + end + ": the end must come after the start";
                return false;
            }
            options.loop = true;
        } else if (argument == "--size") {
            if (!NextValue(argc, argv, index, value) ||
                !ParseSize(value, options.width, options.height)) {
                error = "--size needs WIDTHxHEIGHT, each 1 to 8192 (--size 1280x720)";
                return false;
            }
        } else if (argument.starts_with("-") && argument != "-") {
            // A lone "-" does not come here but is taken as a directory name.
            error = "unknown option " + argument;
            return false;
        } else if (!options.demoDir.empty()) {
            error = "one demo directory only (" + options.demoDir + " and " + argument + ")";
            return false;
        } else {
            options.demoDir = argument;
        }
    }
    // Help needs no directory. An empty argument leaves demoDir empty and so ends here too.
    if (options.demoDir.empty() && !options.help) {
        error = "no demo directory (orvplay DIR)";
        return false;
    }
    return true;
}

std::string PlayUsageText()
{
    return "Usage: orvplay DIR [--start T] [--loop A B] [--size WxH] [--no-sound]\n"
           "Plays the demo in DIR (its script plinde.dll and its data) in a window, with the\n"
           "plug-ins and libraries beside orvplay, and reloads it when its script or a file it\n"
           "uses is saved, going on at the same demo time. A script that no longer parses keeps\n"
           "the last good demo playing and shows the error.\n"
           "\n"
           "  --start T     start at demo second T\n"
           "  --loop A B    play from A to B again and again (seconds)\n"
           "  --size WxH    a window of that size instead of the script's\n"
           "  --no-sound    play without music\n"
           "  --help        this text\n"
           "\n"
           "Keys: F1/F2 seek a second back/forward, F3 pauses, F4/F5 save screenshots\n"
           "(screen_N.jpg in DIR), Tab shows or hides the overlay, Escape quits.\n"
           "Without a display there is nothing to show: use orvcapture DIR instead.\n"
           "Exit status: 0 after playing, 1 when the demo does not start, 2 for bad arguments\n"
           "or no display.\n";
}

} // namespace OrvanePlay
