// Archives written by orvpack, read back through the engine's CArchive and, when installed,
// through unar (an independent RAR decoder): every member byte for byte.
#include "tests/orvpack/Fixtures.h"
#include "tests/orvpack/PackTool.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using namespace OrvaneTest;
namespace fs = std::filesystem;

// The packed tree: names as the archive stores them.
FileMap DemoFiles()
{
    // A map sorts by name, and several members below are named for the place that gives them.
    FileMap files;
    files["script.xml"] = "<OrvaneScript><setupdesc><property archive=\"demo.rar\"/></setupdesc></OrvaneScript>\n";
    files["data\\story.txt"] = MakeText(150000, 1);
    files["data\\code.bin"] = MakeBinary(120000, 2);
    std::mt19937 random(6);
    std::string noise;  // does not compress: stored
    for (int i = 0; i < 40000; ++i)
        noise += static_cast<char>(random());
    files["data\\noise.bin"] = noise;
    files["music\\tone.wav"] = MakeWave(25000, 2, 3);
    files["empty.dat"] = "";
    // 22 symbols with counts from 1 to 17711, 46367 bytes in all. Unlimited Huffman codes for such
    // counts would be up to 21 bits long.
    files["data\\Deep\\Nested\\skewed.bin"] = MakeSkewed(22, 4);
    files["tiny.txt"] = "x";
    // Sizes around the shortest and longest matches, and long runs (repeats of the last match).
    // They sort before the big members, so that reading a solid archive stays quick.
    for (size_t size : {2, 3, 4, 5, 256, 257, 258, 259, 260, 261, 520, 100000})
        files["cases\\run-" + std::to_string(size)] = std::string(size, 'r');
    // A period of 7 bytes in which "ab" occurs twice, so short matches at distance 3 compete with
    // long ones at distance 7.
    std::string periodic;
    for (int i = 0; i < 30000; ++i)
        periodic += static_cast<char>("abcab\x01\x02"[i % 7]);
    files["cases\\periodic"] = periodic;
    // WAV-looking files with broken headers are packed like any other data.
    const std::string wave = MakeWave(2000, 1, 8);
    // 30 bytes end in the middle of the format chunk, whose data runs from byte 20 to 35.
    files["cases\\short-header.wav"] = wave.substr(0, 30);
    // Bytes 40 to 43 hold the size of the data chunk. It now claims 0x7FFFFFFF bytes where 4000
    // follow.
    files["cases\\huge-chunk.wav"] = wave.substr(0, 40) + std::string("\xFF\xFF\xFF\x7F", 4) + wave.substr(44);
    // The explicit length of 24 is needed because the literal contains zero bytes. The data chunk
    // comes at once, with no format chunk before it.
    files["cases\\no-format.wav"] = std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24);
    files["cases\\list-past-the-end.wav"] = ListPastTheEndFile();
    std::string odd = MakeWave(3001, 3, 9);  // 6 byte channels: too many for multimedia mode
    files["cases\\six-channels.wav"] = odd;
    std::string eightBit = MakeWave(4000, 1, 10);
    // Byte 34 is the low byte of the bits per sample and byte 22 that of the channel count, as
    // MakeWave lays the header out. 16-bit mono becomes 8-bit stereo; a frame is 2 bytes either
    // way, so the other header fields still fit.
    eightBit[34] = 8;  // 8-bit samples: two byte channels become two sample channels
    eightBit[22] = 2;
    files["cases\\eight-bit.wav"] = eightBit;
    return files;
}

const std::string LARGE_NAME = "large.bin";

// The source files are costly to make, so they are built once per test suite and shared by its
// tests, which must not change them. What a test writes goes to m_Work, a new directory for each
// test.
class PackFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Source = std::make_unique<TempDir>();
        s_Files = std::make_unique<FileMap>(DemoFiles());
        for (const auto& [name, bytes] : *s_Files) {
            std::string path = name;
            for (char& c : path)
                c = c == '\\' ? '/' : c;
            PackTool::WriteFile(s_Source->Path() / "demo" / path, bytes);
        }
        // Larger than the 1 MiB window of 1048576 bytes. It lies beside the demo directory, not in
        // it, so that just the tests that name it pack it.
        s_Large = std::make_unique<std::string>(MakeLarge(1200000, 5));
        PackTool::WriteFile(s_Source->Path() / LARGE_NAME, *s_Large);
    }

    static void TearDownTestSuite()
    {
        // gtest calls the setup once for each suite that uses this fixture, and the parameterized
        // tests form a suite of their own. Each therefore starts with fresh objects.
        s_Source.reset();
        s_Files.reset();
        s_Large.reset();
    }

    static fs::path DemoDir() { return s_Source->Path() / "demo"; }
    static fs::path LargeFile() { return s_Source->Path() / LARGE_NAME; }

    // Packs the demo tree (and the large file) with the options; ASSERTs success.
    fs::path Pack(const std::vector<std::string>& options, bool withLarge, FileMap& expected)
    {
        const fs::path archive = m_Work / "out.rar";
        std::vector<std::string> arguments = options;
        arguments.push_back(archive.string());
        arguments.push_back(DemoDir().string());
        // A copy, so the caller may add to the expected files without touching the shared map.
        expected = *s_Files;
        if (withLarge) {
            arguments.push_back(LargeFile().string());
            // An input given as a file is stored under its bare file name, without a directory.
            expected[LARGE_NAME] = *s_Large;
        }
        const SToolResult result = PackTool::Run(arguments, m_Work.Path());
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // After a failure the test goes on and the reader reports the damage too.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return archive;
    }

    // The count is what reveals an unexpected extra member; the loop names those that are missing
    // or differ.
    static void ExpectSameFiles(const FileMap& expected, const FileMap& actual, const std::string& reader)
    {
        EXPECT_EQ(actual.size(), expected.size()) << reader;
        for (const auto& [name, bytes] : expected) {
            auto found = actual.find(name);
            if (found == actual.end()) {
                ADD_FAILURE() << reader << ": member " << name << " missing";
                continue;
            }
            // Comparing inside EXPECT_TRUE keeps a failure down to name and sizes. EXPECT_EQ would
            // print the contents, which can run to a megabyte.
            EXPECT_TRUE(found->second == bytes) << reader << ": member " << name << " differs (" << found->second.size()
                                                << " bytes, expected " << bytes.size() << ")";
        }
    }

    TempDir m_Work;
    static std::unique_ptr<TempDir> s_Source;
    static std::unique_ptr<FileMap> s_Files;
    static std::unique_ptr<std::string> s_Large;
};

std::unique_ptr<TempDir> PackFixture::s_Source;
std::unique_ptr<FileMap> PackFixture::s_Files;
std::unique_ptr<std::string> PackFixture::s_Large;

// One row of the table below. password is what the readers use and must agree with the one given
// in options. name becomes part of the gtest test name, so it must be unique and consist of
// letters, digits and underscores.
struct SRoundTrip {
    const char* name;
    std::vector<std::string> options;
    const char* password;  // null: none
    bool withLarge;
    bool unarReads;        // unar knows only the RAR marker
};

// gtest finds this function by argument type. Without it a parameter would be shown as raw bytes.
void PrintTo(const SRoundTrip& c, std::ostream* out) { *out << c.name; }

// The large file is left to two rows, one solid and one not, as it costs time. The password with
// spaces also checks the joined --password= form.
const SRoundTrip ROUND_TRIPS[] = {
    {"Default", {}, nullptr, true, true},
    {"Stored", {"-m0"}, nullptr, false, true},
    {"Fastest", {"-m1"}, nullptr, false, true},
    {"Best", {"-m5"}, nullptr, false, true},
    {"Solid", {"-s"}, nullptr, true, true},
    {"Encrypted", {"-p", "password"}, "password", false, true},
    {"SolidEncrypted", {"-s", "-m2", "--password=Secret with spaces 123"}, "Secret with spaces 123", false, true},
    {"StoredEncrypted", {"-m0", "-p", "0123456789abcdefg"}, "0123456789abcdefg", false, true},
    {"Multimedia", {"--multimedia"}, nullptr, false, true},
    {"MultimediaThreeChannels", {"--multimedia", "--channels", "3"}, nullptr, false, true},
    {"SolidMultimedia", {"-s", "--multimedia"}, nullptr, false, true},
    {"NoMultimedia", {"--no-multimedia"}, nullptr, false, true},
    {"TolvakMarker", {"--marker", "tolvak"}, nullptr, false, false},
};

// The fixture supplies the shared files and Pack, the interface supplies GetParam.
class RoundTripTest : public PackFixture, public ::testing::WithParamInterface<SRoundTrip> {};

TEST_P(RoundTripTest, EngineAndUnarReadEveryMemberBack)
{
    const SRoundTrip& trip = GetParam();
    FileMap expected;
    const fs::path archive = Pack(trip.options, trip.withLarge, expected);
    FileMap actual;
    std::string problem;
    EXPECT_TRUE(PackTool::ReadArchive(archive, trip.password, 0, actual, problem)) << problem;
    ExpectSameFiles(expected, actual, "CArchive");

    // A plain return, not a skip: the CArchive half has already run, so the test counts as passed
    // on that ground.
    if (!trip.unarReads || !PackTool::HaveUnar())
        return;  // unar knows only the RAR marker
    std::string log;
    // A std::string must not be built from a null pointer, and Unar takes the empty string as no
    // password.
    EXPECT_TRUE(PackTool::Unar(archive, trip.password != nullptr ? trip.password : "", m_Work.Path(), actual, log)) << log;
    ExpectSameFiles(expected, actual, "unar");
}

// The row names replace the running numbers gtest would use, so a single case can be picked by
// name.
INSTANTIATE_TEST_SUITE_P(Options, RoundTripTest, ::testing::ValuesIn(ROUND_TRIPS),
                         [](const ::testing::TestParamInfo<SRoundTrip>& info) { return std::string(info.param.name); });

// The unar checks above and below are left out silently without unar; this one says so.
TEST_F(PackFixture, UnarExtractsATinyArchive)
{
    if (!PackTool::HaveUnar())
        GTEST_SKIP() << "unar is not installed: the independent decoder checks did not run";
    PackTool::WriteFile(m_Work / "in" / "hello.txt", "hello hello hello hello");
    const fs::path archive = m_Work / "tiny.rar";
    ASSERT_EQ(PackTool::Run({archive.string(), (m_Work / "in").string()}, m_Work.Path()).exitCode, 0);
    FileMap actual;
    std::string log;
    EXPECT_TRUE(PackTool::Unar(archive, "", m_Work.Path(), actual, log)) << log;
    // Comparing whole maps also catches extra files and a wrong directory level.
    EXPECT_EQ(actual, (FileMap{{"hello.txt", "hello hello hello hello"}}));
}

// ReadMember opens a new CArchive for each name, so nothing decoded for one request is there to
// help the next. Solid and encrypted together means that the data before a member must be both
// decrypted and decoded to reach it.
TEST_F(PackFixture, SolidMembersComeOutInAnyOrder)
{
    FileMap expected;
    const fs::path archive = Pack({"-s", "-p", "pw"}, false, expected);
    // Backwards, then the first one again: every request decodes the earlier members anew.
    std::vector<std::string> order;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        order.push_back(it->first);
    order.push_back(expected.begin()->first);
    for (const std::string& name : order) {
        std::string bytes;
        EXPECT_TRUE(PackTool::ReadMember(archive, "pw", 0, name, bytes)) << name;
        EXPECT_TRUE(bytes == expected[name]) << name;
    }
}

// The second member is a stretch of the first, 900000 bytes back from its own start: it is
// made of matches whose source lies wholly in the member before, read from the window while the
// member itself is decoded straight into its output.
TEST_F(PackFixture, ASolidMemberCopiesFromFarBackInTheMemberBefore)
{
    // The second member starts at position 1000000 of the solid stream and its source at 100000.
    // The distance of 900000 is still inside the 1 MiB window of 1048576. The 20000 bytes at the
    // end are new text.
    const std::string first = MakeText(1000000, 11);
    const std::string second = first.substr(100000, 300000) + MakeText(20000, 12);
    PackTool::WriteFile(m_Work / "far" / "a.txt", first);
    PackTool::WriteFile(m_Work / "far" / "b.txt", second);
    PackTool::WriteFile(m_Work / "near" / "a.txt", first);
    const fs::path archive = m_Work / "far.rar";
    // a.txt packed alone with the same option, so the difference in size is what b.txt adds.
    const fs::path alone = m_Work / "alone.rar";
    ASSERT_EQ(PackTool::Run({"-s", archive.string(), (m_Work / "far").string()}, m_Work.Path()).exitCode, 0);
    ASSERT_EQ(PackTool::Run({"-s", alone.string(), (m_Work / "near").string()}, m_Work.Path()).exitCode, 0);
    // b.txt has 320000 bytes, so it may add 20000 + 16000 = 36000. This guards the test itself: if
    // the packer stopped using far matches, the reads below would no longer exercise them.
    EXPECT_LT(fs::file_size(archive), fs::file_size(alone) + 20000 + second.size() / 20)
        << "the second member is not made of far matches";

    // b.txt is asked for first, before any request for the member it copies from, and again after
    // a.txt.
    for (const char* name : {"b.txt", "a.txt", "b.txt"}) {
        std::string bytes;
        EXPECT_TRUE(PackTool::ReadMember(archive, nullptr, 0, name, bytes)) << name;
        EXPECT_TRUE(bytes == (name[0] == 'a' ? first : second)) << name;
    }
}

TEST_F(PackFixture, MembersAreFoundByThePlayersNames)
{
    FileMap expected;
    const fs::path archive = Pack({}, false, expected);
    // request is a spelling the player may use, member the stored name. Either slash must work and
    // case must not matter.
    struct {
        const char* request;
        const char* member;
    } const lookups[] = {
        {"data/Deep/Nested/skewed.bin", "data\\Deep\\Nested\\skewed.bin"},
        {"DATA\\STORY.TXT", "data\\story.txt"},
        {"Music/Tone.WAV", "music\\tone.wav"},
        {"script.xml", "script.xml"},
    };
    for (const auto& lookup : lookups) {
        std::string bytes;
        EXPECT_TRUE(PackTool::ReadMember(archive, nullptr, 0, lookup.request, bytes)) << lookup.request;
        EXPECT_TRUE(bytes == expected[lookup.member]) << lookup.request;
    }
    std::string bytes;
    EXPECT_FALSE(PackTool::ReadMember(archive, nullptr, 0, "demo/script.xml", bytes))
        << "names are relative to the packed directory";
}

TEST_F(PackFixture, WrongOrMissingPasswordFailsTheOpen)
{
    FileMap expected;
    const fs::path archive = Pack({"-p", "right"}, false, expected);
    // An empty password and a null one both count as missing. The open itself has to fail; it is
    // not enough that the bytes come out wrong.
    for (const char* password : {"wrong", "", static_cast<const char*>(nullptr)}) {
        std::string bytes;
        EXPECT_FALSE(PackTool::ReadMember(archive, password, 0, "data\\story.txt", bytes))
            << (password != nullptr ? password : "(none)");
    }
}

TEST_F(PackFixture, EncryptionHidesStoredBytes)
{
    const std::string marker = "ORVANE-PLAINTEXT-MARKER-0123456789";
    PackTool::WriteFile(m_Work / "in" / "marked.txt", marker + "\n");
    const fs::path archive = m_Work / "marked.rar";
    // Stored with -m0, since compression alone could break up the marker. The plain archive must
    // contain it: that proves the search works, and without this check the one on the encrypted
    // archive could pass for the wrong reason.
    ASSERT_EQ(PackTool::Run({"-m0", archive.string(), (m_Work / "in").string()}, m_Work.Path()).exitCode, 0);
    EXPECT_NE(PackTool::ReadFile(archive).find(marker), std::string::npos);
    ASSERT_EQ(PackTool::Run({"-m0", "-p", "key", archive.string(), (m_Work / "in").string()}, m_Work.Path()).exitCode, 0);
    EXPECT_EQ(PackTool::ReadFile(archive).find(marker), std::string::npos);
    // Hidden is not enough; the key must also bring the bytes back unchanged.
    std::string bytes;
    EXPECT_TRUE(PackTool::ReadMember(archive, "key", 0, "marked.txt", bytes));
    EXPECT_EQ(bytes, marker + "\n");
}

TEST_F(PackFixture, MultimediaModePacksSamplesSmaller)
{
    const fs::path wave = m_Work / "tone.wav";
    PackTool::WriteFile(wave, MakeWave(100000, 2, 9));
    const fs::path automatic = m_Work / "auto.rar";
    const fs::path plain = m_Work / "plain.rar";
    ASSERT_EQ(PackTool::Run({automatic.string(), wave.string()}, m_Work.Path()).exitCode, 0);
    ASSERT_EQ(PackTool::Run({"--no-multimedia", plain.string(), wave.string()}, m_Work.Path()).exitCode, 0);
    // In whole numbers, the automatic archive must be more than 10% smaller: if the plain one has
    // 200000 bytes, it must stay below 180000.
    EXPECT_LT(fs::file_size(automatic) * 10, fs::file_size(plain) * 9)
        << "WAV samples are packed in multimedia mode by default";
}

TEST_F(PackFixture, AppendedArchiveIsReadAtThePrintedOffset)
{
    const std::string hostBytes = MakeBinary(12345, 7);
    const fs::path host = m_Work / "player.bin";
    PackTool::WriteFile(host, hostBytes);
    const fs::path output = m_Work / "bundle.bin";
    const SToolResult result =
        PackTool::Run({"--append-to", host.string(), "-p", "pw", output.string(), DemoDir().string()}, m_Work.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The newline is part of the search, so a longer number such as 123456 would not match. The
    // offset is simply the length of the host.
    EXPECT_NE(result.out.find("archiveoffset 12345\n"), std::string::npos) << result.out;
    const std::string bundle = PackTool::ReadFile(output);
    EXPECT_EQ(bundle.substr(0, hostBytes.size()), hostBytes);
    EXPECT_EQ(PackTool::ReadFile(host), hostBytes) << "the host file itself is left alone";

    FileMap actual;
    std::string problem;
    // The offset is the one the tool printed, the way a player would be told where to look.
    EXPECT_TRUE(PackTool::ReadArchive(output, "pw", 12345, actual, problem)) << problem;
    ExpectSameFiles(*s_Files, actual, "CArchive at the offset");
    // CArchive does not search for the marker; at offset 0 it meets the host's bytes and must
    // refuse.
    EXPECT_FALSE(PackTool::ReadArchive(output, "pw", 0, actual, problem)) << "no archive at offset 0";
    if (PackTool::HaveUnar()) {
        std::string log;
        // unar gets no offset and has to find the archive behind the host bytes by itself.
        EXPECT_TRUE(PackTool::Unar(output, "pw", m_Work.Path(), actual, log)) << log;
        ExpectSameFiles(*s_Files, actual, "unar on the appended archive");
    }
}

TEST_F(PackFixture, AppendingInPlaceKeepsTheHostAndItsMode)
{
    const std::string hostBytes = "#!/bin/sh\necho player\nexit 0\n";
    const fs::path host = m_Work / "player.sh";
    PackTool::WriteFile(host, hostBytes);
    fs::permissions(host, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Host and output are the same path, so the host has to be read in full before its file is
    // replaced.
    const SToolResult result = PackTool::Run({"--append-to", host.string(), host.string(), DemoDir().string()}, m_Work.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("archiveoffset " + std::to_string(hostBytes.size()) + "\n"), std::string::npos);
    EXPECT_EQ(PackTool::ReadFile(host).substr(0, hostBytes.size()), hostBytes);
    // A newly created file would get default rights, so the tool must carry the mode over, here
    // 0750. Otherwise the script would stop being executable.
    EXPECT_EQ(fs::status(host).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string bytes;
    // The script is 29 bytes long, so the archive starts at offset 29.
    EXPECT_TRUE(PackTool::ReadMember(host, nullptr, static_cast<unsigned>(hostBytes.size()), "data\\code.bin", bytes));
    EXPECT_TRUE(bytes == s_Files->at("data\\code.bin"));
}

TEST_F(PackFixture, OutputInsideThePackedDirectoryIsNotPackedIntoItself)
{
    const fs::path tree = m_Work / "tree";
    PackTool::WriteFile(tree / "a.txt", "alpha");
    const fs::path archive = tree / "tree.rar";
    ASSERT_EQ(PackTool::Run({archive.string(), tree.string()}, m_Work.Path()).exitCode, 0);
    // The second run is the one that matters: tree.rar now exists inside the directory being
    // packed, and must be left out although it is a regular file there.
    ASSERT_EQ(PackTool::Run({archive.string(), tree.string()}, m_Work.Path()).exitCode, 0);
    FileMap actual;
    std::string problem;
    ASSERT_TRUE(PackTool::ReadArchive(archive, nullptr, 0, actual, problem)) << problem;
    // A second member would be the archive itself or a temporary file of the run.
    EXPECT_EQ(actual.size(), 1u);
    EXPECT_EQ(actual["a.txt"], "alpha");
}

TEST_F(PackFixture, ProgressLineOnlyWhenAsked)
{
    const fs::path archive = m_Work / "large.rar";
    // PackTool::Run sends standard error to a file, so it is no terminal here and progress must
    // stay off until --progress asks for it.
    SToolResult quiet = PackTool::Run({"-m1", archive.string(), LargeFile().string()}, m_Work.Path());
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "") << "no progress when standard error is no terminal";
    SToolResult shown = PackTool::Run({"-m1", "--progress", archive.string(), LargeFile().string()}, m_Work.Path());
    ASSERT_EQ(shown.exitCode, 0);
    // The line must reach the end and name the member being packed.
    EXPECT_NE(shown.err.find("100%"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(LARGE_NAME), std::string::npos) << shown.err;
}

} // namespace
