/*
 * Turns integer properties into the parameters for loading textures.
 */
#include "stdfx/TextureParams.h"

#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

namespace {

constexpr unsigned int kDefaultFilter = 0xFFFFFFFFu;

// Applied to the two filters only: 0 for "mipmaps" or "quality" is passed on as 0. Other values
// keep their bits, so -1 gives 0xFFFFFFFF too.
unsigned int FilterOrDefault(int filter)
{
    return filter == 0 ? kDefaultFilter : static_cast<unsigned int>(filter);
}

} // namespace

OrvaneEngine::CTextureParam ReadTextureParam(const OrvaneEngine::CPropertyContainer& properties)
{
    return OrvaneEngine::CTextureParam(FilterOrDefault(ReadInt(properties, "filter")),
                                       static_cast<unsigned int>(ReadInt(properties, "mipmaps")),
                                       FilterOrDefault(ReadInt(properties, "mipmapfilter")),
                                       static_cast<unsigned int>(ReadInt(properties, "quality")));
}

} // namespace OrvaneStdFx
