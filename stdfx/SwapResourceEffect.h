#pragma once

#include "engine/core/Effect.h"
#include "engine/core/Resource.h"

namespace OrvaneStdFx {

// "std.fx.swapresource": gives two resources new ids, so that every effect asking for one id
// gets the other resource from then on.
//   "swap" 2 ints "0,0"
// Initialize finds the resources of the two ids of the value string (no envelope has been
// evaluated yet); each frame, when both were found, the first gets the id of channel 0 and
// the second that of channel 1 as evaluated. With a stepped key from "1,2" to "2,1" the two
// resources change places at that key. The ids are never restored.
class CSwapResourceEffect : public OrvaneEngine::CEffect {
public:
    explicit CSwapResourceEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CSwapResourceEffect() override;

private:
    OrvaneEngine::CResource* m_First = nullptr;   // borrowed
    OrvaneEngine::CResource* m_Second = nullptr;  // borrowed
};

} // namespace OrvaneStdFx
