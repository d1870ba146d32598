/*
 * Builds the archive from start to end: collects the members, copies the host file if there is
 * one, writes each member and commits the output only when all of it has succeeded. Members are
 * read whole into memory, compressed, optionally encrypted and handed to the writer one after the
 * other. In a solid archive the encoder's state and the tail of the earlier data carry over from
 * member to member, so members must be compressed in the order they are written. Errors are
 * printed where they occur, and false or exit code 1 travels up.
 */
#include "tools/orvpack/Packer.h"

#include "tools/orvpack/TempOutput.h"
#include "tools/orvpack/WaveInfo.h"

#include "engine/io/Crc32.h"
#include "engine/io/Rar20Format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvanePack {

using namespace OrvaneEngine;
namespace fs = std::filesystem;

namespace {

// Inputs below this size finish too fast for a progress line.
constexpr std::uint64_t PROGRESS_THRESHOLD = 4u << 20;
// The sizes in the member header are 32 bits wide.
constexpr std::uint64_t LARGEST_MEMBER = 0xFFFFFFFFu;

// Packs the local modification time into the DOS layout: year since 1980, month and day in the
// upper half, hour, minute and halved seconds in the lower. 12:30:40 gives 12 << 11 | 30 << 5 | 20
// = 0x63D4. A file that cannot be queried gets 0 and is still packed.
std::uint32_t DosTime(const fs::path& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    std::tm local{};
    // tm_year counts from 1900, so anything below 80 lies before the first year the format can
    // hold.
    if (::localtime_r(&info.st_mtime, &local) == nullptr || local.tm_year < 80)
        return (1u << 21) | (1u << 16);  // 1980-01-01
    return (static_cast<std::uint32_t>(local.tm_year - 80) << 25) | (static_cast<std::uint32_t>(local.tm_mon + 1) << 21) |
           (static_cast<std::uint32_t>(local.tm_mday) << 16) | (static_cast<std::uint32_t>(local.tm_hour) << 11) |
           (static_cast<std::uint32_t>(local.tm_min) << 5) | (static_cast<std::uint32_t>(local.tm_sec) / 2);
}

bool ReadWhole(const fs::path& path, std::vector<std::uint8_t>& data, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    data.clear();
    std::uint8_t chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may change errno.
    const int savedErrno = errno;
    std::fclose(file);
    if (failed) {
        error = "cannot read '" + path.string() + "': " + std::strerror(savedErrno);
        return false;
    }
    if (data.size() > LARGEST_MEMBER) {
        error = "cannot pack '" + path.string() + "': larger than 4 GB";
        return false;
    }
    return true;
}

} // namespace

CPacker::CPacker(const SPackOptions& options) : m_Options(options), m_Encoder(options.level)
{
    // The key is set up once; Encrypt copies this cipher for each member.
    if (m_Options.hasPassword)
        m_Cipher.SetPassword(m_Options.password.c_str());
}

// Ends a running progress line first, so that the message does not land in the middle of it.
void CPacker::Fail(const std::string& message) const
{
    if (m_Progress != nullptr)
        m_Progress->Finish();
    std::fprintf(stderr, "orvpack: %s\n", message.c_str());
}

int CPacker::Run()
{
    // Keeps the archive from packing itself, or the host file, when either lies in one of the
    // input directories.
    std::vector<fs::path> excluded{fs::path(m_Options.output)};
    if (!m_Options.appendTo.empty())
        excluded.emplace_back(m_Options.appendTo);
    std::vector<SInputFile> files;
    std::string error;
    if (!CInputList::Collect(m_Options.inputs, excluded, files, error)) {
        Fail(error);
        return 1;
    }
    if (files.empty()) {
        Fail("nothing to pack: the inputs hold no files");
        return 1;
    }
    if (m_Options.solid) {
        // Empty members go first, before the solid stream begins: unar loses its place in a
        // solid stream that has an empty member inside it.
        std::stable_partition(files.begin(), files.end(), [](const SInputFile& file) { return file.size == 0; });
    }
    std::uint64_t total = 0;
    // These sizes date from the collection and only drive the progress line; PackFile takes the
    // real size from the bytes it reads.
    for (const SInputFile& file : files)
        total += file.size;

    CTempOutput output;
    if (!output.Open(m_Options.output, error)) {
        Fail(error);
        return 1;
    }
    std::uint64_t offset = 0;
    // umask can only be read by setting it, so it is cleared and put back at once. With a mask of
    // 022 the mode becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    unsigned mode = 0666u & ~static_cast<unsigned>(mask);  // as a newly created file
    // The host must be copied before WriteStart, so that the archive begins right behind it.
    // CopyHost replaces mode with the host's permissions and reports its own errors.
    if (!m_Options.appendTo.empty() && !CopyHost(output.File(), offset, mode))
        return 1;

    const bool showProgress = m_Options.progress || (::isatty(STDERR_FILENO) && total >= PROGRESS_THRESHOLD);
    CProgressLine progress(showProgress, total);
    m_Progress = &progress;
    CArchiveWriter writer(output.File());
    if (!writer.WriteStart(m_Options.tolvakMarker, m_Options.solid)) {
        Fail("cannot write '" + m_Options.output + "': " + std::strerror(errno));
        return 1;
    }
    for (const SInputFile& file : files) {
        if (!PackFile(file, writer, progress))
            return 1;
    }
    if (!writer.WriteEnd()) {
        Fail("cannot write '" + m_Options.output + "': " + std::strerror(errno));
        return 1;
    }
    progress.Finish();
    // From here Fail prints without finishing the line a second time.
    m_Progress = nullptr;
    // Reached only after the end of the archive was written; every earlier failure returns without
    // a commit.
    if (!output.Commit(mode, error)) {
        Fail(error);
        return 1;
    }
    if (!m_Options.quiet) {
        std::printf("orvpack: %zu files, %llu bytes packed into %llu bytes\n", files.size(),
                    static_cast<unsigned long long>(m_Unpacked), static_cast<unsigned long long>(writer.Written()));
    }
    // Printed even with --quiet, because the script needs this number.
    if (!m_Options.appendTo.empty())
        std::printf("archiveoffset %llu\n", static_cast<unsigned long long>(offset));
    return 0;
}

bool CPacker::CopyHost(std::FILE* out, std::uint64_t& offset, unsigned& mode)
{
    const std::string& host = m_Options.appendTo;
    std::FILE* in = std::fopen(host.c_str(), "rb");
    if (in == nullptr) {
        Fail("cannot read '" + host + "': " + std::strerror(errno));
        return false;
    }
    // If fstat fails, mode keeps the value for a new file that Run put in.
    struct stat info{};
    if (::fstat(::fileno(in), &info) == 0)
        mode = static_cast<unsigned>(info.st_mode & 07777);
    std::uint8_t chunk[1 << 16];
    size_t got = 0;
    offset = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        if (std::fwrite(chunk, 1, got, out) != got) {
            Fail("cannot write '" + m_Options.output + "': " + std::strerror(errno));
            std::fclose(in);
            return false;
        }
        offset += got;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        Fail("cannot read '" + host + "': " + std::strerror(errno));
        return false;
    }
    // The largest offset accepted is 0xFFFFFFFF; one byte more fails.
    if (offset > 0xFFFFFFFFu) {
        Fail("'" + host + "' is larger than 4 GB: the archive offset would not fit");
        return false;
    }
    return true;
}

bool CPacker::PackFile(const SInputFile& file, CArchiveWriter& writer, CProgressLine& progress)
{
    std::vector<std::uint8_t> data;
    std::string error;
    if (!ReadWhole(file.path, data, error)) {
        Fail(error);
        return false;
    }
    // Shows the name before the slow part begins; m_Done still excludes this member.
    progress.Update(m_Done, file.name);

    SMemberHeader header;
    header.name = file.name;
    header.unpackedSize = static_cast<std::uint32_t>(data.size());
    // The checksum covers the plain data, before compression and encryption.
    header.crc = CCrc32::Compute(data.data(), data.size());
    header.dosTime = DosTime(file.path);
    // Once the unpacker state is in use, every member continues it; a member without the flag
    // would reset it.
    if (m_Options.solid && m_Encoder.GetState().tablesRead)
        header.flags |= Rar20::FILE_SOLID;

    std::vector<std::uint8_t> packed;
    // Empty files and level 0 skip Compress, and header.method keeps its default. The solid flag
    // above had to be settled first, since Compress advances the encoder state it is read from.
    if (!data.empty() && m_Options.level > 0)
        packed = Compress(data, file.name, header.method);
    // Compress hands back nothing for a member it wants stored, so the original bytes go in
    // instead.
    if (header.method == Rar20::METHOD_STORE)
        packed = data;
    if (m_Options.hasPassword && !packed.empty()) {
        Encrypt(packed);
        header.flags |= Rar20::FILE_ENCRYPTED;
    }
    // Checked again because the padding, or a solid member that grew, can exceed the limit
    // although the input did not.
    if (packed.size() > LARGEST_MEMBER) {
        Fail("cannot pack '" + file.path.string() + "': packed data larger than 4 GB");
        return false;
    }
    // Taken after Encrypt, so it includes the padding.
    header.packedSize = static_cast<std::uint32_t>(packed.size());
    if (!writer.WriteMember(header, packed.data(), packed.size())) {
        Fail("cannot write '" + m_Options.output + "': " + std::strerror(errno));
        return false;
    }
    m_Done += data.size();
    m_Unpacked += data.size();
    progress.Update(m_Done, file.name);
    return true;
}

// Splits a member into ranges counted from its own start, where a channel count of 0 means LZ. For
// a 1060-byte stereo 8-bit WAV with samples at 44 to 1044 this gives {0, 44, 0}, {44, 1044, 2} and
// {1044, 1060, 0}. An empty result means multimedia mode is not tried.
std::vector<SSegment> CPacker::MultimediaSegments(const std::vector<std::uint8_t>& data) const
{
    SWaveInfo wave;
    if (CWaveInfo::Parse(data.data(), data.size(), wave)) {
        // Header and trailing chunks as LZ, so that the channels line up with the samples.
        std::vector<SSegment> segments;
        if (wave.dataBegin > 0)
            segments.push_back({0, wave.dataBegin, 0});
        // A channel count from the options takes precedence over the one from the header.
        segments.push_back({wave.dataBegin, wave.dataEnd, m_Options.channels > 0 ? m_Options.channels : wave.byteChannels});
        if (wave.dataEnd < data.size())
            segments.push_back({wave.dataEnd, data.size(), 0});
        return segments;
    }
    if (m_Options.multimedia == EMultimedia::Always)
        return {{0, data.size(), m_Options.channels > 0 ? m_Options.channels : 1}};
    return {};
}

// Encodes the member as LZ, as multimedia or both ways, and keeps the smaller result. An empty
// return with METHOD_STORE tells PackFile to store the data; solid members never take that way.
std::vector<std::uint8_t> CPacker::Compress(const std::vector<std::uint8_t>& data, const std::string& name,
                                            std::uint8_t& method)
{
    const std::uint8_t* buffer = data.data();
    size_t start = 0;
    if (m_Options.solid) {
        // The earlier data goes in front so that matches can reach back into it. With 1000 bytes
        // of history and a 500-byte member, start is 1000 and end is 1500.
        m_Buffer = m_History;
        m_Buffer.insert(m_Buffer.end(), data.begin(), data.end());
        buffer = m_Buffer.data();
        start = m_History.size();
    } else {
        m_Encoder.ResetState();
    }
    // A member that does not shrink is stored, so the rest of it need not be tried; a solid
    // member stays compressed (see below).
    m_Encoder.SetGiveUp(!m_Options.solid);
    const size_t end = start + data.size();
    // m_Done does not move until PackFile has written the member, so both passes report from the
    // same base.
    const std::uint64_t before = m_Done;
    m_Encoder.SetProgress([this, before, &name](size_t done) {
        if (m_Progress != nullptr)
            m_Progress->Update(before + done, name);
    });

    const std::vector<SSegment> lz{{0, data.size(), 0}};
    const std::vector<SSegment> multimedia =
        m_Options.multimedia == EMultimedia::Never ? std::vector<SSegment>() : MultimediaSegments(data);
    // Both attempts must begin from this state, because only one of them ends up in the archive.
    const SStreamState initial = m_Encoder.GetState();
    std::vector<std::uint8_t> packed;
    if (m_Options.multimedia != EMultimedia::Always || multimedia.empty())
        packed = m_Encoder.Encode(buffer, start, end, lz, m_Options.solid);
    if (!multimedia.empty()) {
        const SStreamState afterLz = m_Encoder.GetState();
        m_Encoder.SetState(initial);
        std::vector<std::uint8_t> audio = m_Encoder.Encode(buffer, start, end, multimedia, m_Options.solid);
        // On equal sizes the LZ result stays. An empty packed means that the LZ pass was skipped
        // or gave up.
        if (!audio.empty() && (packed.empty() || audio.size() < packed.size()))
            packed = std::move(audio);
        else
            m_Encoder.SetState(afterLz);
    }

    if (m_Options.solid) {
        // Stored members never enter the unpacker's window, so the solid stream always stays
        // compressed; only the last window's worth of history is needed.
        m_History.swap(m_Buffer);
        if (m_History.size() > Rar20::WINDOW_SIZE)
            m_History.erase(m_History.begin(), m_History.end() - Rar20::WINDOW_SIZE);
        // The level is at least 1 here, so the method differs from METHOD_STORE and PackFile keeps
        // the packed bytes even if they grew.
        method = static_cast<std::uint8_t>(Rar20::METHOD_STORE + m_Options.level);
        return packed;
    }
    // Equal size counts as no gain: 1000 bytes packed into 1000 are stored.
    if (packed.empty() || packed.size() >= data.size()) {  // empty: the encoder gave up
        method = Rar20::METHOD_STORE;
        return {};
    }
    method = static_cast<std::uint8_t>(Rar20::METHOD_STORE + m_Options.level);
    return packed;
}

void CPacker::Encrypt(std::vector<std::uint8_t>& packed) const
{
    const size_t blockSize = Rar20::CIPHER_BLOCK_SIZE;
    // Rounds up to whole blocks with zero bytes: for 16-byte blocks, 33 bytes become (33 + 15) /
    // 16 * 16 = 48, while 32 stay 32.
    packed.resize((packed.size() + blockSize - 1) / blockSize * blockSize, 0);
    CRar20Cipher cipher = m_Cipher;  // every member starts from the fresh key schedule
    for (size_t pos = 0; pos < packed.size(); pos += blockSize)
        cipher.EncryptBlock(packed.data() + pos);
}

} // namespace OrvanePack
