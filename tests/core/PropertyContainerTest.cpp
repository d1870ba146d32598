/*
 * Exercises CPropertyContainer through its public calls: adding properties, finding them by index
 * or by name, setting values by name and evaluating attached envelopes. The fixture tests start
 * from the same three properties, rebuilt for each test, so they rely on fixed indexes and
 * defaults; the lifetime and growth tests build a container of their own. Values are read back
 * through GetChannel into a variable that already holds an unlikely number. Tests that attach an
 * envelope then release their own reference, which leaves the property as its only holder.
 */
#include "engine/core/PropertyContainer.h"

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeKey.h"
#include "tests/core/ProbeEnvelope.h"

#include <gtest/gtest.h>

#include <string>

using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;
using OrvaneEngine::CProperty;
using OrvaneEngine::CPropertyContainer;
using OrvaneTest::CProbeEnvelope;

namespace {

constexpr int kInteger = CProperty::TypeInteger;
constexpr int kFloat = CProperty::TypeFloat;
constexpr int kString = CProperty::TypeString;

// The value starts at -12345 so that a GetChannel that writes nothing cannot pass for a stored 0.
// The size passed is 0 because numeric channels ignore it.
int ReadInt(const CProperty* property, int index = 0)
{
    int value = -12345;
    property->GetChannel(index, &value, 0);
    return value;
}

float ReadFloat(const CProperty* property, int index = 0)
{
    float value = -12345.0f;
    property->GetChannel(index, &value, 0);
    return value;
}

// A container laid out as an effect declares its properties.
class PropertyContainerTest : public ::testing::Test {
protected:
    // The order here fixes the indexes the tests use: color 0, source 1, File 2. "File" is stored
    // in mixed case, so neither "file" nor "FILE" equals the stored spelling.
    void SetUp() override
    {
        container.AddProperty("color", 4, "0,0,0,0", kFloat);
        container.AddProperty("source", 1, "-1", kInteger);
        container.AddProperty("File", 1, "a.tga", kString);
    }

    CPropertyContainer container;
};

TEST_F(PropertyContainerTest, KeepsPropertiesInTheOrderAdded)
{
    ASSERT_EQ(container.GetPropertyCount(), 3);
    EXPECT_STREQ(container.GetProperty(0)->GetName(), "color");
    EXPECT_STREQ(container.GetProperty(1)->GetName(), "source");
    EXPECT_STREQ(container.GetProperty(2)->GetName(), "File");
    EXPECT_EQ(container.GetProperty(1)->GetType(), kInteger);
    EXPECT_EQ(container.GetProperty(0)->GetChannelCount(), 4);
    EXPECT_EQ(ReadInt(container.GetProperty(1)), -1);
}

TEST_F(PropertyContainerTest, AnIndexOutOfRangeGivesNull)
{
    EXPECT_EQ(container.GetProperty(-1), nullptr);
    EXPECT_EQ(container.GetProperty(3), nullptr);
}

TEST_F(PropertyContainerTest, LookupByNameIgnoresLetterCase)
{
    // The misses show that the whole name must match: a prefix ("col"), a longer name ("colors"),
    // the empty name and a trailing space ("source ") all find nothing.
    const struct {
        const char* name;
        int index;  // -1: not found
    } cases[] = {
        {"color", 0}, {"COLOR", 0}, {"CoLoR", 0}, {"file", 2}, {"FILE", 2},
        {"col", -1},  {"colors", -1}, {"", -1},   {"sourc", -1}, {"source ", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        // Comparing pointers with the lookup by index proves that the very same object is found,
        // not just one with an equal name.
        CProperty* expected = c.index < 0 ? nullptr : container.GetProperty(c.index);
        EXPECT_EQ(container.GetProperty(c.name), expected);
    }
    EXPECT_EQ(container.GetProperty(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(PropertyContainerTest, SetPropertyParsesIntoTheNamedProperty)
{
    // Two values for four channels: channels 0 and 1 become 1 and 0.5, channel 2 keeps its default
    // 0, and the other property is not touched.
    container.SetProperty("COLOR", "1,0.5");
    CProperty* color = container.GetProperty("color");
    EXPECT_EQ(ReadFloat(color, 0), 1.0f);
    EXPECT_EQ(ReadFloat(color, 1), 0.5f);
    EXPECT_EQ(ReadFloat(color, 2), 0.0f);
    EXPECT_EQ(ReadInt(container.GetProperty("source")), -1);
}

TEST_F(PropertyContainerTest, SetPropertyOfAnUnknownNameDoesNothing)
{
    container.SetProperty("missing", "5");
    container.SetProperty(nullptr, "5");
    container.SetProperty("source", nullptr);
    EXPECT_EQ(container.GetPropertyCount(), 3);
    EXPECT_EQ(ReadInt(container.GetProperty("source")), -1);
}

TEST_F(PropertyContainerTest, ADuplicateNameIsFoundOnlyInItsFirstInstance)
{
    // A duplicate is accepted and appended at index 3, but lookup by name stops at index 1.
    // Setting "Source" to 3 therefore leaves the 7 at index 3, which only the index can reach.
    container.AddProperty("SOURCE", 1, "7", kInteger);
    ASSERT_EQ(container.GetPropertyCount(), 4);
    EXPECT_EQ(container.GetProperty("source"), container.GetProperty(1));

    container.SetProperty("Source", "3");
    EXPECT_EQ(ReadInt(container.GetProperty(1)), 3);
    EXPECT_EQ(ReadInt(container.GetProperty(3)), 7);
}

TEST_F(PropertyContainerTest, EvalReachesEveryProperty)
{
    int destructions = 0;
    CEnvelope* red = new CProbeEnvelope(0.25f, &destructions);
    CEnvelope* source = new CProbeEnvelope(4.5f, &destructions);
    container.GetProperty("color")->SetChannelEnvelope(0, red);
    container.GetProperty("source")->SetChannelEnvelope(0, source);
    red->Release();
    source->Release();

    container.Eval(1.0f);
    EXPECT_EQ(ReadFloat(container.GetProperty("color")), 0.25f);
    // The integer channel drops the fraction of 4.5.
    EXPECT_EQ(ReadInt(container.GetProperty("source")), 4);
    EXPECT_EQ(destructions, 0);
}

TEST(PropertyContainerLifetime, DestructionDestroysThePropertiesAndTheirEnvelopes)
{
    int destructions = 0;
    {
        // The inner scope ends the container's life before the count is checked. The second
        // envelope sits on channel 1, so releasing only the first channel of a property would
        // leave the count at 1.
        CPropertyContainer container;
        container.AddProperty("a", 1, nullptr, kFloat);
        container.AddProperty("b", 2, nullptr, kInteger);
        CEnvelope* first = new CProbeEnvelope(1.0f, &destructions);
        CEnvelope* second = new CProbeEnvelope(2.0f, &destructions);
        container.GetProperty("a")->SetChannelEnvelope(0, first);
        container.GetProperty("b")->SetChannelEnvelope(1, second);
        first->Release();
        second->Release();
    }
    EXPECT_EQ(destructions, 2);
}

// The array grows by 10 slots; every property stays in place across the growth steps.
TEST(PropertyContainerGrowth, HoldsMoreThanTwentyPropertiesInOrder)
{
    CPropertyContainer container;
    EXPECT_EQ(container.GetPropertyCount(), 0);
    EXPECT_EQ(container.GetProperty("p0"), nullptr);

    const int total = 25;
    for (int i = 0; i < total; ++i) {
        // Both strings die at the end of each pass, so the second loop succeeds only if the
        // container keeps copies of the name and the value.
        std::string name = "p" + std::to_string(i);
        std::string value = std::to_string(i * 10);
        container.AddProperty(name.c_str(), 1, value.c_str(), kInteger);
        ASSERT_EQ(container.GetPropertyCount(), i + 1);
    }
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE("property " + std::to_string(i));
        std::string name = "P" + std::to_string(i);
        CProperty* property = container.GetProperty(name.c_str());
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property, container.GetProperty(i));
        EXPECT_EQ(ReadInt(property), i * 10);
    }
}

} // namespace
