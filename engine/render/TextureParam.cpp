/*
 * Stores the texture settings unchecked; the shorter constructor delegates with quality 0, so the
 * fields are set in one place only.
 */
#include "engine/render/TextureParam.h"

namespace OrvaneEngine {

CTextureParam::CTextureParam(unsigned int filter, unsigned int mipmaps, unsigned int mipmapFilter)
    : CTextureParam(filter, mipmaps, mipmapFilter, 0)
{
}

CTextureParam::CTextureParam(unsigned int filter, unsigned int mipmaps, unsigned int mipmapFilter,
                             unsigned int quality)
    : m_Filter(filter), m_Quality(quality), m_Mipmaps(mipmaps), m_MipmapFilter(mipmapFilter)
{
}

} // namespace OrvaneEngine
