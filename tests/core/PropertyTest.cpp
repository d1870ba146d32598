/*
 * Checks a single CProperty: how it is built, how a comma-separated value string fills its
 * channels, how GetChannel and SetChannel move raw values, and how envelopes animate channels. A
 * value can enter a channel through the constructor, SetParam, SetChannel or Eval, and the Read
 * helpers fetch it back through GetChannel. Many tests preload channels with distinct values, so
 * that a channel left alone can be told from one set to zero. Envelopes are reference counted: the
 * test owns the first reference, the property adds its own, and the test must release what it
 * created.
 */
#include "engine/core/Property.h"

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeKey.h"
#include "tests/core/ProbeEnvelope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;
using OrvaneEngine::CProperty;
using OrvaneTest::CProbeEnvelope;

namespace {

constexpr int kInteger = CProperty::TypeInteger;
constexpr int kFloat = CProperty::TypeFloat;
constexpr int kString = CProperty::TypeString;

// The number -12345 survives if GetChannel writes nothing, so a skipped write shows up as a wrong
// value instead of a plausible 0.
int ReadInt(const CProperty& property, int index)
{
    int value = -12345;
    property.GetChannel(index, &value, 0);
    return value;
}

float ReadFloat(const CProperty& property, int index)
{
    float value = -12345.0f;
    property.GetChannel(index, &value, 0);
    return value;
}

// The buffer needs no initial value: for a valid string channel GetChannel writes a terminator
// within the size given. An index out of range would leave it unset, so callers pass valid indexes
// only.
std::string ReadString(const CProperty& property, int index)
{
    char buffer[256];
    property.GetChannel(index, buffer, sizeof(buffer));
    return buffer;
}

// The result has one entry per channel, so comparing it with a list also checks the channel count.
std::vector<int> ReadInts(const CProperty& property)
{
    std::vector<int> values;
    for (int i = 0; i < property.GetChannelCount(); ++i)
        values.push_back(ReadInt(property, i));
    return values;
}

std::vector<float> ReadFloats(const CProperty& property)
{
    std::vector<float> values;
    for (int i = 0; i < property.GetChannelCount(); ++i)
        values.push_back(ReadFloat(property, i));
    return values;
}

std::vector<std::string> ReadStrings(const CProperty& property)
{
    std::vector<std::string> values;
    for (int i = 0; i < property.GetChannelCount(); ++i)
        values.push_back(ReadString(property, i));
    return values;
}

// An envelope of one key: it evaluates to the key's value at every time.
CEnvelope* ConstantEnvelope(float value)
{
    // The new envelope carries one reference, which belongs to the caller and must be released
    // even after a property has taken its own.
    CEnvelope* envelope = new CEnvelope();
    CEnvelopeKey* key = new CEnvelopeKey();
    key->SetChannel(value);
    envelope->AddKey(key);
    return envelope;
}

// Value equals time between 0 and 10.
CEnvelope* RampEnvelope()
{
    // The first key stays as constructed, at time 0 with value 0, so the line runs from 0 to 10
    // and an Eval at 2.5 gives 2.5.
    CEnvelope* envelope = new CEnvelope();
    CEnvelopeKey* first = new CEnvelopeKey();
    CEnvelopeKey* last = new CEnvelopeKey();
    last->SetTime(10.0f);
    last->SetChannel(10.0f);
    last->SetInterpolation(3);  // linear
    envelope->AddKey(first);
    envelope->AddKey(last);
    return envelope;
}

// ---- Construction --------------------------------------------------------------------------

TEST(PropertyConstruction, StoresNameCountAndTypeAndStartsAtZero)
{
    char name[] = "color";
    // A null value string means no defaults: numeric channels stay at 0, and a string channel
    // reads as "".
    CProperty color(name, 4, nullptr, kFloat);
    name[0] = 'X';  // the property keeps its own copy
    EXPECT_STREQ(color.GetName(), "color");
    EXPECT_EQ(color.GetChannelCount(), 4);
    EXPECT_EQ(color.GetType(), kFloat);
    EXPECT_EQ(ReadFloats(color), (std::vector<float>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(color.GetChannelEnvelope(i), nullptr);

    CProperty count("count", 2, nullptr, kInteger);
    EXPECT_EQ(ReadInts(count), (std::vector<int>{0, 0}));

    CProperty file("file", 1, nullptr, kString);
    EXPECT_EQ(ReadString(file, 0), "");
}

TEST(PropertyConstruction, AppliesTheDefaultValueString)
{
    CProperty color("color", 4, "0,0,0,0", kFloat);
    EXPECT_EQ(ReadFloats(color), (std::vector<float>{0, 0, 0, 0}));
    // A shorter list changes only the leading channels; the last two keep what the constructor's
    // string gave them.
    color.SetParam("1,0.5");
    EXPECT_EQ(ReadFloats(color), (std::vector<float>{1, 0.5f, 0, 0}));

    CProperty id("id", 1, "-1", kInteger);
    EXPECT_EQ(ReadInt(id, 0), -1);

    CProperty file("file", 1, "texture.jpg", kString);
    EXPECT_EQ(ReadString(file, 0), "texture.jpg");
}

TEST(PropertyConstruction, ANullNameIsEmpty)
{
    // A null name is stored as an empty string, so GetName still returns something that can be
    // compared.
    CProperty property(nullptr, 1, nullptr, kInteger);
    EXPECT_STREQ(property.GetName(), "");
}

// ---- Value strings -------------------------------------------------------------------------

struct ValueCase {
    const char* value;
    std::vector<int> integers;  // integer property of 3 channels that held 7,8,9
};

// Empty items are skipped without using up a channel: in "1,,2" the 2 goes to channel 1 and
// channel 2 keeps its 9. An item holding only a blank is not empty and reads as 0. Parsing stops
// at the first character that does not fit, so "12x" gives 12, "0x10" gives 0 and "2.9" gives 2.
// Numbers too large for an int end at its limits, and items beyond the last channel are dropped.
const ValueCase kIntegerCases[] = {
    {"1,,2", {1, 2, 9}},
    {",1,2,", {1, 2, 9}},
    {",,,", {7, 8, 9}},
    {"", {7, 8, 9}},
    {"5", {5, 8, 9}},
    {"1,2,3,4,5", {1, 2, 3}},
    {" 4, 5 ,\t6", {4, 5, 6}},
    {"abc,-3,12x", {0, -3, 12}},
    {"2.9,-2.9,+5", {2, -2, 5}},
    {"0x10, ,-", {0, 0, 0}},
    {"99999999999,-99999999999", {INT_MAX, INT_MIN, 9}},
};

TEST(PropertyValueString, IntegerChannels)
{
    for (const ValueCase& c : kIntegerCases) {
        SCOPED_TRACE(std::string("value string \"") + c.value + "\"");
        // A fresh property for each case keeps one string's values from leaking into the next. The
        // preset 7,8,9 differs from the 0 that unreadable text gives.
        CProperty property("p", 3, "7,8,9", kInteger);
        property.SetParam(c.value);
        EXPECT_EQ(ReadInts(property), c.integers);
    }
}

struct FloatCase {
    const char* value;
    std::vector<float> floats;  // float property of 4 channels that held 9,9,9,9
};

// The item rules match those for integers, with fractions, exponents and a missing leading digit
// accepted: "-.25" gives -0.25 and "1e2" gives 100. The comparison is exact, so "0.1" has to end
// up as the same float as the literal 0.1f.
const FloatCase kFloatCases[] = {
    {"1,0.5", {1, 0.5f, 9, 9}},
    {"0.5 ,2", {0.5f, 2, 9, 9}},
    {"abc,1e2,-.25,  3.5", {0, 100, -0.25f, 3.5f}},
    {",,0.125,,", {0.125f, 9, 9, 9}},
    {"1,2,3,4,5,6", {1, 2, 3, 4}},
    {"0.1", {0.1f, 9, 9, 9}},
};

TEST(PropertyValueString, FloatChannels)
{
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(std::string("value string \"") + c.value + "\"");
        CProperty property("p", 4, "9,9,9,9", kFloat);
        property.SetParam(c.value);
        EXPECT_EQ(ReadFloats(property), c.floats);
    }
}

struct StringCase {
    const char* value;
    std::vector<std::string> strings;  // string property of 3 channels that held a,b,c
};

// Only commas separate strings. Blanks are kept, so " sp ace " comes back with its outer spaces,
// unlike the blanks around numbers. Empty items are skipped here too, which means a value string
// cannot set a channel to the empty string.
const StringCase kStringCases[] = {
    {"x,,y", {"x", "y", "c"}},
    {",,,", {"a", "b", "c"}},
    {" sp ace ,z", {" sp ace ", "z", "c"}},
    {"one,two,three,four", {"one", "two", "three"}},
    {"data/file.tga", {"data/file.tga", "b", "c"}},
};

TEST(PropertyValueString, StringChannels)
{
    for (const StringCase& c : kStringCases) {
        SCOPED_TRACE(std::string("value string \"") + c.value + "\"");
        CProperty property("p", 3, "a,b,c", kString);
        property.SetParam(c.value);
        EXPECT_EQ(ReadStrings(property), c.strings);
    }
}

TEST(PropertyValueString, NullChangesNothing)
{
    CProperty property("p", 2, "3,4", kInteger);
    property.SetParam(nullptr);
    EXPECT_EQ(ReadInts(property), (std::vector<int>{3, 4}));
}

TEST(PropertyValueString, APropertyWithoutChannelsIgnoresEverything)
{
    // The default "1,2" has no channel to go to, so the constructor must cope with a count of 0 as
    // SetParam does.
    CProperty property("p", 0, "1,2", kInteger);
    property.SetParam("3");
    EXPECT_EQ(property.GetChannelCount(), 0);
    int value = 77;
    // Index 0 is already out of range here, and the 77 shows that the output was not written.
    property.GetChannel(0, &value, 0);
    EXPECT_EQ(value, 77);
}

// ---- GetChannel ----------------------------------------------------------------------------

struct StringReadCase {
    int size;
    const char* expected;  // what the buffer holds as a string, or null when untouched
    int cleared;           // bytes that must be zero from the start of the buffer on
};

TEST(PropertyGetChannel, StringIsCutToTheBufferAndAlwaysTerminated)
{
    // "texture.jpg" has 11 characters and needs 12 bytes with its terminator. Size 11 therefore
    // loses the last letter, size 4 leaves "tex", size 1 holds only the terminator, and size 0
    // writes nothing at all.
    const StringReadCase cases[] = {
        {0, nullptr, 0},
        {1, "", 1},
        {4, "tex", 0},
        {11, "texture.jp", 0},
        {12, "texture.jpg", 0},
        {20, "texture.jpg", 0},
    };
    CProperty file("file", 1, "texture.jpg", kString);
    for (const StringReadCase& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        char buffer[32];
        std::memset(buffer, '#', sizeof(buffer));
        file.GetChannel(0, buffer, c.size);

        if (!c.expected) {
            // With size 0 no terminator is written, so the buffer is not a valid string and only
            // its first byte is compared.
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        EXPECT_STREQ(buffer, c.expected);
        // The rest of the given size is filled with zeros, not just one terminator: for size 20,
        // bytes 11 to 19 must be zero.
        for (int i = static_cast<int>(std::strlen(c.expected)); i < c.size; ++i)
            EXPECT_EQ(buffer[i], '\0') << "byte " << i << " inside the size is cleared";
        for (int i = c.size; i < 32; ++i)
            EXPECT_EQ(buffer[i], '#') << "byte " << i << " beyond the size is left alone";
    }
}

TEST(PropertyGetChannel, AMissingStringReadsEmptyAndClearsTheBuffer)
{
    // One value for two channels leaves channel 1 without a string. Reading it with size 6 clears
    // exactly six bytes, and byte 6 shows where the clearing ends.
    CProperty file("file", 2, "first", kString);
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    file.GetChannel(1, buffer, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i], '\0');
    EXPECT_EQ(buffer[6], '#');
}

TEST(PropertyGetChannel, NumbersWriteFourBytesWhateverTheSize)
{
    const int types[] = {kInteger, kFloat};
    for (int type : types) {
        SCOPED_TRACE("type " + std::to_string(type));
        CProperty property("p", 1, "3", type);
        // A numeric channel ignores the size, so even size 0 writes all four bytes. Callers must
        // have room for four bytes whatever size they pass.
        for (int size : {0, 1, 2, 64}) {
            unsigned char buffer[8];
            std::memset(buffer, 0xAB, sizeof(buffer));
            property.GetChannel(0, buffer, size);
            if (type == kInteger) {
                int value;
                // Copying the bytes out avoids reading the char buffer through an int pointer,
                // which alignment and aliasing rules forbid.
                std::memcpy(&value, buffer, 4);
                EXPECT_EQ(value, 3);
            } else {
                float value;
                std::memcpy(&value, buffer, 4);
                EXPECT_EQ(value, 3.0f);
            }
            for (int i = 4; i < 8; ++i)
                EXPECT_EQ(buffer[i], 0xAB);
        }
    }
}

TEST(PropertyGetChannel, AnIndexOutsideTheChannelsWritesNothing)
{
    const int types[] = {kInteger, kFloat, kString};
    for (int type : types) {
        SCOPED_TRACE("type " + std::to_string(type));
        CProperty property("p", 2, "1,2", type);
        // The indexes lie just below the range, just past its end and far beyond it. For strings
        // this also shows that the buffer is not cleared, unlike for a valid channel that holds no
        // string.
        for (int index : {-1, 2, 100}) {
            char buffer[8];
            std::memset(buffer, '#', sizeof(buffer));
            property.GetChannel(index, buffer, sizeof(buffer));
            for (char c : buffer)
                EXPECT_EQ(c, '#');
        }
    }
}

// ---- SetChannel ----------------------------------------------------------------------------

TEST(PropertySetChannel, IntegerStoresTheValue)
{
    CProperty property("p", 2, "5,6", kInteger);
    property.SetChannel(1, 42);
    EXPECT_EQ(ReadInts(property), (std::vector<int>{5, 42}));
    // SetChannel takes an unsigned long, so -7 wraps to a large number on the way in and must come
    // out of the int channel as -7 again.
    property.SetChannel(0, static_cast<unsigned long>(-7));
    EXPECT_EQ(ReadInt(property, 0), -7);
}

// The value is a whole number, not the bits of a float.
TEST(PropertySetChannel, FloatStoresTheNearestFloatToTheWholeNumber)
{
    CProperty property("p", 3, nullptr, kFloat);
    property.SetChannel(0, 3);
    property.SetChannel(1, 0x3F800000ul);  // the bits of 1.0f
    // This number lies halfway between the floats 16777216 and 16777218, and rounding to even
    // picks 16777216.
    property.SetChannel(2, 16777217ul);    // 2^24 + 1 has no float of its own
    EXPECT_EQ(ReadFloat(property, 0), 3.0f);
    EXPECT_EQ(ReadFloat(property, 1), 1065353216.0f);
    EXPECT_EQ(ReadFloat(property, 2), 16777216.0f);

    // The value counts as unsigned, so with a 32-bit unsigned long -1 arrives as 4294967295 and
    // becomes a large positive float, not -1.0f.
    property.SetChannel(0, static_cast<unsigned long>(-1));
    EXPECT_EQ(ReadFloat(property, 0), 4294967295.0f);
}

TEST(PropertySetChannel, StringCopiesTheTextAndZeroRemovesIt)
{
    CProperty property("p", 2, "old,keep", kString);
    char text[] = "hello";
    // For a string channel the number carries the address of the text. Changing the first letter
    // afterwards must not show, because the property keeps its own copy.
    property.SetChannel(0, reinterpret_cast<unsigned long>(text));
    text[0] = 'J';
    EXPECT_EQ(ReadStrings(property), (std::vector<std::string>{"hello", "keep"}));

    // Zero stands for a null pointer: it removes the string, which then reads as "", and leaves
    // the other channel alone.
    property.SetChannel(0, 0);
    EXPECT_EQ(ReadStrings(property), (std::vector<std::string>{"", "keep"}));

    // A string set through SetChannel may contain a comma.
    property.SetChannel(1, reinterpret_cast<unsigned long>("a,b"));
    EXPECT_EQ(ReadString(property, 1), "a,b");
}

TEST(PropertySetChannel, AnIndexOutsideTheChannelsChangesNothing)
{
    CProperty property("p", 2, "1,2", kInteger);
    property.SetChannel(-1, 9);
    property.SetChannel(2, 9);
    EXPECT_EQ(ReadInts(property), (std::vector<int>{1, 2}));
}

// ---- Envelopes -----------------------------------------------------------------------------

TEST(PropertyEnvelope, SetReplaceAndClearMoveOneReference)
{
    CProperty property("p", 2, nullptr, kFloat);
    CEnvelope* first = ConstantEnvelope(1.0f);
    CEnvelope* second = ConstantEnvelope(2.0f);

    // The count of 2 is the test's own reference plus the property's. Replacing the envelope gives
    // the old one's reference back and takes one on the new; setting null only gives back.
    property.SetChannelEnvelope(1, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(property.GetChannelEnvelope(1), first);
    EXPECT_EQ(property.GetChannelEnvelope(0), nullptr);

    property.SetChannelEnvelope(1, second);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    EXPECT_EQ(property.GetChannelEnvelope(1), second);

    property.SetChannelEnvelope(1, nullptr);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(property.GetChannelEnvelope(1), nullptr);

    first->Release();
    second->Release();
}

TEST(PropertyEnvelope, SettingTheHeldEnvelopeAgainKeepsItAlive)
{
    // Declared before the property so that it outlives it: the envelope's destructor writes to
    // this counter when the property lets go.
    int destructions = 0;
    CProperty property("p", 1, nullptr, kFloat);
    CEnvelope* envelope = new CProbeEnvelope(4.0f, &destructions);
    property.SetChannelEnvelope(0, envelope);
    envelope->Release();  // the property holds the only reference now

    // The count is 1 at this point. Releasing the old envelope before taking the new reference
    // would drop it to 0 and destroy the object being set, so the order inside SetChannelEnvelope
    // matters.
    property.SetChannelEnvelope(0, envelope);
    EXPECT_EQ(destructions, 0);
    EXPECT_EQ(envelope->GetRefCount(), 1);
    property.Eval(0.0f);
    EXPECT_EQ(ReadFloat(property, 0), 4.0f);
}

TEST(PropertyEnvelope, DestructionReleasesEveryEnvelope)
{
    int destructions = 0;
    {
        // The inner scope makes the property die before the final check. Until then its three
        // references are the only ones, so the count goes from 0 to 3 in its destructor.
        CProperty property("p", 3, nullptr, kInteger);
        for (int i = 0; i < 3; ++i) {
            CEnvelope* envelope = new CProbeEnvelope(1.0f, &destructions);
            property.SetChannelEnvelope(i, envelope);
            envelope->Release();
        }
        EXPECT_EQ(destructions, 0);
    }
    EXPECT_EQ(destructions, 3);
}

TEST(PropertyEnvelope, AnIndexOutsideTheChannelsTakesNoReference)
{
    CProperty property("p", 1, nullptr, kFloat);
    CEnvelope* envelope = ConstantEnvelope(1.0f);
    // A rejected index must not take a reference either, or the envelope would never be destroyed;
    // the count stays at the test's own 1.
    property.SetChannelEnvelope(1, envelope);
    property.SetChannelEnvelope(-1, envelope);
    EXPECT_EQ(envelope->GetRefCount(), 1);
    EXPECT_EQ(property.GetChannelEnvelope(1), nullptr);
    envelope->Release();
}

TEST(PropertyEval, IntegerChannelsTruncateTowardZero)
{
    // Truncation differs from rounding down for negative values: -2.9 gives -2, not -3. 2147483520
    // is the largest float below 2^31, so it still converts exactly, while larger values need the
    // limits applied before the cast, since C++ leaves an out-of-range conversion undefined.
    const struct {
        float value;
        int expected;
    } cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.999f, 0},
        {-0.5f, 0},
        {7.0f, 7},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
        // No integer holds these: they saturate, NaN reads 0.
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("envelope value " + std::to_string(c.value));
        // The preset 123 proves that Eval wrote the channel, which matters most for the cases that
        // expect 0.
        CProperty property("p", 1, "123", kInteger);
        CEnvelope* envelope = ConstantEnvelope(c.value);
        property.SetChannelEnvelope(0, envelope);
        envelope->Release();
        property.Eval(0.0f);
        EXPECT_EQ(ReadInt(property, 0), c.expected);
    }
}

TEST(PropertyEval, OnlyAnimatedChannelsChangeAndTheTimeIsPassedOn)
{
    CProperty property("p", 3, "5,6,7", kFloat);
    CEnvelope* ramp = RampEnvelope();
    // Only the middle channel has an envelope. Two different times give 2.5 and 4, so a fixed time
    // would show, while 5 and 7 must stay as set.
    property.SetChannelEnvelope(1, ramp);
    ramp->Release();

    property.Eval(2.5f);
    EXPECT_EQ(ReadFloats(property), (std::vector<float>{5, 2.5f, 7}));
    property.Eval(4.0f);
    EXPECT_EQ(ReadFloats(property), (std::vector<float>{5, 4, 7}));
}

TEST(PropertyEval, SetParamDoesNotRemoveTheEnvelope)
{
    CProperty property("p", 1, nullptr, kInteger);
    CEnvelope* envelope = ConstantEnvelope(8.0f);
    property.SetChannelEnvelope(0, envelope);
    envelope->Release();

    // The value set by hand lasts only until the next Eval, which writes the envelope's 8 over the
    // 3.
    property.SetParam("3");
    EXPECT_EQ(ReadInt(property, 0), 3);
    EXPECT_EQ(property.GetChannelEnvelope(0), envelope);
    property.Eval(1.0f);
    EXPECT_EQ(ReadInt(property, 0), 8);
}

TEST(PropertyEval, ClearingTheEnvelopeKeepsTheLastEvaluatedValue)
{
    CProperty property("p", 1, "1", kFloat);
    CEnvelope* ramp = RampEnvelope();
    property.SetChannelEnvelope(0, ramp);
    property.Eval(6.0f);

    // Detaching stops the animation but does not restore the initial 1: the 6 from the last Eval
    // stays, and the Eval at 9 finds nothing to apply. The test kept its reference this time, so
    // it can check the count and must release at the end.
    property.SetChannelEnvelope(0, nullptr);
    EXPECT_EQ(ramp->GetRefCount(), 1);
    EXPECT_EQ(ReadFloat(property, 0), 6.0f);
    property.Eval(9.0f);
    EXPECT_EQ(ReadFloat(property, 0), 6.0f);
    ramp->Release();
}

TEST(PropertyEval, AStringPropertyIsNeverEvaluated)
{
    int destructions = 0;
    {
        CProperty property("file", 1, "image.tga", kString);
        // Kept as the probe type to reach LastValue. Its key holds 5, so a LastValue of 0 after
        // Eval means the envelope was never asked.
        CProbeEnvelope* envelope = new CProbeEnvelope(5.0f, &destructions);
        property.SetChannelEnvelope(0, envelope);
        EXPECT_EQ(envelope->GetRefCount(), 2);
        envelope->Release();

        property.Eval(1.0f);
        EXPECT_EQ(envelope->LastValue(), 0.0f);
        EXPECT_EQ(ReadString(property, 0), "image.tga");
        // A string channel still accepts, holds and finally releases an envelope, even though Eval
        // passes it by.
        EXPECT_EQ(property.GetChannelEnvelope(0), envelope);
    }
    EXPECT_EQ(destructions, 1);
}

} // namespace
