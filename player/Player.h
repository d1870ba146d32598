#pragma once

#include "engine/orvcore.h"
#include "player/PlayerConfig.h"

#include <csignal>
#include <string>
#include <vector>

namespace OrvaneEngine {

class CArchive;
class CDebugFont;
class CFrameHook;
class CTimelineObserver;

// The optional hooks of the main plug-in (the one the script names as "maindll").
typedef void (*InitEffectHook)(int total, int index);
typedef void (*InitPlayerHook)(CEffectPlayer* player);
typedef void (*ExitPlayerHook)();

// The player: the effect player of a demo. It owns the window and the device (as a
// CRenderDevice), the plug-in libraries and their prototypes, the timeline built from the script,
// the demo clock and the overlay font.
//
//     CPlayer* player = new CPlayer;
//     if (player->Init(text, size))
//         player->Run();
//     player->Release();        // teardown, also after a failed Init
//
// A tool that drives frames itself calls StartPlayback, then RenderFrame as often as it likes
// (replacing the clock through OrvSetCounterSource), then FinishPlayback.
class CPlayer : public CEffectPlayer {
public:
    CPlayer();

    // Configuration, window and device, debug font, plug-ins, archive, InitPlayer hook,
    // timeline, clock, music, effect initialisation; false at the first step that fails. text
    // is the whole script file.
    bool Init(const char* text, DWORD size);

    // The main loop: StartPlayback, RenderFrame until quit is set (a key, the window closed,
    // or the time limit), FinishPlayback.
    void Run();
    // Starts the music at full volume and the clock, resets the demo time and the frame-rate
    // sample, hides the cursor.
    void StartPlayback();
    // One frame: the layers, the message pump, the clock, the frame rate, the overlay, Present.
    // While paused only the message pump.
    void RenderFrame();
    // Calls the main plug-in's ExitPlayer hook, if any.
    void FinishPlayback();

    // Script sections, implemented beside the configuration and the timeline loader.
    bool ReadConfig(const char* text, DWORD size);
    bool LoadTimeline(const char* text, DWORD size);
    // Loads every "*.fx" plug-in of the plug-in directory (the current directory unless one
    // is set) and registers its prototypes.
    void LoadPlugins();
    // Where LoadPlugins looks; "" (as the player has it) is the current directory. The main
    // library is still matched by the bare file name.
    void SetPluginDirectory(const std::string& directory) { m_PluginDirectory = directory; }
    const std::string& GetPluginDirectory() const { return m_PluginDirectory; }

    // Steps of Init that a tool checking a demo runs on their own, without a window or a
    // device. Each tells its problems through CProblemReport.
    // The setup section; false for an empty script or one without the root element.
    bool ReadSetup(const char* text, DWORD size);
    // Installs the script's archive for every CFile; false when it lists nothing.
    bool AttachArchive();
    // The music of the setup section, when it is switched on, on a new sound device.
    void LoadMusic();
    // Told what LoadTimeline meets, and asked for the resources in place of their managers
    // (a borrowed observer; null, as the player has it, makes them with CreateResource).
    void SetTimelineObserver(CTimelineObserver* observer) { m_TimelineObserver = observer; }
    CTimelineObserver* GetTimelineObserver() const { return m_TimelineObserver; }

    // What Rebuild did besides the timeline.
    struct SRebuildOutcome {
        bool musicReopened = false;  // the music is a new, stopped sound (or none)
        bool windowKept = false;     // the script changed size, depth, full screen, vsync or
                                     // adapter: the window keeps the old ones until restart
    };
    enum ERebuildFlag : unsigned {
        REBUILD_MUSIC = 1,    // open the music again although its settings are the same
        REBUILD_ARCHIVE = 2,  // open the archive again although its settings are the same
    };
    // A live tool's reload: replaces the demo by the one of a new script over the same window,
    // device, plug-ins and clock. The setup section is read anew (the archive and the music
    // are opened again when their settings changed or flags ask for it, the debug font made
    // again for a new face), the new resources and layers are built and their effects
    // initialised; only then do the old ones go. changedFiles names the files that changed
    // since the last build: the texture cache then keeps the textures of the others for the
    // new demo (CTextureManager::BeginReload); null, or a new archive, empties it so that
    // every image is read again. False, with the old demo kept whole, when the script is
    // empty, has no root element or its archive does not open. The demo time goes on;
    // InitPlayer does not run again.
    bool Rebuild(const char* text, DWORD size, unsigned flags,
                 const std::vector<std::string>* changedFiles, SRebuildOutcome& outcome);

    // A borrowed hook for a live tool (null: none, as the player has it). See CFrameHook.
    void SetFrameHook(CFrameHook* hook) { m_FrameHook = hook; }
    // Sets the demo time (not below 0) for the next frame; the frame-rate sample starts there.
    // The music is not moved.
    void SetTime(float seconds);

    // Keys: F1/F2 seek by a second, F3 pauses, F4/F5 save screenshots, any other key quits;
    // closing the window quits.
    LRESULT MessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Ignored while paused; time stays at or above 0; the music moves to the new time.
    void Seek(float seconds);
    // Pauses or resumes music and clock together.
    void TogglePause();
    void SaveScreenshot(int quality);  // "screen_<n>.jpg" in the current directory

    // CEffectPlayer: borrowed pointers, first match in registration or creation order.
    CEffect* FindEffect(const char* name) override;
    CResourceManager* FindResourceManager(const char* name) override;
    CResource* GetResource(int id) override;
    CSoundDevice* GetSoundDevice() override;
    CSound* GetMusic() override;

    // The lists. Appending null does nothing. Layers, effect and manager prototypes take a
    // reference; the resource list takes over the caller's reference; modules are plain handles.
    void AppendLayer(CLayer* layer);
    void AppendEffect(CEffect* effect);
    void AppendManager(CResourceManager* manager);
    void AppendResource(CResource* resource);
    void AppendModule(HMODULE module);

    int GetLayerCount() const { return m_LayerCount; }
    CLayer* GetLayer(int index) const;  // borrowed; null when out of range
    int GetEffectCount() const { return m_EffectCount; }
    CEffect* GetEffect(int index) const;
    int GetManagerCount() const { return m_ManagerCount; }
    CResourceManager* GetManager(int index) const;
    int GetResourceCount() const { return m_ResourceCount; }
    CResource* GetResourceAt(int index) const;
    int GetModuleCount() const { return m_ModuleCount; }
    HMODULE GetModule(int index) const;

    CPlayerConfig& GetConfig() { return m_Config; }
    const CPlayerConfig& GetConfig() const { return m_Config; }

    // Demo time in seconds: the sum of the clock's deltas plus the seeks.
    float GetTime() const { return m_Time; }
    // The script's time limit in seconds; only values above 0 limit.
    float GetMaxTime() const;
    // The latest end time of any layer, 0 without layers.
    float GetTimelineEnd() const;
    bool IsQuitting() const { return m_Quit != 0; }
    void Quit() { m_Quit = 1; }
    // Ends the main loop at the end of its frame, as a key press does, for every player of the
    // process; safe to call from a signal handler (SIGINT, SIGTERM). Stays set.
    static void RequestStop() { m_StopRequested = 1; }
    static bool IsStopRequested() { return m_StopRequested != 0; }
    // SIGINT and SIGTERM call RequestStop. Each handler is reset when it runs, so a second
    // signal ends a process that hangs in its teardown.
    static void HandleStopSignals();
    CTimer* GetTimer() const { return m_Timer; }
    CDebugFont* GetDebugFont() const { return m_DebugFont; }
    InitEffectHook GetInitEffectHook() const { return m_InitEffectHook; }
    InitPlayerHook GetInitPlayerHook() const { return m_InitPlayerHook; }
    ExitPlayerHook GetExitPlayerHook() const { return m_ExitPlayerHook; }

    // Process-wide: the last frames-per-second figure, and the number of the next screenshot.
    static float GetFramesPerSecond() { return m_FramesPerSecond; }
    static int GetScreenshotNumber() { return m_ScreenshotNumber; }

protected:
    // Teardown: font, timer, resources, managers, effects, layers, music and sound device,
    // plug-in libraries, configuration, device.
    ~CPlayer() override;

private:
    bool CreateDevice();
    void CreateDebugFont();
    void ReportMissingRoot(const char* text, DWORD size) const;
    const char* SoundOutputError() const;
    void ReleaseMusic();
    void InitializeEffects();
    void UpdateFrameRate();
    void DrawOverlay();
    void BindPlugin(HMODULE module, const char* fileName);
    static bool ReadConfigInto(const char* text, DWORD size, CPlayerConfig& config);
    // The archive of the settings, or null with the reason told.
    static CArchive* OpenArchive(const CPlayerConfig& config);
    // The previous frame's delta for the layers: the clock's, or the hook's.
    float FrameDelta() const;
    void CheckTimeLimit();

    int m_Quit = 0;
    CDebugFont* m_DebugFont = nullptr;
    CTimer* m_Timer = nullptr;
    float m_Time = 0.0f;
    int m_LayerCount = 0;
    CLayer** m_Layers = nullptr;
    int m_ModuleCount = 0;
    HMODULE* m_Modules = nullptr;
    int m_EffectCount = 0;
    CEffect** m_Effects = nullptr;
    int m_ManagerCount = 0;
    CResourceManager** m_Managers = nullptr;
    int m_ResourceCount = 0;
    CResource** m_Resources = nullptr;
    CSoundDevice* m_SoundDevice = nullptr;
    CSound* m_Music = nullptr;
    float m_FpsTime = 0.0f;
    int m_FpsFrames = 0;
    InitEffectHook m_InitEffectHook = nullptr;
    InitPlayerHook m_InitPlayerHook = nullptr;
    ExitPlayerHook m_ExitPlayerHook = nullptr;
    CPlayerConfig m_Config;
    bool m_ArchiveAttached = false;  // uninstalled again at teardown
    bool m_MadeDevice = false;       // the texture cache is emptied at teardown
    CTimelineObserver* m_TimelineObserver = nullptr;
    std::string m_PluginDirectory;
    CFrameHook* m_FrameHook = nullptr;
    float m_HookDelta = 0.0f;

    static float m_FramesPerSecond;
    static int m_ScreenshotNumber;
    static volatile sig_atomic_t m_StopRequested;
};

// The program: makes the program's directory current, reads "plinde.dll", plays the demo.
// 1 after a demo was played, 0 after an error message. SIGINT and SIGTERM end the demo as a
// key press does (a second one ends the process at once).
int PlayerMain();

} // namespace OrvaneEngine
