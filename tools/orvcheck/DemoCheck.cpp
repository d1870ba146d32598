/*
 * Runs the whole check of one demo, using the player's own loaders and a set of checks that write
 * to one report. Run enters the directory and reads the script, then CheckDemo takes setup,
 * plug-ins, archive, timeline, music and archive members in that order. Each step relies on the
 * ones before it: file checks need the archive attached, and the member check needs to know every
 * file that was used. A directory, script or setup that cannot be read ends the check early as
 * fatal, while an archive that does not open only skips the steps that need its files.
 */
#include "tools/orvcheck/DemoCheck.h"

#include "tools/orvcheck/ArchiveCheck.h"
#include "tools/orvcheck/FileCheck.h"
#include "tools/orvcheck/PluginCheck.h"
#include "tools/orvcheck/ProblemCollector.h"
#include "tools/orvcheck/ResourceCheck.h"
#include "tools/orvcheck/SceneCheck.h"
#include "tools/orvcheck/ScriptStructureCheck.h"
#include "tools/orvcheck/SetupCheck.h"
#include "tools/orvcheck/Text.h"
#include "tools/orvcheck/TimelineCheck.h"
#include "tools/orvcapture/OfflineSound.h"

#include "player/Player.h"
#include "player/ProblemReport.h"
#include "player/ScriptDocument.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

namespace fs = std::filesystem;

const char* const kScriptName = CProblemReport::SCRIPT_NAME;
const char* const kPlayerStops =
    "the player does not start (\"Unable to initialize, check scriptfile syntax.\")";

// Lets unique_ptr give the player up through Release instead of delete.
struct ReleasePlayer {
    void operator()(CPlayer* player) const { player->Release(); }
};

int EffectCount(const CPlayer& player)
{
    int count = 0;
    for (int i = 0; i < player.GetLayerCount(); ++i)
        count += player.GetLayer(i)->GetEffectCount();
    return count;
}

} // namespace

CDemoCheck::CDemoCheck(const std::string& directory) : m_Directory(directory) {}

const CCheckReport& CDemoCheck::Run()
{
    std::error_code error;
    // Must be worked out before chdir, because a relative path depends on the current directory.
    // The error_code forms report failure without throwing, and the path is then kept as given.
    const fs::path absolute = fs::absolute(m_Directory, error);
    m_Report.demoDirectory = error ? m_Directory : absolute.lexically_normal().string();
    // Normalizing "/demos/intro/" keeps the last slash, which is cut here. The size test leaves
    // the root "/" alone.
    while (m_Report.demoDirectory.size() > 1 && m_Report.demoDirectory.back() == '/')
        m_Report.demoDirectory.pop_back();
    m_Report.scriptName = kScriptName;
    if (!fs::is_directory(m_Directory, error)) {
        m_Report.Fatal(0, "no demo directory " + m_Directory);
        return m_Report;
    }
    // From here on relative names, such as the script's and the archive's, are looked up inside
    // the demo directory.
    if (::chdir(m_Directory.c_str()) != 0) {
        m_Report.Fatal(0, "cannot enter the demo directory " + m_Directory);
        return m_Report;
    }
    std::string text;
    if (ReadScript(text))
        CheckDemo(text);
    return m_Report;
}

// From the disk, as the player reads it: no archive is installed yet.
bool CDemoCheck::ReadScript(std::string& text)
{
    CFile file;
    if (!file.Create(kScriptName, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
        m_Report.Fatal(0, std::string("no script ") + Quote(kScriptName) + " in " +
                              m_Report.demoDirectory);
        return false;
    }
    DWORD size = 0;
    std::unique_ptr<char[]> bytes(static_cast<char*>(file.Load(&size)));
    // An empty script leaves text empty and still counts as read; CheckDemo then hands ReadSetup a
    // null pointer.
    if (bytes)
        text.assign(bytes.get(), size);
    SUsedFile& script = m_Report.UseFile(kScriptName, "script", 0);
    script.size = static_cast<long long>(text.size());
    script.loads = true;
    return true;
}

void CDemoCheck::CheckDemo(const std::string& text)
{
    // Declared before the player, so it is destroyed after it.
    CProblemCollector collector(m_Report);
    std::unique_ptr<CPlayer, ReleasePlayer> player(new CPlayer());
    const DWORD size = static_cast<DWORD>(text.size());

    // The player's problems with the XML come now; they go on what the timeline uses.
    if (!player->ReadSetup(text.empty() ? nullptr : text.data(), size)) {
        m_Report.MarkFatal();
        return;
    }
    // Marks the end of the problems found while reading the setup. With 2 of them it is 2, and
    // only entries 0 and 1 get the extra text below, however many problems follow.
    const std::size_t syntaxEnd = m_Report.problems.size();
    const CPlayerConfig& config = player->GetConfig();
    m_Report.maxTime = config.maxTime;

    CScriptDocument document(text.data(), size);
    CScriptStructureCheck::Check(document.GetRoot(), m_Report);
    CSetupCheck setup(document.GetRoot(), m_Report);

    player->SetPluginDirectory(m_PluginDirectory);
    player->LoadPlugins();
    CPluginCheck(m_Report, m_PluginDirectory).Check(*player, setup);

    // Has to come before CFileCheck is made, since its constructor looks once whether an archive
    // is installed.
    const bool filesReadable = AttachArchive(*player, setup, collector);
    // The setting is null without an archive, and a std::string must not be built from null.
    CFileCheck files(m_Report, config.archive ? config.archive : "");
    CSceneCheck scenes(m_Report, files);
    CResourceCheck resources(m_Report, files, scenes, filesReadable);
    CTimelineCheck timeline(m_Report, resources, config.maxTime);
    player->SetTimelineObserver(&timeline);
    player->LoadTimeline(text.data(), size);
    // The observer is a local object that goes away before the player does, so the player must not
    // keep its address.
    player->SetTimelineObserver(nullptr);
    timeline.CheckResourceKinds(*player);
    // Waits until now because the numbers of resources, layers and effects exist only after
    // LoadTimeline.
    TellWhatIsUsed(*player, 0, syntaxEnd);

    // With an archive that did not open, each file would fail for the same reason, which is
    // already reported.
    if (filesReadable) {
        CheckMusic(*player, setup, collector, files);
        const char* password = config.archivePassword;
        // Comes after the timeline and the music, so that UsedMembers is complete. The password
        // counts as given only when it is neither null nor empty.
        CArchiveCheck(m_Report, setup).CheckMembers(files, password && password[0]);
    }
    m_Report.timelineEnd = player->GetTimelineEnd();
    // Needs the end of the timeline, which is known only after loading it.
    setup.CheckValues(config, m_Report.timelineEnd);
}

bool CDemoCheck::AttachArchive(CPlayer& player, const CSetupCheck& setup,
                               CProblemCollector& collector)
{
    const char* archive = player.GetConfig().archive;
    // A demo without an archive counts as readable: its files come from the disk.
    if (!archive)
        return true;
    m_Report.archiveName = archive;
    std::string bytes;
    SUsedFile& file = m_Report.UseFile(archive, "archive", setup.RowOf("archive"));
    std::error_code error;
    const auto size = fs::file_size(archive, error);
    // -1 marks a size that could not be read; the attempt to attach is made all the same.
    file.size = error ? -1 : static_cast<long long>(size);
    collector.SetContext(setup.RowOf("archive"),
                         std::string(kPlayerStops) + ", and the files it holds are not checked");
    const bool attached = player.AttachArchive();
    // The context covers just the AttachArchive call, so that later problems are not tied to the
    // archive's row.
    collector.ClearContext();
    file.loads = attached;
    return attached;
}

// With music off (audioadapter -2) the file is only listed: the setup check says it is off.
void CDemoCheck::CheckMusic(CPlayer& player, const CSetupCheck& setup,
                            CProblemCollector& collector, CFileCheck& files)
{
    const CPlayerConfig& config = player.GetConfig();
    if (!config.audioFile)
        return;
    const int row = setup.RowOf("audiofile");
    m_Report.musicOn = config.audioAdapter != -2;
    // Looks for the file even when the music is off, which puts it in the list and marks it as a
    // used member. If it is missing then, no error follows.
    const std::string problem = files.CheckPresent(config.audioFile, "music", row);
    if (m_Report.musicOn && problem.empty()) {
        if (m_LoadsMusic)
            LoadMusic(player, row, collector);
    } else if (m_Report.musicOn) {
        m_Report.Error(row, "the music did not load: " + problem);
    }
}

void CDemoCheck::LoadMusic(CPlayer& player, int row, CProblemCollector& collector)
{
    // Finds the entry CheckPresent has just made, as name and kind are the same, and the row is
    // not added twice.
    SUsedFile& file = m_Report.UseFile(player.GetConfig().audioFile, "music", row);
    // Lives until the end of the function, and so through the player's loading and the length
    // query.
    OrvaneCapture::COfflineSound library;
    std::string error;
    if (!library.Load(error)) {
        // Only a warning, because a sound library that does not load says nothing about the demo.
        // The file stays marked as loading, since it did open.
        m_Report.Warning(row, "the music is not checked: " + error);
        return;
    }
    collector.SetContext(row);
    player.LoadMusic();
    collector.ClearContext();
    CSound* music = player.GetMusic();
    const float milliseconds = music ? music->GetSize() : 0.0f;
    // Missing music and a length of 0 both count as not loaded. A length of 185300 ms is shown as
    // "185.3 s".
    file.loads = milliseconds > 0.0f;
    if (file.loads) {
        char length[32];
        std::snprintf(length, sizeof(length), "%.1f s", milliseconds / 1000.0f);
        file.detail = length;
    }
}

void CDemoCheck::TellWhatIsUsed(const CPlayer& player, std::size_t first, std::size_t end)
{
    const std::string used =
        " (the player still uses what was read before the error: " +
        Count(player.GetResourceCount(), "resource", "resources") + ", " +
        Count(player.GetLayerCount(), "layer", "layers") + " with " +
        Count(EffectCount(player), "effect", "effects") + ")";
    // Changes the entries in place, so problems must still be in the order of reporting. Without
    // setup problems first equals end and nothing is touched.
    for (std::size_t i = first; i < end && i < m_Report.problems.size(); ++i)
        m_Report.problems[i].text += used;
}

} // namespace OrvaneCheck
