// A tiny RAR 2.0 LZ stream writer for the reader tests: one fixed table of literals, short
// matches of distance 1 to 4, "repeat the last match" and the table switch, in two code
// variants. It keeps a plain model of the bytes the stream stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RarTest {

class LzStreamWriter {
public:
    // The shared model of the window: members of one solid group share one model.
    struct Model {
        std::string bytes;
        int lastLength = 0;
        int lastDistance = 0;
    };

    explicit LzStreamWriter(Model& model) : m_Model(model) {}

    // A table header; variant 1 gives the repeat and short-match symbols other code lengths, so
    // a decoder that misses the header misreads what follows.
    void Tables(int variant);
    void Literal(unsigned char value);
    void ShortMatch(int distance); // 1..4, length 2
    void RepeatLast();
    void TableSwitch(int nextVariant);
    // Continues a solid group whose previous member left the tables of that variant.
    void Assume(int variant);

    // The stream so far, zero-padded to whole bytes.
    std::string Bytes() const;
    std::size_t BitCount() const { return m_Bits.size(); }

private:
    void Put(std::uint32_t value, int bits);
    void PutSymbol(int symbol);
    void Copy(int length, int distance);
    void UseTables(int variant);

    Model& m_Model;
    std::vector<bool> m_Bits;
    std::vector<std::uint32_t> m_Codes;
    std::vector<int> m_Lengths;
};

} // namespace RarTest
