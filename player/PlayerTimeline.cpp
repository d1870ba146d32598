// The timeline loader: the "demo" sections of a script become the player's resources and layers.

#include "player/FileProblem.h"
#include "player/Player.h"
#include "player/ProblemReport.h"
#include "player/ScriptDocument.h"
#include "player/TimelineObserver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace OrvaneEngine {

namespace {

bool IsNamed(const TiXmlElement* element, const char* name)
{
    return strcasecmp(element->Value(), name) == 0;
}

int IntegerAttribute(const TiXmlElement* element, const char* name)
{
    return std::atoi(CScriptDocument::AttributeText(element, name));
}

float FloatAttribute(const TiXmlElement* element, const char* name)
{
    return static_cast<float>(std::atof(CScriptDocument::AttributeText(element, name)));
}

// Tension, continuity and bias from "%f,%f,%f"; the fields that do not parse stay 0.
void ReadTcb(const char* text, CEnvelopeKey* key)
{
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    std::sscanf(text, "%f,%f,%f", &tension, &continuity, &bias);
    key->SetTension(tension);
    key->SetContinuity(continuity);
    key->SetBias(bias);
}

// One envelope from a "keyframe" element and its "key" children, kept in document order.
// The caller owns the reference.
CEnvelope* BuildEnvelope(const TiXmlElement* keyframe)
{
    CEnvelope* envelope = new CEnvelope();
    envelope->SetPostBehavior(IntegerAttribute(keyframe, "post"));
    envelope->SetPreBehavior(IntegerAttribute(keyframe, "pre"));

    for (const TiXmlElement* element = CScriptDocument::FirstChildNamed(keyframe, "key"); element;
         element = CScriptDocument::NextSiblingNamed(element, "key")) {
        CEnvelopeKey* key = new CEnvelopeKey();
        envelope->AddKey(key);
        key->SetTime(FloatAttribute(element, "time"));
        key->SetInterpolation(IntegerAttribute(element, "method"));
        key->SetChannel(FloatAttribute(element, "value"));
        ReadTcb(CScriptDocument::AttributeText(element, "tcb"), key);
    }
    return envelope;
}

// A "property" element: its first attribute names the property and gives its value string;
// its "keyframe" children animate single channels. owner names the effect or resource method
// in the report of a property it does not have.
void ApplyProperty(const TiXmlElement* element, CPropertyContainer* container, const char* owner,
                   CTimelineObserver* observer)
{
    const TiXmlAttribute* setting = element->FirstAttribute();
    if (!setting)
        return;
    CProperty* property = container->GetProperty(setting->Name());
    if (!property) {
        CProblemReport::AtLine(element->Row(), "%s has no property \"%s\"", owner,
                               setting->Name());
        return;
    }
    property->SetParam(setting->Value());
    if (observer)
        observer->OnProperty(element, property);

    for (const TiXmlElement* keyframe = CScriptDocument::FirstChildNamed(element, "keyframe");
         keyframe; keyframe = CScriptDocument::NextSiblingNamed(keyframe, "keyframe")) {
        const int channel = IntegerAttribute(keyframe, "channel");
        CEnvelope* envelope = BuildEnvelope(keyframe);
        const bool attached = channel >= 0 && channel < property->GetChannelCount();
        if (attached)
            property->SetChannelEnvelope(channel, envelope);
        if (observer)
            observer->OnKeyframe(keyframe, property, channel, envelope, attached);
        envelope->Release();
    }
}

void ApplyProperties(const TiXmlElement* parent, CPropertyContainer* container,
                     const char* owner, CTimelineObserver* observer)
{
    for (const TiXmlElement* element = CScriptDocument::FirstChildNamed(parent, "property");
         element; element = CScriptDocument::NextSiblingNamed(element, "property"))
        ApplyProperty(element, container, owner, observer);
}

// Why a manager made nothing: the first file named by its string properties that does not open,
// or, when they all open, what they were.
void ReportUnmadeResource(const CPlayer* player, const TiXmlElement* element,
                          const CResourceManager& manager, const char* method, int id)
{
    std::string names;
    for (int i = 0; i < manager.GetPropertyCount(); ++i) {
        const CProperty* property = manager.GetProperty(i);
        if (property->GetType() != CProperty::TypeString)
            continue;
        char value[512];
        property->GetChannel(0, value, sizeof(value));
        if (!value[0])
            continue;
        const std::string problem = CFileProblem::Describe(value, player->GetConfig().archive);
        if (!problem.empty()) {
            CProblemReport::AtLine(element->Row(), "resource %d (%s) was not made: %s", id,
                                   method, problem.c_str());
            return;
        }
        names += (names.empty() ? " from \"" : ", \"") + std::string(value) + "\"";
    }
    CProblemReport::AtLine(element->Row(), "resource %d (%s) was not made%s", id, method,
                           names.c_str());
}

// A "resource" element: a clone of the named manager, set up by the properties, makes the
// resource; the player's list takes over its reference. The id of a resource not made joins
// unmade (its effects are not reported again).
void BuildResource(CPlayer* player, const TiXmlElement* element, std::vector<int>& unmade)
{
    const char* method = CScriptDocument::AttributeText(element, "method");
    const int id = IntegerAttribute(element, "id");
    CResourceManager* prototype = player->FindResourceManager(method);
    if (!prototype) {
        if (method[0])
            CProblemReport::AtLine(element->Row(),
                                   "no resource method \"%s\" in any plug-in: resource %d is not "
                                   "made",
                                   method, id);
        else
            CProblemReport::AtLine(element->Row(), "resource %d without a \"method\"", id);
        unmade.push_back(id);
        return;
    }
    CResourceManager* manager = prototype->Clone();
    if (!manager)
        return;
    CTimelineObserver* observer = player->GetTimelineObserver();
    ApplyProperties(element, manager, method, observer);
    CResource* resource =
        observer ? observer->MakeResource(element, manager, id) : manager->CreateResource(id);
    if (!resource) {
        ReportUnmadeResource(player, element, *manager, method, id);
        unmade.push_back(id);
    }
    player->AppendResource(resource);
    manager->Release();
}

// An "effect" element: a clone of the named prototype with its window and properties, or null.
// The caller owns the reference.
CEffect* BuildEffect(CPlayer* player, const TiXmlElement* element)
{
    const char* name = CScriptDocument::AttributeText(element, "name");
    const float start = FloatAttribute(element, "start");
    const float end = FloatAttribute(element, "end");
    CEffect* prototype = player->FindEffect(name);
    if (!prototype) {
        if (name[0])
            CProblemReport::AtLine(element->Row(), "no effect \"%s\" in any plug-in", name);
        else
            CProblemReport::AtLine(element->Row(), "an effect without a \"name\"");
        return nullptr;
    }
    CEffect* effect = prototype->Clone();
    if (!effect)
        return nullptr;
    effect->SetStartTime(start);
    effect->SetEndTime(end);
    ApplyProperties(element, effect, name, player->GetTimelineObserver());
    return effect;
}

// An effect of the timeline and the script line it comes from.
struct SPlacedEffect {
    CEffect* effect;  // borrowed from its layer
    int row;
};

// A "layer" element: the layer joins the player's list even when none of its effects is known.
void BuildLayer(CPlayer* player, const TiXmlElement* element, std::vector<SPlacedEffect>& placed)
{
    CLayer* layer = new CLayer(FloatAttribute(element, "start"), FloatAttribute(element, "end"));
    player->AppendLayer(layer);
    layer->Release();
    CTimelineObserver* observer = player->GetTimelineObserver();
    if (observer)
        observer->OnLayer(element, layer);

    for (const TiXmlElement* child = CScriptDocument::FirstChildNamed(element, "effect"); child;
         child = CScriptDocument::NextSiblingNamed(child, "effect")) {
        CEffect* effect = BuildEffect(player, child);
        if (observer)
            observer->OnEffect(child, layer, effect);
        if (effect) {
            layer->AddEffect(effect);
            placed.push_back({effect, child->Row()});
            effect->Release();
        }
    }
}

// Integer properties that hold resource ids: those named "...resource" (imageresource,
// screenresource, ...) and the two ids of the standard resource swap, "swap". -1 is "none".
bool HoldsResourceIds(const CProperty& property)
{
    if (property.GetType() != CProperty::TypeInteger)
        return false;
    const char* name = property.GetName();
    const std::size_t length = std::strlen(name);
    const std::size_t suffix = std::strlen("resource");
    return strcasecmp(name, "swap") == 0 ||
           (length >= suffix && strcasecmp(name + length - suffix, "resource") == 0);
}

// Every constant resource id of an effect that no resource of the script has (resources may
// come after the effects that use them, so this runs once all are made). Ids of resources that
// the script asked for and that were not made are reported already.
void ReportMissingIds(CPlayer* player, const SPlacedEffect& placed, const std::vector<int>& unmade)
{
    CEffect* effect = placed.effect;
    for (int i = 0; i < effect->GetPropertyCount(); ++i) {
        const CProperty* property = effect->GetProperty(i);
        if (!HoldsResourceIds(*property))
            continue;
        for (int channel = 0; channel < property->GetChannelCount(); ++channel) {
            if (property->GetChannelEnvelope(channel))
                continue;
            int id = 0;
            property->GetChannel(channel, &id, 0);
            if (id != -1 && !player->GetResource(id) &&
                std::find(unmade.begin(), unmade.end(), id) == unmade.end())
                CProblemReport::AtLine(placed.row, "%s: %s %d: no resource has id %d",
                                       effect->GetName(), property->GetName(), id, id);
        }
    }
}

} // namespace

// Resources and layers of every "demo" section, created in one pass in document order.
bool CPlayer::LoadTimeline(const char* text, DWORD size)
{
    if (!text || size == 0)
        return false;
    CScriptDocument document(text, size);
    const TiXmlElement* root = document.GetRoot();
    if (!root)
        return false;

    std::vector<SPlacedEffect> placed;
    std::vector<int> unmade;
    for (const TiXmlElement* demo = CScriptDocument::FirstChildNamed(root, "demo"); demo;
         demo = CScriptDocument::NextSiblingNamed(demo, "demo")) {
        for (const TiXmlElement* element = demo->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            if (IsNamed(element, "resource"))
                BuildResource(this, element, unmade);
            else if (IsNamed(element, "layer"))
                BuildLayer(this, element, placed);
        }
    }
    for (const SPlacedEffect& effect : placed)
        ReportMissingIds(this, effect, unmade);
    return true;
}

} // namespace OrvaneEngine
