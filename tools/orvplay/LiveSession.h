#pragma once

#include "tools/orvplay/DemoProblems.h"
#include "tools/orvplay/FileWatcher.h"
#include "tools/orvplay/FrameTimes.h"
#include "tools/orvplay/MusicFollower.h"
#include "tools/orvplay/PlayOptions.h"
#include "tools/orvplay/overlay/Overlay.h"
#include "tools/orvplay/overlay/OverlayView.h"

#include "player/FrameHook.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace OrvaneCapture {
class CFrameClock;
}

namespace OrvaneEngine {
class CPlayer;
}

namespace OrvanePlay {

// The command line's choices, where the plug-ins are, and what tests switch off.
struct SSessionOptions : SPlayOptions {
    std::string pluginDir;  // the plug-ins "*.fx" (orvplay's own directory)
    // The clock moves by FRAME_STEP per frame whatever the real time (tests), instead of
    // running in real time; the files are then looked at only through CheckNow.
    bool fixedStep = false;
    bool showOverlay = true;
    bool checkProblems = true;  // run the checker at the start and after each reload
};

enum class StartResult {
    Started,
    NoWindow,  // the window or the device could not be made
    Failed,    // the demo did not start; the reason was told
};

// A live session of a demo: the player with its window and device, reloaded when the script or
// a file it uses changes, played with pause, speed, seeking, frame steps and a loop, the
// overlay drawn over each frame. Demo time advances by the clock's delta times the speed;
// paused, a frame still draws (so the overlay answers and reloads show) at the same time.
//
//     CLiveSession session(options);
//     if (session.Start() == StartResult::Started)
//         session.Run();           // or Frame() as often as wanted
class CLiveSession : public OrvaneEngine::CFrameHook {
public:
    static constexpr float FRAME_STEP = 1.0f / 60.0f;  // a frame step, and the fixed clock's frame
    static constexpr float MIN_SPEED = 0.25f;
    static constexpr float MAX_SPEED = 4.0f;
    static constexpr std::chrono::milliseconds POLL_INTERVAL{250};

    explicit CLiveSession(const SSessionOptions& options);
    ~CLiveSession() override;
    CLiveSession(const CLiveSession&) = delete;
    CLiveSession& operator=(const CLiveSession&) = delete;

    // Makes the demo directory current, reads the script, starts the player over the
    // plug-ins of the plug-in directory, the overlay, the music, the checker and the watcher.
    StartResult Start();
    // One frame: the files when a poll is due (real-time clock only), the demo's frame with
    // the overlay, then what the overlay asked for.
    void Frame();
    // Frames until Escape, the window closed, SIGINT or SIGTERM; then the ExitPlayer hook.
    void Run();
    bool IsQuitting() const;

    // Looks at the watched files now and reloads when one changed; true when it reloaded
    // (successfully or not).
    bool CheckNow();

    // The next frame shows that time (not below 0).
    void Seek(float time);
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!m_Paused); }
    // Clamped to MIN_SPEED .. MAX_SPEED.
    void SetSpeed(float speed);
    // Pauses and moves by frames x FRAME_STEP.
    void Step(int frames);
    // From now on the time wraps to start when it reaches end (ignored unless end > start).
    void SetLoop(bool loop, float start, float end);
    // Carries out what the overlay asked for (after each frame).
    void Apply(const SOverlayRequests& requests);

    // The demo time of the next frame, and the one the last frame showed.
    float GetTime() const;
    float GetShownTime() const { return m_ShownTime; }
    bool IsPaused() const { return m_Paused; }
    float GetSpeed() const { return m_Speed; }
    bool IsLooping() const { return m_Loop; }
    // What the overlay shows, as of the last frame.
    const SOverlayView& GetView() const { return m_View; }
    const std::string& GetStatus() const { return m_View.status; }
    OrvaneEngine::CPlayer* GetPlayer() const { return m_Player; }
    COverlay& GetOverlay() { return m_Overlay; }
    const CFrameTimes& GetFrameTimes() const { return m_FrameTimes; }
    // Seconds the last reload took to build the new demo, and its check.
    double GetLastReloadSeconds() const { return m_LastReloadSeconds; }
    double GetLastCheckSeconds() const { return m_Problems.GetSeconds(); }

    // CFrameHook
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT& result) override;
    void Advance(float& time, float& frameDelta, double clockDelta) override;
    void BeforePresent() override;

private:
    bool ReadScript(std::string& script, std::string& error);
    bool PrepareScript(const std::string& script, std::string& prepared) const;
    void Reload(const std::vector<std::string>& changed);
    void KeepOldDemo(const std::string& reason);
    void AfterBuild();
    void StartMusic();
    bool MusicRuns() const { return !m_Paused; }
    void UpdateMusicState();
    void BuildTimelineView();
    void FillFrameView();
    void UpdateWatchList();
    static void AddTextureFiles(std::vector<std::string>& files);
    bool HandleKey(WPARAM key);

    SSessionOptions m_Options;
    std::unique_ptr<OrvaneCapture::CFrameClock> m_Clock;
    long long m_ClockFrame = 0;
    OrvaneEngine::CPlayer* m_Player = nullptr;
    std::string m_ScriptName;  // as found on disk
    std::string m_Script;      // the text the current demo was built from
    COverlay m_Overlay;
    bool m_OverlayReady = false;
    SOverlayView m_View;
    SOverlayRequests m_Requests;
    CFrameTimes m_FrameTimes;
    CMusicFollower m_Music;
    CDemoProblems m_Problems;
    CFileWatcher m_Watcher;
    std::vector<std::string> m_Unbuilt;  // files changed since the last build of the demo
    std::chrono::steady_clock::time_point m_LastPoll;
    std::chrono::steady_clock::time_point m_LastFrame;
    bool m_HasFramed = false;
    bool m_InFrame = false;
    bool m_SeekPending = false;
    float m_SeekTarget = 0.0f;
    bool m_SkipDelta = false;
    bool m_Paused = false;
    float m_Speed = 1.0f;
    bool m_Loop = false;
    float m_LoopStart = 0.0f;
    float m_LoopEnd = 0.0f;
    float m_ShownTime = 0.0f;
    double m_LastReloadSeconds = 0.0;
};

} // namespace OrvanePlay
