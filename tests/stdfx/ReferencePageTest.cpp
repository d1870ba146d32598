// docs/stdfx.md, the reference of the standard plug-in, against the plug-in itself: every effect
// and resource method of its tables is one the plug-in's index tables describe, every property
// is declared by that kind with the channels, type and default given, no declared property is
// left out, and every kind the plug-in makes is on the page.
#include "tests/stdfx/StdFxTestSupport.h"

#include <fstream>
#include <map>
#include <sstream>

namespace StdFxTest {
namespace {

struct SRow {
    int line;
    std::string owner;  // the effect or method of this row (the last one named above it)
    std::string property;
    int channels;
    std::string type;
    std::string defaultValue;
};

std::string Trim(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() >= 2 && text.front() == '`' && text.back() == '`')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));  // after the leading '|'
    for (std::string cell; std::getline(in, cell, '|');)
        cells.push_back(Trim(cell));
    return cells;
}

std::string ReadPage()
{
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/docs/stdfx.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the table whose header's first cell is `kind` ("effect", "resource method").
std::vector<SRow> TableRows(const std::string& page, const std::string& kind)
{
    std::vector<SRow> rows;
    std::stringstream in(page);
    bool inTable = false;
    std::string owner;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] != '|') {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        if (!inTable) {
            inTable = !cells.empty() && cells[0] == kind;
            continue;
        }
        if (cells.size() < 6 || cells[1].find("---") != std::string::npos)
            continue;
        if (!cells[0].empty())
            owner = cells[0];
        rows.push_back({number, owner, cells[1], std::atoi(cells[2].c_str()), cells[3], cells[4]});
    }
    return rows;
}

int TypeCode(const std::string& type)
{
    if (type == "integer")
        return CProperty::TypeInteger;
    if (type == "float")
        return CProperty::TypeFloat;
    if (type == "string")
        return CProperty::TypeString;
    return 0;
}

// Whether every channel of the declared property holds what the default text gives.
bool HoldsDefault(const CProperty& declared, const SRow& row)
{
    CProperty expected(row.property.c_str(), row.channels, row.defaultValue.c_str(),
                       TypeCode(row.type));
    for (int channel = 0; channel < row.channels; ++channel) {
        if (declared.GetType() == CProperty::TypeString) {
            char a[512], b[512];
            declared.GetChannel(channel, a, sizeof a);
            expected.GetChannel(channel, b, sizeof b);
            if (std::string(a) != b)
                return false;
        } else {
            std::uint32_t a = 0, b = 0;  // the bits of the integer or float
            declared.GetChannel(channel, &a, 0);
            expected.GetChannel(channel, &b, 0);
            if (a != b)
                return false;
        }
    }
    return true;
}

class ReferencePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Plugin().module, nullptr) << PluginPath() << ": " << OrvGetModuleError();
        m_Page = ReadPage();
        ASSERT_FALSE(m_Page.empty()) << ORV_SOURCE_DIR "/docs/stdfx.md";
        m_Player.reset(new CTestPlayer());
        m_Player->RegisterPlugin(Plugin());
    }
    void TearDown() override
    {
        if (m_Player)
            m_Player->ReleaseAll();
    }

    // The descriptors of the plug-in's index table whose kinds it makes.
    static std::vector<std::string> Descriptors(int count, const char* (*describe)(int),
                                                bool (*made)(int))
    {
        std::vector<std::string> names;
        for (int index = 0; index < count; ++index) {
            if (made(index))
                names.push_back(describe(index));
        }
        return names;
    }

    // Checks the rows of one table against the prototypes that find(name) returns.
    template <class Find>
    void CheckTable(const std::string& kind, const std::vector<std::string>& descriptors,
                    Find find)
    {
        const std::vector<SRow> rows = TableRows(m_Page, kind);
        ASSERT_FALSE(rows.empty()) << "no table of " << kind;
        std::map<std::string, std::vector<std::string>> documented;
        for (const SRow& row : rows) {
            SCOPED_TRACE("docs/stdfx.md line " + std::to_string(row.line));
            EXPECT_NE(std::find(descriptors.begin(), descriptors.end(), row.owner),
                      descriptors.end())
                << row.owner << " is not in the plug-in's table";
            CPropertyContainer* owner = find(row.owner.c_str());
            ASSERT_NE(owner, nullptr) << row.owner;
            const CProperty* property = owner->GetProperty(row.property.c_str());
            ASSERT_NE(property, nullptr) << row.owner << " has no property " << row.property;
            EXPECT_STREQ(property->GetName(), row.property.c_str()) << "spelt as declared";
            EXPECT_EQ(property->GetChannelCount(), row.channels) << row.property;
            EXPECT_EQ(property->GetType(), TypeCode(row.type)) << row.property;
            EXPECT_TRUE(HoldsDefault(*property, row))
                << row.owner << " " << row.property << " default " << row.defaultValue;
            documented[row.owner].push_back(row.property);
        }
        for (const std::string& descriptor : descriptors) {
            EXPECT_NE(m_Page.find("`" + descriptor + "`"), std::string::npos)
                << descriptor << " is missing from the page";
            CPropertyContainer* owner = find(descriptor.c_str());
            ASSERT_NE(owner, nullptr) << descriptor;
            for (int i = 0; i < owner->GetPropertyCount(); ++i) {
                const std::string name = owner->GetProperty(i)->GetName();
                const std::vector<std::string>& listed = documented[descriptor];
                EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
                    << descriptor << " " << name << " is missing from the table";
            }
        }
    }

    std::string m_Page;
    Ref<CTestPlayer> m_Player;
};

TEST_F(ReferencePageTest, EffectTableMatchesThePlugin)
{
    const std::vector<std::string> descriptors =
        Descriptors(Plugin().getPluginCount(), Plugin().getPluginDesc, [](int index) {
            CEffect* effect = Plugin().createPlugin(nullptr, index);
            if (effect)
                effect->Release();
            return effect != nullptr;
        });
    ASSERT_EQ(descriptors.size(), 8u);
    CheckTable("effect", descriptors,
               [this](const char* name) -> CPropertyContainer* { return m_Player->FindEffect(name); });
}

TEST_F(ReferencePageTest, ResourceMethodTableMatchesThePlugin)
{
    const std::vector<std::string> descriptors = Descriptors(
        Plugin().getResourceManagerCount(), Plugin().getResourceManagerDesc, [](int index) {
            CResourceManager* manager = Plugin().createResourceManager(nullptr, index);
            if (manager)
                manager->Release();
            return manager != nullptr;
        });
    ASSERT_EQ(descriptors.size(), 5u);
    CheckTable("resource method", descriptors, [this](const char* name) -> CPropertyContainer* {
        return m_Player->FindResourceManager(name);
    });
}

// The codes the page explains are the ones the effects read: blend 0 to 5 and the three clear
// bits.
TEST_F(ReferencePageTest, ExplainsEveryBlendAndClearCode)
{
    for (int blend = 0; blend <= 5; ++blend)
        EXPECT_NE(m_Page.find("\n| " + std::to_string(blend) + " | "), std::string::npos) << blend;
    for (int code : {1, 2, 4})
        EXPECT_NE(m_Page.find("\n| " + std::to_string(code) + " | the "), std::string::npos)
            << code;
}

} // namespace
} // namespace StdFxTest
