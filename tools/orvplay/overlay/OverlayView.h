#pragma once

#include <string>
#include <vector>

namespace OrvanePlay {

// A bar of the timeline: a layer or an effect, its span in demo seconds.
struct SOverlaySpan {
    std::string name;
    float start = 0.0f;
    float end = 0.0f;
};

// A layer and its effects; every span in demo seconds (an effect's times already have its
// layer's start added).
struct SOverlayLayer {
    SOverlaySpan span;
    std::vector<SOverlaySpan> effects;
};

// One problem the checker found in the current script.
struct SOverlayProblem {
    bool error = false;  // otherwise a warning
    std::string file;
    int line = 0;        // 0 when it has none
    std::string text;
};

// Everything the overlay shows, filled by the live session before each frame's overlay.
struct SOverlayView {
    std::vector<SOverlayLayer> layers;
    float duration = 0.0f;  // the time axis runs from 0 to here (timeline end or time limit)
    float time = 0.0f;      // the play head
    bool paused = false;
    float speed = 1.0f;     // 0.25 to 4
    bool looping = false;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    const float* frameMs = nullptr;  // the latest frame times in milliseconds, oldest first
    int frameCount = 0;
    std::vector<SOverlayProblem> problems;
    std::string status;          // the last reload, or the error that kept the old demo
    bool statusIsError = false;
};

// What the user asked for while the overlay was drawn; the live session carries it out.
struct SOverlayRequests {
    bool seek = false;
    float seekTime = 0.0f;
    bool togglePause = false;
    bool setSpeed = false;
    float speed = 1.0f;
    int stepFrames = 0;  // +1 or -1 per frame-step click
    bool setLoop = false;
    bool loop = false;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
};

} // namespace OrvanePlay
