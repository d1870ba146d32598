#include "tools/orvcapture/Capture.h"

#include "tools/orvcapture/ContactSheet.h"
#include "tools/orvcapture/FrameClock.h"
#include "tools/orvcapture/FrameGrabber.h"
#include "tools/orvcapture/OfflineSound.h"
#include "tools/orvcapture/PngFramePool.h"
#include "tools/orvcapture/ProgressBar.h"
#include "tools/orvcapture/ScriptSize.h"
#include "tools/orvcapture/SoundtrackMuxer.h"
#include "tools/orvcapture/SoundtrackRecorder.h"
#include "tools/orvcapture/VideoEncoder.h"

#include "player/Player.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

using namespace OrvaneEngine;

namespace OrvaneCapture {

namespace {

const char* const kScriptName = "plinde.dll";
constexpr std::int64_t kMaxFrames = 100000000;

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

std::string Absolute(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// A file that may be created or overwritten: its folder exists and takes files, and it is not
// a folder itself nor a file we may not write.
bool CheckWritableFile(const std::string& path, const char* what)
{
    std::error_code error;
    const fs::path file = path;
    if (fs::is_directory(file, error)) {
        PrintError("cannot write the %s %s: it is a folder", what, path.c_str());
        return false;
    }
    if (fs::exists(file, error)) {
        if (::access(path.c_str(), W_OK) != 0) {
            PrintError("cannot write the %s %s: %s", what, path.c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, error)) {
        PrintError("cannot write the %s %s: there is no folder %s", what, path.c_str(), folder.c_str());
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        PrintError("cannot write the %s %s: %s", what, path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool PrepareFramesDir(const std::string& dir)
{
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir, error)) {
        PrintError("cannot make the frames folder %s: %s", dir.c_str(),
                   error ? error.message().c_str() : "a file of that name is in the way");
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        PrintError("cannot write into the frames folder %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Whether the demo's music plays: a sound device is active and the music, started at full
// volume by StartPlayback, reports a volume. An empty sound (its file missing or rejected)
// reports 0.
bool MusicPlays(CPlayer* player)
{
    CSound* music = player->GetMusic();
    return CSoundDevice::GetInstance() && music && music->GetVolume() > 0.0f;
}

std::string FrameFileName(std::int64_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06lld.png", static_cast<long long>(index));
    return name;
}

// The frame's file in the frames folder, into path (whose capacity is reused frame after frame).
void FramePath(const std::string& folder, std::int64_t index, std::string& path)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06lld.png", static_cast<long long>(index));
    path.assign(folder);
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
}

} // namespace

void PrintError(const char* format, ...)
{
    std::fputs("orvcapture: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

CCapture::CCapture(const SCaptureOptions& options) : m_Options(options) {}

CCapture::~CCapture()
{
    RemoveWorkDir();
}

bool CCapture::Run()
{
    if (!PrepareOutputs())
        return false;
    if (::chdir(m_Options.demoDir.c_str()) != 0) {
        PrintError("cannot enter the demo directory %s: %s", m_Options.demoDir.c_str(), std::strerror(errno));
        return false;
    }
    std::string script;
    if (!ReadScript(script))
        return false;

    // Before Init, which makes the player's sound device: it then mixes offline.
    LoadSoundLibrary();

    // Installed before Init: the player's clock reads the counter frequency when it is made.
    CFrameClock clock(m_Options.fps);
    CPlayer* player = new CPlayer();
    bool captured = false;
    if (!player->Init(script.data(), DWORD(script.size())))
        PrintError("the demo in %s did not initialise: check its script %s (the root element "
                   "OrvaneScript, the setup section) and its plug-ins", m_Options.demoDir.c_str(), kScriptName);
    else
        captured = CaptureFrames(player, clock);
    player->Release();

    const bool finished = FinishOutputs();
    if (!(captured && finished))
        return false;
    Report();
    return true;
}

// Output names are made absolute before the demo directory becomes current; every output is
// checked before anything is played, so a wrong path fails at once.
bool CCapture::PrepareOutputs()
{
    std::error_code error;
    if (!fs::is_directory(m_Options.demoDir, error)) {
        PrintError("no demo directory %s", m_Options.demoDir.c_str());
        return false;
    }
    if (m_Options.framesDir.empty() && m_Options.videoFile.empty() && m_Options.contactSheet.empty()) {
        if (!CVideoEncoder::FindFfmpeg().empty())
            m_Options.videoFile = "capture.mp4";
        else
            m_Options.framesDir = "frames";
        PrintError("writing %s (--frames, --output and --contact-sheet choose)",
                   (m_Options.videoFile.empty() ? m_Options.framesDir : m_Options.videoFile).c_str());
    }
    m_Options.framesDir = Absolute(m_Options.framesDir);
    m_Options.videoFile = Absolute(m_Options.videoFile);
    m_Options.contactSheet = Absolute(m_Options.contactSheet);

    if (!m_Options.videoFile.empty()) {
        m_Ffmpeg = CVideoEncoder::FindFfmpeg();
        if (m_Ffmpeg.empty()) {
            PrintError("ffmpeg is not installed, so no video can be made: install it "
                       "(Debian: apt-get install ffmpeg), or write PNG frames with --frames DIR");
            return false;
        }
        if (!CheckWritableFile(m_Options.videoFile, "video"))
            return false;
    }
    if (!m_Options.contactSheet.empty() && !CheckWritableFile(m_Options.contactSheet, "contact sheet"))
        return false;
    m_Options.soundtrackFile = Absolute(m_Options.soundtrackFile);
    if (!m_Options.soundtrackFile.empty() && !CheckWritableFile(m_Options.soundtrackFile, "soundtrack"))
        return false;
    if (!m_Options.framesDir.empty() && !PrepareFramesDir(m_Options.framesDir))
        return false;
    return true;
}

// The script as the player reads it: through CFile, by its Windows name, from the current
// directory. --size adds a setup section with the new width and height.
bool CCapture::ReadScript(std::string& script)
{
    CFile* file = new CFile();
    if (!file->Create(kScriptName, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
        file->Release();
        PrintError("no script %s in the demo directory %s", kScriptName, m_Options.demoDir.c_str());
        return false;
    }
    DWORD size = 0;
    char* text = static_cast<char*>(file->Load(&size));
    file->Release();
    if (text)
        script.assign(text, size);
    delete[] text;

    if (m_Options.width > 0) {
        std::string sized;
        if (!WithScreenSize(script, m_Options.width, m_Options.height, sized)) {
            PrintError("cannot apply --size: the script %s has no closing </OrvaneScript> tag", kScriptName);
            return false;
        }
        script = sized;
    }
    return true;
}

// Loaded even when no soundtrack is wanted: with the offline output on, a capture never plays
// the music on the machine's sound device.
void CCapture::LoadSoundLibrary()
{
    m_Sound = std::make_unique<COfflineSound>();
    if (!m_Sound->Load(m_SoundError))
        m_Sound.reset();
}

bool CCapture::CaptureFrames(CPlayer* player, CFrameClock& clock)
{
    m_Start = m_Options.start;
    if (m_Options.end >= 0.0)
        m_End = m_Options.end;
    else
        m_End = player->GetMaxTime() > 0.0f ? player->GetMaxTime() : player->GetTimelineEnd();
    if (m_End <= m_Start) {
        PrintError("nothing to capture: the demo ends at %.3f s, not after the start at %.3f s", m_End, m_Start);
        return false;
    }
    // Frame k shows demo time start + k / fps; every frame before the end is captured.
    const double frames = std::ceil((m_End - m_Start) * m_Options.fps.ToDouble() - 1e-9);
    if (frames > double(kMaxFrames)) {
        PrintError("%.0f frames are too many for one capture (at most %lld)", frames,
                   static_cast<long long>(kMaxFrames));
        return false;
    }
    m_FrameCount = std::int64_t(frames);

    CFrameGrabber grabber;
    if (!grabber.Create(CRenderDevice::GetDirect3DDevice())) {
        PrintError("cannot read frames back from the device");
        return false;
    }
    m_Width = grabber.GetWidth();
    m_Height = grabber.GetHeight();

    // The music starts with the playback, at the start time; the soundtrack then knows
    // whether there is any.
    clock.SetFrame(0);
    player->StartPlayback();
    if (m_Start > 0.0)
        player->Seek(float(m_Start));
    if (!StartSoundtrack(player))
        return false;

    if (!m_Options.videoFile.empty()) {
        m_Video = std::make_unique<CVideoEncoder>();
        std::string error;
        if (!m_Video->Start(m_Ffmpeg, m_VideoTarget, m_Width, m_Height, m_Options.fps, error)) {
            PrintError("%s", error.c_str());
            return false;
        }
    }
    if (!m_Options.contactSheet.empty())
        m_Sheet = std::make_unique<CContactSheet>(m_Width, m_Height, m_FrameCount);
    if (!m_Options.framesDir.empty())
        m_Pngs = std::make_unique<CPngFramePool>(CPngFramePool::DefaultWorkers());

    CProgressBar progress(stderr, m_FrameCount, !m_Options.quiet);

    using Clock = std::chrono::steady_clock;
    bool ok = true;
    for (std::int64_t index = 0; index < m_FrameCount; ++index) {
        const double demoTime = player->GetTime();
        // RenderFrame's clock update reads the next frame's count: one frame step per call.
        clock.SetFrame(index + 1);
        const Clock::time_point begin = Clock::now();
        player->RenderFrame();
        const Clock::time_point rendered = Clock::now();
        // With PNG files the frame goes into one of the encoders' buffers (waiting for one to
        // be free): they write it while the next frames are played.
        SRgbaImage& frame = m_Pngs ? m_Pngs->Acquire() : m_Frame;
        const Clock::time_point acquired = Clock::now();
        if (!grabber.Grab(frame)) {
            PrintError("cannot read frame %lld back from the device", static_cast<long long>(index));
            ok = false;
            break;
        }
        const Clock::time_point read = Clock::now();
        if (!WriteFrame(index, demoTime, frame)) {
            ok = false;
            break;
        }
        // The sound of this frame: from its time to the next frame's, at the volume its
        // effects have just set.
        if (m_Soundtrack && !m_Soundtrack->RenderThrough(index + 1)) {
            PrintError("cannot write the soundtrack %s: the disk is full, or it passed the 4 GiB "
                       "a WAV file can hold", m_SoundtrackPath.c_str());
            ok = false;
            break;
        }
        m_Stats.render += Seconds(begin, rendered);
        m_Stats.readBack += Seconds(acquired, read);
        m_Stats.output += Seconds(rendered, acquired) + Seconds(read, Clock::now());
        m_Stats.frames = index + 1;
        progress.Update(index + 1, demoTime);
        if (player->IsQuitting()) {
            progress.Finish();
            PrintError("the demo quit after frame %lld", static_cast<long long>(index));
            break;
        }
    }
    progress.Finish();
    player->FinishPlayback();
    if (m_Pngs && !FinishPngs())
        ok = false;
    return ok;
}

bool CCapture::FinishPngs()
{
    const bool written = m_Pngs->Finish();
    if (!written)
        PrintError("cannot write the frame %s", m_Pngs->FailedPath().c_str());
    m_Pngs.reset();
    return written;
}

// The soundtrack is recorded when a video or --soundtrack asks for it, unless --no-sound
// says otherwise, and when the demo's music plays through the offline sound library. With a
// video, the picture first goes into a work folder beside it and the two are put together at
// the end.
bool CCapture::StartSoundtrack(CPlayer* player)
{
    m_VideoTarget = m_Options.videoFile;
    const bool asked = !m_Options.videoFile.empty() || !m_Options.soundtrackFile.empty();
    if (m_Options.noSound || !asked)
        return true;
    if (!m_Sound) {
        PrintError("%s: the capture has no sound", m_SoundError.c_str());
        return true;
    }
    if (!MusicPlays(player)) {
        PrintError("the demo plays no music (no audiofile, audioadapter -2, or a file that does not "
                   "load): the capture has no sound");
        return true;
    }
    m_SoundtrackPath = m_Options.soundtrackFile;
    if (!m_Options.videoFile.empty()) {
        if (!MakeWorkDir())
            return false;
        const std::string extension = fs::path(m_Options.videoFile).extension().string();
        m_VideoTarget = (fs::path(m_WorkDir) / ("picture" + extension)).string();
        if (m_SoundtrackPath.empty())
            m_SoundtrackPath = (fs::path(m_WorkDir) / "soundtrack.wav").string();
    }
    m_Soundtrack = std::make_unique<CSoundtrackRecorder>(*m_Sound, m_Options.fps);
    std::string error;
    if (!m_Soundtrack->Open(m_SoundtrackPath, error)) {
        PrintError("%s", error.c_str());
        m_Soundtrack.reset();
        return false;
    }
    return true;
}

bool CCapture::MakeWorkDir()
{
    const fs::path folder = fs::path(m_Options.videoFile).parent_path();
    std::string pattern = (folder / ".orvcapture-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        PrintError("cannot make a work folder in %s: %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    m_WorkDir = pattern;
    return true;
}

void CCapture::RemoveWorkDir()
{
    if (m_WorkDir.empty())
        return;
    std::error_code error;
    fs::remove_all(m_WorkDir, error);
    m_WorkDir.clear();
}

// The PNG file is handed to the encoders last: the frame's buffer is theirs from then on.
bool CCapture::WriteFrame(std::int64_t index, double demoTime, const SRgbaImage& frame)
{
    if (m_Video && !m_Video->WriteFrame(frame)) {
        PrintError("ffmpeg stopped taking frames at frame %lld", static_cast<long long>(index));
        return false;
    }
    if (m_Sheet)
        m_Sheet->Add(index, frame, demoTime);
    if (m_Pngs) {
        if (m_Pngs->Failed())
            return false; // FinishPngs says which file
        FramePath(m_Options.framesDir, index, m_FramePath);
        m_Pngs->Submit(m_FramePath);
    }
    return true;
}

bool CCapture::FinishOutputs()
{
    bool ok = true;
    if (m_Video) {
        std::string error;
        if (!m_Video->Finish(error)) {
            PrintError("the video %s was not made: %s", m_Options.videoFile.c_str(), error.c_str());
            ok = false;
        }
    }
    if (!FinishSoundtrack(ok))
        ok = false;
    if (m_Sheet && m_Stats.frames > 0 && !m_Sheet->Write(m_Options.contactSheet)) {
        PrintError("cannot write the contact sheet %s", m_Options.contactSheet.c_str());
        ok = false;
    }
    return ok;
}

// Closes the WAV file and, with a video whose picture was made, puts picture and sound
// together into it.
bool CCapture::FinishSoundtrack(bool pictureMade)
{
    if (!m_Soundtrack)
        return true;
    std::string error;
    bool ok = m_Soundtrack->Finish(error);
    if (!ok)
        PrintError("%s", error.c_str());
    if (ok && pictureMade && m_Video && m_VideoTarget != m_Options.videoFile) {
        ok = MuxSoundtrack(m_Ffmpeg, m_VideoTarget, m_SoundtrackPath, m_Options.videoFile, error);
        if (!ok)
            PrintError("the video %s was not made: %s", m_Options.videoFile.c_str(), error.c_str());
    }
    RemoveWorkDir();
    return ok;
}

void CCapture::Report() const
{
    std::printf("orvcapture: %lld frames of %dx%d at %s frames/s, demo time %.3f to %.3f s\n",
                static_cast<long long>(m_Stats.frames), m_Width, m_Height,
                m_Options.fps.ToString().c_str(), m_Start, m_End);
    if (!m_Options.framesDir.empty())
        std::printf("  frames:        %s/frame_000000.png ... %s\n", m_Options.framesDir.c_str(),
                    FrameFileName(m_Stats.frames - 1).c_str());
    if (!m_Options.videoFile.empty())
        std::printf("  video:         %s (%s)\n", m_Options.videoFile.c_str(),
                    m_Soundtrack ? "with the music" : "without sound");
    if (m_Soundtrack)
        std::printf("  soundtrack:    %.3f s at %d Hz, 16-bit stereo%s%s\n",
                    double(m_Soundtrack->GetFrames()) / m_Soundtrack->GetRate(), m_Soundtrack->GetRate(),
                    m_Options.soundtrackFile.empty() ? "" : ", ", m_Options.soundtrackFile.c_str());
    if (!m_Options.contactSheet.empty())
        std::printf("  contact sheet: %s\n", m_Options.contactSheet.c_str());
    if (m_Options.stats && m_Stats.frames > 0) {
        const double perFrame = 1000.0 / double(m_Stats.frames);
        const double total = m_Stats.render + m_Stats.readBack + m_Stats.output;
        std::printf("  time per frame: %.2f ms (render %.2f, read-back %.2f, output %.2f); %.1f frames/s\n",
                    total * perFrame, m_Stats.render * perFrame, m_Stats.readBack * perFrame,
                    m_Stats.output * perFrame, total > 0.0 ? double(m_Stats.frames) / total : 0.0);
    }
    std::fflush(stdout);
}

} // namespace OrvaneCapture
