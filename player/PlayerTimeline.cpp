// The timeline loader: the "demo" sections of a script become the player's resources and layers.

#include "player/Player.h"
#include "player/ScriptDocument.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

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
// its "keyframe" children animate single channels.
void ApplyProperty(const TiXmlElement* element, CPropertyContainer* container)
{
    const TiXmlAttribute* setting = element->FirstAttribute();
    if (!setting)
        return;
    CProperty* property = container->GetProperty(setting->Name());
    if (!property)
        return;
    property->SetParam(setting->Value());

    for (const TiXmlElement* keyframe = CScriptDocument::FirstChildNamed(element, "keyframe");
         keyframe; keyframe = CScriptDocument::NextSiblingNamed(keyframe, "keyframe")) {
        const int channel = IntegerAttribute(keyframe, "channel");
        CEnvelope* envelope = BuildEnvelope(keyframe);
        if (channel >= 0 && channel < property->GetChannelCount())
            property->SetChannelEnvelope(channel, envelope);
        envelope->Release();
    }
}

void ApplyProperties(const TiXmlElement* parent, CPropertyContainer* container)
{
    for (const TiXmlElement* element = CScriptDocument::FirstChildNamed(parent, "property");
         element; element = CScriptDocument::NextSiblingNamed(element, "property"))
        ApplyProperty(element, container);
}

// A "resource" element: a clone of the named manager, set up by the properties, makes the
// resource; the player's list takes over its reference.
void BuildResource(CPlayer* player, const TiXmlElement* element)
{
    const char* method = CScriptDocument::AttributeText(element, "method");
    const int id = IntegerAttribute(element, "id");
    CResourceManager* prototype = player->FindResourceManager(method);
    if (!prototype)
        return;
    CResourceManager* manager = prototype->Clone();
    if (!manager)
        return;
    ApplyProperties(element, manager);
    player->AppendResource(manager->CreateResource(id));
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
    if (!prototype)
        return nullptr;
    CEffect* effect = prototype->Clone();
    if (!effect)
        return nullptr;
    effect->SetStartTime(start);
    effect->SetEndTime(end);
    ApplyProperties(element, effect);
    return effect;
}

// A "layer" element: the layer joins the player's list even when none of its effects is known.
void BuildLayer(CPlayer* player, const TiXmlElement* element)
{
    CLayer* layer = new CLayer(FloatAttribute(element, "start"), FloatAttribute(element, "end"));
    player->AppendLayer(layer);
    layer->Release();

    for (const TiXmlElement* child = CScriptDocument::FirstChildNamed(element, "effect"); child;
         child = CScriptDocument::NextSiblingNamed(child, "effect")) {
        CEffect* effect = BuildEffect(player, child);
        if (effect) {
            layer->AddEffect(effect);
            effect->Release();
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

    for (const TiXmlElement* demo = CScriptDocument::FirstChildNamed(root, "demo"); demo;
         demo = CScriptDocument::NextSiblingNamed(demo, "demo")) {
        for (const TiXmlElement* element = demo->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            if (IsNamed(element, "resource"))
                BuildResource(this, element);
            else if (IsNamed(element, "layer"))
                BuildLayer(this, element);
        }
    }
    return true;
}

} // namespace OrvaneEngine
