#pragma once

#include "player/TimelineObserver.h"
#include "tools/orvcheck/CheckReport.h"

#include <map>
#include <vector>

namespace OrvaneEngine {
class CPlayer;
}

namespace OrvaneCheck {

class CResourceCheck;

// Follows the player's timeline loader through the script: lists the layers, effects and
// resources, checks what the loader passes over (windows that never play, values a property
// cannot take, keyframes for channels a property lacks, keys out of time order, ids made
// twice) and registers a CCheckedResource for every resource, whose files CResourceCheck
// checks, in place of making it.
class CTimelineCheck : public OrvaneEngine::CTimelineObserver {
public:
    // maxTime: the script's time limit (only values above 0 limit).
    CTimelineCheck(CCheckReport& report, CResourceCheck& resources, float maxTime);

    OrvaneEngine::CResource* MakeResource(const TiXmlElement* element,
                                          OrvaneEngine::CResourceManager* manager,
                                          int id) override;
    void OnLayer(const TiXmlElement* element, OrvaneEngine::CLayer* layer) override;
    void OnEffect(const TiXmlElement* element, OrvaneEngine::CLayer* layer,
                  OrvaneEngine::CEffect* effect) override;
    void OnProperty(const TiXmlElement* element, OrvaneEngine::CProperty* property) override;
    void OnKeyframe(const TiXmlElement* element, OrvaneEngine::CProperty* property, int channel,
                    OrvaneEngine::CEnvelope* envelope, bool attached) override;

    // Once the timeline is loaded: effects of the standard plug-in whose resource ids name a
    // resource of another kind than they draw.
    void CheckResourceKinds(OrvaneEngine::CPlayer& player) const;

private:
    struct SPlacedEffect {
        OrvaneEngine::CEffect* effect;  // borrowed from its layer
        int row;
    };

    void CheckKeys(const TiXmlElement* keyframe, const OrvaneEngine::CEnvelope& envelope,
                   const std::string& what) const;

    CCheckReport& m_Report;
    CResourceCheck& m_Resources;
    float m_MaxTime;
    std::map<int, int> m_ResourceRows;  // id -> line of the first resource made with it
    std::vector<SPlacedEffect> m_Effects;
};

} // namespace OrvaneCheck
