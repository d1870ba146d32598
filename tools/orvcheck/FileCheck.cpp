/*
 * Reads the demo's files through CFile and records the outcome of each in its report entry. Read
 * does the work: it lists the file, notes the archive member, loads the bytes and words the reason
 * when that fails. CheckPresent keeps only the reason, and CheckImage goes on to test the
 * extension and decode the picture. An empty reason means success throughout.
 */
#include "tools/orvcheck/FileCheck.h"

#include "tools/orvcheck/ImageDiagnosis.h"
#include "tools/orvcheck/Text.h"

#include "engine/io/File.h"
#include "player/FileProblem.h"

#include <memory>

namespace OrvaneCheck {

using namespace OrvaneEngine;

// The archive is looked up once, here, so it has to be installed before this object is made.
CFileCheck::CFileCheck(CCheckReport& report, const std::string& archiveName)
    : m_Report(report), m_ArchiveName(archiveName), m_FromArchive(CFile::GetArchive() != nullptr)
{
}

bool CFileCheck::Read(const std::string& name, const std::string& kind, int row,
                      std::string& bytes, std::string& problem)
{
    // Listed before opening, so a missing file appears in the report as well.
    SUsedFile& used = m_Report.UseFile(name, kind, row);
    used.fromArchive = m_FromArchive;
    bytes.clear();
    if (m_FromArchive)
        m_UsedMembers.insert(FileKey(name));

    DWORD size = 0;
    std::unique_ptr<char[]> data;
    bool opened = false;
    {
        CFile file;
        opened = file.Create(name.c_str(), CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS);
        // An empty file is not loaded, so data stays null and the branch below tells it apart by
        // opened.
        if (opened && file.GetSize() > 0)
            data.reset(static_cast<char*>(file.Load(&size)));
    }
    if (!data) {
        if (opened)
            problem = "the file " + Quote(name) + " is empty";
        else
            problem = CFileProblem::Describe(name.c_str(), m_ArchiveName.c_str());
        // 0 says the file is there but empty, -1 that it did not open. CArchiveCheck takes 0 as a
        // known size and does not open the member again.
        used.size = opened ? 0 : -1;
        used.loads = false;
        return false;
    }
    bytes.assign(data.get(), size);
    used.size = size;
    used.loads = true;
    problem.clear();
    return true;
}

std::string CFileCheck::CheckPresent(const std::string& name, const std::string& kind, int row)
{
    std::string bytes;
    std::string problem;
    // The result can be ignored, because problem is empty exactly when Read succeeds. An empty
    // file counts as a problem.
    Read(name, kind, row, bytes, problem);
    return problem;
}

std::string CFileCheck::CheckImage(const std::string& name, const std::string& kind, int row)
{
    std::string bytes;
    std::string problem;
    // The texture manager goes by the extension before it opens anything.
    const std::string extension = CImageDiagnosis::ExtensionReason(name);
    if (!extension.empty()) {
        // The file is read although its extension already rules it out, so that its size, row and
        // archive use are recorded. Read may set loads to true, hence the next line, and its own
        // reason gives way to the one about the extension.
        Read(name, kind, row, bytes, problem);
        m_Report.UseFile(name, kind, row).loads = false;
        return Quote(name) + " does not load: " + extension;
    }
    if (!Read(name, kind, row, bytes, problem))
        return problem;
    int width = 0;
    int height = 0;
    const std::string reason =
        CImageDiagnosis::Check(name, bytes.data(), bytes.size(), &width, &height);
    // Read has marked the file as loading because it opened; a picture that does not decode takes
    // that back.
    SUsedFile& used = m_Report.UseFile(name, kind, row);
    if (!reason.empty()) {
        used.loads = false;
        return Quote(name) + " does not load: " + reason;
    }
    used.detail = std::to_string(width) + " x " + std::to_string(height);
    return std::string();
}

} // namespace OrvaneCheck
