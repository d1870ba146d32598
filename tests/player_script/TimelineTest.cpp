// The demo sections of a script turned into the player's layers, effects and resources.

#include "tests/player_script/ScriptTestSupport.h"

namespace ScriptTest {
namespace {

// Each test starts with a new player, while repeated LoadTimeline calls inside one test add to the
// same player.
class TimelineTest : public ScriptFixture {};

TEST_F(TimelineTest, RootIsRequiredInItsExactLetterCase)
{
    struct Case {
        const char* script;
        bool loads;
    };
    const Case cases[] = {
        {"<OrvaneScript/>", true},
        {R"(<OrvaneScript><demo><layer start="0" end="1"/></demo></OrvaneScript>)", true},
        {R"(<orvanescript><demo><layer start="0" end="1"/></demo></orvanescript>)", false},
        {R"(<ORVANESCRIPT><demo><layer start="0" end="1"/></demo></ORVANESCRIPT>)", false},
        {R"(<demo><layer start="0" end="1"/></demo>)", false},
        {"", false},
        {"no markup at all", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadTimeline(c.script), c.loads) << c.script;
    }
    // Only the second case adds a layer: the first loads but has no demo section, and the other
    // five are refused.
    EXPECT_EQ(m_Player->GetLayerCount(), 1);
    EXPECT_FALSE(m_Player->LoadTimeline(nullptr, 10));
}

TEST_F(TimelineTest, ElementNamesIgnoreLetterCase)
{
    // Element names vary in case at every depth, while fixed attributes such as start and method
    // stay lower case, since those are matched exactly. Each check below relies on one more nested
    // level having been recognised, down to the single key.
    ASSERT_TRUE(LoadTimeline(R"(<OrvaneScript>
        <DEMO>
            <Resource method="makeRecord" id="1"><PROPERTY number="5"/></Resource>
            <Layer start="1" end="9">
                <EFFECT name="test.fx.shape">
                    <Property level="0">
                        <KeyFrame channel="0"><KEY time="0" method="3" value="2"/></KeyFrame>
                    </Property>
                </EFFECT>
            </Layer>
        </DEMO>
    </OrvaneScript>)"));
    ASSERT_EQ(m_Player->GetResourceCount(), 1);
    EXPECT_EQ(Resource(0)->Number(), 5);
    ASSERT_EQ(m_Player->GetLayerCount(), 1);
    ASSERT_EQ(Layer(0)->GetEffectCount(), 1);
    CEnvelope* envelope = Effect(0, 0)->GetProperty("level")->GetChannelEnvelope(0);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetKeyCount(), 1);
}

// Attribute names are exact: a misspelt one reads as missing, that is as "" and so as 0.
TEST_F(TimelineTest, LayerWindowsFromStartAndEnd)
{
    struct Case {
        const char* attributes;
        float start;
        float end;
    };
    // Numbers are read from the front of the text: leading blanks are skipped and trailing letters
    // ignored, so " 3s" gives 3 and "abc" gives 0. The window is stored as written, without
    // ordering or clamping: start 2 without an end keeps 2 and 0, and an end of -1 stays negative.
    const Case cases[] = {
        {R"(start="1.5" end="4")", 1.5f, 4.0f},
        {R"(end="4" start="1.5")", 1.5f, 4.0f},
        {R"(start="2")", 2.0f, 0.0f},
        {"", 0.0f, 0.0f},
        {R"(Start="2" END="5")", 0.0f, 0.0f},
        {R"(start=" 3s" end="7.25sec")", 3.0f, 7.25f},
        {R"(start="abc" end="-1")", 0.0f, -1.0f},
    };
    std::string body;
    // All cases go into one script, so layer i belongs to case i; a dropped layer would shift the
    // rest.
    for (const Case& c : cases)
        body += std::string("<layer ") + c.attributes + "/>";
    ASSERT_TRUE(LoadTimeline(Demo(body)));

    ASSERT_EQ(m_Player->GetLayerCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < m_Player->GetLayerCount(); ++i) {
        EXPECT_FLOAT_EQ(Layer(i)->GetStartTime(), cases[i].start) << cases[i].attributes;
        EXPECT_FLOAT_EQ(Layer(i)->GetEndTime(), cases[i].end) << cases[i].attributes;
        EXPECT_EQ(Layer(i)->GetEffectCount(), 0);
        // The list holds the only reference.
        EXPECT_EQ(Layer(i)->GetRefCount(), 1);
    }
}

TEST_F(TimelineTest, EffectsAreClonesWithTheirWindowsInScriptOrder)
{
    // Effect names are looked up without regard to case, so TEST.FX.OTHER finds its prototype and
    // GetName returns the registered spelling. Effect times stay as written: the first effect
    // keeps 0.5 and 3 although its layer starts at 10.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer start="10" end="20">
            <effect name="test.fx.shape" start="0.5" end="3"/>
            <effect name="TEST.FX.OTHER" start="1" end="2"/>
            <effect name="test.fx.shape"/>
        </layer>)")));
    ASSERT_EQ(Layer(0)->GetEffectCount(), 3);

    const struct {
        const char* name;
        float start;
        float end;
    } expected[] = {{"test.fx.shape", 0.5f, 3.0f}, {"test.fx.other", 1.0f, 2.0f},
                    {"test.fx.shape", 0.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        CEffect* effect = Effect(0, i);
        EXPECT_STREQ(effect->GetName(), expected[i].name);
        EXPECT_FLOAT_EQ(effect->GetStartTime(), expected[i].start);
        EXPECT_FLOAT_EQ(effect->GetEndTime(), expected[i].end);
        EXPECT_NE(effect, m_Player->FindEffect(expected[i].name)) << "a clone, not the prototype";
        EXPECT_EQ(effect->GetEffectPlayer(), m_Player);
        EXPECT_EQ(effect->GetRefCount(), 1) << "the layer's reference only";
    }
    // Three prototypes and three clones.
    EXPECT_EQ(m_Census.effects, 2 + 3);
}

TEST_F(TimelineTest, EffectsThatCannotBeMadeAreLeftOutOfTheirLayer)
{
    // Seven child elements leave two effects. An unknown name, a Clone that returns null, a
    // missing or wrongly cased name attribute and an element of another kind are each skipped
    // without stopping the load. The count values 1 and 2 mark the survivors, so their order can
    // be checked.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer start="0" end="5">
            <effect name="test.fx.missing"/>
            <effect name="test.fx.shape"><property count="1"/></effect>
            <effect name="test.fx.broken"/>
            <effect NAME="test.fx.shape"/>
            <effect/>
            <sprite name="test.fx.shape"/>
            <effect name="test.fx.shape"><property count="2"/></effect>
        </layer>
        <layer start="5" end="6"><effect name="nothing"/></layer>)")));
    ASSERT_EQ(m_Player->GetLayerCount(), 2);
    ASSERT_EQ(Layer(0)->GetEffectCount(), 2);
    EXPECT_EQ(IntegerChannel(Effect(0, 0), "count"), 1);
    EXPECT_EQ(IntegerChannel(Effect(0, 1), "count"), 2);
    EXPECT_EQ(Layer(1)->GetEffectCount(), 0);
}

TEST_F(TimelineTest, PropertyTakesItsFirstAttributeOnly)
{
    struct Case {
        const char* properties;  // property elements of one effect
        float color[4];
        int count;
        const char* label;
    };
    // The first attribute alone picks the property, matched without regard to case; if it is
    // unknown, as shade is, the color after it is not tried. A shorter list sets only the leading
    // channels: "0.25" changes channel 0 and leaves the rest at 0.5. Empty fields take up no
    // channel, so ",,0.75" puts 0.75 into channel 0. Of two elements for one property the later
    // wins.
    const Case cases[] = {
        {"", {0.5f, 0.5f, 0.5f, 0.5f}, 7, "none"},
        {R"(<property color="1,0,0,1"/>)", {1, 0, 0, 1}, 7, "none"},
        {R"(<property COLOR="0.25"/>)", {0.25f, 0.5f, 0.5f, 0.5f}, 7, "none"},
        {R"(<property color="1,1,1,1" count="3"/>)", {1, 1, 1, 1}, 7, "none"},
        {R"(<property shade="1" color="1,1,1,1"/>)", {0.5f, 0.5f, 0.5f, 0.5f}, 7, "none"},
        {R"(<property/><property count="3"/>)", {0.5f, 0.5f, 0.5f, 0.5f}, 3, "none"},
        {R"(<property count="3x"/><property label="hello"/>)", {0.5f, 0.5f, 0.5f, 0.5f}, 3,
         "hello"},
        {R"(<property count="3"/><property count="4"/>)", {0.5f, 0.5f, 0.5f, 0.5f}, 4, "none"},
        {R"(<property color=",,0.75"/>)", {0.75f, 0.5f, 0.5f, 0.5f}, 7, "none"},
    };
    for (const Case& c : cases) {
        CPlayer* player = m_Player;
        // Layers of earlier cases stay in the player, so the new one is found at the count taken
        // before the load.
        const int before = player->GetLayerCount();
        ASSERT_TRUE(LoadTimeline(Demo(std::string(R"(<layer><effect name="test.fx.shape">)") +
                                      c.properties + "</effect></layer>")));
        ASSERT_EQ(player->GetLayerCount(), before + 1);
        CEffect* effect = Effect(before, 0);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_FLOAT_EQ(FloatChannel(effect, "color", channel), c.color[channel])
                << c.properties << " channel " << channel;
        EXPECT_EQ(IntegerChannel(effect, "count"), c.count) << c.properties;
        EXPECT_EQ(TextChannel(effect, "label"), c.label) << c.properties;
    }
}

// Channels 0 and 2 of the colour are animated (linear keys, constant before and after), 1 and 3
// keep the value string's values; out-of-range channels are ignored.
TEST_F(TimelineTest, KeyframesAnimateSingleChannels)
{
    // Keyframes for channels 4 and -1 lie outside the four channels of color; their value 9 must
    // not appear in a sample.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer start="0" end="10"><effect name="test.fx.shape" end="10">
            <property color="0.1,0.2,0.3,0.4">
                <keyframe channel="0" pre="1" post="1">
                    <key time="0" method="3" value="0"/>
                    <key time="2" method="3" value="1"/>
                </keyframe>
                <keyframe channel="2" pre="1" post="1">
                    <key time="1" method="3" value="4"/>
                    <key time="3" method="3" value="8"/>
                </keyframe>
                <keyframe channel="4"><key time="0" method="3" value="9"/></keyframe>
                <keyframe channel="-1"><key time="0" method="3" value="9"/></keyframe>
            </property>
        </effect></layer>)")));
    CEffect* effect = Effect(0, 0);
    CProperty* color = effect->GetProperty("color");
    ASSERT_NE(color, nullptr);
    EXPECT_NE(color->GetChannelEnvelope(0), nullptr);
    EXPECT_EQ(color->GetChannelEnvelope(1), nullptr);
    EXPECT_NE(color->GetChannelEnvelope(2), nullptr);
    EXPECT_EQ(color->GetChannelEnvelope(3), nullptr);
    // The property holds the only reference of each envelope.
    EXPECT_EQ(color->GetChannelEnvelope(0)->GetRefCount(), 1);

    // Channel 0 rises from 0 at time 0 to 1 at time 2, so time 1 gives 0.5 and time 3 holds 1.
    // Channel 2 goes from 4 at time 1 to 8 at time 3: time 0 holds the first key's 4, and time 2
    // gives 4 + (8 - 4) * (2 - 1) / (3 - 1) = 6.
    const struct {
        float time;
        float channels[4];
    } samples[] = {
        {0.0f, {0.0f, 0.2f, 4.0f, 0.4f}},
        {1.0f, {0.5f, 0.2f, 4.0f, 0.4f}},
        {2.0f, {1.0f, 0.2f, 6.0f, 0.4f}},
        {3.0f, {1.0f, 0.2f, 8.0f, 0.4f}},
    };
    for (const auto& sample : samples) {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(FloatChannel(effect, "color", channel, sample.time),
                        sample.channels[channel], 1e-5f)
                << "time " << sample.time << " channel " << channel;
    }
}

TEST_F(TimelineTest, KeyframeBehavioursAndKeysInDocumentOrder)
{
    // The skip element is no key, and the bare KEY becomes one with its time, method and value 0.
    // In the last key Tcb and Value differ in case from tcb and value and are ignored, so its
    // value stays 3 and its tension, continuity and bias 0.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer><effect name="test.fx.shape">
            <property level="0">
                <keyframe channel="0" pre="3" post="4">
                    <key time="0.5" method="1" value="-2.5" tcb="0.1,0.2,0.3"/>
                    <Key time="2" method="5" value="7"/>
                    <skip time="3" method="3" value="1"/>
                    <KEY/>
                    <key time="1" method="4" value="3" Tcb="1,1,1" Value="100"/>
                </keyframe>
            </property>
        </effect></layer>)")));
    CEnvelope* envelope = Effect(0, 0)->GetProperty("level")->GetChannelEnvelope(0);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetPreBehavior(), 3);
    EXPECT_EQ(envelope->GetPostBehavior(), 4);
    ASSERT_EQ(envelope->GetKeyCount(), 4);

    const struct {
        float time;
        int method;
        float value;
        float tension, continuity, bias;
    } expected[] = {
        {0.5f, 1, -2.5f, 0.1f, 0.2f, 0.3f},
        {2.0f, 5, 7.0f, 0, 0, 0},
        {0.0f, 0, 0.0f, 0, 0, 0},
        {1.0f, 4, 3.0f, 0, 0, 0},  // kept where it stands although its time is earlier
    };
    // Keys form a linked list that is walked in step with the table; the null check comes before
    // any access, so a short list fails the test instead of crashing.
    CEnvelopeKey* key = envelope->GetKey();
    for (const auto& e : expected) {
        ASSERT_NE(key, nullptr);
        EXPECT_FLOAT_EQ(key->GetTime(), e.time);
        EXPECT_EQ(key->GetInterpolation(), e.method);
        EXPECT_FLOAT_EQ(key->GetChannel(), e.value);
        EXPECT_FLOAT_EQ(key->GetTension(), e.tension);
        EXPECT_FLOAT_EQ(key->GetContinuity(), e.continuity);
        EXPECT_FLOAT_EQ(key->GetBias(), e.bias);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(key->GetParam(i), 0.0f) << "handles cannot be set from a script";
        key = key->Next();
    }
    EXPECT_EQ(key, nullptr);
}

TEST_F(TimelineTest, KeyframeWithoutAttributesAnimatesChannelZeroWithBehaviourReset)
{
    // A missing channel, pre or post reads as 0, so the bare element still makes an envelope for
    // channel 0, only without keys.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer><effect name="test.fx.shape">
            <property level="5"><keyframe/></property>
        </effect></layer>)")));
    CEnvelope* envelope = Effect(0, 0)->GetProperty("level")->GetChannelEnvelope(0);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetPreBehavior(), 0);
    EXPECT_EQ(envelope->GetPostBehavior(), 0);
    EXPECT_EQ(envelope->GetKeyCount(), 0);
}

struct TcbCase {
    const char* tcb;
    float tension, continuity, bias;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TcbCase.
// The null check is needed because streaming a null char pointer is undefined.
void PrintTo(const TcbCase& c, std::ostream* out)
{
    *out << "tcb=" << (c.tcb ? c.tcb : "(missing)");
}

class TcbTest : public ScriptFixture, public ::testing::WithParamInterface<TcbCase> {};

TEST_P(TcbTest, ThreeNumbersSeparatedByCommas)
{
    const TcbCase& c = GetParam();
    const std::string key = c.tcb ? std::string(R"(<key time="1" tcb=")") + c.tcb + R"("/>)"
                                  : std::string(R"(<key time="1"/>)");
    ASSERT_TRUE(LoadTimeline(Demo(R"(<layer><effect name="test.fx.shape"><property level="0">)"
                                  "<keyframe>" + key + "</keyframe></property></effect></layer>")));
    CEnvelope* envelope = Effect(0, 0)->GetProperty("level")->GetChannelEnvelope(0);
    ASSERT_NE(envelope, nullptr);
    CEnvelopeKey* k = envelope->GetKey();
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->GetTension(), c.tension);
    EXPECT_FLOAT_EQ(k->GetContinuity(), c.continuity);
    EXPECT_FLOAT_EQ(k->GetBias(), c.bias);
}

// Reading stops at the first number or comma that does not fit and keeps what it has, with 0 for
// the rest: "1,x,3" gives 1, 0, 0 and never reaches the 3, while "x,2,3" gives three zeros. A
// fourth number is ignored.
const TcbCase TCB_CASES[] = {
    {"0.5,-0.5,1", 0.5f, -0.5f, 1.0f},
    {"0.5", 0.5f, 0.0f, 0.0f},
    {"0.5,0.25", 0.5f, 0.25f, 0.0f},
    {"0.5, 0.25, 1", 0.5f, 0.25f, 1.0f},  // %f skips blanks before a number...
    {"0.5 ,0.25,1", 0.5f, 0.0f, 0.0f},    // ...but the comma must follow at once
    {"1,x,3", 1.0f, 0.0f, 0.0f},
    {"x,2,3", 0.0f, 0.0f, 0.0f},
    {",2,3", 0.0f, 0.0f, 0.0f},
    {"1e-1,2.5e0,-3", 0.1f, 2.5f, -3.0f},
    {"1,2,3,4", 1.0f, 2.0f, 3.0f},
    {"", 0.0f, 0.0f, 0.0f},
    {nullptr, 0.0f, 0.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Texts, TcbTest, ::testing::ValuesIn(TCB_CASES));

TEST_F(TimelineTest, UnknownPropertyIgnoresItsKeyframes)
{
    // The first property has a name the effect does not know, the second has no attribute, so
    // neither offers a place for its envelope.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <layer><effect name="test.fx.shape">
            <property size="3"><keyframe channel="0"><key time="0" value="1"/></keyframe></property>
            <property><keyframe channel="0"><key time="0" value="1"/></keyframe></property>
        </effect></layer>)")));
    CEffect* effect = Effect(0, 0);
    for (int i = 0; i < effect->GetPropertyCount(); ++i)
        EXPECT_EQ(effect->GetProperty(i)->GetChannelEnvelope(0), nullptr)
            << effect->GetProperty(i)->GetName();
}

TEST_F(TimelineTest, ResourcesAreMadeByClonesOfTheirManager)
{
    // Property names ignore case here too, so NAME sets name, and the id "4x" reads as 4. An id
    // may be used twice: both resources are kept.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <resource method="makeRecord" id="3">
            <property number="12"/>
            <property NAME="first"/>
            <property scale="2.5">
                <keyframe><key time="0" method="3" value="9"/></keyframe>
            </property>
        </resource>
        <resource method="MAKERECORD" id="4x"/>
        <resource method="makeRecord" id="3"><property number="13"/></resource>)")));
    ASSERT_EQ(m_Player->GetResourceCount(), 3);

    // The third resource is "unnamed" with scale 1 although the first one set both: each resource
    // starts from a new clone's defaults, so nothing carries over between elements.
    const struct {
        int id;
        int number;
        const char* name;
        float scale;
    } expected[] = {{3, 12, "first", 2.5f}, {4, 1, "unnamed", 1.0f}, {3, 13, "unnamed", 1.0f}};
    for (int i = 0; i < 3; ++i) {
        CRecordResource* resource = Resource(i);
        EXPECT_EQ(resource->GetId(), expected[i].id);
        EXPECT_EQ(resource->Number(), expected[i].number);
        EXPECT_EQ(resource->Name(), expected[i].name);
        // Keyframes on a manager's property are built but the manager reads current values.
        EXPECT_FLOAT_EQ(resource->Scale(), expected[i].scale);
        EXPECT_EQ(resource->GetRefCount(), 1) << "the list took over the creation reference";
    }
    // The first resource under an id answers.
    EXPECT_EQ(m_Player->GetResource(3), Resource(0));
    // Each clone was released once its resource was made: only the prototype is left.
    EXPECT_EQ(m_Census.managerClones, 3);
    // managerClones only ever grows and so shows how many clones were made, while managers falls
    // again as they are destroyed.
    EXPECT_EQ(m_Census.managers, 1);
}

TEST_F(TimelineTest, ResourcesThatCannotBeMadeAreSkipped)
{
    // Only ids 4 and 5 name a known manager in a correctly spelt method attribute. Id 4 fails
    // later, in CreateResource, because number is -1, so it costs a clone but gives no resource.
    ASSERT_TRUE(LoadTimeline(Demo(R"(
        <resource method="loadImage" id="1"><property number="5"/></resource>
        <resource id="2"/>
        <resource Method="makeRecord" id="3"/>
        <resource method="makeRecord" id="4"><property number="-1"/></resource>
        <resource method="makeRecord" id="5"/>)")));
    // Unknown or missing methods are not cloned at all; the failed creation is not kept.
    EXPECT_EQ(m_Census.managerClones, 1 + 1);
    ASSERT_EQ(m_Player->GetResourceCount(), 1);
    EXPECT_EQ(Resource(0)->GetId(), 5);
    // The clone behind the failed creation has to be released as well, or this would be 2.
    EXPECT_EQ(m_Census.managers, 1);
}

// One pass in document order through every "demo" section; other elements are skipped.
TEST_F(TimelineTest, SeveralDemoSectionsAppendInDocumentOrder)
{
    // Layers that must be skipped start at 96 to 99, far from the expected 1 to 3, so a wrong one
    // stands out. They cover a layer outside a demo, a longer element name, a comment and a layer
    // nested in an unknown element, which is not searched.
    ASSERT_TRUE(LoadTimeline(R"(<OrvaneScript>
        <demo>
            <layer start="1" end="2"/>
            <resource method="makeRecord" id="10"/>
            <layer start="2" end="3"/>
        </demo>
        <setupdesc><property width="800"/></setupdesc>
        <layer start="99" end="100"/>
        <demos><layer start="98" end="99"/></demos>
        <!-- <demo><layer start="97" end="98"/></demo> -->
        <Demo>
            text between
            <resource method="makeRecord" id="11"/>
            <scene><layer start="96" end="97"/></scene>
            <layer start="3" end="4"/>
        </Demo>
    </OrvaneScript>)"));
    ASSERT_EQ(m_Player->GetLayerCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Layer(i)->GetStartTime(), static_cast<float>(i + 1));
    ASSERT_EQ(m_Player->GetResourceCount(), 2);
    EXPECT_EQ(Resource(0)->GetId(), 10);
    EXPECT_EQ(Resource(1)->GetId(), 11);
}

TEST_F(TimelineTest, EachCallParsesTheTextAnew)
{
    const std::string script =
        Demo(R"(<layer start="1" end="2"><effect name="test.fx.shape"/></layer>)");
    ASSERT_TRUE(LoadTimeline(script));
    ASSERT_TRUE(LoadTimeline(script));
    ASSERT_EQ(m_Player->GetLayerCount(), 2);
    // Different addresses prove that the second load made a clone of its own; two layers sharing
    // one effect would also share its properties and times.
    EXPECT_NE(Effect(0, 0), Effect(1, 0));
}

} // namespace
} // namespace ScriptTest
