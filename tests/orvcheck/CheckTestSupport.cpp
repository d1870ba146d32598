/*
 * Makes demo files as byte strings, puts them and the plug-ins into a test's directory, and runs
 * orvcheck and orvpack on that directory through the shell. RunOrvcheck catches both output
 * streams in a temporary directory of its own, so the run adds no stream files to the demo being
 * checked. CheckJson runs it with --json, parses the standard output and fails the test on
 * unexpected lines of standard error. ProblemsOf then turns the parsed report into plain records
 * that a test can compare.
 */
#include "tests/orvcheck/CheckTestSupport.h"

#include "tests/support/LwoWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace OrvcheckTest {

namespace fs = std::filesystem;

namespace {

// Wraps the argument in single quotes, where the shell expands nothing. A single quote inside
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened gives an empty string and no failure, so a caller sees it only as
// missing text.
std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put16(std::string& out, int value)
{
    // Low byte first, as TGA headers store their numbers: 300 (0x012C) becomes 2C 01.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

std::string Script(const Settings& settings, const std::string& demo)
{
    std::string script = "<OrvaneScript>\n  <setupdesc>\n";
    for (const auto& [key, value] : settings)
        script += "    <property " + key + "=\"" + value + "\"/>\n";
    script += "  </setupdesc>\n  <demo>\n    " + demo + "\n  </demo>\n</OrvaneScript>\n";
    return script;
}

int LineOf(const std::string& script, const std::string& text)
{
    const std::size_t at = script.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    if (at == std::string::npos)
        return -1;
    // Lines count from 1, so the number is one more than the line breaks before the match. Only
    // the first match counts: a marker must not also stand earlier in the script.
    return 1 + static_cast<int>(std::count(script.begin(), script.begin() + long(at), '\n'));
}

std::string RleTga(int width, int height, int type, int bits)
{
    // The 18 bytes are the whole TGA header. Fields left at zero mean no image id and no colour
    // map, so the pixel data starts right after it.
    std::string tga(18, '\0');
    tga[2] = static_cast<char>(type);
    std::string size;
    Put16(size, width);
    Put16(size, height);
    // The size is exactly four bytes and replaces four, which keeps the later header fields at
    // their offsets.
    tga.replace(12, 4, size);
    tga[16] = static_cast<char>(bits);
    // One packet covers up to 128 pixels in four bytes: a count byte with its top bit set, holding
    // the run less one, then the pixel. 4 x 4 pixels give the single count byte 0x8F; 64 x 64 give
    // 32 packets of 0xFF. The product is taken in long long so that large sizes do not overflow
    // int.
    for (long long left = static_cast<long long>(width) * height; left > 0; left -= 128) {
        const int run = static_cast<int>(std::min<long long>(left, 128));
        tga += static_cast<char>(0x80 | (run - 1));
        tga += std::string("\x40\x80\xC0", 3);
    }
    return tga;
}

std::string EmptyLwo()
{
    // The explicit length keeps the zero bytes, at which a plain literal would end. The size
    // field, 4, covers just the form type LWO2.
    return std::string("FORM\0\0\0\4LWO2", 12);
}

std::string SceneLoading(const std::vector<std::string>& objects)
{
    std::string scene = "LWSC\n3\n\nFirstFrame 1\nLastFrame 60\nFramesPerSecond 30\n\n";
    for (const std::string& object : objects)
        scene += "LoadObjectLayer 1 " + object + "\nShowObject 6 2\n\n";
    return scene + "AddCamera\nCameraName Camera\n";
}

std::string TexturedLwo(const std::string& image, const std::string& alpha)
{
    using KestoTest::LwoBytes;
    const auto clip = [](unsigned index, const std::string& file) {
        return LwoBytes().U4(index).Sub("STIL", LwoBytes().S0(file));
    };
    const auto block = [](const char* channel, unsigned index) {
        LwoBytes header;
        header.S0("\x80").Sub("CHAN", LwoBytes().ID(channel));
        LwoBytes body;
        body.Sub("IMAP", header).Sub("PROJ", LwoBytes().U2(0)).Sub("IMAG", LwoBytes().VX(index));
        return LwoBytes().Sub("BLOK", body);
    };
    // The blocks point at the clips by index, so 1 and 2 here must equal the indices given to
    // clip() below.
    LwoBytes blocks = block("COLR", 1);
    LwoBytes chunks;
    chunks.Chunk("CLIP", clip(1, image));
    if (!alpha.empty()) {
        chunks.Chunk("CLIP", clip(2, alpha));
        blocks.Raw(block("TRAN", 2).Str());
    }
    chunks.Chunk("SURF", KestoTest::Surface("front", blocks))
        .Chunk("SURF", KestoTest::Surface("back", blocks));
    return KestoTest::Lwo2File(chunks);
}

CheckRun RunOrvcheck(const std::vector<std::string>& arguments)
{
    const OrvaneTest::TempDir streams;
    std::string command = Quoted((fs::path(ORV_BIN_DIR) / "orvcheck").string());
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " >" + Quoted((streams / "out").string()) + " 2>" +
               Quoted((streams / "err").string());
    CheckRun run;
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which no normal exit can return, so a crash is not taken
    // for a verdict.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(streams / "out");
    run.err = ReadWhole(streams / "err");
    return run;
}

std::vector<ReportedProblem> ProblemsOf(const JsonValue& report)
{
    std::vector<ReportedProblem> problems;
    for (const JsonValue& problem : report["problems"].Items())
        problems.push_back({problem["severity"].String(), problem["file"].String(),
                            static_cast<int>(problem["line"].Number()),
                            problem["message"].String()});
    return problems;
}

void PrintTo(const ReportedProblem& problem, std::ostream* out)
{
    *out << problem.file << " line " << problem.line << " " << problem.severity << ": "
         << problem.message;
}

void DemoDirTest::InstallStandardPlugin() const
{
    // copy_file throws when the target exists, so this can be called once for a directory.
    fs::copy_file(fs::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
}

void DemoDirTest::InstallTestPlugin() const
{
    fs::copy_file(fs::path(ORV_TEST_MODULE_DIR) / "orvcheck_plugin.so", m_Dir / "checks.fx");
}

void DemoDirTest::CopySampleData(const std::string& name) const
{
    fs::create_directories(m_Dir / "data");
    fs::copy_file(fs::path(ORV_BIN_DIR) / "data" / name, m_Dir / "data" / name,
                  fs::copy_options::overwrite_existing);
}

void DemoDirTest::Pack(const std::vector<std::string>& options) const
{
    std::string command = Quoted((fs::path(ORV_BIN_DIR) / "orvpack").string());
    for (const std::string& option : options)
        command += " " + Quoted(option);
    command += " " + Quoted((m_Dir / "data.rar").string()) + " " +
               Quoted((m_Dir / "assets").string()) + " >/dev/null";
    // A failed ASSERT leaves only this function; the calling test goes on after it.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

static std::string WithoutLinesOf(const std::string& text, const std::string& prefix)
{
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The line break belongs to the line, so a dropped line leaves no blank one behind. A last
        // line without a break ends at the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(start, prefix.size(), prefix) != 0)
            kept += text.substr(start, end - start);
        start = end;
    }
    return kept;
}

JsonValue DemoDirTest::CheckJson(int* exitCode) const
{
    const CheckRun run = RunOrvcheck({"--json", m_Dir.Path().string()});
    if (exitCode)
        *exitCode = run.exitCode;
    JsonValue report;
    std::string error;
    // On a parse failure the test goes on with whatever was read, and the message shows the raw
    // output.
    EXPECT_TRUE(JsonValue::Parse(run.out, report, error)) << error << "\n" << run.out;
    // The sound library names the reason of a music file it refuses in its own line.
    EXPECT_EQ(WithoutLinesOf(run.err, "fmod: "), "");
    return report;
}

} // namespace OrvcheckTest
