#pragma once

#include "tools/orvcapture/CaptureOptions.h"
#include "tools/orvcapture/RgbaImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace OrvaneEngine {
class CPlayer;
}

namespace OrvaneCapture {

class CContactSheet;
class CFrameClock;
class COfflineSound;
class CPngFramePool;
class CSoundtrackRecorder;
class CVideoEncoder;

// Seconds spent in each step, summed over the frames.
struct SCaptureStats {
    std::int64_t frames = 0;
    double render = 0.0;    // CPlayer::RenderFrame: layers, overlay, Present
    double readBack = 0.0;  // the front buffer into memory
    double output = 0.0;    // PNG files handed to the encoders, the ffmpeg pipe, the contact sheet
};

// One capture run: checks the outputs, makes the demo directory current, plays the demo
// through CPlayer on the fixed-step clock and writes every frame where the options say. The
// music is mixed offline after every frame up to that frame's end and written to a WAV file,
// which ffmpeg finally puts into the video beside the picture.
// Messages go to standard error, prefixed "orvcapture: ".
class CCapture {
public:
    explicit CCapture(const SCaptureOptions& options);
    ~CCapture();
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;

    // True when every frame was captured and written.
    bool Run();
    const SCaptureStats& GetStats() const { return m_Stats; }

private:
    bool PrepareOutputs();
    bool ReadScript(std::string& script);
    void LoadSoundLibrary();
    bool CaptureFrames(OrvaneEngine::CPlayer* player, CFrameClock& clock);
    bool StartSoundtrack(OrvaneEngine::CPlayer* player);
    bool MakeWorkDir();
    bool WriteFrame(std::int64_t index, double demoTime, const SRgbaImage& frame);
    bool FinishPngs();
    bool FinishOutputs();
    bool FinishSoundtrack(bool pictureMade);
    void RemoveWorkDir();
    void Report() const;

    SCaptureOptions m_Options;
    std::string m_Ffmpeg;
    int m_Width = 0;
    int m_Height = 0;
    std::int64_t m_FrameCount = 0;
    double m_Start = 0.0;
    double m_End = 0.0;
    SRgbaImage m_Frame;
    std::unique_ptr<CPngFramePool> m_Pngs; // with --frames: the PNG encoders
    std::string m_FramePath;
    std::unique_ptr<CVideoEncoder> m_Video;
    std::string m_VideoTarget;  // where ffmpeg writes the picture: the video, or the work folder
    std::unique_ptr<CContactSheet> m_Sheet;
    std::unique_ptr<COfflineSound> m_Sound;  // null when the demo has no usable sound library
    std::string m_SoundError;                // why it is null
    std::unique_ptr<CSoundtrackRecorder> m_Soundtrack;
    std::string m_SoundtrackPath;
    std::string m_WorkDir;  // a folder of the tool's own beside the video, removed at the end
    SCaptureStats m_Stats;
};

// Prints "orvcapture: " and the formatted message on standard error.
void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace OrvaneCapture
