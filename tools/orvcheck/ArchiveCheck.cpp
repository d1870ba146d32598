/*
 * Goes through every member of the installed archive after the script's files were read, and lists
 * each in the report. What CFileCheck already opened supplies the use mark and the size; the rest
 * are opened here. Failures caused by the password are counted and told as one error at the end,
 * other failures of unused members as one warning each. CheckMembers must run after all reads
 * through CFileCheck, or used members would be taken for unused ones.
 */
#include "tools/orvcheck/ArchiveCheck.h"

#include "tools/orvcheck/FileCheck.h"
#include "tools/orvcheck/SetupCheck.h"
#include "tools/orvcheck/Text.h"

#include "engine/io/Archive.h"
#include "engine/io/File.h"
#include "player/FileProblem.h"

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

// CArchive::GetFile copies at most 260 bytes.
constexpr int kNameSize = 260;

} // namespace

CArchiveCheck::CArchiveCheck(CCheckReport& report, const CSetupCheck& setup)
    : m_Report(report), m_Setup(setup)
{
}

void CArchiveCheck::CheckMembers(const CFileCheck& files, bool passwordGiven)
{
    CArchive* archive = CFile::GetArchive();
    if (!archive)
        return;
    int wrongPassword = 0;
    for (int i = 0; i < archive->GetFileCount(); ++i) {
        char name[kNameSize] = {};
        if (!archive->GetFile(i, name))
            continue;
        // The size stays -1 unless one of the branches below finds it.
        SArchiveMember member{name, -1, files.UsedMembers().count(FileKey(name)) > 0};
        const SUsedFile* used = member.used ? m_Report.FindFile(name) : nullptr;
        // A size of 0 or more means the file was opened before, so it need not be unpacked again.
        if (used && used->size >= 0) {
            member.size = used->size;
        } else if (archive->CreateFileA(name)) {
            member.size = archive->GetSize();
            archive->CloseFile();
        } else {
            // A used member that fails gets no warning here, since CFileCheck already gave its
            // caller the reason.
            const RarFailure failure = archive->GetLastFailure();
            if (failure == RarFailure::WrongPassword)
                ++wrongPassword;
            else if (!member.used)
                m_Report.Warning(m_Setup.RowOf("archive"),
                                 CFileProblem::Describe(name, files.ArchiveName().c_str()) +
                                     " (the script does not use it)");
        }
        m_Report.members.push_back(member);
    }
    // Three members that fail to decrypt give one error with the count 3. Without a password in
    // the script nothing is said here.
    if (wrongPassword > 0 && passwordGiven)
        m_Report.Error(m_Setup.RowOf("archivepwd"),
                       "archivepwd does not decrypt the archive " + Quote(files.ArchiveName()) +
                           ": " +
                           Count(wrongPassword, "encrypted member fails",
                                 "encrypted members fail") +
                           ", so it is a wrong password (or a damaged archive)");
}

} // namespace OrvaneCheck
