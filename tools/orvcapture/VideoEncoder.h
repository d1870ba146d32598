#pragma once

#include "tools/orvcapture/FrameRate.h"
#include "tools/orvcapture/RgbaImage.h"

#include <string>
#include <sys/types.h>

namespace OrvaneCapture {

// A video file made by an ffmpeg child process that reads raw RGBA frames from a pipe. The
// child is started from an argument vector (no shell), so names with blanks or quotes are safe.
class CVideoEncoder {
public:
    CVideoEncoder() = default;
    ~CVideoEncoder();  // a running child is ended: its pipe closed, then waited for
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    // The path of the ffmpeg program found on PATH, empty when there is none.
    static std::string FindFfmpeg();

    // Starts ffmpeg writing output (overwritten) from frames of width x height at fps. False
    // with a message when it cannot be started.
    bool Start(const std::string& ffmpeg, const std::string& output, int width, int height,
               const SFrameRate& fps, std::string& error);
    // False when ffmpeg no longer takes frames (it stopped or failed).
    bool WriteFrame(const SRgbaImage& image);
    // Ends the input and waits for ffmpeg. False with a message when it did not succeed.
    bool Finish(std::string& error);

private:
    pid_t m_Child = -1;
    int m_Pipe = -1;
};

} // namespace OrvaneCapture
