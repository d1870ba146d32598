#pragma once

#include "engine/scene/Node.h"

namespace OrvaneEngine {

// A null object: a node that only carries a transform, to serve as a parent or a target.
class CHelper : public CNode {
public:
    CHelper();

    int GetNodeType() override;  // NODETYPE_HELPER
    // The node channels, then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // The children only.
    void Render(CRenderContext* context) override;

protected:
    ~CHelper() override;
};

} // namespace OrvaneEngine
