/*
 * Turns the command line into SCaptureOptions and holds the help text. ParseOptions pulls names
 * and values from an SArgumentReader, hands numbers to the small parsers above it and stops at the
 * first error with a message. Rules that involve two options are checked after the loop, so the
 * order of the arguments does not matter to them. Fields are written as the arguments are read, so
 * after a false return the options may be partly filled.
 */
#include "tools/orvcapture/CaptureOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace OrvaneCapture {

namespace {

// The message for a bad --size in ParseOptions spells this limit out, so the two have to change
// together. The digit cap in ParseSide must also leave room for it.
constexpr int kMaxSide = 8192;

// Accepts one finite number of 0 or more that uses up the whole text: 2.5 and 1e1 pass, while 3s,
// inf and -1 do not. On failure the caller's value stays as it was.
bool ParseSeconds(const std::string& text, double& seconds)
{
    // With an empty text strtod converts nothing and leaves end on the terminator, which the test
    // below would take for a valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod reports a range error through errno but does not clear it on success, so a leftover
    // value would reject a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0)
        return false;
    seconds = value;
    return true;
}

// Only digits get through, so signs, spaces and fractions are refused, and the cap of five digits
// keeps atoi within int. The side is stored before the range check: 9000 returns false but leaves
// 9000 in it.
bool ParseSide(const std::string& text, int& side)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    side = std::atoi(text.c_str());
    return side >= 1 && side <= kMaxSide;
}

// Cuts at the first x: 1280x720 gives 1280 and 720, while 1280x720x2 leaves 720x2 as the second
// part, which ParseSide refuses. A missing side arrives there as an empty text and fails too.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSide(text.substr(0, x), width) &&
           ParseSide(text.substr(x + 1), height);
}

// "--name=value" or "--name value"; the value of a short option always follows it.
struct SArgumentReader {
    int argc;
    const char* const* argv;
    // The first argument not yet consumed. Next and Value both advance it, so an argument taken as
    // a value is not read again as an option.
    int index = 0;

    bool Next(std::string& name, std::string& inlineValue, bool& hasInline)
    {
        if (index >= argc)
            return false;
        name = argv[index++];
        hasInline = false;
        // The first equals sign ends the name, so --output=a=b.mp4 gives the value a=b.mp4.
        // Arguments without two leading dashes stay whole, which keeps a directory called take=2
        // intact.
        const std::size_t equals = name.find('=');
        if (name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasInline = true;
        }
        return true;
    }

    // An inline value is taken as it is, even when empty or starting with dashes. A following
    // argument with a single dash also counts as a value: --start -1 reaches ParseSeconds, which
    // refuses it.
    bool Value(const std::string& inlineValue, bool hasInline, std::string& value)
    {
        if (hasInline) {
            value = inlineValue;
            return true;
        }
        // "--fps --end 3" lacks the rate: a long option is never taken as a value.
        if (index >= argc || std::string(argv[index]).starts_with("--"))
            return false;
        value = argv[index++];
        return true;
    }
};

} // namespace

bool ParseOptions(int argc, const char* const* argv, SCaptureOptions& options, std::string& error)
{
    SArgumentReader reader{argc, argv};
    std::string name, inlineValue, value;
    bool hasInline = false;
    // The default end is below 0 and would fail the comparison with start, so that check has to
    // know whether --end was given.
    bool endGiven = false;
    while (reader.Next(name, inlineValue, hasInline)) {
        // An option with a value must be listed here as well as in the chain below. Without the
        // entry its branch would run with whatever an earlier option left in value.
        const bool takesValue = name == "--fps" || name == "--start" || name == "--end" ||
                                name == "--size" || name == "--frames" || name == "--output" ||
                                name == "-o" || name == "--contact-sheet" || name == "--soundtrack";
        if (!takesValue && hasInline) {
            error = "option " + name + " takes no value";
            return false;
        }
        if (takesValue && !reader.Value(inlineValue, hasInline, value)) {
            error = "option " + name + " needs a value";
            return false;
        }

        if (name == "-h" || name == "--help") {
            options.help = true;
        } else if (name == "-q" || name == "--quiet") {
            options.quiet = true;
        } else if (name == "--stats") {
            options.stats = true;
        } else if (name == "--no-sound") {
            options.noSound = true;
        } else if (name == "--fps") {
            if (!ParseFrameRate(value, options.fps)) {
                error = "--fps wants a rate such as 60, 29.97 or 60000/1001 (above 0, at most 1000), not '" + value + "'";
                return false;
            }
        } else if (name == "--start") {
            if (!ParseSeconds(value, options.start)) {
                error = "--start wants seconds (0 or more), not '" + value + "'";
                return false;
            }
        } else if (name == "--end") {
            if (!ParseSeconds(value, options.end)) {
                error = "--end wants seconds (0 or more), not '" + value + "'";
                return false;
            }
            endGiven = true;
        } else if (name == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, each 1 to 8192, such as 1280x720, not '" + value + "'";
                return false;
            }
        } else if (name == "--frames") {
            options.framesDir = value;
        } else if (name == "--output" || name == "-o") {
            options.videoFile = value;
        } else if (name == "--contact-sheet") {
            options.contactSheet = value;
        } else if (name == "--soundtrack") {
            options.soundtrackFile = value;
        } else if (name.size() > 1 && name[0] == '-') {
            // A lone dash is too short for this branch and counts as a directory name.
            error = "unknown option " + name;
            return false;
        } else if (options.demoDir.empty()) {
            options.demoDir = name;
        } else {
            error = "one demo directory only (got '" + options.demoDir + "' and '" + name + "')";
            return false;
        }
    }
    // Help needs no directory, so it skips the checks below. The loop has still read every
    // argument, so an unknown option beside --help remains an error.
    if (options.help)
        return true;
    if (options.demoDir.empty()) {
        error = "no demo directory given";
        return false;
    }
    // Equal times are refused too, since --start 5 --end 5 would span nothing.
    if (endGiven && options.end <= options.start) {
        error = "--end must come after --start";
        return false;
    }
    if (options.noSound && !options.soundtrackFile.empty()) {
        error = "--no-sound and --soundtrack exclude each other";
        return false;
    }
    return true;
}

// Defaults and limits are typed into this text by hand, as is the count of 12 thumbnails, which
// comes from the grid in CContactSheet. Changing any of them means changing the text.
std::string UsageText()
{
    return
        "usage: orvcapture DIR [options]\n"
        "\n"
        "Plays the demo in DIR (its script plinde.dll, its *.fx plug-ins and data) headless,\n"
        "on a clock that steps exactly one frame at a time, and writes every frame.\n"
        "\n"
        "options:\n"
        "  --fps RATE            frames per second: 60 (default), 25, 29.97, 60000/1001 ...\n"
        "  --start SECONDS       demo time of the first frame (default 0)\n"
        "  --end SECONDS         demo time where the capture stops (default: the script's\n"
        "                        maxtime, else the end of its last layer)\n"
        "  --size WxH            render at this size instead of the script's width and height\n"
        "  --frames DIR          write the frames as PNG files DIR/frame_000000.png ...\n"
        "  -o, --output FILE     write a video through ffmpeg (FILE.mp4: H.264, yuv420p),\n"
        "                        with the demo's music as its sound (AAC; PCM in .mkv,\n"
        "                        .mov and .avi; Opus in .webm)\n"
        "  --no-sound            a video without the music\n"
        "  --soundtrack FILE     also write the music as a WAV file (16-bit stereo)\n"
        "  --contact-sheet FILE  write a PNG of 12 thumbnails spread over the capture\n"
        "  -q, --quiet           no progress bar\n"
        "  --stats               print where the time went\n"
        "  -h, --help            this text\n"
        "\n"
        "Without --frames, --output or --contact-sheet the capture goes to capture.mp4 when\n"
        "ffmpeg is installed, else to the folder frames/, both in the current directory.\n"
        "\n"
        "The music is mixed offline by the demo's sound library, frame by frame in step\n"
        "with the picture, and no sound device is opened. A demo without music, or without\n"
        "the sound library, gives a video without sound.\n";
}

} // namespace OrvaneCapture
