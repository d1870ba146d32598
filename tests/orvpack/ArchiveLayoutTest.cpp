// The container orvpack writes, checked field by field: markers, header CRCs, versions,
// methods, flags and stored names.
#include "tests/orvpack/Fixtures.h"
#include "tests/orvpack/PackTool.h"
#include "tests/support/TestSupport.h"

#include "engine/io/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using namespace OrvaneTest;
using OrvaneEngine::CCrc32;
namespace fs = std::filesystem;

// A file header as ReadLayout decodes it. packedSize counts the data after the header, so it also
// decides where the next block starts.
struct SFileBlock {
    std::uint16_t flags = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t crc = 0;
    std::uint8_t version = 0;
    std::uint8_t method = 0;
    std::string name;
};

// files keeps archive order, which the solid test depends on. endBlock stays false when the file
// stops without an end block; ReadLayout does not fail for that.
struct SLayout {
    std::string marker;
    std::uint16_t mainFlags = 0;
    std::vector<SFileBlock> files;
    bool endBlock = false;
};

// Low byte first: 0x0D 0x00 gives 13. The cast to uint8_t keeps a char of 0x80 or more from
// sign-extending into the upper bits. at + 1 must lie inside the string.
std::uint32_t Get16(const std::string& s, size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8);
}

std::uint32_t Get32(const std::string& s, size_t at)
{
    return Get16(s, at) | (Get16(s, at + 2) << 16);
}

// Walks the blocks; every header CRC must match and the blocks must fill the file exactly.
void ReadLayout(const std::string& bytes, size_t offset, SLayout& layout)
{
    // The 7-byte marker plus the 13-byte main header. ASSERT returns from the function without a
    // value, so the layout is filled through a reference instead of being returned.
    ASSERT_GE(bytes.size(), offset + 20);
    layout.marker = bytes.substr(offset, 7);
    size_t pos = offset + 7;
    while (pos < bytes.size()) {
        ASSERT_FALSE(layout.endBlock) << "bytes after the end block";
        ASSERT_GE(bytes.size() - pos, 7u);
        const std::uint32_t type = static_cast<std::uint8_t>(bytes[pos + 2]);
        const std::uint16_t flags = static_cast<std::uint16_t>(Get16(bytes, pos + 3));
        const size_t size = Get16(bytes, pos + 5);
        // A block is at least its CRC (2), type (1), flags (2) and size (2). The minimum also
        // makes pos advance, so the loop ends, and keeps size - 2 from wrapping.
        ASSERT_GE(size, 7u);
        ASSERT_LE(pos + size, bytes.size());
        // The CRC covers the header from its type byte on, without its own two bytes, and keeps
        // the low 16 bits of a CRC-32.
        const std::uint32_t crc = CCrc32::Compute(bytes.data() + pos + 2, size - 2) & 0xFFFF;
        EXPECT_EQ(Get16(bytes, pos), crc) << "header CRC of block type " << type;
        size_t next = pos + size;
        if (type == 0x73) {
            EXPECT_EQ(size, 13u);
            layout.mainFlags = flags;
        } else if (type == 0x74) {
            SFileBlock file;
            file.flags = flags;
            // The offsets are relative to the block start. Bytes 15, 20 to 23 and 28 to 31 are
            // passed over, as no test looks at them.
            file.packedSize = Get32(bytes, pos + 7);
            file.unpackedSize = Get32(bytes, pos + 11);
            file.crc = Get32(bytes, pos + 16);
            file.version = static_cast<std::uint8_t>(bytes[pos + 24]);
            file.method = static_cast<std::uint8_t>(bytes[pos + 25]);
            const size_t nameSize = Get16(bytes, pos + 26);
            // The fixed part takes 32 bytes: a.txt, with 5 name bytes, needs a header of 37.
            EXPECT_EQ(size, 32 + nameSize);
            file.name = bytes.substr(pos + 32, nameSize);
            // The header size leaves out the packed data. Without this step the walk would read
            // member data as the next header.
            next += file.packedSize;
            ASSERT_LE(next, bytes.size());
            layout.files.push_back(file);
        } else if (type == 0x7B) {
            layout.endBlock = true;
        } else {
            ADD_FAILURE() << "unexpected block type " << type;
        }
        pos = next;
    }
}

class ArchiveLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keys are the stored names, so a header's name finds its bytes directly. The mix has
        // members that shrink, two too short to gain, and noise that does not shrink.
        m_Contents["b\\text.txt"] = MakeText(50000, 11);
        m_Contents["b\\sub\\code.bin"] = MakeBinary(30000, 12);
        m_Contents["a.txt"] = "short";
        m_Contents["c-empty"] = "";
        std::mt19937 random(13);
        std::string noise(600000, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        m_Contents["b\\noise.bin"] = noise;
        for (const auto& [name, bytes] : m_Contents) {
            std::string path = name;
            for (char& c : path)
                c = c == '\\' ? '/' : c;
            PackTool::WriteFile(m_Dir / "tree" / path, bytes);
        }
    }

    // out.rar lies beside the tree, not in it, and a second call in one test replaces it. A failed
    // run is recorded but does not end the test.
    SLayout Pack(const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = options;
        arguments.push_back((m_Dir / "out.rar").string());
        arguments.push_back((m_Dir / "tree").string());
        const SToolResult result = PackTool::Run(arguments, m_Dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        SLayout layout;
        ReadLayout(PackTool::ReadFile(m_Dir / "out.rar"), 0, layout);
        return layout;
    }

    TempDir m_Dir;
    FileMap m_Contents;
};

TEST_F(ArchiveLayoutTest, HeadersDescribeEveryMember)
{
    const SLayout layout = Pack({});
    // The explicit length keeps the closing zero byte; from the bare literal the string would end
    // after 6 bytes.
    EXPECT_EQ(layout.marker, std::string("Rar!\x1A\x07\0", 7));
    EXPECT_EQ(layout.mainFlags, 0);
    EXPECT_TRUE(layout.endBlock);
    ASSERT_EQ(layout.files.size(), m_Contents.size());
    for (const SFileBlock& file : layout.files) {
        SCOPED_TRACE(file.name);
        // This must come before the lookup below, where operator[] would add an empty entry for an
        // unknown name.
        ASSERT_EQ(m_Contents.count(file.name), 1u) << "stored name with backslashes, relative to the directory";
        const std::string& bytes = m_Contents[file.name];
        EXPECT_EQ(file.unpackedSize, bytes.size());
        EXPECT_EQ(file.crc, CCrc32::Compute(bytes.data(), bytes.size()));
        EXPECT_EQ(file.version, 20);
        EXPECT_EQ(file.flags, 0x8080) << "long block, 1 MiB dictionary, nothing else";
        // Below 10 bytes are "short" and the empty member.
        if (bytes.size() < 10 || file.name == "b\\noise.bin") {
            EXPECT_EQ(file.method, 0x30) << "does not gain from compression";
        } else {
            EXPECT_EQ(file.method, 0x33);
        }
        if (file.method == 0x30) {
            EXPECT_EQ(file.packedSize, bytes.size());
        } else {
            EXPECT_LT(file.packedSize, bytes.size());
        }
    }
}

TEST_F(ArchiveLayoutTest, LevelSelectsTheMethod)
{
    for (int level = 0; level <= 5; ++level) {
        const SLayout layout = Pack({"-m" + std::to_string(level)});
        for (const SFileBlock& file : layout.files) {
            // The other members could not serve at each level: noise and the short ones are stored
            // even by default.
            if (file.name == "b\\text.txt") {
                EXPECT_EQ(file.method, 0x30 + level) << "level " << level;
            }
        }
    }
}

TEST_F(ArchiveLayoutTest, SolidArchiveFlagsEveryMemberAfterTheFirstCompressedOne)
{
    const SLayout layout = Pack({"-s"});
    EXPECT_EQ(layout.mainFlags, 0x0008);
    // ASSERT, because a sixth file would index past the two arrays below.
    ASSERT_EQ(layout.files.size(), 5u);
    // Empty members lead (a solid stream is one unbroken run of packed members), then by name:
    // a.txt starts the stream, the others continue it, even the one that does not shrink.
    const char* const order[] = {"c-empty", "a.txt", "b\\noise.bin", "b\\sub\\code.bin", "b\\text.txt"};
    const std::uint16_t solidFlag[] = {0, 0, 0x0010, 0x0010, 0x0010};
    for (size_t i = 0; i < layout.files.size(); ++i) {
        EXPECT_EQ(layout.files[i].name, order[i]);
        EXPECT_EQ(layout.files[i].flags & 0x0010, solidFlag[i]) << layout.files[i].name;
    }
}

TEST_F(ArchiveLayoutTest, EncryptedMembersArePaddedToCipherBlocks)
{
    const SLayout layout = Pack({"-p", "pw"});
    for (const SFileBlock& file : layout.files) {
        SCOPED_TRACE(file.name);
        // With no data there is nothing to pad, so zero stays zero.
        if (file.unpackedSize == 0) {
            EXPECT_EQ(file.packedSize, 0u);
            continue;
        }
        EXPECT_EQ(file.flags & 0x0004, 0x0004);
        // The 5 bytes of a.txt cannot stay 5; the next size that passes is 16.
        EXPECT_EQ(file.packedSize % 16, 0u);
    }
}

TEST_F(ArchiveLayoutTest, TolvakMarkerReplacesTheRarMarker)
{
    const SLayout layout = Pack({"--marker", "tolvak"});
    // This marker has 7 characters too, so ReadLayout finds the first block at the same place.
    EXPECT_EQ(layout.marker, "Tolvak!");
    EXPECT_EQ(layout.files.size(), m_Contents.size());
}

} // namespace
