#pragma once

#include "engine/core/PropertyContainer.h"
#include "engine/render/TextureParam.h"

namespace OrvaneStdFx {

// The texture parameters of a manager that loads textures, from its integer properties
// "filter", "mipmaps", "mipmapfilter" and "quality". A filter or mipmap filter of 0 becomes
// the default choice (all bits set).
OrvaneEngine::CTextureParam ReadTextureParam(const OrvaneEngine::CPropertyContainer& properties);

} // namespace OrvaneStdFx
