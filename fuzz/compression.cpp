// Fuzzes CCompression::Decompress with arbitrary streams and CBufferStream with arbitrary
// sequences of seeks, reads and writes, checked against a plain model of the stream.
#include "engine/io/BufferStream.h"
#include "engine/io/Compression.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace OrvaneEngine;

namespace {

// Aborts so that the fuzzer records a broken expectation as a crash; unlike assert, it also works
// when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads the input front to back; past its end every value is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}

    bool Empty() const { return m_Next >= m_Size; }

    std::uint8_t Byte() { return m_Next < m_Size ? m_Data[m_Next++] : 0; }

    // The first byte read is the highest. Input that ends early is filled with zeros: 01 02 gives
    // 0x01020000.
    DWORD Word()
    {
        DWORD value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return value;
    }

    // Small counts, counts near 2^32 (which overflow position + count) and anything else.
    DWORD Count()
    {
        // The kind byte weights the choice: 160 of 256 values give a small count, 60 a count near
        // the top and 36 a full word. Kind 200 followed by 5 gives 0xFFFFFFFA.
        std::uint8_t kind = Byte();
        if (kind < 160)
            return Byte();
        if (kind < 220)
            return 0xFFFFFFFFu - Byte();
        return Word();
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Next = 0;
};

// A successful decompression must survive a compress/decompress round trip unchanged.
void FuzzDecompress(const std::uint8_t* data, std::size_t size)
{
    const char* stream = reinterpret_cast<const char*>(data);
    // The first two bytes, low one first, also choose a length in steps of 16, up to 1048560.
    // Bytes 34 12 give 0x1234 * 16 = 74560.
    DWORD fromInput = size >= 2 ? DWORD(data[0] | data[1] << 8) * 16 : 0;
    const DWORD declared[] = {0, 1, 16, 1000, 65536, fromInput};
    for (DWORD length : declared) {
        char* out = CCompression::Decompress(length, stream, DWORD(size));
        // Arbitrary bytes may be refused; only accepted output has to pass the round trip.
        if (out == nullptr)
            continue;
        DWORD packedSize = 0;
        char* packed = CCompression::Compress(&packedSize, out, length);
        Check(packed != nullptr);
        char* again = CCompression::Decompress(length, packed, packedSize);
        Check(again != nullptr && std::memcmp(again, out, length) == 0);
        delete[] again;
        delete[] packed;
        delete[] out;
    }
}

// Predicts the position after a seek. Origin 1 counts from the start, 2 from the current position
// and 3 from the end; others leave it unchanged. Results beyond the size stop at the size.
DWORD ModelSeek(DWORD position, DWORD size, DWORD offset, int origin)
{
    std::uint64_t target;
    switch (origin) {
    case 1:
        target = offset;
        break;
    case 2:
        // The sum wraps at 32 bits, so an offset can act as negative: position 10 with 0xFFFFFFFE
        // gives 8. From position 1 the same offset gives 0xFFFFFFFF, which is then cut to the
        // size.
        target = (std::uint64_t(position) + offset) & 0xFFFFFFFFu;
        break;
    case 3: {
        std::uint64_t end = (std::uint64_t(size) + offset) & 0xFFFFFFFFu;
        return end > size ? size : DWORD(end);
    }
    default:
        return position;
    }
    return target > size ? size : DWORD(target);
}

void FuzzBufferStream(Input& input)
{
    DWORD size = input.Byte() % 65;
    // The extra last byte is a guard outside the size given to the stream, and it also keeps
    // data() usable when the size is 0.
    std::vector<char> block(size + 1, 'b');
    std::vector<char> model(block.begin(), block.begin() + size);
    CBufferStream stream;
    bool opened = stream.Create(block.data(), size, 0);
    // An empty block must be refused. The loop still runs on the unopened stream, to test its
    // error results.
    Check(opened == (size != 0));
    DWORD position = 0;

    // The stream holds at most 64 bytes, so 80 are enough for any transfer that is cut correctly,
    // even when the requested count is huge.
    char scratch[80];
    while (!input.Empty()) {
        switch (input.Byte() % 5) {
        case 0: {
            DWORD offset = input.Word();
            // Values 0 and 4 are included to test origins that must not move the position.
            int origin = input.Byte() % 5;
            position = ModelSeek(position, size, offset, origin);
            Check(stream.SetPosition(offset, origin) == position);
            break;
        }
        case 1: {
            DWORD count = input.Count();
            // Comparing with the remaining bytes avoids the overflow of position + count. At
            // position 7 of 10, a count of 0xFFFFFFFF must give 3.
            DWORD expected = opened ? (count < size - position ? count : size - position)
                                    : 0xFFFFFFFFu;
            Check(stream.Read(scratch, count) == expected);
            if (opened) {
                Check(std::memcmp(scratch, model.data() + position, expected) == 0);
                position += expected;
            }
            break;
        }
        case 2: {
            DWORD count = input.Count();
            std::memset(scratch, input.Byte(), sizeof scratch);
            DWORD expected = opened ? (count < size - position ? count : size - position)
                                    : 0xFFFFFFFFu;
            Check(stream.Write(scratch, count) == expected);
            if (opened) {
                std::memcpy(model.data() + position, scratch, expected);
                position += expected;
            }
            break;
        }
        case 3: {
            DWORD loaded = 0;
            // Load returns a separate copy that the caller frees, and it must not move the
            // position, which later steps still compare with the model.
            char* copy = static_cast<char*>(stream.Load(&loaded));
            Check((copy != nullptr) == opened);
            if (copy != nullptr) {
                Check(loaded == size && std::memcmp(copy, model.data(), size) == 0);
                delete[] copy;
            }
            break;
        }
        default:
            Check(stream.GetPosition() == position);
            Check(stream.GetSize() == (opened ? size : 0xFFFFFFFFu));
            Check(stream.Eof() == (opened && position >= size));
            break;
        }
    }
    Check(block[size] == 'b'); // nothing written past the block
    // The stream works directly on the caller's block, so the writes must show up there exactly as
    // in the model.
    if (opened)
        Check(std::memcmp(block.data(), model.data(), size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzDecompress(data, size);
    // The same bytes serve again from the start, now as a script of stream operations.
    Input input(data, size);
    FuzzBufferStream(input);
    return 0;
}
