/*
 * Words the reason why a file cannot be opened. Describe repeats the open and, if it fails again,
 * either has ArchiveProblem translate the installed archive's last failure or names the directory
 * that was current. Both names pass through Quoted before they reach a message.
 */
#include "player/FileProblem.h"

#include "engine/io/Archive.h"
#include "engine/io/File.h"

#include <unistd.h>

namespace OrvaneEngine {

namespace {

std::string Quoted(const char* text)
{
    // A std::string must not be built from a null pointer, so a missing name shows as a pair of
    // quotes.
    return std::string("\"") + (text ? text : "") + "\"";
}

std::string CurrentDirectory()
{
    char path[4096];
    // getcwd fails when the path does not fit the buffer or the directory is gone; the general
    // wording keeps the sentence whole.
    if (!getcwd(path, sizeof(path)))
        return "the program's directory";
    std::string directory = path;
    // The root directory already ends in a slash; "/demo" becomes "/demo/".
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

std::string ArchiveProblem(RarFailure failure, const std::string& member,
                           const std::string& archive)
{
    switch (failure) {
    case RarFailure::None:
        return std::string();
    case RarFailure::NotFound:
        return "no member " + member + " in the archive " + archive;
    case RarFailure::Unsupported:
        return "member " + member + " of the archive " + archive +
               " is packed in a way this player does not unpack";
    case RarFailure::NoPassword:
        return "member " + member + " of the archive " + archive +
               " is encrypted and the script sets no archivepwd";
    case RarFailure::Damaged:
        return "member " + member + " of the archive " + archive + " is damaged";
    case RarFailure::CrcMismatch:
        return "member " + member + " of the archive " + archive +
               " fails its CRC check: the archive is damaged";
    case RarFailure::WrongPassword:
        return "member " + member + " of the archive " + archive +
               " does not decrypt with the script's archivepwd: a wrong password (or a damaged "
               "archive)";
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return std::string();
}

} // namespace

std::string CFileProblem::Describe(const char* name, const char* archiveName)
{
    CFile* file = new CFile();
    const bool opened = file->Create(name, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS);
    file->Release();
    if (opened)
        return std::string();
    // The failure code is read straight after the failed Create, before another archive access
    // could replace it.
    if (CArchive* archive = CFile::GetArchive())
        return ArchiveProblem(archive->GetLastFailure(), Quoted(name), Quoted(archiveName));
    return "no file " + Quoted(name) + " in " + CurrentDirectory();
}

} // namespace OrvaneEngine
