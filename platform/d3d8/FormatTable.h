// Internal to the Direct3D 8 layer: what each D3DFORMAT the device supports is in memory and
// in OpenGL. Pixels of the colour formats are little-endian words, so the GL format/type pairs
// below read and write exactly the D3D memory layout (A8R8G8B8 is the bytes B, G, R, A): GL
// itself converts between them, which is how render targets are read back in any format.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <epoxy/gl.h>

namespace OrvaneD3d8 {

struct FormatInfo {
    D3DFORMAT format;
    UINT bytesPerPixel;
    GLenum internalFormat; // of a texture or renderbuffer
    GLenum pixelFormat;    // of glTexSubImage2D / glReadPixels
    GLenum pixelType;
    bool hasAlpha;  // false: the texture samples alpha 1
    bool isDepth;   // depth-stencil format (a renderbuffer)
    bool hasStencil;
};

// The entry of a format, or null for one the device does not support.
const FormatInfo* FindFormat(D3DFORMAT format);

bool IsColorFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);

// Bytes of a width x height image (rows packed, no padding).
UINT ImageSize(const FormatInfo& info, UINT width, UINT height);

} // namespace OrvaneD3d8
