#pragma once

#include "tools/orvplay/overlay/OverlayView.h"

#include <string>
#include <vector>

namespace OrvanePlay {

// The checker of orvcheck run in the live player's process on the demo directory, with the
// player's plug-ins: the problems of the current script for the overlay, and the files the
// demo uses for the watcher. It runs on the main thread, between frames: it shares the
// process-wide archive, problem listener and active device with the live demo, and puts them
// back as they were. The music is looked for but not loaded (the sound library plays it).
class CDemoProblems {
public:
    // demoDir and pluginDir absolute.
    void Run(const std::string& demoDir, const std::string& pluginDir);

    const std::vector<SOverlayProblem>& GetProblems() const { return m_Problems; }
    // Data files of the demo, as the script names them, and the archive; from the disk only.
    const std::vector<std::string>& GetFiles() const { return m_Files; }
    double GetSeconds() const { return m_Seconds; }  // how long the last run took

private:
    std::vector<SOverlayProblem> m_Problems;
    std::vector<std::string> m_Files;
    double m_Seconds = 0.0;
};

} // namespace OrvanePlay
