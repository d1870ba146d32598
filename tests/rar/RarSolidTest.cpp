// Compressed members made by a small stream writer: solid groups requested in any order, the
// trailing table header, streams ending on their last bit, members larger than the window.
#include "engine/io/Archive.h"
#include "engine/io/RarReader.h"
#include "tests/rar/LzStreamWriter.h"
#include "tests/rar/RarFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace RarTest;

namespace {

// A compressed member holding the model's bytes from start on.
Member Compressed(const std::string& name, const LzStreamWriter& writer,
                  const LzStreamWriter::Model& model, std::size_t start, bool solid)
{
    Member member;
    member.name = name;
    member.packed = writer.Bytes();
    const std::string content = model.bytes.substr(start);
    member.unpackedSize = DWORD(content.size());
    member.crc = Crc(content);
    member.method = 0x33;
    member.flags = WORD(0x8000 | (solid ? 0x0010 : 0));
    return member;
}

void Literals(LzStreamWriter& writer, const std::string& text)
{
    for (char c : text)
        writer.Literal(static_cast<unsigned char>(c));
}

// Random literals, short matches and repeats until the model holds size bytes more.
void RandomTokens(LzStreamWriter& writer, const LzStreamWriter::Model& model, std::size_t size,
                  unsigned seed)
{
    std::mt19937 random(seed);
    const std::size_t end = model.bytes.size() + size;
    bool canRepeat = false;
    while (model.bytes.size() + 2 <= end) {
        unsigned pick = random() % 20;
        if (pick < 11) {
            writer.Literal(static_cast<unsigned char>(random() % 7 + 'a'));
        } else if (pick < 17) {
            writer.ShortMatch(int(random() % 4) + 1);
            canRepeat = true;
        } else if (canRepeat) {
            writer.RepeatLast();
        }
    }
    while (model.bytes.size() < end)
        writer.Literal('z');
}

class RarSolidTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        m_Dir.WriteFile("solid.rar", bytes);
        return (m_Dir / "solid.rar").string();
    }

    static bool Extract(const std::string& path, const char* name, std::string* content)
    {
        void* data = nullptr;
        DWORD size = 0;
        if (RarExtract(&data, &size, name, path.c_str(), nullptr) == 0)
            return false;
        content->assign(static_cast<char*>(data), size);
        delete[] static_cast<char*>(data);
        return true;
    }

    OrvaneTest::TempDir m_Dir;
};

struct Expected {
    const char* name;
    std::string content;
};

// Two solid groups with a stored member, a directory and an empty member among them. The first
// member ends with a table switch whose new tables only the next member uses; the third ends on
// its very last bit.
struct SolidArchive {
    std::string bytes;
    std::vector<Expected> members;
    std::size_t firstDataOffset = 0;
};

SolidArchive MakeSolidArchive(bool breakFirstMember)
{
    SolidArchive result;
    LzStreamWriter::Model group1;
    LzStreamWriter first(group1);
    first.Tables(0);
    Literals(first, "Hello, solid world! ");
    first.ShortMatch(2);
    first.RepeatLast();
    Literals(first, "abcd");
    const std::size_t firstSize = group1.bytes.size();
    first.TableSwitch(1);

    LzStreamWriter second(group1);
    second.Assume(1);
    second.ShortMatch(4); // "abcd" of the first member
    second.RepeatLast();
    Literals(second, "!");

    LzStreamWriter::Model group2;
    LzStreamWriter third(group2);
    third.Tables(0);
    Literals(third, "another group");
    third.ShortMatch(1);
    while (third.BitCount() % 8 != 0)
        third.Literal('.');
    const std::size_t thirdSize = group2.bytes.size();

    LzStreamWriter fourth(group2);
    fourth.Assume(0);
    fourth.ShortMatch(3);
    Literals(fourth, "end");

    Member m1 = Compressed("one.txt", first, group1, 0, false);
    m1.unpackedSize = DWORD(firstSize);
    m1.crc = Crc(group1.bytes.substr(0, firstSize));
    if (breakFirstMember)
        m1.packed = std::string(m1.packed.size(), '\xff');
    Member m2 = Compressed("two.txt", second, group1, firstSize, true);
    Member m3 = Compressed("three.txt", third, group2, 0, false);
    m3.unpackedSize = DWORD(thirdSize);
    m3.crc = Crc(group2.bytes.substr(0, thirdSize));
    Member m4 = Compressed("four.txt", fourth, group2, thirdSize, true);
    Member dir = Stored("folder", "");
    dir.flags |= 0x00E0;
    Member empty = Stored("empty.txt", "");
    empty.flags |= 0x0010;
    empty.method = 0x33;

    ArchiveBuilder builder(0x0008);
    builder.Add(m1).Add(dir).Add(Stored("stored.txt", "not in the window")).Add(m2).Add(m3).Add(empty).Add(m4).End();
    result.bytes = builder.Bytes();
    result.members = {
        {"four.txt", group2.bytes.substr(thirdSize)},
        {"two.txt", group1.bytes.substr(firstSize)},
        {"one.txt", group1.bytes.substr(0, firstSize)},
        {"stored.txt", "not in the window"},
        {"three.txt", group2.bytes.substr(0, thirdSize)},
        {"empty.txt", ""},
        {"two.txt", group1.bytes.substr(firstSize)},
    };
    return result;
}

TEST_F(RarSolidTest, EveryMemberOfSolidGroupsExtractsInAnyOrder)
{
    const SolidArchive archive = MakeSolidArchive(false);
    const std::string path = Write(archive.bytes);
    for (const Expected& member : archive.members) {
        std::string content;
        ASSERT_TRUE(Extract(path, member.name, &content)) << member.name;
        EXPECT_EQ(content, member.content) << member.name;
    }
    EXPECT_EQ(archive.members[1].content, "abcd!"); // copied from the end of one.txt
}

TEST_F(RarSolidTest, AMemberDependsOnlyOnItsOwnSolidGroup)
{
    const std::string path = Write(MakeSolidArchive(true).bytes);
    std::string content;
    EXPECT_FALSE(Extract(path, "one.txt", &content));
    EXPECT_FALSE(Extract(path, "two.txt", &content));
    EXPECT_TRUE(Extract(path, "stored.txt", &content));
    EXPECT_TRUE(Extract(path, "three.txt", &content));
    EXPECT_TRUE(Extract(path, "four.txt", &content));
}

TEST_F(RarSolidTest, MembersLargerThanTheWindowWrapAroundIt)
{
    LzStreamWriter::Model model;
    LzStreamWriter big(model);
    big.Tables(0);
    RandomTokens(big, model, 0x100000 + 0x30000, 5);
    const std::size_t bigSize = model.bytes.size();
    LzStreamWriter next(model);
    next.Assume(0);
    RandomTokens(next, model, 5000, 6);

    Member first = Compressed("big.bin", big, model, 0, false);
    first.unpackedSize = DWORD(bigSize);
    first.crc = Crc(model.bytes.substr(0, bigSize));
    const std::string path =
        Write(ArchiveBuilder(0x0008).Add(first).Add(Compressed("next.bin", next, model, bigSize, true)).End().Bytes());

    std::string content;
    ASSERT_TRUE(Extract(path, "big.bin", &content));
    EXPECT_TRUE(content == model.bytes.substr(0, bigSize));
    ASSERT_TRUE(Extract(path, "next.bin", &content));
    EXPECT_TRUE(content == model.bytes.substr(bigSize));
}

} // namespace
