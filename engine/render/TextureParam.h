#pragma once

namespace OrvaneEngine {

// How CTextureManager::Load makes a texture of an image.
class CTextureParam {
public:
    // Quality 0: the texture is R5G6B5 unless an alpha image is given.
    CTextureParam(unsigned int filter, unsigned int mipmaps, unsigned int mipmapFilter);
    CTextureParam(unsigned int filter, unsigned int mipmaps, unsigned int mipmapFilter,
                  unsigned int quality);

    // D3DX filter that copies the decoded image into the top level.
    unsigned int m_Filter;
    // Texture depth without an alpha image: 1 gives X8R8G8B8, any other value R5G6B5.
    unsigned int m_Quality;
    // Number of levels; 0 means 1.
    unsigned int m_Mipmaps;
    // D3DX filter that builds the lower levels, used only when m_Mipmaps > 1.
    unsigned int m_MipmapFilter;
};

} // namespace OrvaneEngine
