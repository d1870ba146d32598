#pragma once

#include "player/ProblemListener.h"

#include <string>
#include <vector>

namespace OrvaneCheck {

using OrvaneEngine::ProblemSeverity;

// One problem of the demo: where it stands in the script (row 0: no line), or the other file it
// is about, and what it is.
struct SProblem {
    ProblemSeverity severity = ProblemSeverity::Error;
    int row = 0;
    int column = 0;
    std::string text;
    std::string file;  // "" for the script
};

// A file the demo reads: the script, a plug-in, the archive, or data named by the script.
struct SUsedFile {
    std::string name;         // as the script names it
    std::string kind;         // "script", "plug-in", "archive", "image", "alpha map", ...
    long long size = -1;      // bytes; -1 when it does not open
    bool fromArchive = false;
    bool loads = false;       // opens and, where it is checked, decodes
    std::string detail;       // what it holds: "256 x 256", "20.0 s", "3 objects"...
    std::vector<int> rows;    // script lines that name it
};

struct SArchiveMember {
    std::string name;
    long long size = -1;      // -1 when it does not open
    bool used = false;
};

struct SResourceEntry {
    int row = 0;
    int id = 0;
    std::string method;
};

struct SEffectEntry {
    int row = 0;
    std::string name;
    float start = 0.0f;       // seconds from the layer's start
    float end = 0.0f;
    bool known = false;       // a plug-in has it
};

struct SLayerEntry {
    int row = 0;
    float start = 0.0f;       // demo seconds
    float end = 0.0f;
    std::vector<SEffectEntry> effects;
};

// Everything orvcheck found out about a demo: its problems, what it uses and its timeline.
class CCheckReport {
public:
    void Add(ProblemSeverity severity, int row, const std::string& text, int column = 0);
    void Error(int row, const std::string& text) { Add(ProblemSeverity::Error, row, text); }
    void Warning(int row, const std::string& text) { Add(ProblemSeverity::Warning, row, text); }
    // A problem of another file of the demo than the script (a plug-in).
    void WarningIn(const std::string& file, const std::string& text);
    // A problem that keeps the demo from being read at all (exit code 2).
    void Fatal(int row, const std::string& text);
    // The demo could not be read at all; its problem is reported already.
    void MarkFatal() { m_Fatal = true; }

    // The file of that name and kind, listed once (letter case and separators ignored), with
    // the row added to the lines that name it.
    SUsedFile& UseFile(const std::string& name, const std::string& kind, int row);
    const SUsedFile* FindFile(const std::string& name) const;

    // The problems ordered by line, those without a line first; the order of reporting is kept
    // among equals.
    std::vector<SProblem> SortedProblems() const;
    int ErrorCount() const;
    int WarningCount() const;
    // 0 clean (warnings allowed), 1 with errors, 2 when the demo could not be read at all.
    int ExitCode() const;
    bool IsFatal() const { return m_Fatal; }

    std::string demoDirectory;  // absolute
    std::string scriptName;
    std::string archiveName;    // empty without an archive
    float maxTime = -1.0f;
    float timelineEnd = 0.0f;
    bool musicOn = false;
    std::vector<SProblem> problems;
    std::vector<SUsedFile> files;
    std::vector<SArchiveMember> members;
    std::vector<SResourceEntry> resources;
    std::vector<SLayerEntry> layers;
    std::vector<std::string> effectKinds;     // names the plug-ins registered
    std::vector<std::string> resourceMethods;

private:
    bool m_Fatal = false;
};

// Names compared the way archive members and Windows file names are: letter case ignored,
// '/' and '\' equal.
std::string FileKey(const std::string& name);

} // namespace OrvaneCheck
