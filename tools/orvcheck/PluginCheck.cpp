/*
 * Compares the plug-in files on disk with the modules the player holds, and reports the
 * differences. Check must run after the player has loaded its plug-ins, since it takes the set of
 * loaded names from the player first. It then goes through the "*.fx" files, looks up the main
 * library in the same set, and finally lists the registered effects and resource methods, looking
 * for repeated names.
 */
#include "tools/orvcheck/PluginCheck.h"

#include "tools/orvcheck/SetupCheck.h"
#include "tools/orvcheck/Text.h"

#include "player/Player.h"

#include <set>
#include <strings.h>
#include <sys/stat.h>

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The base names of the libraries the player kept, letter case folded.
std::set<std::string> LoadedModules(const CPlayer& player)
{
    std::set<std::string> names;
    for (int i = 0; i < player.GetModuleCount(); ++i) {
        char path[4096];
        // FileKey is applied here and to the names looked up later, so both sides are compared in
        // the same form. A module whose path cannot be had is left out.
        if (GetModuleFileNameA(player.GetModule(i), path, sizeof(path)) > 0)
            names.insert(FileKey(BaseName(path)));
    }
    return names;
}

} // namespace

CPluginCheck::CPluginCheck(CCheckReport& report, const std::string& directory)
    : m_Report(report), m_Prefix(directory)
{
    if (!m_Prefix.empty() && m_Prefix.back() != '/')
        m_Prefix += '/';
}

void CPluginCheck::Check(CPlayer& player, const CSetupCheck& setup)
{
    const std::set<std::string> loaded = LoadedModules(player);
    int found = 0;
    WIN32_FIND_DATAA match;
    HANDLE search = FindFirstFileA((m_Prefix + "*.fx").c_str(), &match);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Every match counts, loaded or not, so the warning below is only for a directory
            // without plug-in files.
            ++found;
            CheckFile(match.cFileName, loaded.count(FileKey(match.cFileName)) > 0);
        } while (FindNextFileA(search, &match));
        FindClose(search);
    }
    if (found == 0)
        m_Report.Warning(0, "no plug-in (*.fx) in the demo directory: there are no effects and "
                            "no resource methods");

    const char* mainLibrary = player.GetConfig().mainLibrary;
    if (mainLibrary && !loaded.count(FileKey(mainLibrary)))
        m_Report.Warning(setup.RowOf("maindll"),
                         "maindll " + Quote(mainLibrary) +
                             " is not a plug-in of the demo directory: no InitPlayer, "
                             "InitEffect or ExitPlayer hook runs");
    CheckNames(player);
}

// A file the player did not keep: loaded again to learn why.
void CPluginCheck::CheckFile(const std::string& name, bool loaded)
{
    SUsedFile& file = m_Report.UseFile(name, "plug-in", 0);
    struct stat status {};
    const std::string path = m_Prefix + name;
    // A size of -1 marks a file that cannot be examined; the report writer prints it as "does not
    // open".
    file.size = stat(path.c_str(), &status) == 0 ? status.st_size : -1;
    file.loads = loaded;
    if (loaded)
        return;
    // This second load is only a probe. If it fails, the library itself is at fault and the module
    // error says why; if it works, the player must have turned the file down, and the probe's
    // handle is released again.
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        const char* error = OrvGetModuleError();
        m_Report.WarningIn(name, "the plug-in does not load (" +
                                     std::string(error ? error : "no reason given") +
                                     "): its effects and resource methods are missing");
        return;
    }
    FreeLibrary(module);
    m_Report.WarningIn(name, "not a plug-in (it has no OrvanePluginDummy export): the player "
                             "skips it");
}

void CPluginCheck::CheckNames(CPlayer& player)
{
    std::set<std::string> effects;
    for (int i = 0; i < player.GetEffectCount(); ++i) {
        const std::string name = player.GetEffect(i)->GetName();
        // Repeated names are listed too; the set serves only to notice them, and insert returns
        // false from the second one on.
        m_Report.effectKinds.push_back(name);
        if (!effects.insert(FileKey(name)).second)
            m_Report.Warning(0, "the effect " + Quote(name) +
                                    " is registered twice: the player uses the first");
    }
    std::set<std::string> methods;
    for (int i = 0; i < player.GetManagerCount(); ++i) {
        const std::string name = player.GetManager(i)->GetName();
        m_Report.resourceMethods.push_back(name);
        if (!methods.insert(FileKey(name)).second)
            m_Report.Warning(0, "the resource method " + Quote(name) +
                                    " is registered twice: the player uses the first");
    }
}

} // namespace OrvaneCheck
