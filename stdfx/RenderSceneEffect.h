#pragma once

#include "engine/core/Effect.h"

namespace OrvaneStdFx {

// "std.fx.renderScene": renders a LightWave scene resource ("loadScene") at a scene time made
// from the effect's own time, optionally behind a sky box ("createSkyBox").
//   "sceneresource"     1 int   "-1"   the scene; anything else draws nothing
//   "skyboxresource"    1 int   "-1"   a sky box put behind the scene; without one the scene
//                                      keeps the sky box it has
//   "skyboxfov"         1 float "45"   the sky box's vertical field of view, in radians as the
//                                      sky box takes it
//   "skyboxaspectratio" 1 float "1.33" the sky box's aspect ratio
//   "speed"             1 float "1"    scene seconds per effect second
//   "offset"            1 float "0"    scene time at the effect's start
//   "activecamera"      1 int   "0"    the scene camera to look through (out of range: 0)
//   "enableLighting"    1 int   "1"    nonzero: the scene's lights are on
//   "enableFrustum"     1 int   "1"    accepted, no effect
//   "enableDepthBuffer" 1 int   "1"    nonzero: depth testing and writing
// The scene time is speed x time + offset. Sky box, camera and switches stay set on the scene,
// so effects sharing a scene resource each set their own.
class CRenderSceneEffect : public OrvaneEngine::CEffect {
public:
    explicit CRenderSceneEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CRenderSceneEffect() override;
};

} // namespace OrvaneStdFx
