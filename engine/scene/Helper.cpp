/*
 * Passes animation and rendering on to the children of a node that draws nothing of its own.
 */
#include "engine/scene/Helper.h"

namespace OrvaneEngine {

CHelper::CHelper() = default;

CHelper::~CHelper() = default;

int CHelper::GetNodeType()
{
    return NODETYPE_HELPER;
}

void CHelper::UpdateAnimation(CRenderContext* context)
{
    UpdateNodeChannels(context);
    UpdateChildrenAnimation(context);
}

void CHelper::Render(CRenderContext* context)
{
    RenderChildren(context);
}

} // namespace OrvaneEngine
