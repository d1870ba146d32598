#include "tools/orvcapture/Capture.h"

#include "tools/orvcapture/ContactSheet.h"
#include "tools/orvcapture/FrameClock.h"
#include "tools/orvcapture/FrameGrabber.h"
#include "tools/orvcapture/PngFile.h"
#include "tools/orvcapture/ProgressBar.h"
#include "tools/orvcapture/ScriptSize.h"
#include "tools/orvcapture/VideoEncoder.h"

#include "player/Player.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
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

std::string FrameFileName(std::int64_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06lld.png", static_cast<long long>(index));
    return name;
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

CCapture::~CCapture() = default;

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
    if (!m_Options.videoFile.empty()) {
        m_Video = std::make_unique<CVideoEncoder>();
        std::string error;
        if (!m_Video->Start(m_Ffmpeg, m_Options.videoFile, m_Width, m_Height, m_Options.fps, error)) {
            PrintError("%s", error.c_str());
            return false;
        }
    }
    if (!m_Options.contactSheet.empty())
        m_Sheet = std::make_unique<CContactSheet>(m_Width, m_Height, m_FrameCount);

    CProgressBar progress(stderr, m_FrameCount, !m_Options.quiet);
    clock.SetFrame(0);
    player->StartPlayback();
    if (m_Start > 0.0)
        player->Seek(float(m_Start));

    using Clock = std::chrono::steady_clock;
    bool ok = true;
    for (std::int64_t index = 0; index < m_FrameCount; ++index) {
        const double demoTime = player->GetTime();
        // RenderFrame's clock update reads the next frame's count: one frame step per call.
        clock.SetFrame(index + 1);
        const Clock::time_point begin = Clock::now();
        player->RenderFrame();
        const Clock::time_point rendered = Clock::now();
        if (!grabber.Grab(m_Frame)) {
            PrintError("cannot read frame %lld back from the device", static_cast<long long>(index));
            ok = false;
            break;
        }
        const Clock::time_point read = Clock::now();
        if (!WriteFrame(index, demoTime)) {
            ok = false;
            break;
        }
        m_Stats.render += Seconds(begin, rendered);
        m_Stats.readBack += Seconds(rendered, read);
        m_Stats.output += Seconds(read, Clock::now());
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
    return ok;
}

bool CCapture::WriteFrame(std::int64_t index, double demoTime)
{
    if (!m_Options.framesDir.empty()) {
        const std::string path = (fs::path(m_Options.framesDir) / FrameFileName(index)).string();
        if (!WritePng(path, m_Frame)) {
            PrintError("cannot write the frame %s", path.c_str());
            return false;
        }
    }
    if (m_Video && !m_Video->WriteFrame(m_Frame)) {
        PrintError("ffmpeg stopped taking frames at frame %lld", static_cast<long long>(index));
        return false;
    }
    if (m_Sheet)
        m_Sheet->Add(index, m_Frame, demoTime);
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
    if (m_Sheet && m_Stats.frames > 0 && !m_Sheet->Write(m_Options.contactSheet)) {
        PrintError("cannot write the contact sheet %s", m_Options.contactSheet.c_str());
        ok = false;
    }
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
        std::printf("  video:         %s\n", m_Options.videoFile.c_str());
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
