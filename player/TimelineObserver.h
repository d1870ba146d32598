#pragma once

class TiXmlElement;

namespace OrvaneEngine {

class CEffect;
class CEnvelope;
class CLayer;
class CProperty;
class CResource;
class CResourceManager;

// What the timeline loader meets in a script, told as it builds it, for a tool that checks or
// lists a demo (CPlayer::SetTimelineObserver). Elements and objects are borrowed for the call;
// the loader goes on as without an observer, except that the observer makes the resources.
class CTimelineObserver {
public:
    virtual ~CTimelineObserver() = default;

    // A "resource" element whose manager (a clone, its properties applied) would now be asked
    // for the resource: what to register in its place (the caller takes over the reference),
    // or null for a resource that is not made.
    virtual CResource* MakeResource(const TiXmlElement* element, CResourceManager* manager,
                                    int id) = 0;
    // A "layer" element and the layer it made, before its effects.
    virtual void OnLayer(const TiXmlElement* element, CLayer* layer) = 0;
    // An "effect" element of layer and the effect made from it, just before the layer takes it;
    // null when none was made.
    virtual void OnEffect(const TiXmlElement* element, CLayer* layer, CEffect* effect) = 0;
    // A "property" element whose value the property took.
    virtual void OnProperty(const TiXmlElement* element, CProperty* property) = 0;
    // A "keyframe" element, the channel it names and the envelope built from it; attached tells
    // whether the property took it (the channel lies within the property's channels).
    virtual void OnKeyframe(const TiXmlElement* element, CProperty* property, int channel,
                            CEnvelope* envelope, bool attached) = 0;
};

} // namespace OrvaneEngine
