// A live tool's reload: a new script's demo built over the running window, device and plug-ins.

#include "player/DebugFont.h"
#include "player/Player.h"
#include "player/ProblemReport.h"

#include <cstring>
#include <strings.h>

namespace OrvaneEngine {

namespace {

// Two nulls are equal, but null and an empty text differ: a setting the script leaves out is not
// the same as one it gives as "".
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool SameName(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return strcasecmp(a, b) == 0;
}

bool SameArchive(const CPlayerConfig& a, const CPlayerConfig& b)
{
    return SameText(a.archive, b.archive) && SameText(a.archivePassword, b.archivePassword) &&
           a.archiveOffset == b.archiveOffset;
}

// Compares the settings only. A music file changed under the same name goes unnoticed here, which
// is what REBUILD_MUSIC is for.
bool SameMusic(const CPlayerConfig& a, const CPlayerConfig& b)
{
    return SameText(a.audioFile, b.audioFile) && a.audioAdapter == b.audioAdapter &&
           a.audioAutodetect == b.audioAutodetect;
}

// Covers the same fields that KeepWindow copies; the two lists must stay alike, or a window
// setting would change without being reported.
bool SameWindow(const CPlayerConfig& a, const CPlayerConfig& b)
{
    return a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen &&
           a.vsync == b.vsync && a.bitsPerPixel == b.bitsPerPixel &&
           a.videoAdapter == b.videoAdapter && a.videoAutodetect == b.videoAutodetect;
}

// The window's settings stay those it was made with.
void KeepWindow(const CPlayerConfig& from, CPlayerConfig& to)
{
    to.width = from.width;
    to.height = from.height;
    to.fullscreen = from.fullscreen;
    to.vsync = from.vsync;
    to.bitsPerPixel = from.bitsPerPixel;
    to.videoAdapter = from.videoAdapter;
    to.videoAutodetect = from.videoAutodetect;
}

// The lists of one built demo, moved out of the player while another is built.
template <class T>
struct SList {
    int count = 0;
    T** items = nullptr;

    // The source is left empty, so the next build appends to a fresh list and no item is owned
    // twice.
    void Take(int& fromCount, T**& fromItems)
    {
        count = fromCount;
        items = fromItems;
        fromCount = 0;
        fromItems = nullptr;
    }
    void Release()
    {
        for (int i = 0; i < count; ++i)
            items[i]->Release();
        delete[] items;
        items = nullptr;
        count = 0;
    }
};

} // namespace

// Everything that can fail comes first: the script, the archive, then the timeline. Until the
// timeline is built, the old lists, the old archive and m_Config are kept, so a false result
// leaves the old demo in place; after that no step returns false. m_Time is not touched.
bool CPlayer::Rebuild(const char* text, DWORD size, unsigned flags,
                      const std::vector<std::string>* changedFiles, SRebuildOutcome& outcome)
{
    outcome = SRebuildOutcome();
    if (!text || size == 0) {
        CProblemReport::AtLine(0, "the script is empty");
        return false;
    }
    // Starts from the defaults, so a setting removed from the script falls back to its default
    // instead of keeping the old value.
    CPlayerConfig config;
    if (!ReadConfigInto(text, size, config)) {
        ReportMissingRoot(text, size);
        return false;
    }

    // The new archive first: a script whose archive does not open changes nothing.
    CArchive* previousArchive = CFile::GetArchive();
    // The flag forces a reopening when the settings are equal but the archive's content is not.
    const bool newArchive = !SameArchive(config, m_Config) || (flags & REBUILD_ARCHIVE);
    if (newArchive) {
        CArchive* archive = config.archive ? OpenArchive(config) : nullptr;
        if (config.archive && !archive)
            return false;
        // This reference keeps the old archive alive across SetArchive, so that a failed timeline
        // can put it back. Both outcomes below release it.
        if (previousArchive)
            previousArchive->AddRef();
        CFile::SetArchive(archive);
        if (archive)
            archive->Release();
    }

    SList<CResource> oldResources;
    SList<CLayer> oldLayers;
    oldResources.Take(m_ResourceCount, m_Resources);
    oldLayers.Take(m_LayerCount, m_Layers);
    // The cache must not hand out the textures of files as they were: those of the changed
    // files go, or all of them when what changed is not known (or the archive is new).
    if (changedFiles && !newArchive)
        CTextureManager::BeginReload(*changedFiles);
    else
        CTextureManager::UnloadTextures();

    if (!LoadTimeline(text, size)) {
        SList<CResource> newResources;
        SList<CLayer> newLayers;
        // A failed load may have appended some items. They are taken out and released before the
        // old lists go back, which would otherwise overwrite the only pointers to them.
        newResources.Take(m_ResourceCount, m_Resources);
        newLayers.Take(m_LayerCount, m_Layers);
        newResources.Release();
        newLayers.Release();
        // Ownership returns to the player with the pointers. SList has no destructor, so the two
        // old lists free nothing when they go out of scope.
        m_Resources = oldResources.items;
        m_ResourceCount = oldResources.count;
        m_Layers = oldLayers.items;
        m_LayerCount = oldLayers.count;
        CTextureManager::EndReload(false);
        if (newArchive) {
            CFile::SetArchive(previousArchive);
            if (previousArchive)
                previousArchive->Release();
        }
        return false;
    }
    InitializeEffects();
    CTextureManager::EndReload(true);
    // The old demo is let go only once the new one is built and its effects are initialized.
    oldResources.Release();
    oldLayers.Release();
    if (newArchive) {
        if (previousArchive)
            previousArchive->Release();
        m_ArchiveAttached = config.archive != nullptr;
    }

    // These comparisons need the old settings and so must come before Swap. A new archive also
    // reopens the music, since the same file name may now lead to other data.
    const bool reopenMusic = !SameMusic(config, m_Config) || newArchive || (flags & REBUILD_MUSIC);
    const bool newFont = !SameName(config.debugFont, m_Config.debugFont);
    // Must be taken before KeepWindow makes both sides equal. With a running window of 640 by 480
    // and a script asking for 800 by 600, windowKept becomes true and the size stays 640 by 480.
    outcome.windowKept = !SameWindow(config, m_Config);
    KeepWindow(m_Config, config);
    // From here config holds the old settings, and its destructor frees their texts. The music and
    // font below are made after this, when m_Config has the new values.
    m_Config.Swap(config);

    if (reopenMusic) {
        ReleaseMusic();
        LoadMusic();
        outcome.musicReopened = true;
    }
    if (newFont) {
        delete m_DebugFont;
        // DrawOverlay tests this pointer, so a new script without a "debugfont" switches the
        // overlay off.
        m_DebugFont = nullptr;
        if (m_Config.debugFont)
            CreateDebugFont();
    }
    return true;
}

} // namespace OrvaneEngine
