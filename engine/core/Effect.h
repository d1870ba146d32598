#pragma once

#include "engine/core/Base.h"
#include "engine/core/PropertyContainer.h"

namespace OrvaneEngine {

class CEffectPlayer;

// One effect of the timeline, drawn by a plug-in. Its window (start and end time) is measured in
// seconds from the start of the layer that holds it; the end is exclusive. Its properties are
// evaluated at effect-local time by the layer just before Render.
//
// A plug-in registers one prototype per effect kind; the timeline loader clones it for every
// effect of the script.
class CEffect : public CBase, public CPropertyContainer {
public:
    // Empty property container, times 0. The player is not reference counted.
    explicit CEffect(CEffectPlayer* player);

    CEffectPlayer* GetEffectPlayer() const;

    float GetStartTime() const;
    void SetStartTime(float time);
    float GetEndTime() const;
    void SetEndTime(float time);

    // The name of the effect kind, compared ignoring letter case ("std.fx.clearscreen").
    virtual const char* GetName() = 0;
    // A new effect of the same kind for the same player, with default properties and times 0.
    // The caller owns the reference.
    virtual CEffect* Clone() = 0;
    // Called once after the timeline is loaded and before playback.
    virtual void Initialize() = 0;
    // time: seconds since the effect's start; delta: duration of the previous frame in seconds.
    virtual void Render(float time, float delta) = 0;

protected:
    ~CEffect() override;

private:
    CEffectPlayer* m_Player;
    float m_StartTime;
    float m_EndTime;
};

} // namespace OrvaneEngine
