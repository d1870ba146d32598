#pragma once

#include "tools/orvcheck/CheckReport.h"

namespace OrvaneCheck {

class CFileCheck;
class CSetupCheck;

// The members of the installed archive once the demo's files are checked: each listed with
// its size and whether the script uses it; those the script does not use are opened too, so
// that a member failing its CRC is found wherever it is, and a wrong password is said once.
class CArchiveCheck {
public:
    CArchiveCheck(CCheckReport& report, const CSetupCheck& setup);

    void CheckMembers(const CFileCheck& files, bool passwordGiven);

private:
    CCheckReport& m_Report;
    const CSetupCheck& m_Setup;
};

} // namespace OrvaneCheck
