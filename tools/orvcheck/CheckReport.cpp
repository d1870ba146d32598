/*
 * Collects the problems and files that the checks find and derives the order, the counts and the
 * exit code from them on request. Checks add entries through Add and UseFile, and file names are
 * matched through FileKey. Nothing derived is stored, so the results follow each added problem.
 */
#include "tools/orvcheck/CheckReport.h"

#include <algorithm>
#include <cctype>

namespace OrvaneCheck {

// "Data\Logo.PNG" becomes "data/logo.png". The cast to unsigned char is needed because tolower is
// undefined for negative values.
std::string FileKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void CCheckReport::Add(ProblemSeverity severity, int row, const std::string& text, int column)
{
    problems.push_back({severity, row, column, text, std::string()});
}

void CCheckReport::WarningIn(const std::string& file, const std::string& text)
{
    problems.push_back({ProblemSeverity::Warning, 0, 0, text, file});
}

void CCheckReport::Fatal(int row, const std::string& text)
{
    // Goes in as an ordinary error too, so it is listed and counted.
    Error(row, text);
    m_Fatal = true;
}

// One name used as two kinds gives two entries. The reference points into the files vector and
// holds only until another file is added.
SUsedFile& CCheckReport::UseFile(const std::string& name, const std::string& kind, int row)
{
    const std::string key = FileKey(name);
    auto found = std::find_if(files.begin(), files.end(), [&](const SUsedFile& file) {
        return FileKey(file.name) == key && file.kind == kind;
    });
    if (found == files.end()) {
        files.push_back({});
        // push_back may move the vector, which makes the old iterator useless.
        found = files.end() - 1;
        found->name = name;
        found->kind = kind;
    }
    // Row 0 means no script line and is not recorded.
    if (row > 0 && std::find(found->rows.begin(), found->rows.end(), row) == found->rows.end())
        found->rows.push_back(row);
    return *found;
}

// Returns the first entry of that name, whatever its kind.
const SUsedFile* CCheckReport::FindFile(const std::string& name) const
{
    const std::string key = FileKey(name);
    for (const SUsedFile& file : files) {
        if (FileKey(file.name) == key)
            return &file;
    }
    return nullptr;
}

std::vector<SProblem> CCheckReport::SortedProblems() const
{
    // Sorts a copy, since CDemoCheck addresses entries of problems by their position.
    std::vector<SProblem> sorted = problems;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SProblem& a, const SProblem& b) { return a.row < b.row; });
    return sorted;
}

int CCheckReport::ErrorCount() const
{
    return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](const SProblem& p) {
        return p.severity == ProblemSeverity::Error;
    }));
}

int CCheckReport::WarningCount() const
{
    return static_cast<int>(problems.size()) - ErrorCount();
}

int CCheckReport::ExitCode() const
{
    // Comes first because MarkFatal can be called without an error in the list.
    if (m_Fatal)
        return 2;
    return ErrorCount() > 0 ? 1 : 0;
}

} // namespace OrvaneCheck
