#pragma once

#include "tools/orvpack/ArchiveWriter.h"
#include "tools/orvpack/InputList.h"
#include "tools/orvpack/PackOptions.h"
#include "tools/orvpack/ProgressLine.h"
#include "tools/orvpack/Rar20Encoder.h"

#include "engine/io/Rar20Cipher.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvanePack {

// One run of the tool: collects the inputs, writes the archive under a temporary name (behind
// the bytes of the --append-to file, if any) and renames it into place. Messages go to
// standard error prefixed "orvpack: "; the password is never printed.
class CPacker {
public:
    explicit CPacker(const SPackOptions& options);

    // The process exit code: 0 on success, 1 on failure.
    int Run();

private:
    bool CopyHost(std::FILE* out, std::uint64_t& offset, unsigned& mode);
    bool PackFile(const SInputFile& file, CArchiveWriter& writer, CProgressLine& progress);
    std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data, const std::string& name,
                                       std::uint8_t& method);
    std::vector<SSegment> MultimediaSegments(const std::vector<std::uint8_t>& data) const;
    void Encrypt(std::vector<std::uint8_t>& packed) const;
    void Fail(const std::string& message) const;

    SPackOptions m_Options;
    CRar20Encoder m_Encoder;
    OrvaneEngine::CRar20Cipher m_Cipher;     // after the key schedule; copied for every member
    std::vector<std::uint8_t> m_History;     // solid: the unpacker's window contents so far
    std::vector<std::uint8_t> m_Buffer;      // solid: history followed by the member
    std::uint64_t m_Done = 0;                // input bytes finished
    std::uint64_t m_Unpacked = 0;
    CProgressLine* m_Progress = nullptr;
};

} // namespace OrvanePack
