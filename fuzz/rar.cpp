// Fuzzes the RAR 2.0 archive reader: the input is written to a file and opened as an archive,
// then every member is extracted without and with a password. Inputs starting with 0xFF instead
// go straight to the unpacker as two members of a solid group (the container's checks would
// otherwise reject almost every mutated stream before it reached the decoder).
#include "engine/io/Archive.h"
#include "engine/io/Rar20BitReader.h"
#include "engine/io/Rar20Unpacker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace OrvaneEngine;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string& ArchivePath()
{
    static const std::string path = "/tmp/fuzz_rar_" + std::to_string(getpid()) + ".rar";
    return path;
}

void FuzzArchive(const std::uint8_t* data, std::size_t size, const char* password)
{
    std::FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    Check(file != nullptr);
    if (size > 0)
        Check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    CArchive* archive = new CArchive();
    if (archive->Create(ArchivePath().c_str(), password, 0)) {
        char name[260];
        for (int i = 0; i < archive->GetFileCount(); ++i) {
            Check(archive->GetFile(i, name) == name);
            if (!archive->CreateFileA(name))
                continue;
            DWORD loaded = 0;
            char* bytes = static_cast<char*>(archive->Load(&loaded));
            Check(bytes == nullptr || loaded == archive->GetSize());
            delete[] bytes;
        }
    } else {
        Check(archive->GetFileCount() == 0);
    }
    archive->Release();
}

void FuzzUnpacker(const std::uint8_t* data, std::size_t size)
{
    static CRar20Unpacker unpacker;
    static bool ready = unpacker.Init();
    Check(ready);
    if (size < 5)
        return;
    // Two output sizes of up to 256 KiB, then the packed bytes split in the middle.
    DWORD first = DWORD(data[1] | data[2] << 8) << 2;
    DWORD second = DWORD(data[3] | data[4] << 8) << 2;
    std::vector<BYTE> packed(data + 5, data + size);
    std::size_t half = packed.size() / 2;
    std::vector<BYTE> a(packed.begin(), packed.begin() + std::ptrdiff_t(half));
    std::vector<BYTE> b(packed.begin() + std::ptrdiff_t(half), packed.end());
    a.resize(a.size() + CRar20BitReader::PADDING, 0);
    b.resize(b.size() + CRar20BitReader::PADDING, 0);
    std::vector<BYTE> output(std::max(first, second));
    if (unpacker.Unpack(a.data(), half, first, false, output.data()))
        unpacker.Unpack(b.data(), packed.size() - half, second, true, output.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == 0xFF) {
        FuzzUnpacker(data, size);
        return 0;
    }
    FuzzArchive(data, size, nullptr);
    FuzzArchive(data, size, "password");
    return 0;
}
