#pragma once

#include "engine/core/Base.h"
#include "engine/core/FastArray.h"

namespace OrvaneEngine {

class CEffect;

// A time window of the demo holding an ordered list of effects. The layer holds one reference on
// each effect; effects draw in the order they were added, later ones over earlier ones.
class CLayer : public CBase {
public:
    // start and end in demo seconds; the end is exclusive.
    CLayer(float start, float end);

    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    // Appends the effect and takes a reference on it; null is ignored.
    void AddEffect(CEffect* effect);
    // Removes the first occurrence of the effect and releases it; an effect that is not in the
    // layer is left alone.
    void RemoveEffect(CEffect* effect);

    int GetEffectCount() const;
    CEffect* GetEffect(int index) const;  // borrowed; null when out of range

    float GetStartTime() const;
    void SetStartTime(float time);
    float GetEndTime() const;
    void SetEndTime(float time);

    // Initialize on every effect, in list order.
    void Initialize();

    // time: demo seconds. Inside the layer's window, every effect inside its own window (measured
    // from the layer's start) has its properties evaluated at its local time and is rendered with
    // that time. Times are computed in single precision.
    void Render(float time, float delta);

protected:
    ~CLayer() override;  // releases every effect

private:
    // Grows by 10 slots when full.
    TFastArray<CEffect, 10> m_Effects;
    float m_StartTime;
    float m_EndTime;
};

} // namespace OrvaneEngine
