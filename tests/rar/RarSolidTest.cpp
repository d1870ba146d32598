// Compressed members made by a small stream writer: solid groups requested in any order, the
// trailing table header, streams ending on their last bit, members larger than the window.
#include "engine/io/Archive.h"
#include "engine/io/RarReader.h"
#include "engine/io/RarSolidCache.h"
#include "tests/rar/LzStreamWriter.h"
#include "tests/rar/RarFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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
    // The model may hold the output of several members of a solid group, and start is where this
    // one begins. The content runs to the end of the model, so a caller whose model has already
    // grown past this member must set the size and CRC again.
    Member member;
    member.name = name;
    member.packed = writer.Bytes();
    const std::string content = model.bytes.substr(start);
    member.unpackedSize = DWORD(content.size());
    member.crc = Crc(content);
    member.method = 0x33;
    // Flag 0x8000 says that data follows the header, and 0x0010 that the member continues from the
    // window of the one before.
    member.flags = WORD(0x8000 | (solid ? 0x0010 : 0));
    return member;
}

void Literals(LzStreamWriter& writer, const std::string& text)
{
    // The cast keeps characters above 127 from turning into negative values.
    for (char c : text)
        writer.Literal(static_cast<unsigned char>(c));
}

// Random literals, short matches and repeats until the model holds size bytes more.
void RandomTokens(LzStreamWriter& writer, const LzStreamWriter::Model& model, std::size_t size,
                  unsigned seed)
{
    // The standard fixes the output of this generator, and the remainders below use no library
    // distribution, so a seed gives the same stream everywhere.
    std::mt19937 random(seed);
    const std::size_t end = model.bytes.size() + size;
    bool canRepeat = false;
    // The writer adds to the model behind this reference, which is how the loop advances. Room for
    // 2 bytes is required because a match or a repeat writes that many, so the model cannot pass
    // the end.
    while (model.bytes.size() + 2 <= end) {
        // Of 20 values, 11 give a literal from a to g, 6 a match at distance 1 to 4 and 3 a
        // repeat. A repeat drawn before the first match of this call writes nothing and the loop
        // draws again, so no repeat leans on an earlier member.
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
    // The loop above stops with at most one byte to go.
    while (model.bytes.size() < end)
        writer.Literal('z');
}

class RarSolidTest : public ::testing::Test {
protected:
    // The name is fixed, so a second call replaces the archive under the same path; the test that
    // writes an archive again depends on this.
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

    // Passes the cache on to RarExtract and otherwise works like the overload above. On failure
    // the caller's string keeps its old value.
    static bool Extract(const std::string& path, const char* name, CRarSolidCache& cache,
                        std::string* content)
    {
        void* data = nullptr;
        DWORD size = 0;
        if (RarExtract(&data, &size, name, path.c_str(), nullptr, &cache) == 0)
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

// The two groups each have one model shared by two writers, so matches of the later member can
// reach back into the earlier one. With breakFirstMember the data of the first member is spoiled
// while sizes and headers still fit, and the walk finds the members as before.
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
    // Taken before the second writer adds to the same model; it marks both the end of the first
    // member and the start of the second.
    const std::size_t firstSize = group1.bytes.size();
    first.TableSwitch(1);

    LzStreamWriter second(group1);
    // The second stream is coded with tables 1 but does not contain them. The reader has to keep
    // the tables read at the end of the first member.
    second.Assume(1);
    second.ShortMatch(4); // "abcd" of the first member
    // The match copied ab from 4 bytes back. The same distance now points at cd, so the two tokens
    // together give abcd.
    second.RepeatLast();
    Literals(second, "!");

    LzStreamWriter::Model group2;
    LzStreamWriter third(group2);
    third.Tables(0);
    Literals(third, "another group");
    third.ShortMatch(1);
    // Adds dots until the stream fills its last byte. No padding bits are left, so a reader that
    // insists on further bits after the last token would fail here.
    while (third.BitCount() % 8 != 0)
        third.Literal('.');
    const std::size_t thirdSize = group2.bytes.size();

    LzStreamWriter fourth(group2);
    fourth.Assume(0);
    fourth.ShortMatch(3);
    Literals(fourth, "end");

    // By now the model also holds the second member, so Compressed measures too much. The next two
    // lines put back the size and CRC of the first part alone, and the third member needs the
    // same.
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
    // The member is marked solid and compressed but has no data. It stands between the two members
    // of the second group and must not reset the window or the tables the fourth member needs.
    empty.flags |= 0x0010;
    empty.method = 0x33;

    ArchiveBuilder builder(0x0008);
    // A directory and a stored member separate the first two compressed ones. If the stored text
    // got into the window, the match at distance 4 in two.txt would give ndow in place of abcd.
    builder.Add(m1).Add(dir).Add(Stored("stored.txt", "not in the window")).Add(m2).Add(m3).Add(empty).Add(m4).End();
    result.bytes = builder.Bytes();
    // This is the order of the requests, not of the archive: members come before the ones they
    // depend on, and two.txt is asked for twice.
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
    // Index 1 is two.txt in the list above, so the order of that list matters here.
    EXPECT_EQ(archive.members[1].content, "abcd!"); // copied from the end of one.txt
}

TEST_F(RarSolidTest, AMemberDependsOnlyOnItsOwnSolidGroup)
{
    const std::string path = Write(MakeSolidArchive(true).bytes);
    std::string content;
    // The second member fails although its own data is intact, because its window starts with the
    // output of the first. The stored member and the second group do not use that window.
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
    // Makes 1,048,576 + 196,608 = 1,245,184 bytes, so the window is filled once and partly written
    // over. The second member then starts from a window that has already wrapped.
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
    // Compared as a plain truth value so that a failure does not print more than a megabyte of
    // text.
    EXPECT_TRUE(content == model.bytes.substr(0, bigSize));
    ASSERT_TRUE(Extract(path, "next.bin", &content));
    EXPECT_TRUE(content == model.bytes.substr(bigSize));
}

// ---- Extractions sharing a cache ------------------------------------------------------

struct NamedContent {
    // The names are put together at run time, so they are owned here, where Expected can point to
    // literals.
    std::string name;
    std::string content;
};

// One solid group of count members of about size bytes each: together larger than the window,
// so that carrying the decoder from member to member also carries a wrapped window.
std::vector<NamedContent> MakeChain(int count, std::size_t size, unsigned seed, std::string* bytes)
{
    LzStreamWriter::Model model;
    ArchiveBuilder builder(0x0008);
    std::vector<NamedContent> members;
    for (int i = 0; i < count; ++i) {
        const std::size_t start = model.bytes.size();
        LzStreamWriter writer(model);
        // The first stream alone contains tables. The later ones are coded with the same tables
        // and cannot be read unless the members before them were decoded.
        if (i == 0)
            writer.Tables(0);
        else
            writer.Assume(0);
        RandomTokens(writer, model, size, seed + unsigned(i));
        const std::string name = "part" + std::to_string(i) + ".bin";
        // Builds the member before the next writer extends the model, so the size and CRC measured
        // by Compressed are right and need no correction.
        builder.Add(Compressed(name, writer, model, start, i > 0));
        members.push_back({name, model.bytes.substr(start)});
    }
    *bytes = builder.End().Bytes();
    return members;
}

// Indices into count members: in order, reversed, shuffled, and each twice with the first
// again at the end.
std::vector<std::pair<const char*, std::vector<int>>> Orders(int count)
{
    std::vector<int> forward(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        forward[std::size_t(i)] = i;
    std::vector<int> reverse(forward.rbegin(), forward.rend());
    std::vector<int> shuffled = forward;
    // The fixed seed makes the order repeatable from run to run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<int> repeated;
    for (int i : forward) {
        repeated.push_back(i);
        repeated.push_back(i);
    }
    // For three members the order is 0 0 1 1 2 2 0. The last step goes back to the start of the
    // group when the decoder stands at its end.
    repeated.push_back(0);
    return {{"in order", forward}, {"reversed", reverse}, {"shuffled", shuffled}, {"repeated", repeated}};
}

// Five of these make 1,500,000 bytes, more than the window of 1,048,576. The last budget below is
// 700,000 bytes, room for two members but not for three.
constexpr std::size_t kChainMemberSize = 300000;

// Budgets for kept members: all of them, none (only the decoder carries over), about two.
const std::size_t kBudgets[] = {CRarSolidCache::KEPT_BYTES, 0, 2 * kChainMemberSize + 100000};

TEST_F(RarSolidTest, ASharedCacheGivesEveryMemberInAnyOrder)
{
    std::string bytes;
    const std::vector<NamedContent> members = MakeChain(5, kChainMemberSize, 20, &bytes);
    const std::string path = Write(bytes);
    for (std::size_t budget : kBudgets) {
        for (const auto& [orderName, order] : Orders(int(members.size()))) {
            SCOPED_TRACE(std::string(orderName) + ", budget " + std::to_string(budget));
            // A new cache for each order and budget, so that nothing kept from an earlier run can
            // hide a failure.
            CRarSolidCache cache(budget);
            for (int index : order) {
                const NamedContent& member = members[std::size_t(index)];
                std::string content;
                ASSERT_TRUE(Extract(path, member.name.c_str(), cache, &content)) << member.name;
                ASSERT_TRUE(content == member.content) << member.name;
            }
        }
    }
}

TEST_F(RarSolidTest, ASharedCacheSkipsStoredEmptyAndOtherGroupsMembers)
{
    const SolidArchive archive = MakeSolidArchive(false);
    const std::string path = Write(archive.bytes);
    // The two values need the same type for the list to be deduced. The archive gives seven
    // requests with two.txt among them twice, so even the plain order asks for one member again.
    for (std::size_t budget : {CRarSolidCache::KEPT_BYTES, std::size_t(0)}) {
        for (const auto& [orderName, order] : Orders(int(archive.members.size()))) {
            SCOPED_TRACE(std::string(orderName) + ", budget " + std::to_string(budget));
            CRarSolidCache cache(budget);
            for (int index : order) {
                const Expected& member = archive.members[std::size_t(index)];
                std::string content;
                ASSERT_TRUE(Extract(path, member.name, cache, &content)) << member.name;
                EXPECT_EQ(content, member.content) << member.name;
            }
        }
    }
}

TEST_F(RarSolidTest, ASharedCacheFailsWhereAFreshExtractionFails)
{
    const std::string path = Write(MakeSolidArchive(true).bytes);
    CRarSolidCache cache;
    std::string content;
    // The second pass starts with the cache holding what the second group left behind. The broken
    // group must fail again, and the intact one must still extract after those failures.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(Extract(path, "one.txt", cache, &content));
        // Read directly after the call, before another extraction can change it.
        EXPECT_EQ(RarGetLastFailure(), RarFailure::Damaged);
        EXPECT_FALSE(Extract(path, "two.txt", cache, &content));
        EXPECT_TRUE(Extract(path, "three.txt", cache, &content));
        EXPECT_TRUE(Extract(path, "four.txt", cache, &content));
    }
}

TEST_F(RarSolidTest, ASharedCacheReadsAnArchiveWrittenAgainAtTheSamePath)
{
    std::string first;
    std::string second;
    // The two chains have the same names and content sizes but different seeds, so stale bytes
    // from the cache would show up in the comparison and not in a size.
    const std::vector<NamedContent> old = MakeChain(3, 20000, 40, &first);
    const std::vector<NamedContent> fresh = MakeChain(3, 20000, 50, &second);
    const std::string path = Write(first);
    CRarSolidCache cache;
    std::string content;
    ASSERT_TRUE(Extract(path, old[0].name.c_str(), cache, &content));
    ASSERT_TRUE(Extract(path, old[1].name.c_str(), cache, &content));
    EXPECT_EQ(content, old[1].content);

    Write(second);
    // A later modification time, even where the file system's clock ticks coarsely.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    // Starts with the last member, which needs both members before it. Old output or an old
    // decoder state kept for the path would spoil it.
    for (int index : {2, 1, 0}) {
        ASSERT_TRUE(Extract(path, fresh[std::size_t(index)].name.c_str(), cache, &content));
        EXPECT_EQ(content, fresh[std::size_t(index)].content) << index;
    }
}

TEST_F(RarSolidTest, AnArchiveOpensSolidMembersInAnyOrder)
{
    std::string bytes;
    const std::vector<NamedContent> members = MakeChain(4, 100000, 60, &bytes);
    const std::string path = Write(bytes);
    for (const auto& [orderName, order] : Orders(int(members.size()))) {
        SCOPED_TRACE(orderName);
        // One archive object serves a whole order, so going back to an earlier member has to work
        // on an object that has already moved past it.
        CArchive archive;
        ASSERT_TRUE(archive.Create(path.c_str(), nullptr, 0));
        for (int index : order) {
            const NamedContent& member = members[std::size_t(index)];
            ASSERT_TRUE(archive.CreateFileA(member.name.c_str())) << member.name;
            DWORD size = 0;
            const void* data = archive.Load(&size);
            ASSERT_NE(data, nullptr);
            EXPECT_TRUE(std::string(static_cast<const char*>(data), size) == member.content)
                << member.name;
            // Load hands the buffer over to the caller, and it has to be cast back because
            // deleting through a void pointer is undefined.
            delete[] static_cast<const char*>(data);
        }
    }
}

} // namespace
