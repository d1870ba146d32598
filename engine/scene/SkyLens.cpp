/*
 * Holds two animatable lens values, which start from the constructor's arguments and are both
 * evaluated at the same context's time.
 */
#include "engine/scene/SkyLens.h"

#include "engine/scene/RenderContext.h"

namespace OrvaneEngine {

CSkyLens::CSkyLens(float fieldOfView, float aspectRatio)
{
    m_FieldOfView = fieldOfView;
    m_AspectRatio = aspectRatio;
}

CSkyLens::~CSkyLens() = default;

void CSkyLens::UpdateAnimation(CRenderContext* context)
{
    m_FieldOfView.Eval(context->GetTime());
    m_AspectRatio.Eval(context->GetTime());
}

} // namespace OrvaneEngine
