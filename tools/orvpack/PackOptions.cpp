/*
 * Turns the argument vector into SPackOptions in one left-to-right pass, then checks the result as
 * a whole. Plain switches are matched first; what remains is offered to a helper that tries each
 * option taking a value and moves the loop index past a separate value word. Operands fill the
 * output first and the inputs after it. The first problem ends the pass with false and a message,
 * and whatever was set up to then stays in the caller's struct.
 */
#include "tools/orvpack/PackOptions.h"

#include "engine/io/Rar20Format.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace OrvanePack {

namespace {

// "--name=value" or "--name value"; advances index past what it used.
bool TakeValue(int argc, char** argv, int& index, const std::string& name, std::string& value, bool& found)
{
    const std::string argument = argv[index];
    found = false;
    if (argument == name) {
        found = true;
        // The name matched but no word is left; false is what tells Parse that the value is
        // missing.
        if (index + 1 >= argc)
            return false;
        // index is the loop variable of Parse, so the value word is not parsed again. It is taken
        // as it stands, even when it starts with a dash.
        value = argv[++index];
        return true;
    }
    // The '=' belongs to the prefix, so "--password-file=x" does not match "--password". For
    // "--channels=2" the value starts at position 11 and is "2"; "--channels=" yields an empty
    // value.
    if (argument.rfind(name + "=", 0) == 0) {
        found = true;
        value = argument.substr(name.size() + 1);
        return true;
    }
    // Not this option: true with found still false lets Parse try the next name.
    return true;
}

} // namespace

// The defaults quoted in the text (-m3, the rar marker) are set in SPackOptions, so a change there
// has to be repeated here.
const char* CPackOptions::Usage()
{
    return "usage: orvpack [options] OUT.rar FILES-OR-DIRS...\n"
           "\n"
           "Writes a RAR 2.0 archive that the Orvane player reads. A directory is packed with\n"
           "the paths of its files below it as member names (\"data\\img.jpg\"); a file by its\n"
           "own name.\n"
           "\n"
           "options:\n"
           "  -m0 .. -m5            store only .. best compression (default -m3)\n"
           "  -s, --solid           solid archive: members continue each other's dictionary\n"
           "                        (smaller, but the player unpacks every earlier member again)\n"
           "  --multimedia          multimedia (audio) mode for every compressed member\n"
           "  --channels N          channels for --multimedia data that is not WAV (1-4)\n"
           "  --no-multimedia       never use multimedia mode (default: tried for WAV files)\n"
           "  -p, --password PW     encrypt members with the RAR 2.0 cipher (script: archivepwd)\n"
           "  --password-file FILE  the password is the first line of FILE\n"
           "  --marker rar|tolvak   marker at the archive start (default rar; tolvak writes\n"
           "                        \"Tolvak!\", which only the Orvane player reads)\n"
           "  --append-to FILE      OUT becomes FILE's bytes followed by the archive (OUT may be\n"
           "                        FILE itself); prints the offset for the script's\n"
           "                        archiveoffset setting\n"
           "  --progress            show the progress line even when stderr is no terminal\n"
           "  -q, --quiet           no summary on standard output\n"
           "  -h, --help            this text\n";
}

bool CPackOptions::ReadPasswordFile(const std::string& path, std::string& password, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read password file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::getline(file, password);
    // getline drops the '\n' but keeps the '\r' of a CRLF line, which would otherwise become part
    // of the password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    // An empty first line is no error here; Parse turns the empty password down after its loop.
    return true;
}

bool CPackOptions::Parse(int argc, char** argv, SPackOptions& options, std::string& error)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone "-" and an empty argument count as operands. After "--" everything does, which
        // lets file names start with a dash.
        if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
            if (options.output.empty())
                options.output = argument;
            else
                options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            // Returns ahead of the final checks, so help works without an output or inputs; later
            // arguments are not read.
            return true;
        }
        if (argument.size() == 3 && argument[0] == '-' && argument[1] == 'm' && argument[2] >= '0' && argument[2] <= '5') {
            options.level = argument[2] - '0';
            continue;
        }
        if (argument == "-s" || argument == "--solid") {
            options.solid = true;
            continue;
        }
        if (argument == "--multimedia") {
            options.multimedia = EMultimedia::Always;
            continue;
        }
        if (argument == "--no-multimedia") {
            options.multimedia = EMultimedia::Never;
            continue;
        }
        if (argument == "--progress") {
            options.progress = true;
            continue;
        }
        if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
            continue;
        }

        std::string value;
        bool found = false;
        // Names match whole or up to '=', so their order does not matter. A value glued on, as in
        // "-pabc", matches none of them and ends as an unknown option.
        const std::string withValue[] = {"--channels", "--password", "-p", "--password-file", "--marker", "--append-to"};
        std::string name;
        for (const std::string& candidate : withValue) {
            if (!TakeValue(argc, argv, i, candidate, value, found)) {
                error = "option " + candidate + " needs a value";
                return false;
            }
            if (found) {
                name = candidate;
                break;
            }
        }
        if (!found) {
            error = "unknown option '" + argument + "'";
            return false;
        }
        if (name == "--channels") {
            // Exactly one digit is accepted, so "04" and "+2" fail as well as "5".
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
                error = "--channels takes 1 to 4";
                return false;
            }
            options.channels = value[0] - '0';
        } else if (name == "--password" || name == "-p") {
            options.hasPassword = true;
            // Both password options write the same field; the one given last wins.
            options.password = value;
        } else if (name == "--password-file") {
            if (!ReadPasswordFile(value, options.password, error))
                return false;
            options.hasPassword = true;
        } else if (name == "--marker") {
            if (value != "rar" && value != "tolvak") {
                error = "--marker takes rar or tolvak";
                return false;
            }
            options.tolvakMarker = value == "tolvak";
        } else {
            // Only --append-to is left at this point. A new name in withValue needs its own branch
            // above, or its value would land here.
            options.appendTo = value;
        }
    }
    if (options.output.empty()) {
        error = "no output archive given";
        return false;
    }
    if (options.inputs.empty()) {
        error = "no input files given";
        return false;
    }
    // Tested after the loop so that it covers a password from the command line and one from a file
    // alike.
    if (options.hasPassword && options.password.empty()) {
        error = "the password is empty";
        return false;
    }
    // size() counts bytes: of letters that take two bytes in UTF-8, 63 fit and 64 do not.
    if (options.password.size() > static_cast<size_t>(OrvaneEngine::Rar20::MAX_PASSWORD)) {
        error = "the password is longer than 127 characters";
        return false;
    }
    return true;
}

} // namespace OrvanePack
