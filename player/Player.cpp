#include "player/Player.h"

#include "player/DebugFont.h"
#include "player/FileProblem.h"
#include "player/ProblemReport.h"
#include "player/ScriptDocument.h"

#include <sys/stat.h>

#include <strings.h>

namespace OrvaneEngine {

namespace {

// Appends to a plain array whose length is its count: a new array one longer, the old entries
// copied, the new one last.
template <class T>
void AppendToArray(int& count, T*& array, T entry)
{
    T* grown = new T[count + 1];
    for (int i = 0; i < count; ++i)
        grown[i] = array[i];
    grown[count] = entry;
    delete[] array;
    array = grown;
    ++count;
}

// Releases every object of the list in order and frees the array.
template <class T>
void ReleaseAll(int& count, T**& array)
{
    for (int i = 0; i < count; ++i)
        array[i]->Release();
    delete[] array;
    array = nullptr;
    count = 0;
}

bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

template <class T>
T* FindByName(int count, T** array, const char* name)
{
    for (int i = 0; i < count; ++i) {
        if (SameName(array[i]->GetName(), name))
            return array[i];
    }
    return nullptr;
}

template <class T>
T At(int count, T* array, int index)
{
    return index >= 0 && index < count ? array[index] : T{};
}

} // namespace

float CPlayer::m_FramesPerSecond = 0.0f;
int CPlayer::m_ScreenshotNumber = 0;
volatile sig_atomic_t CPlayer::m_StopRequested = 0;

CPlayer::CPlayer() = default;

CPlayer::~CPlayer()
{
    delete m_DebugFont;
    m_DebugFont = nullptr;
    if (m_Timer) {
        m_Timer->Release();
        m_Timer = nullptr;
    }
    ReleaseAll(m_ResourceCount, m_Resources);
    ReleaseAll(m_ManagerCount, m_Managers);
    ReleaseAll(m_EffectCount, m_Effects);
    ReleaseAll(m_LayerCount, m_Layers);
    // The music before the device it plays on; both before the plug-ins go, which may have
    // called the device.
    ReleaseMusic();
    // The texture cache holds a reference on every texture it loaded; they go while the device
    // that made them still exists. A player without a device of its own (a checker running
    // beside a live demo) leaves the cache to the demo whose device made its textures.
    if (m_MadeDevice || GetInstance() == this)
        CTextureManager::UnloadTextures();
    // The archive's members were read by the resources; nothing of the plug-ins is left that
    // could read more.
    if (m_ArchiveAttached) {
        CFile::SetArchive(nullptr);
        m_ArchiveAttached = false;
    }
    for (int i = 0; i < m_ModuleCount; ++i)
        FreeLibrary(m_Modules[i]);
    delete[] m_Modules;
    m_Modules = nullptr;
    m_ModuleCount = 0;
    // The configuration frees its strings and the render device closes as members and bases
    // are destroyed, in that order.
}

bool CPlayer::Init(const char* text, DWORD size)
{
    if (!ReadSetup(text, size))
        return false;
    if (!CreateDevice()) {
        CProblemReport::Say("the window and device (%d x %d, %d bits per pixel%s) could not be "
                            "made",
                            m_Config.width, m_Config.height, m_Config.bitsPerPixel,
                            m_Config.fullscreen ? ", full screen" : "");
        return false;
    }
    if (m_Config.debugFont)
        CreateDebugFont();
    LoadPlugins();
    if (m_Config.archive && !AttachArchive())
        return false;
    if (m_InitPlayerHook)
        m_InitPlayerHook(this);
    if (!LoadTimeline(text, size))
        return false;
    m_Timer = new CTimer();
    LoadMusic();
    InitializeEffects();
    return true;
}

bool CPlayer::ReadSetup(const char* text, DWORD size)
{
    if (!text || size == 0) {
        CProblemReport::AtLine(0, "the script is empty");
        return false;
    }
    if (!ReadConfig(text, size)) {
        ReportMissingRoot(text, size);
        return false;
    }
    return true;
}

bool CPlayer::CreateDevice()
{
    const int adapter = m_Config.videoAutodetect ? -1 : m_Config.videoAdapter;
    int flags = 0;
    if (m_Config.fullscreen == 0)
        flags += RENDERDEVICE_WINDOWED;
    if (m_Config.vsync)
        flags += RENDERDEVICE_VSYNC;
    if (m_Config.bitsPerPixel == 32)
        flags += RENDERDEVICE_BACKBUFFER_X8R8G8B8;
    else if (m_Config.bitsPerPixel == 16)
        flags += RENDERDEVICE_BACKBUFFER_R5G6B5;
    m_MadeDevice = Create(adapter, m_Config.width, m_Config.height, flags, m_Config.title,
                          nullptr) != 0;
    return m_MadeDevice;
}

void CPlayer::CreateDebugFont()
{
    m_DebugFont = new CDebugFont(GetDirect3DDevice(), m_Config.debugFont);
}

void CPlayer::ReportMissingRoot(const char* text, DWORD size) const
{
    CScriptDocument document(text, size);
    const TiXmlElement* first = document.GetFirstElement();
    if (first)
        CProblemReport::AtLine(first->Row(), "the root element is \"%s\", not \"OrvaneScript\"",
                               first->Value());
    else
        CProblemReport::AtLine(0, "no root element \"OrvaneScript\"");
}

bool CPlayer::AttachArchive()
{
    CArchive* archive = OpenArchive(m_Config);
    if (!archive)
        return false;
    CFile::SetArchive(archive);
    archive->Release();
    m_ArchiveAttached = true;
    return true;
}

CArchive* CPlayer::OpenArchive(const CPlayerConfig& config)
{
    CArchive* archive = new CArchive();
    if (!archive->Create(config.archive, config.archivePassword,
                         static_cast<DWORD>(config.archiveOffset))) {
        archive->Release();
        struct stat status {};
        if (stat(config.archive, &status) != 0)
            CProblemReport::Say("no archive \"%s\" (the script's archive)", config.archive);
        else
            CProblemReport::Say("the archive \"%s\" lists no file at offset %d: not a RAR "
                                "archive there, or damaged from its start",
                                config.archive, config.archiveOffset);
        return nullptr;
    }
    const char* password = config.archivePassword;
    if ((!password || !password[0]) && archive->HasEncryptedFiles())
        CProblemReport::Warn("the archive \"%s\" has encrypted members and the script sets no "
                             "archivepwd: they will not open",
                             config.archive);
    return archive;
}

// audioadapter -2 switches the music off. A device that cannot be made or a file that does not
// load leaves a silent device or an empty sound: the demo then plays without music.
void CPlayer::LoadMusic()
{
    if (m_Config.audioAdapter == -2 || !m_Config.audioFile)
        return;
    m_SoundDevice = new CSoundDevice();
    const bool created =
        m_SoundDevice->Create(m_Config.audioAutodetect ? 0 : m_Config.audioAdapter, 0) != 0;
    m_Music = m_SoundDevice->Load(m_Config.audioFile);
    if (!created) {
        CProblemReport::Say("the sound library (fmod.dll) could not be started: the music is "
                            "silent");
        return;
    }
    if (const char* reason = SoundOutputError())
        CProblemReport::Say("no sound device (%s): the music is silent", reason);
    if (!m_Music || m_Music->GetSize() <= 0.0f) {
        const std::string problem = CFileProblem::Describe(m_Config.audioFile, m_Config.archive);
        if (!problem.empty())
            CProblemReport::Say("the music did not load: %s", problem.c_str());
        else
            CProblemReport::Say("the music \"%s\" did not load: the sound library does not "
                                "read it",
                                m_Config.audioFile);
    }
}

// The sound library's own words for playing silently although a device was asked for, or null.
const char* CPlayer::SoundOutputError() const
{
    auto* api = static_cast<CSoundDeviceApi*>(m_SoundDevice->GetApi());
    if (!api || !api->m_Module)
        return nullptr;
    typedef const char* (*OutputErrorFunction)();
    auto outputError =
        OrvProcCast<OutputErrorFunction>(GetProcAddress(api->m_Module, "OrvFmod_GetOutputError"));
    return outputError ? outputError() : nullptr;
}

void CPlayer::ReleaseMusic()
{
    if (m_Music) {
        m_Music->Release();
        m_Music = nullptr;
    }
    if (m_SoundDevice) {
        m_SoundDevice->Release();
        m_SoundDevice = nullptr;
    }
}

// InitEffect sees 0 .. total - 1, each just before the matching effect is initialised.
void CPlayer::InitializeEffects()
{
    int total = 0;
    for (int i = 0; i < m_LayerCount; ++i)
        total += m_Layers[i]->GetEffectCount();

    int index = 0;
    for (int i = 0; i < m_LayerCount; ++i) {
        CLayer* layer = m_Layers[i];
        for (int j = 0; j < layer->GetEffectCount(); ++j) {
            if (m_InitEffectHook)
                m_InitEffectHook(total, index);
            layer->GetEffect(j)->Initialize();
            ++index;
        }
    }
}

CEffect* CPlayer::FindEffect(const char* name)
{
    return FindByName(m_EffectCount, m_Effects, name);
}

CResourceManager* CPlayer::FindResourceManager(const char* name)
{
    return FindByName(m_ManagerCount, m_Managers, name);
}

CResource* CPlayer::GetResource(int id)
{
    for (int i = 0; i < m_ResourceCount; ++i) {
        if (m_Resources[i]->GetId() == id)
            return m_Resources[i];
    }
    return nullptr;
}

CSoundDevice* CPlayer::GetSoundDevice()
{
    return m_SoundDevice;
}

CSound* CPlayer::GetMusic()
{
    return m_Music;
}

void CPlayer::AppendLayer(CLayer* layer)
{
    if (!layer)
        return;
    layer->AddRef();
    AppendToArray(m_LayerCount, m_Layers, layer);
}

void CPlayer::AppendEffect(CEffect* effect)
{
    if (!effect)
        return;
    effect->AddRef();
    AppendToArray(m_EffectCount, m_Effects, effect);
}

void CPlayer::AppendManager(CResourceManager* manager)
{
    if (!manager)
        return;
    manager->AddRef();
    AppendToArray(m_ManagerCount, m_Managers, manager);
}

void CPlayer::AppendResource(CResource* resource)
{
    if (resource)
        AppendToArray(m_ResourceCount, m_Resources, resource);
}

void CPlayer::AppendModule(HMODULE module)
{
    if (module)
        AppendToArray(m_ModuleCount, m_Modules, module);
}

CLayer* CPlayer::GetLayer(int index) const
{
    return At(m_LayerCount, m_Layers, index);
}

CEffect* CPlayer::GetEffect(int index) const
{
    return At(m_EffectCount, m_Effects, index);
}

CResourceManager* CPlayer::GetManager(int index) const
{
    return At(m_ManagerCount, m_Managers, index);
}

CResource* CPlayer::GetResourceAt(int index) const
{
    return At(m_ResourceCount, m_Resources, index);
}

HMODULE CPlayer::GetModule(int index) const
{
    return At(m_ModuleCount, m_Modules, index);
}

float CPlayer::GetMaxTime() const
{
    return m_Config.maxTime;
}

float CPlayer::GetTimelineEnd() const
{
    float end = 0.0f;
    for (int i = 0; i < m_LayerCount; ++i) {
        if (m_Layers[i]->GetEndTime() > end)
            end = m_Layers[i]->GetEndTime();
    }
    return end;
}

} // namespace OrvaneEngine
