#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <set>
#include <string>

namespace OrvaneCheck {

// Opens the files a demo names as the player opens them, through CFile: from the installed
// archive when there is one, else from the disk. Each is listed in the report with its size
// and the lines that name it; why one does not open is said in the player's own words.
class CFileCheck {
public:
    // archiveName: the script's archive setting, "" without one.
    CFileCheck(CCheckReport& report, const std::string& archiveName);

    // The whole file into bytes; false with the reason in problem when it does not open.
    bool Read(const std::string& name, const std::string& kind, int row, std::string& bytes,
              std::string& problem);
    // Whether the file opens; "" when it does, else why not.
    std::string CheckPresent(const std::string& name, const std::string& kind, int row);
    // Whether the file loads as a texture or an alpha map: "" when it does, else the sentence
    // that says why not ("no file ...", "\"x\" does not load: ...").
    std::string CheckImage(const std::string& name, const std::string& kind, int row);

    // The archive members opened so far (FileKey of their names).
    const std::set<std::string>& UsedMembers() const { return m_UsedMembers; }
    bool FromArchive() const { return m_FromArchive; }
    const std::string& ArchiveName() const { return m_ArchiveName; }

private:
    CCheckReport& m_Report;
    std::string m_ArchiveName;
    bool m_FromArchive;
    std::set<std::string> m_UsedMembers;
};

} // namespace OrvaneCheck
