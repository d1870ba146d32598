#pragma once

#include <string>

namespace OrvaneCapture {

// The audio codec a video container gets for the soundtrack: lossless PCM where the container
// carries it (.mkv, .mov, .avi), Opus for .webm, AAC otherwise (.mp4 and the rest).
std::string AudioCodecFor(const std::string& output);

// Runs ffmpeg to write output from the picture of video (copied as it is) and the sound of
// wav. False with a message when ffmpeg fails.
bool MuxSoundtrack(const std::string& ffmpeg, const std::string& video, const std::string& wav,
                   const std::string& output, std::string& error);

} // namespace OrvaneCapture
