#include "tools/orvcheck/TimelineCheck.h"

#include "tools/orvcheck/CheckedResource.h"
#include "tools/orvcheck/ResourceCheck.h"
#include "tools/orvcheck/Text.h"

#include "player/Player.h"
#include "player/ScriptDocument.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

// Interpolation codes of a key and behaviour codes of an envelope: 0 to 5.
constexpr int kLastCode = 5;

// A null on either side is no match, so CheckResourceKinds can pass the unused second entry of
// SResourceUse::methods without a test of its own.
bool Named(const char* name, const char* expected)
{
    return name && expected && strcasecmp(name, expected) == 0;
}

// The value string split as CProperty::SetParam splits it: at commas, empty tokens skipped.
std::vector<std::string> Tokens(const char* value)
{
    std::vector<std::string> tokens;
    std::string token;
    // The loop has no end condition because the terminator must first close the last token, as a
    // comma would; only then does it break.
    for (const char* c = value; ; ++c) {
        if (*c == ',' || *c == '\0') {
            // An empty token takes up no position: "1,,2" gives two tokens, and 2 becomes the
            // second value, not the third.
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
            if (*c == '\0')
                break;
        } else {
            token += *c;
        }
    }
    return tokens;
}

// True for an empty string too, so a number that ends right at the terminator passes. The cast is
// needed because isspace is undefined for negative char values.
bool OnlyBlanks(const char* text)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return *text == '\0';
}

// Whether atoi (integers) or atof (floats) reads the whole token.
bool ReadsWhole(const std::string& token, bool integer)
{
    char* end = nullptr;
    // strtol and strtod set errno on a range error but do not clear it on success, so an old value
    // would be taken for a failure.
    errno = 0;
    if (integer)
        std::strtol(token.c_str(), &end, 10);
    else
        std::strtod(token.c_str(), &end);
    // Three ways to fail: no digits at all (end has not moved), a value out of range, or text left
    // over. "12 " passes, "12px" does not, and "1.5" fails as an integer because strtol stops at
    // the point.
    return end != token.c_str() && errno == 0 && OnlyBlanks(end);
}

// Takes a count, not the last index: 3 gives "channels 0 to 2".
std::string ChannelRange(int count)
{
    return count == 1 ? "only channel 0" : "channels 0 to " + std::to_string(count - 1);
}

// The resources an effect of the standard plug-in needs, by the property holding their id. The
// image effect is not among them: on a resource that is not an image it draws its colour alone,
// which scripts use for plain rectangles.
struct SResourceUse {
    const char* effect;
    const char* property;
    // The methods whose resources suit the effect; the second entry is null when only one does.
    const char* methods[2];
    const char* otherwise;  // what the effect does with a resource of another kind
};

// An effect has one row for each property to check, so std.fx.renderScene appears twice and both
// rows are applied to it.
const SResourceUse RESOURCE_USES[] = {
    {"std.fx.renderscreen", "screenresource", {"createScreen", nullptr},
     "std.fx.renderscreen draws only off-screen screens (createScreen), so it draws nothing"},
    {"std.fx.setscreen", "screenresource", {"createScreen", "getDefaultScreen"},
     "std.fx.setscreen switches only to screens, so it does nothing"},
    {"std.fx.renderScene", "sceneresource", {"loadScene", nullptr},
     "std.fx.renderScene draws only scenes (loadScene), so it draws nothing"},
    {"std.fx.renderScene", "skyboxresource", {"CreateSkyBox", nullptr},
     "std.fx.renderScene takes only sky boxes (CreateSkyBox), so the scene keeps its sky"},
};

// Only resources made by these five methods are judged, since the kind of any other is not known
// here. loadImage suits no row of RESOURCE_USES but is listed so that an image given as a screen
// or scene is reported.
bool IsStandardMethod(const std::string& method)
{
    for (const char* name :
         {"loadImage", "createScreen", "getDefaultScreen", "loadScene", "CreateSkyBox"}) {
        if (Named(method.c_str(), name))
            return true;
    }
    return false;
}

} // namespace

CTimelineCheck::CTimelineCheck(CCheckReport& report, CResourceCheck& resources, float maxTime)
    : m_Report(report), m_Resources(resources), m_MaxTime(maxTime)
{
}

CResource* CTimelineCheck::MakeResource(const TiXmlElement* element, CResourceManager* manager,
                                        int id)
{
    const int row = element->Row();
    const std::string method = CScriptDocument::AttributeText(element, "method");
    // A resource with a repeated id is still listed here, and its files are still checked below.
    m_Report.resources.push_back({row, id, method});
    // emplace leaves an existing entry alone, so a third resource with the same id is also
    // reported against the line of the first.
    const auto [first, added] = m_ResourceRows.emplace(id, row);
    if (!added)
        m_Report.Warning(row, "resource id " + std::to_string(id) + " is made a second time "
                              "(line " + std::to_string(first->second) +
                              " made it first): the effects get the first one");
    m_Resources.Check(row, id, method, *manager);
    // The row travels with the resource so that CheckResourceKinds can name the line that made it.
    // No pointer to it is kept here.
    return new CCheckedResource(id, manager->GetName(), row);
}

void CTimelineCheck::OnLayer(const TiXmlElement* element, CLayer* layer)
{
    const float start = layer->GetStartTime();
    const float end = layer->GetEndTime();
    // The effect list starts empty; OnEffect fills it through layers.back().
    m_Report.layers.push_back({element->Row(), start, end, {}});
    // A layer of zero length counts as never playing. At most one of the two warnings is given:
    // the time limit is looked at only for a layer with a real length, and a start exactly at the
    // limit is already too late.
    if (end <= start)
        m_Report.Warning(element->Row(), "the layer never plays: it ends at " + Seconds(end) +
                                             ", not after its start at " + Seconds(start));
    else if (m_MaxTime > 0.0f && start >= m_MaxTime)
        m_Report.Warning(element->Row(), "the layer never plays: it starts at " +
                                             Seconds(start) + ", when maxtime " +
                                             Seconds(m_MaxTime) + " has ended the demo");
}

void CTimelineCheck::OnEffect(const TiXmlElement* element, CLayer* layer, CEffect* effect)
{
    const int row = element->Row();
    // The name comes from the script and not from the effect, which is null when none was made.
    // Such an entry is still listed, with both times at 0 and the last field false.
    SEffectEntry entry{row, CScriptDocument::AttributeText(element, "name"), 0.0f, 0.0f,
                       effect != nullptr};
    if (effect) {
        entry.start = effect->GetStartTime();
        entry.end = effect->GetEndTime();
        // The pointer is only borrowed, so the layers must still hold their effects when
        // CheckResourceKinds runs.
        m_Effects.push_back({effect, row});
    }
    if (!m_Report.layers.empty())
        m_Report.layers.back().effects.push_back(entry);
    // OnLayer has already reported a layer without length; its effects would only repeat the same
    // news.
    if (!effect || layer->GetEndTime() <= layer->GetStartTime())
        return;

    // Effect times count from the start of the layer, so they are compared with its length, not
    // its end. In a layer from 10 to 25 the length is 15, and an effect starting at 20 never plays
    // although 20 is less than 25.
    const float length = layer->GetEndTime() - layer->GetStartTime();
    if (entry.end <= entry.start)
        m_Report.Warning(row, entry.name + " never plays: it ends at " + Seconds(entry.end) +
                                  ", not after its start at " + Seconds(entry.start));
    else if (entry.start >= length)
        m_Report.Warning(row, entry.name + " never plays: it starts " + Seconds(entry.start) +
                                  " into its layer, which lasts " + Seconds(length));
}

void CTimelineCheck::OnProperty(const TiXmlElement* element, CProperty* property)
{
    // Only the first attribute of the element is looked at as the setting; an element without
    // attributes has nothing to check.
    const TiXmlAttribute* setting = element->FirstAttribute();
    if (!setting)
        return;
    const std::string name = Quote(property->GetName());
    const std::vector<std::string> tokens = Tokens(setting->Value());
    const int channels = property->GetChannelCount();
    // This catches a decimal comma: "0,5" for a property with one value splits into 0 and 5, and
    // the 5 is dropped. The check stands before the exit for text properties, so text with commas
    // in it is covered too.
    if (static_cast<int>(tokens.size()) > channels)
        m_Report.Warning(element->Row(),
                         name + " takes " + Count(channels, "value", "values") + "; " +
                             Quote(setting->Value()) + " gives " +
                             std::to_string(tokens.size()) + " (values are split at commas): " +
                             "the rest are ignored");
    const int type = property->GetType();
    if (type == CProperty::TypeString)
        return;
    const bool integer = type == CProperty::TypeInteger;
    // Stops at the shorter of the two counts: extra tokens were reported above, and channels
    // without a token have no text to check.
    for (int i = 0; i < static_cast<int>(tokens.size()) && i < channels; ++i) {
        if (ReadsWhole(tokens[i], integer))
            continue;
        // Converts with atoi or atof to show the number that results: "12px" reads as 12, "abc" as
        // 0, and "1.5" for an integer as 1.
        const std::string reads =
            integer ? std::to_string(std::atoi(tokens[i].c_str()))
                    : Number(static_cast<float>(std::atof(tokens[i].c_str())));
        m_Report.Warning(element->Row(), name + " takes " +
                                             (integer ? "whole numbers" : "numbers") + ": " +
                                             Quote(tokens[i]) + " reads as " + reads);
    }
}

void CTimelineCheck::OnKeyframe(const TiXmlElement* element, CProperty* property, int channel,
                                CEnvelope* envelope, bool attached)
{
    const int row = element->Row();
    const std::string what =
        "the keyframe for channel " + std::to_string(channel) + " of " +
        Quote(property->GetName());
    // Must come first: the checks below read the envelope, which is of interest only when the
    // channel exists and the keyframe was attached to it.
    if (!attached) {
        m_Report.Error(row, what + ", which has " + ChannelRange(property->GetChannelCount()) +
                                ", is ignored");
        return;
    }
    // The parent of the keyframe is the property element, and the parent of that is the effect or
    // resource that owns it.
    const TiXmlNode* owner = element->Parent() ? element->Parent()->Parent() : nullptr;
    // The owner is tested before the type, so a text property of a resource method gets one
    // warning and not two. Neither case returns: the behaviours and keys are checked all the same.
    if (owner && Named(owner->Value(), "resource"))
        m_Report.Warning(row, what + " does nothing: a resource method reads only the value");
    else if (property->GetType() == CProperty::TypeString)
        m_Report.Warning(row, what + " does nothing: text properties are not animated");
    const std::pair<const char*, int> behaviours[] = {{"pre", envelope->GetPreBehavior()},
                                                      {"post", envelope->GetPostBehavior()}};
    // The codes are tested as the envelope holds them, after the loader has read them, so the
    // number in the message is the one in use and may differ from the script's text.
    for (const auto& [code, value] : behaviours) {
        if (value < 0 || value > kLastCode)
            m_Report.Warning(row, what + ": " + code + " " + std::to_string(value) +
                                      " is not a behaviour (0 reset, 1 constant, 2 repeat, 3 "
                                      "oscillate, 4 offset repeat, 5 linear)");
    }
    CheckKeys(element, *envelope, what);
}

// The envelope holds one key per "key" element, in document order.
void CTimelineCheck::CheckKeys(const TiXmlElement* keyframe, const CEnvelope& envelope,
                               const std::string& what) const
{
    // Without keys there is nothing to compare, and the walk below would not start.
    if (envelope.GetKeyCount() == 0) {
        m_Report.Warning(keyframe->Row(), what + " has no key: the channel reads 0 while it "
                                                 "plays");
        return;
    }
    const CEnvelopeKey* previous = nullptr;
    int previousRow = 0;
    const CEnvelopeKey* key = envelope.GetKey();
    // Elements and keys advance together because the line numbers come from the elements, while
    // times and methods come from the keys. The walk ends when either runs out.
    for (const TiXmlElement* element = CScriptDocument::FirstChildNamed(keyframe, "key");
         element && key; element = CScriptDocument::NextSiblingNamed(element, "key")) {
        const int method = key->GetInterpolation();
        if (method < 0 || method > kLastCode)
            m_Report.Warning(element->Row(),
                             "key method " + std::to_string(method) +
                                 " is not an interpolation (0 TCB, 1 Hermite, 2 Bezier, 3 "
                                 "linear, 4 stepped, 5 two-dimensional Bezier)");
        // Equal times are accepted. Each key is compared only with the one just before it: for
        // times 0, 2, 1, 1.5 the key at 1 is an error, but 1.5 follows 1 and passes.
        if (previous && key->GetTime() < previous->GetTime())
            m_Report.Error(element->Row(),
                           "the key at " + Seconds(key->GetTime()) + " comes after the key at " +
                               Seconds(previous->GetTime()) + " (line " +
                               std::to_string(previousRow) +
                               "): keys must go in ascending time, or the animation jumps");
        previous = key;
        previousRow = element->Row();
        key = key->Next();
    }
}

// Judges an effect only when its id is fixed and leads to a resource made by one of the standard
// methods; anything less certain is passed over without a warning.
void CTimelineCheck::CheckResourceKinds(CPlayer& player) const
{
    for (const SPlacedEffect& placed : m_Effects) {
        // No break after a match, since a later row may check another property of the same effect.
        for (const SResourceUse& use : RESOURCE_USES) {
            if (!Named(placed.effect->GetName(), use.effect))
                continue;
            const CProperty* property = placed.effect->GetProperty(use.property);
            // With an envelope on channel 0 the id is not one fixed value, so there is no single
            // resource to judge.
            if (!property || property->GetChannelEnvelope(0))
                continue;
            // -1 stands for no resource, and is also what remains if GetChannel writes nothing.
            int id = -1;
            property->GetChannel(0, &id, 0);
            // The cast gives null both when the player has no such resource and when it is not a
            // CCheckedResource.
            auto* resource = dynamic_cast<CCheckedResource*>(player.GetResource(id));
            if (id == -1 || !resource || !IsStandardMethod(resource->GetMethod()))
                continue;
            if (Named(resource->GetMethod().c_str(), use.methods[0]) ||
                Named(resource->GetMethod().c_str(), use.methods[1]))
                continue;
            m_Report.Warning(placed.row, std::string(use.effect) + ": " + use.property + " " +
                                             std::to_string(id) + " is a " +
                                             resource->GetMethod() + " resource (line " +
                                             std::to_string(resource->GetRow()) + "): " +
                                             use.otherwise);
        }
    }
}

} // namespace OrvaneCheck
