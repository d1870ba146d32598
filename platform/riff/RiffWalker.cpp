/*
 * Finds the format and sample bytes of an in-memory WAVE file and writes a plain RIFF or RIFX copy
 * of them with sizes recomputed. Walk identifies the container, then lets CWalk step from chunk to
 * chunk and record offsets in an SWaveLayout, so no sample is copied at that stage. The rebuild
 * functions take those offsets on faith, so they need a layout from a successful Walk over the
 * same bytes. SByteOrder carries the file's endianness through both the reading and the writing.
 */
#include "platform/riff/RiffWalker.h"

#include <cstring>

namespace OrvaneRiff {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kMinFormatSize = 16;
constexpr std::size_t kExtensibleFormatSize = 40;
constexpr std::size_t kDs64Size = 28;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// RF64 and BW64 write this in a 32-bit size that the ds64 chunk holds in 64 bits.
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;
constexpr std::uint64_t kMaxRiffSize = 0xFFFFFFFF;

enum class EKind { Riff, Rifx, Rf64 };

// Get16 returns 32 bits so that Get32 can shift it up by 16 without touching a sign bit. Bytes 2C
// 01 read as 300 little-endian and as 11265 big-endian.
struct SByteOrder {
    bool big = false;

    std::uint32_t Get16(const std::uint8_t* p) const
    {
        return big ? (std::uint32_t{p[0]} << 8) | p[1] : (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::uint32_t Get32(const std::uint8_t* p) const
    {
        return big ? (Get16(p) << 16) | Get16(p + 2) : (Get16(p + 2) << 16) | Get16(p);
    }
    std::uint64_t Get64(const std::uint8_t* p) const
    {
        return big ? (std::uint64_t{Get32(p)} << 32) | Get32(p + 4) : (std::uint64_t{Get32(p + 4)} << 32) | Get32(p);
    }
    void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) const
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(value >> (big ? 24 - 8 * i : 8 * i)));
    }
};

bool IsId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Chunk ids are four printable ASCII characters.
bool IsChunkId(const std::uint8_t* bytes, std::size_t size, std::size_t pos)
{
    // The first test keeps the unsigned subtraction from wrapping; NextChunk can pass a position
    // one past the end. Asking for all eight header bytes lets Visit read the size field without a
    // check of its own.
    if (pos > size || size - pos < kChunkHeaderSize)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (bytes[pos + i] < 0x20 || bytes[pos + i] > 0x7E)
            return false;
    }
    return true;
}

std::string IdText(const std::uint8_t* p) { return std::string(reinterpret_cast<const char*>(p), 4); }

bool KindOf(const std::uint8_t* bytes, std::size_t size, EKind& kind, std::string& error)
{
    if (size < kHeaderSize) {
        error = "shorter than a RIFF header";
        return false;
    }
    if (IsId(bytes, "RIFF"))
        kind = EKind::Riff;
    else if (IsId(bytes, "RIFX"))
        kind = EKind::Rifx;
    else if (IsId(bytes, "RF64") || IsId(bytes, "BW64"))
        kind = EKind::Rf64;
    else {
        error = "not a RIFF file";
        return false;
    }
    if (!IsId(bytes + 8, "WAVE")) {
        error = "a RIFF file of type \"" + IdText(bytes + 8) + "\", not WAVE";
        return false;
    }
    return true;
}

// Reads the fields of a "fmt " chunk whose body lies whole in the file.
bool ReadFormat(const std::uint8_t* body, std::size_t size, SByteOrder order, SWaveLayout& layout, std::string& error)
{
    // The fields read below end at byte 16. An extensible chunk needs 40 bytes, because its real
    // format lies in the extension after them.
    if (size < kMinFormatSize) {
        error = "the \"fmt \" chunk holds " + std::to_string(size) + " bytes, fewer than 16";
        return false;
    }
    layout.formatTag = std::uint16_t(order.Get16(body));
    if (layout.formatTag == kFormatExtensible && size < kExtensibleFormatSize) {
        error = "the \"fmt \" chunk of WAVE_FORMAT_EXTENSIBLE holds " + std::to_string(size) + " bytes, fewer than 40";
        return false;
    }
    layout.channels = std::uint16_t(order.Get16(body + 2));
    layout.sampleRate = order.Get32(body + 4);
    layout.blockAlign = std::uint16_t(order.Get16(body + 12));
    layout.bitsPerSample = std::uint16_t(order.Get16(body + 14));
    return true;
}

// One walk over the chunks after the 12-byte header.
class CWalk {
public:
    CWalk(const std::uint8_t* bytes, std::size_t size, EKind kind, SWaveLayout& layout)
        : m_Bytes(bytes), m_Size(size), m_Kind(kind), m_Layout(layout)
    {
        m_Order.big = kind == EKind::Rifx;
    }

    bool Run(std::string& error)
    {
        std::size_t pos = kHeaderSize;
        // Each visited chunk moves the position on by at least its 8-byte header, so the loop
        // ends. Chunks after the second of the two wanted ones are never looked at.
        while (!(m_HaveFormat && m_HaveData) && IsChunkId(m_Bytes, m_Size, pos)) {
            std::size_t next = 0;
            if (!Visit(pos, next, error))
                return false;
            if (next == 0)
                break;
            pos = next;
        }
        if (!m_HaveFormat || !m_HaveData) {
            error = std::string(m_HaveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk") + Ending(pos);
            return false;
        }
        return true;
    }

private:
    // Takes in the chunk at `pos`; `next` becomes the position of the one after it, or 0 when
    // the walk ends there.
    bool Visit(std::size_t pos, std::size_t& next, std::string& error)
    {
        const std::uint8_t* header = m_Bytes + pos;
        const std::size_t body = pos + kChunkHeaderSize;
        const std::size_t left = m_Size - body;
        // Held in 64 bits so that a ds64 size compares with the bytes left without truncation.
        // Once it is known to be no more than `left`, the casts to size_t lose nothing.
        std::uint64_t declared = m_Order.Get32(header + 4);
        if (IsId(header, "data")) {
            if (m_Kind == EKind::Rf64 && declared == kSizeInDs64)
                declared = m_Ds64DataSize;
            if (!m_HaveData)
                TakeData(body, declared, left);
            if (declared > left)
                return true; // nothing follows a cut data chunk
        } else {
            if (declared > left) {
                // The loop runs only while "fmt " or "data" is still missing, so stopping here
                // makes Run fail; the position is kept for Ending to name the chunk.
                m_Overrun = pos;
                return true;
            }
            if (IsId(header, "fmt ") && !m_HaveFormat) {
                if (!ReadFormat(m_Bytes + body, std::size_t(declared), m_Order, m_Layout, error))
                    return false;
                m_Layout.formatBegin = body;
                m_Layout.formatSize = std::size_t(declared);
                m_HaveFormat = true;
            } else if (IsId(header, "ds64") && m_Kind == EKind::Rf64 && pos == kHeaderSize && declared >= kDs64Size) {
                // The data size is the second 64-bit field of ds64. The RIFF size before it is
                // skipped, since the rebuilt header computes its own.
                m_Ds64DataSize = m_Order.Get64(m_Bytes + body + 8);
            }
        }
        next = NextChunk(body, std::size_t(declared));
        return true;
    }

    void TakeData(std::size_t body, std::uint64_t declared, std::size_t left)
    {
        m_Layout.dataBegin = body;
        m_Layout.dataCut = declared > left;
        // A chunk that declares 1000 bytes with 600 left gives dataSize 600 and dataCut true.
        m_Layout.dataSize = m_Layout.dataCut ? left : std::size_t(declared);
        m_HaveData = true;
    }

    // Chunks are padded to even sizes. Some writers leave the pad byte out: where the padded
    // position holds no chunk id and the unpadded one does, the walk goes on from there.
    std::size_t NextChunk(std::size_t body, std::size_t size) const
    {
        std::size_t unpadded = body + size;
        if ((size & 1) == 0)
            return unpadded;
        // With a body at 20 and size 5, the candidates are 26 (padded) and 25. The padded one wins
        // when both or neither look like a chunk id.
        if (!IsChunkId(m_Bytes, m_Size, unpadded + 1) && IsChunkId(m_Bytes, m_Size, unpadded))
            return unpadded;
        return unpadded + 1;
    }

    std::string Ending(std::size_t pos) const
    {
        if (m_Overrun != 0) {
            const std::uint8_t* header = m_Bytes + m_Overrun;
            return "; the \"" + IdText(header) + "\" chunk at byte " + std::to_string(m_Overrun) + " declares " +
                   std::to_string(m_Order.Get32(header + 4)) + " bytes where the file holds " +
                   std::to_string(m_Size - m_Overrun - kChunkHeaderSize);
        }
        // The position may lie past the end, so it is compared with the size before the
        // subtraction.
        if (pos < m_Size && m_Size - pos >= kChunkHeaderSize)
            return "; no chunk id at byte " + std::to_string(pos);
        return "";
    }

    const std::uint8_t* m_Bytes;
    std::size_t m_Size;
    EKind m_Kind;
    SWaveLayout& m_Layout;
    SByteOrder m_Order;
    // Starts as the marker value itself: without a ds64 chunk the declared size stays 0xFFFFFFFF,
    // and a shorter file yields the data bytes it has.
    std::uint64_t m_Ds64DataSize = kSizeInDs64;
    std::size_t m_Overrun = 0; // the chunk that ran past the end, 0 for none
    bool m_HaveFormat = false;
    bool m_HaveData = false;
};

// Summed in 64 bits so that Walk can detect a total that no longer fits a 32-bit size field.
std::uint64_t PaddedChunkSize(std::size_t size) { return kChunkHeaderSize + std::uint64_t(size) + (size & 1); }

// Counts what follows the RIFF size field, beginning with the 4 bytes of "WAVE". A 16-byte format
// and 5 data bytes give 4 + 24 + 14 = 42, for a file of 50 bytes.
std::uint64_t RebuiltRiffSize(const SWaveLayout& layout)
{
    return 4 + PaddedChunkSize(layout.formatSize) + PaddedChunkSize(layout.dataSize);
}

// `size` is the unpadded body length, as RIFF requires; the pad byte is added separately.
void PutChunkHeader(std::vector<std::uint8_t>& out, const char* id, std::size_t size, SByteOrder order)
{
    out.insert(out.end(), id, id + 4);
    order.Put32(out, std::uint32_t(size));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::uint8_t* body, std::size_t size, SByteOrder order)
{
    PutChunkHeader(out, id, size, order);
    out.insert(out.end(), body, body + size);
    if (size & 1)
        out.push_back(0);
}

} // namespace

bool CRiffWalker::Walk(const std::uint8_t* bytes, std::size_t size, SWaveLayout& layout, std::string& error)
{
    // Clears what an earlier walk left. After a failure the layout may be partly filled, so only a
    // true result makes it usable.
    layout = SWaveLayout();
    EKind kind = EKind::Riff;
    if (!KindOf(bytes, size, kind, error))
        return false;
    layout.bigEndian = kind == EKind::Rifx;
    if (!CWalk(bytes, size, kind, layout).Run(error))
        return false;
    if (layout.dataSize == 0) {
        error = "the \"data\" chunk holds no samples";
        return false;
    }
    // This limit is what lets the rebuild narrow its sizes to 32 bits without loss.
    if (RebuiltRiffSize(layout) > kMaxRiffSize) {
        error = "too large for a RIFF file";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> CRiffWalker::Rebuild(const std::uint8_t* bytes, const SWaveLayout& layout)
{
    std::vector<std::uint8_t> out = RebuildHeader(bytes, layout);
    // The extra 8 bytes are the magic and the size field, which the RIFF size leaves out.
    out.reserve(std::size_t(RebuiltRiffSize(layout)) + kChunkHeaderSize);
    out.insert(out.end(), bytes + layout.dataBegin, bytes + layout.dataBegin + layout.dataSize);
    out.resize(out.size() + RebuiltPadding(layout), 0);
    return out;
}

std::vector<std::uint8_t> CRiffWalker::RebuildHeader(const std::uint8_t* bytes, const SWaveLayout& layout)
{
    SByteOrder order;
    order.big = layout.bigEndian;
    std::vector<std::uint8_t> out;
    // For a 16-byte format this is 12 + 24 + 8 = 44 bytes, ending where the samples begin.
    out.reserve(12 + PaddedChunkSize(layout.formatSize) + kChunkHeaderSize);
    const char* magic = layout.bigEndian ? "RIFX" : "RIFF";
    out.insert(out.end(), magic, magic + 4);
    order.Put32(out, std::uint32_t(RebuiltRiffSize(layout)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    PutChunk(out, "fmt ", bytes + layout.formatBegin, layout.formatSize, order);
    PutChunkHeader(out, "data", layout.dataSize, order);
    return out;
}

// The header's RIFF size already counts this byte, so a reader that joins the three parts must
// supply it when the data size is odd.
std::size_t CRiffWalker::RebuiltPadding(const SWaveLayout& layout)
{
    return layout.dataSize & 1;
}

} // namespace OrvaneRiff
