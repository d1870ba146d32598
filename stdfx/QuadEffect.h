#pragma once

#include "engine/core/Effect.h"
#include "engine/core/Resource.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneStdFx {

// The common part of the effects that draw a resource's texture as a quad (DrawQuad): a
// resource id property, then the quad's properties, in this order:
//   <resource>  1 int     "-1"           id of the resource drawn
//   "rect"      4 floats  "0,0,640,480"  left, top, right, bottom on the virtual screen
//   "blend"     1 int     "0"            blend mode (SetBlendMode)
//   "uvrect"    4 floats  "0,0,1,1"      texture coordinates of the top-left and bottom-right
//   "color"     4 floats  "1,1,1,1"      multiplies the texture
//   "rotation"  3 floats  "0,0,0"        degrees about x, y, z
//   "scale"     3 floats  "1,1,1"
//   "zposition" 1 float   "0"            distance away from the viewer
class CQuadEffect : public OrvaneEngine::CEffect {
public:
    void Initialize() override;

protected:
    // resourceProperty: the name of the id property, a string that outlives the effect.
    CQuadEffect(OrvaneEngine::CEffectPlayer* player, const char* resourceProperty);
    ~CQuadEffect() override;

    // The resource the id property names, or null; borrowed.
    OrvaneEngine::CResource* FindResource() const;
    // DrawQuad with the current property values; a null texture draws the colour alone.
    void DrawTexture(IDirect3DTexture8* texture);

private:
    const char* m_ResourceProperty;
};

} // namespace OrvaneStdFx
