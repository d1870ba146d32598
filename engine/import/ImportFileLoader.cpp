/*
 * Serves whole files to a load callback and keeps one buffer per caller between open and close.
 * Open stores the new buffer in the caller's remembered variable and close frees it, so a caller
 * holds one file at a time.
 */
#include "engine/import/ImportFileLoader.h"

#include "engine/io/File.h"
#include "kesto/kesto.h"

#include <new>

namespace OrvaneEngine {

namespace {

void FreeBuffer(void* buffer)
{
    delete[] static_cast<char*>(buffer);
}

} // namespace

int CImportFileLoader::Serve(const char* name, int mode, void** data, std::uint32_t* size,
                             void** remembered)
{
    if (mode == KESTO_LOAD_OPEN) {
        FreeBuffer(*remembered);
        *remembered = nullptr;
        if (!name || !data || !size)
            return 0;
        CFile* file = new (std::nothrow) CFile();
        if (!file)
            return 0;
        DWORD length = 0;
        void* buffer = nullptr;
        if (file->Create(name, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS))
            buffer = file->Load(&length);
        file->Release();
        // The outputs are still untouched here, so a failed open leaves data and size as they
        // were.
        if (!buffer)
            return 0;
        *data = buffer;
        *size = length;
        *remembered = buffer;
        return 1;
    }
    if (mode == KESTO_LOAD_CLOSE && data && *data && *data == *remembered) {
        FreeBuffer(*remembered);
        *remembered = nullptr;
    }
    return 1;
}

} // namespace OrvaneEngine
