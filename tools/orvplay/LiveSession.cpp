/*
 * Plays a demo through the player and builds it anew when a watched file changes on disk. Start
 * enters the demo directory, makes the player and installs the session as its frame hook. Frame
 * then polls the watcher, renders, and applies what the overlay asked for, while the hook methods
 * handle messages, move the demo time and draw the overlay. Changes asked for inside a frame are
 * stored and take effect at its end or after it. A failed reload changes the status line and
 * leaves the names of the changed files in m_Unbuilt for the next attempt.
 */
#include "tools/orvplay/LiveSession.h"

#include "tools/orvplay/ScriptOverrides.h"
#include "tools/orvcapture/FrameClock.h"

#include "platform/d3d8/Device.h"
#include "player/Player.h"
#include "player/ProblemListener.h"
#include "player/ProblemReport.h"
#include "player/ScriptDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace OrvanePlay {

using namespace OrvaneEngine;

namespace {

const char* const SCRIPT_NAME = CProblemReport::SCRIPT_NAME;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Names compared as the demo's files are: letter case ignored, '/' and '\' alike.
bool SameFile(const std::string& a, const char* b)
{
    // A null name matches nothing, so a setting the script leaves out can be passed in as it is.
    if (!b || a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i];
        char y = b[i] == '\\' ? '/' : b[i];
        if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y)))
            return false;
    }
    return true;
}

bool Contains(const std::vector<std::string>& names, const char* name)
{
    return std::any_of(names.begin(), names.end(),
                       [name](const std::string& entry) { return SameFile(entry, name); });
}

// A module unless the extension makes it a stream, as the sound device decides.
bool IsModuleFile(const char* name)
{
    // Only the last extension counts: "a.mp3" is a stream, "a.mp3.xm" and a name without a dot are
    // modules, and null is neither.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return name && !(dot && (strcasecmp(dot, ".mp3") == 0 || strcasecmp(dot, ".wav") == 0));
}

// The script's syntax error as one sentence, or "" when it parses.
std::string SyntaxError(const std::string& script)
{
    CScriptDocument document(script.data(), static_cast<DWORD>(script.size()));
    char text[512];
    if (const char* error = document.GetErrorText()) {
        // An error without a row is reported without a position.
        if (document.GetErrorRow() > 0)
            std::snprintf(text, sizeof(text), "%s line %d, column %d: %s", SCRIPT_NAME,
                          document.GetErrorRow(), document.GetErrorColumn(), error);
        else
            std::snprintf(text, sizeof(text), "%s: %s", SCRIPT_NAME, error);
        return text;
    }
    // A text can parse without error and still lack the root; it counts as an error here, so
    // Reload turns it down before the player sees it.
    if (!document.GetRoot()) {
        std::snprintf(text, sizeof(text), "%s: no root element \"OrvaneScript\"", SCRIPT_NAME);
        return text;
    }
    return "";
}

// The player's problems while a new demo is built: written to standard error as the player
// writes them, the first error kept as the reason when the build fails.
class CBuildProblems : public CProblemListener {
public:
    // Listens for exactly as long as the object lives, then hands back to the listener it found.
    // Keep it in a narrow scope, so that later steps report to the usual listener.
    CBuildProblems() : m_Previous(CProblemReport::GetListener()) { CProblemReport::SetListener(this); }
    ~CBuildProblems() override { CProblemReport::SetListener(m_Previous); }
    CBuildProblems(const CBuildProblems&) = delete;
    CBuildProblems& operator=(const CBuildProblems&) = delete;

    void OnProblem(ProblemSeverity severity, int row, int, const char* text) override
    {
        if (row > 0)
            std::fprintf(stderr, "player: %s line %d: %s\n", SCRIPT_NAME, row, text);
        else
            std::fprintf(stderr, "player: %s\n", text);
        // Problems of other severities are printed but never become the reason.
        if (severity == ProblemSeverity::Error && m_FirstError.empty())
            m_FirstError = text;
    }
    const std::string& FirstError() const { return m_FirstError; }

private:
    CProblemListener* m_Previous;
    std::string m_FirstError;
};

} // namespace

CLiveSession::CLiveSession(const SSessionOptions& options) : m_Options(options)
{
    // Through SetLoop, so the command line's range passes the same test as the overlay's: a loop
    // from 5 to 3 starts with looping off.
    SetLoop(options.loop, options.loopStart, options.loopEnd);
}

CLiveSession::~CLiveSession()
{
    // The overlay shuts down first, while the player still exists. The hook is removed before the
    // release, so that the player does not call into a session that is being destroyed.
    m_Overlay.Shutdown();
    if (m_Player) {
        m_Player->SetFrameHook(nullptr);
        m_Player->Release();
        m_Player = nullptr;
    }
}

StartResult CLiveSession::Start()
{
    // Done before the directory changes: a relative path would mean another place afterwards, and
    // the checker is given this path on each run. If it cannot be resolved, the path stays as
    // typed.
    std::error_code absoluteError;
    const std::filesystem::path absolute = std::filesystem::absolute(m_Options.demoDir, absoluteError);
    if (!absoluteError)
        m_Options.demoDir = absolute.lexically_normal().string();
    if (::chdir(m_Options.demoDir.c_str()) != 0) {
        std::fprintf(stderr, "orvplay: cannot enter the demo directory %s: %s\n",
                     m_Options.demoDir.c_str(), std::strerror(errno));
        return StartResult::Failed;
    }
    std::string script;
    std::string error;
    if (!ReadScript(script, error)) {
        std::fprintf(stderr, "orvplay: %s\n", error.c_str());
        return StartResult::Failed;
    }
    std::string prepared;
    if (!PrepareScript(script, prepared)) {
        std::fprintf(stderr, "orvplay: %s has no closing </OrvaneScript> tag: cannot apply "
                             "--size or --no-sound\n", SCRIPT_NAME);
        return StartResult::Failed;
    }
    // Before the player: its clock reads the counter's frequency when it is made.
    if (m_Options.fixedStep)
        m_Clock = std::make_unique<OrvaneCapture::CFrameClock>(OrvaneCapture::SFrameRate{60, 1});

    m_Player = new CPlayer();
    m_Player->SetPluginDirectory(m_Options.pluginDir);
    if (!m_Player->Init(prepared.data(), static_cast<DWORD>(prepared.size()))) {
        // The script has its root, so it was the window or the device that failed.
        CScriptDocument document(prepared.data(), static_cast<DWORD>(prepared.size()));
        // Worked out before the player is released. This case returns without a message, the other
        // one prints its reason.
        const bool noWindow = !CRenderDevice::GetDirect3DDevice() && document.GetRoot();
        m_Player->Release();
        m_Player = nullptr;
        if (noWindow)
            return StartResult::NoWindow;
        std::fprintf(stderr, "orvplay: the demo in %s did not start: check its script %s\n",
                     m_Options.demoDir.c_str(), SCRIPT_NAME);
        return StartResult::Failed;
    }
    m_Script = script;
    m_Player->SetFrameHook(this);
    const CPlayerConfig& config = m_Player->GetConfig();
    // A failed overlay does not stop the session: the demo plays without it, and m_OverlayReady
    // guards its drawing and input.
    m_OverlayReady = m_Overlay.Init(config.width, config.height);
    m_Overlay.SetVisible(m_Options.showOverlay);

    m_Player->StartPlayback();
    if (m_OverlayReady && m_Options.showOverlay)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The start time comes before the music, because StartMusic reads the player's time to know
    // where to begin.
    m_Player->SetTime(m_Options.start);
    StartMusic();
    AfterBuild();
    // A syntax error is only reported here, since the player has already started with what it
    // could read. Reload is stricter and refuses such a script, having a good demo to keep.
    const std::string syntax = SyntaxError(script);
    m_View.status = syntax.empty() ? "playing " + std::string(SCRIPT_NAME)
                                   : syntax + " (the demo plays what was read before it)";
    m_View.statusIsError = !syntax.empty();
    m_LastPoll = Clock::now();
    return StartResult::Started;
}

// From the disk, whatever archive is installed: the player reads its script before it
// attaches one. The name is looked up as Windows names are (letter case ignored).
bool CLiveSession::ReadScript(std::string& script, std::string& error)
{
    // The lookup runs once; later reads use the spelling found on disk. If the script is gone by
    // then, opening it fails and the reload keeps the old demo.
    if (m_ScriptName.empty()) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(SCRIPT_NAME, &found);
        if (search == INVALID_HANDLE_VALUE) {
            error = "no script " + std::string(SCRIPT_NAME) + " in " + m_Options.demoDir;
            return false;
        }
        FindClose(search);
        m_ScriptName = found.cFileName;
    }
    std::ifstream in(m_ScriptName, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + m_ScriptName + " in " + m_Options.demoDir;
        return false;
    }
    script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// --size and --no-sound, as settings added to the script's setup.
bool CLiveSession::PrepareScript(const std::string& script, std::string& prepared) const
{
    SetupSettings settings;
    // The width alone decides: at 0 the height is left out as well and the script's own size
    // stands.
    if (m_Options.width > 0) {
        settings.push_back({"width", std::to_string(m_Options.width)});
        settings.push_back({"height", std::to_string(m_Options.height)});
    }
    if (m_Options.noSound)
        settings.push_back({"audioadapter", "-2"});
    return WithSetupSettings(script, settings, prepared);
}

void CLiveSession::Run()
{
    // Without a player IsQuitting is true, so the loop ends at once and there is nothing to
    // finish.
    while (!IsQuitting())
        Frame();
    if (m_Player)
        m_Player->FinishPlayback();
}

bool CLiveSession::IsQuitting() const
{
    return !m_Player || m_Player->IsQuitting() || CPlayer::IsStopRequested();
}

void CLiveSession::Frame()
{
    if (!m_Player)
        return;
    const Clock::time_point now = Clock::now();
    // The first frame has no predecessor to measure from, so it adds no duration.
    if (m_HasFramed)
        m_FrameTimes.Add(static_cast<float>(Seconds(m_LastFrame, now) * 1000.0));
    m_LastFrame = now;
    m_HasFramed = true;
    // Polled before the frame is rendered, so a reload never replaces the demo in the middle of a
    // frame.
    if (!m_Options.fixedStep && now - m_LastPoll >= POLL_INTERVAL) {
        // Taken from the start of the frame, not the end of the reload: after a reload of 400 ms
        // the very next frame polls again.
        m_LastPoll = now;
        CheckNow();
    }
    if (m_Clock)
        m_Clock->SetFrame(++m_ClockFrame);
    // Kept before rendering, because Advance moves the player's time on during the frame.
    m_ShownTime = GetTime();
    // While this is set, Seek stores its target for Advance instead of setting the player's time.
    m_InFrame = true;
    m_Player->RenderFrame();
    m_InFrame = false;
    m_Music.Update(GetTime());
    // Copied and cleared first, so each request is carried out once. As the frame is over by now,
    // a seek among them sets the time directly.
    const SOverlayRequests requests = m_Requests;
    m_Requests = SOverlayRequests();
    Apply(requests);
}

bool CLiveSession::CheckNow()
{
    if (!m_Player)
        return false;
    const std::vector<std::string> changed = m_Watcher.Poll();
    if (changed.empty())
        return false;
    Reload(changed);
    return true;
}

void CLiveSession::Reload(const std::vector<std::string>& changed)
{
    const Clock::time_point begin = Clock::now();
    // What changed since the last build, also during saves that kept the old demo.
    for (const std::string& name : changed) {
        // Poll reports a change only once, so a name not kept here would be lost when the build
        // fails. If an image changes while the script has a syntax error, the save that mends the
        // script still has the image read again.
        if (!Contains(m_Unbuilt, name.c_str()))
            m_Unbuilt.push_back(name);
    }
    std::string script;
    std::string error;
    if (!ReadScript(script, error)) {
        KeepOldDemo(error);
        return;
    }
    const std::string syntax = SyntaxError(script);
    std::string prepared;
    if (!syntax.empty() || !PrepareScript(script, prepared)) {
        KeepOldDemo(syntax.empty() ? std::string(SCRIPT_NAME) + " has no closing tag" : syntax);
        return;
    }
    const CPlayerConfig& config = m_Player->GetConfig();
    // The names compared are those of the running demo, taken before the rebuild. Music and
    // archive are flagged for rebuilding only if their own file is among the changes.
    unsigned flags = 0;
    if (Contains(m_Unbuilt, config.audioFile))
        flags |= CPlayer::REBUILD_MUSIC;
    if (Contains(m_Unbuilt, config.archive))
        flags |= CPlayer::REBUILD_ARCHIVE;

    CPlayer::SRebuildOutcome outcome;
    bool built = false;
    std::string reason;
    {
        // The block ends the listening before the checker runs in AfterBuild, and the reason is
        // copied out before the object holding it is gone.
        CBuildProblems problems;
        // Without the checker the files the demo uses are not known: every image is read again.
        built = m_Player->Rebuild(prepared.data(), static_cast<DWORD>(prepared.size()), flags,
                                  m_Options.checkProblems ? &m_Unbuilt : nullptr, outcome);
        reason = problems.FirstError();
    }
    if (!built) {
        KeepOldDemo(reason.empty() ? "the new demo could not be built" : reason);
        return;
    }
    // Measured before AfterBuild, so it covers reading and building but not the check, which has
    // its own figure in the status.
    m_LastReloadSeconds = Seconds(begin, Clock::now());
    m_Unbuilt.clear();
    m_Script = script;
    // Music that was not reopened plays on undisturbed.
    if (outcome.musicReopened)
        StartMusic();
    // Comes before the status text, which prints the duration of this very check.
    AfterBuild();

    char status[256];
    std::snprintf(status, sizeof(status), "reloaded %s in %.1f ms (checked in %.1f ms)%s",
                  changed.size() == 1 ? changed.front().c_str() : "the demo",
                  m_LastReloadSeconds * 1000.0, m_Problems.GetSeconds() * 1000.0,
                  outcome.windowKept ? "; the window keeps its size and mode until orvplay "
                                       "starts again" : "");
    m_View.status = status;
    m_View.statusIsError = false;
    std::fprintf(stderr, "orvplay: %s\n", status);
    // The build's time is not the demo's: it goes on where it was.
    m_SkipDelta = !m_Options.fixedStep;
}

void CLiveSession::KeepOldDemo(const std::string& reason)
{
    m_View.status = reason + "; the last good demo plays";
    m_View.statusIsError = true;
    std::fprintf(stderr, "orvplay: %s\n", m_View.status.c_str());
    // The failed attempt took real time too, and the next Advance must not count it as demo time.
    // The fixed clock does not measure real time, so nothing is skipped there.
    m_SkipDelta = !m_Options.fixedStep;
}

// What follows every build of a demo: its problems, the files to watch, the timeline shown.
void CLiveSession::AfterBuild()
{
    // The checker goes first, because the watch list takes its files from it.
    if (m_Options.checkProblems) {
        m_Problems.Run(m_Options.demoDir, m_Options.pluginDir);
        m_View.problems = m_Problems.GetProblems();
    }
    UpdateWatchList();
    BuildTimelineView();
}

void CLiveSession::UpdateWatchList()
{
    // The script is watched in any case, so even a demo whose other files are unknown reloads when
    // it is saved.
    std::vector<std::string> files = {m_ScriptName};
    if (m_Options.checkProblems)
        files.insert(files.end(), m_Problems.GetFiles().begin(), m_Problems.GetFiles().end());
    const CPlayerConfig& config = m_Player->GetConfig();
    for (const char* name : {config.archive, config.audioFile}) {
        // The last test compares pointers, not text, to recognise the audio entry: with an archive
        // set, this loop adds the archive but not the music file.
        if (name && !Contains(files, name) && !(config.archive && name == config.audioFile))
            files.push_back(name);
    }
    if (!config.archive)
        AddTextureFiles(files);
    m_Watcher.SetFiles(files);
}

// The images of the texture cache, as they were loaded: those of the scenes' objects too,
// which the checker does not list.
void CLiveSession::AddTextureFiles(std::vector<std::string>& files)
{
    // Two buffers, because both names are fetched before the inner loop looks at either; with a
    // shared one the second would overwrite the first.
    char name[CTextureManager::NAME_BUFFER_SIZE];
    char alphaName[CTextureManager::NAME_BUFFER_SIZE];
    for (int i = 0; i < CTextureManager::GetTextureCount(); ++i) {
        IDirect3DTexture8* texture = CTextureManager::GetTexture(i);
        for (const char* file : {CTextureManager::GetTextureFileName(texture, name),
                                 CTextureManager::GetTextureAlphaFileName(texture, alphaName)}) {
            if (file && !Contains(files, file))
                files.push_back(file);
        }
    }
}

void CLiveSession::StartMusic()
{
    const CPlayerConfig& config = m_Player->GetConfig();
    // Hands over the player's current time, the pause state and the speed, so music reopened by a
    // reload joins the demo where it stands.
    m_Music.Start(m_Player->GetMusic(), IsModuleFile(config.audioFile), m_Player->GetTime(),
                  MusicRuns(), m_Speed);
}

void CLiveSession::UpdateMusicState()
{
    m_Music.SetRunning(MusicRuns(), GetTime());
}

void CLiveSession::BuildTimelineView()
{
    m_View.layers.clear();
    for (int i = 0; i < m_Player->GetLayerCount(); ++i) {
        const CLayer* layer = m_Player->GetLayer(i);
        SOverlayLayer shown;
        shown.span.name = "layer " + std::to_string(i + 1);
        shown.span.start = layer->GetStartTime();
        shown.span.end = layer->GetEndTime();
        for (int j = 0; j < layer->GetEffectCount(); ++j) {
            CEffect* effect = layer->GetEffect(j);
            SOverlaySpan span;
            span.name = effect->GetName() ? effect->GetName() : "";
            span.start = shown.span.start + effect->GetStartTime();
            // Effect times count from the layer's start, and the end is cut at the layer's: in a
            // layer from 10 to 20, an effect from 4 to 15 is shown from 14 to 20.
            span.end = std::min(shown.span.start + effect->GetEndTime(), shown.span.end);
            shown.effects.push_back(std::move(span));
        }
        m_View.layers.push_back(std::move(shown));
    }
    const float maxTime = m_Player->GetMaxTime();
    // A maximum time above 0 sets the length shown; otherwise the end of the timeline does.
    m_View.duration = maxTime > 0.0f ? maxTime : m_Player->GetTimelineEnd();
}

void CLiveSession::FillFrameView()
{
    m_View.time = m_ShownTime;
    m_View.paused = m_Paused;
    m_View.speed = m_Speed;
    m_View.looping = m_Loop;
    m_View.loopStart = m_LoopStart;
    m_View.loopEnd = m_LoopEnd;
    // Points into the ring itself and shifts with each added value, so it is fetched anew for
    // every frame.
    m_View.frameMs = m_FrameTimes.GetTimes();
    m_View.frameCount = m_FrameTimes.GetCount();
}

float CLiveSession::GetTime() const
{
    return m_Player ? m_Player->GetTime() : 0.0f;
}

void CLiveSession::Seek(float time)
{
    const float target = time < 0.0f ? 0.0f : time;
    if (m_InFrame) {
        // Inside the frame (a key): the frame's end sets the time instead of advancing it.
        m_SeekPending = true;
        m_SeekTarget = target;
    } else if (m_Player) {
        m_Player->SetTime(target);
    }
    // The music jumps at once in both cases, even when the demo's own time waits for the end of
    // the frame.
    m_Music.Jump(target);
}

void CLiveSession::SetPaused(bool paused)
{
    m_Paused = paused;
    UpdateMusicState();
}

void CLiveSession::SetSpeed(float speed)
{
    m_Speed = std::clamp(speed, MIN_SPEED, MAX_SPEED);
    m_Music.SetSpeed(m_Speed);
}

void CLiveSession::Step(int frames)
{
    SetPaused(true);
    // Starts from a seek still pending, so steps within one frame add up: two single steps from 10
    // s lead to about 10.033, not 10.017.
    const float from = m_SeekPending ? m_SeekTarget : GetTime();
    Seek(from + static_cast<float>(frames) * FRAME_STEP);
}

void CLiveSession::SetLoop(bool loop, float start, float end)
{
    // A range that is empty, reversed or starts below 0 turns looping off and leaves the previous
    // bounds untouched.
    m_Loop = loop && end > start && start >= 0.0f;
    if (m_Loop) {
        m_LoopStart = start;
        m_LoopEnd = end;
    }
}

void CLiveSession::Advance(float& time, float& frameDelta, double clockDelta)
{
    // Used up before the seek is looked at, so a frame that does both does not leave the skip
    // behind for a later one.
    if (m_SkipDelta) {
        clockDelta = 0.0;
        m_SkipDelta = false;
    }
    // A seek wins over pause, speed and loop. A target past the loop's end is therefore kept for
    // now, and the next Advance wraps it.
    if (m_SeekPending) {
        m_SeekPending = false;
        time = m_SeekTarget;
        frameDelta = 0.0f;
        return;
    }
    // At speed 2 a clock delta of 0.02 s moves the demo by 0.04 s; paused, it moves by 0 and the
    // frame is drawn at the same time.
    frameDelta = m_Paused ? 0.0f : static_cast<float>(clockDelta * m_Speed);
    time += frameDelta;
    // The overshoot is dropped: with a loop from 10 to 12, a time of 12.01 becomes 10. The test
    // also holds while paused, so a paused time beyond the end goes back to the start.
    if (m_Loop && time >= m_LoopEnd) {
        time = m_LoopStart;
        m_Music.Jump(time);
    }
}

void CLiveSession::BeforePresent()
{
    if (!m_OverlayReady)
        return;
    FillFrameView();
    // The frame may have set a texture as its target last, or set the back buffer without
    // drawing after: the overlay goes on the back buffer all the same. The device keeps the
    // frame's own target for its next draw.
    if (IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice())
        static_cast<OrvaneD3d8::Device*>(device)->BindBackBufferForGL();
    // Milliseconds to seconds. Before the first duration is recorded the latest is 0, and
    // FRAME_STEP stands in so the overlay gets a delta above 0.
    const float delta = m_FrameTimes.GetLatest() / 1000.0f;
    m_Overlay.Draw(m_View, delta > 0.0f ? delta : FRAME_STEP, m_Requests);
}

void CLiveSession::Apply(const SOverlayRequests& requests)
{
    // The order matters when several requests arrive together. The step comes last, so it counts
    // from the new position and leaves the session paused: a seek to 30 with one step ends at
    // about 30.017.
    if (requests.togglePause)
        TogglePause();
    if (requests.setSpeed)
        SetSpeed(requests.speed);
    if (requests.setLoop)
        SetLoop(requests.loop, requests.loopStart, requests.loopEnd);
    if (requests.seek)
        Seek(requests.seekTime);
    if (requests.stepFrames != 0)
        Step(requests.stepFrames);
}

bool CLiveSession::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    // The overlay has the first say, so a key it takes does not also seek or pause the demo.
    if (m_OverlayReady && m_Overlay.HandleMessage(message, wParam, lParam))
        return true;
    switch (message) {
    case WM_KEYDOWN:
        return HandleKey(wParam);
    case WM_SETCURSOR:
        // The player hides the cursor; the overlay needs it.
        return m_OverlayReady && m_Overlay.IsVisible();
    default:
        return false;
    }
}

// F1/F2 seek and F3 pauses as in the player, but the session's way (paused, it still seeks);
// F4/F5 go to the player's screenshots; Escape quits; other keys do nothing.
bool CLiveSession::HandleKey(WPARAM key)
{
    switch (key) {
    case VK_F1:
        // Counts from a pending seek, so two presses within one frame move two seconds. Seek stops
        // at 0: from 0.4 this key leads to 0, not -0.6.
        Seek((m_SeekPending ? m_SeekTarget : GetTime()) - 1.0f);
        return true;
    case VK_F2:
        Seek((m_SeekPending ? m_SeekTarget : GetTime()) + 1.0f);
        return true;
    case VK_F3:
        TogglePause();
        return true;
    case VK_F4:
    case VK_F5:
        // False passes the key on to the player; the other cases return true and end its handling
        // here.
        return false;
    case VK_ESCAPE:
        m_Player->Quit();
        return true;
    default:
        return true;
    }
}

} // namespace OrvanePlay
