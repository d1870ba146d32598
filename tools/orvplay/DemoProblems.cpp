/*
 * Runs the orvcheck checker on the demo directory and turns its report into two lists, the
 * problems in the overlay's form and the file names to watch. A scope guard remembers the
 * process-wide archive and listener and puts them back before the report is converted. Each run
 * replaces the lists of the run before.
 */
#include "tools/orvplay/DemoProblems.h"

#include "tools/orvcheck/DemoCheck.h"

#include "player/ProblemReport.h"

#include "engine/orvcore.h"

#include <chrono>

namespace OrvanePlay {

using namespace OrvaneEngine;

namespace {

// What the checker changes of the process while it runs: the archive it installs and
// uninstalls, and the problem listener.
class CProcessState {
public:
    CProcessState() : m_Archive(CFile::GetArchive()), m_Listener(CProblemReport::GetListener())
    {
        // A reference of the guard's own keeps the archive alive until the destructor has
        // installed it again.
        if (m_Archive)
            m_Archive->AddRef();
    }
    ~CProcessState()
    {
        CFile::SetArchive(m_Archive);
        if (m_Archive)
            m_Archive->Release();
        CProblemReport::SetListener(m_Listener);
    }
    CProcessState(const CProcessState&) = delete;
    CProcessState& operator=(const CProcessState&) = delete;

private:
    CArchive* m_Archive;
    CProblemListener* m_Listener;
};

bool IsWatched(const OrvaneCheck::SUsedFile& file)
{
    return file.kind != "plug-in" && file.kind != "script" && !file.fromArchive;
}

} // namespace

void CDemoProblems::Run(const std::string& demoDir, const std::string& pluginDir)
{
    const auto begin = std::chrono::steady_clock::now();
    OrvaneCheck::CCheckReport report;
    {
        // Declared before the checker, so it is destroyed after it and the restored state is the
        // last word.
        CProcessState state;
        OrvaneCheck::CDemoCheck check(demoDir);
        check.SetPluginDirectory(pluginDir);
        check.SetLoadsMusic(false);
        report = check.Run();
    }
    m_Problems.clear();
    for (const OrvaneCheck::SProblem& problem : report.SortedProblems()) {
        SOverlayProblem shown;
        shown.error = problem.severity == ProblemSeverity::Error;
        // A problem that names no file is shown under the script's name.
        shown.file = problem.file.empty() ? report.scriptName : problem.file;
        shown.line = problem.row;
        shown.text = problem.text;
        m_Problems.push_back(std::move(shown));
    }
    m_Files.clear();
    for (const OrvaneCheck::SUsedFile& file : report.files) {
        if (IsWatched(file))
            m_Files.push_back(file.name);
    }
    m_Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace OrvanePlay
