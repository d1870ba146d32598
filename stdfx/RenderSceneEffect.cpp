/*
 * Draws a loaded scene, optionally with a sky box, at a time derived from the effect's own. Render
 * finds both resources by id, writes the current property values into the scene and sky box
 * objects, and only then renders. Those objects belong to the resources rather than to this
 * effect, so the settings are applied again on every call.
 */
#include "stdfx/RenderSceneEffect.h"

#include "engine/core/EffectPlayer.h"
#include "engine/core/Property.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkyBox.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/SceneResource.h"
#include "stdfx/SkyBoxResource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CRenderContext;
using OrvaneEngine::CScene;
using OrvaneEngine::CSkyBox;

CRenderSceneEffect::CRenderSceneEffect(CEffectPlayer* player) : CEffect(player)
{
    AddProperty("sceneresource", 1, "-1", CProperty::TypeInteger);
    AddProperty("skyboxresource", 1, "-1", CProperty::TypeInteger);
    AddProperty("skyboxfov", 1, "45", CProperty::TypeFloat);
    AddProperty("skyboxaspectratio", 1, "1.33", CProperty::TypeFloat);
    AddProperty("speed", 1, "1", CProperty::TypeFloat);
    AddProperty("offset", 1, "0", CProperty::TypeFloat);
    AddProperty("activecamera", 1, "0", CProperty::TypeInteger);
    AddProperty("enableLighting", 1, "1", CProperty::TypeInteger);
    AddProperty("enableFrustum", 1, "1", CProperty::TypeInteger);
    AddProperty("enableDepthBuffer", 1, "1", CProperty::TypeInteger);
}

CRenderSceneEffect::~CRenderSceneEffect() = default;

const char* CRenderSceneEffect::GetName()
{
    return "std.fx.renderScene";
}

CEffect* CRenderSceneEffect::Clone()
{
    return new CRenderSceneEffect(GetEffectPlayer());
}

void CRenderSceneEffect::Initialize()
{
}

void CRenderSceneEffect::Render(float time, float delta)
{
    CEffectPlayer* player = GetEffectPlayer();
    if (!player)
        return;
    // The cast gives null both for an id without a resource and for a resource of another kind,
    // such as an image; either way nothing is drawn.
    auto* sceneResource =
        dynamic_cast<CSceneResource*>(player->GetResource(ReadInt(*this, "sceneresource")));
    CScene* scene = sceneResource ? sceneResource->GetScene() : nullptr;
    if (!scene)
        return;

    auto* skyBoxResource =
        dynamic_cast<CSkyBoxResource*>(player->GetResource(ReadInt(*this, "skyboxresource")));
    // The sky box is optional: without one the scene is still drawn. Field of view and aspect
    // ratio are set on the sky box itself, so effects sharing one each apply their own values
    // before drawing.
    if (CSkyBox* skyBox = skyBoxResource ? skyBoxResource->GetSkyBox() : nullptr) {
        skyBox->SetFieldOfView(ReadFloat(*this, "skyboxfov"));
        skyBox->SetAspectRatio(ReadFloat(*this, "skyboxaspectratio"));
        scene->SetSkyBox(skyBox);
    }

    scene->SetActiveCamera(ReadInt(*this, "activecamera"));
    scene->EnableDepthBuffer(ReadInt(*this, "enableDepthBuffer"));
    scene->EnableLighting(ReadInt(*this, "enableLighting"));

    // With speed 2 and offset 0.5, an effect time of 3 shows the scene at 6.5. Speed 0 holds it at
    // the offset, and a negative speed runs it backwards. The delta is passed on unscaled.
    CRenderContext context(0, ReadFloat(*this, "speed") * time + ReadFloat(*this, "offset"), delta);
    scene->Render(&context, nullptr);
}

} // namespace OrvaneStdFx
