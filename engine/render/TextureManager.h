#pragma once

#include "engine/core/FastArray.h"
#include "engine/render/TextureParam.h"
#include "platform/d3d8/d3d8.h"
#include "platform/win32/win32.h"

#include <string>
#include <vector>

namespace OrvaneEngine {

// The process-wide texture cache, keyed by file name, and the image loaders behind it. Every
// member is static; the cache is used from the main-loop thread only.
//
// Each listed texture carries its file name as Direct3D private data (the name's bytes with
// the terminating zero) and one reference owned by the list. Names are read back into
// 512-byte buffers, so a texture whose name is 512 bytes or longer is never found by name.
//
// Decoded images, as the loaders return them:
// - colour image: width x height 32-bit pixels 0xFFRRGGBB, rows from the top, allocated with
//   new DWORD[]; free it with delete[] static_cast<DWORD*>(image);
// - alpha map: width x height bytes, rows from the top, allocated with new unsigned char[];
//   free it with delete[] static_cast<unsigned char*>(map).
// An image of more than MAX_IMAGE_PIXELS pixels is refused, as is any file that is damaged or
// cut short: the loaders never read past the file's bytes nor write past the image.
class CTextureManager {
public:
    static constexpr int NAME_BUFFER_SIZE = 512;
    static constexpr long long MAX_IMAGE_PIXELS = 8192LL * 8192LL;

    // The texture of that file, loaded once and then taken from the cache: the result carries
    // one reference for the caller, or is null. The cache key is the name alone (letter case
    // ignored), whatever the alpha image and parameters of a later request. Only ".jpg" and
    // ".tga" files load. With an alpha image (".jpg" or ".tga", read as grey), the texture is
    // A8R8G8B8 with the map scaled into its alpha; an alpha image that does not load is
    // ignored. Without one the format follows param->m_Quality. A null param gives null
    // unless the texture is already cached.
    static IDirect3DTexture8* Load(const char* name, const char* alphaName, CTextureParam* param);
    static IDirect3DTexture8* Load(const char* name, CTextureParam* param);

    // The first listed texture whose name equals name, ignoring letter case; no reference added.
    static IDirect3DTexture8* GetTexture(const char* name);
    // The index-th listed texture (null out of range); no reference added.
    static IDirect3DTexture8* GetTexture(int index);
    static int GetTextureCount();

    // Copies the name of a listed texture into name (NAME_BUFFER_SIZE bytes) and returns name;
    // null for a texture that is not listed or has no name stored.
    static char* GetTextureFileName(IDirect3DTexture8* texture, char* name);
    // Stores the name with its terminating zero on the texture; false only for a null argument.
    static bool SetTextureFileName(IDirect3DTexture8* texture, const char* name);
    // Lists the texture and takes a reference on it; null is ignored. A texture added twice is
    // listed twice and holds two list references.
    static void AddTexture(IDirect3DTexture8* texture);
    // Releases the list's reference on every listed texture; the list starts again empty with
    // its first capacity (and nothing is carried over).
    static void UnloadTextures();

    // A live tool's reload, which keeps the textures whose files did not change. BeginReload
    // unloads the textures of the changed files (UnloadTexturesOf) and marks the others as
    // carried over: the first Load of a carried-over texture gets it only when it asks for the
    // alpha image and parameters the texture was made with; otherwise the texture is made
    // again from its files. EndReload unloads the carried-over textures that no Load asked for,
    // so that the cache holds what loading every file anew would have made (after a failed
    // build, built false, it only ends the marks).
    static void BeginReload(const std::vector<std::string>& changedFiles);
    static void EndReload(bool built);
    // Releases the list's reference on every listed texture made from one of the files, as its
    // image or its alpha image (names compared ignoring letter case, '/' and '\' alike);
    // returns how many went.
    static int UnloadTexturesOf(const std::vector<std::string>& files);
    // Copies the name of the alpha image a listed texture was asked for with into name
    // (NAME_BUFFER_SIZE bytes) and returns name; null when it was asked for without one.
    static char* GetTextureAlphaFileName(IDirect3DTexture8* texture, char* name);

    // Whether the texture's top level is A8R8G8B8, A1R5G5B5, A4R4G4B4 or A8R3G3B2 (false for null).
    static bool TextureGotAlphaChannel(IDirect3DTexture8* texture);

    // Decode a JPEG or a run-length-encoded 24-bit TGA file read through CFile (so archive
    // members load like disk files). alpha 0: the colour image; nonzero: its alpha map
    // (MakeAlpha). Width and height are written only on success; null on any failure.
    static void* LoadJPG(const char* name, int* width, int* height, int alpha);
    static void* LoadTGA(const char* name, int* width, int* height, int alpha);

    // The same decoders over bytes in memory, always giving the colour image.
    static DWORD* DecodeJPG(const void* data, DWORD size, int* width, int* height);
    static DWORD* DecodeTGA(const void* data, DWORD size, int* width, int* height);

    // A new alpha map of (B + G + R) x 0.33 per pixel (white gives 252); null for a null image
    // or a size not above 0.
    static unsigned char* MakeAlpha(const DWORD* image, int width, int height);
    // Writes the alpha map, scaled to the image by nearest-neighbour sampling, into the image's
    // alpha bytes; false, changing nothing, for a null pointer or a size not above 0.
    static bool Combine(DWORD* image, int width, int height, const unsigned char* alpha,
                        int alphaWidth, int alphaHeight);

    // The cache: grows by 100 slots when full, keeps load order.
    static TFastArray<IDirect3DTexture8, 100> m_TextureList;

private:
    using Decoder = DWORD* (*)(const void* data, DWORD size, int* width, int* height);
    static void* LoadImageFile(const char* name, int* width, int* height, int alpha,
                               Decoder decode);
    static bool ReadTextureFileName(IDirect3DTexture8* texture, char* name);
    // A hit on a texture carried over by BeginReload: false when it was made for another
    // request (it is then unloaded).
    static bool KeepCarriedOver(IDirect3DTexture8* texture, const char* alphaName,
                                const CTextureParam* param);
    static void Unload(int index);

    static std::vector<IDirect3DTexture8*> m_CarriedOver;
};

} // namespace OrvaneEngine
