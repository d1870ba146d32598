/*
 * Answers questions about a D3D format from one constant table, searched from the top. The colour
 * and depth tests both go through that search, while the image size takes an entry the caller has
 * already found.
 */
#include "platform/d3d8/FormatTable.h"

namespace OrvaneD3d8 {
namespace {

// A colour format with unused X bits shares the GL storage and transfer type of its A twin and
// differs in hasAlpha alone, since GL still stores whatever those bits hold. Formats must not
// repeat, because the search stops at the first match.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true, false, false},
    {D3DFMT_X8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, false, false},
    {D3DFMT_R8G8B8, 3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false, false, false},
    {D3DFMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false, false},
    {D3DFMT_X1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false,
     false},
    {D3DFMT_A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, false, false},
    {D3DFMT_A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, false, false},
    {D3DFMT_X4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false, false},
    {D3DFMT_D16, 2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false, true,
     false},
    {D3DFMT_D16_LOCKABLE, 2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false,
     true, false},
    {D3DFMT_D32, 4, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false, true,
     false},
    {D3DFMT_D24X8, 4, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false, true,
     false},
    // GL has no 15/1 or 24/4 split: these get 24 depth bits and 8 stencil bits.
    {D3DFMT_D15S1, 2, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, true,
     true},
    {D3DFMT_D24S8, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, true,
     true},
    {D3DFMT_D24X4S4, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, true,
     true},
};

} // namespace

const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

// An unsupported format makes both this and IsDepthFormat return false, so one is not the negation
// of the other.
bool IsColorFormat(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && !info->isDepth;
}

bool IsDepthFormat(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && info->isDepth;
}

UINT ImageSize(const FormatInfo& info, UINT width, UINT height)
{
    // For example, 640 x 480 in D3DFMT_R5G6B5 gives 2 * 640 * 480 = 614400. The product is a UINT
    // and has to fit in 32 bits.
    return info.bytesPerPixel * width * height;
}

} // namespace OrvaneD3d8
