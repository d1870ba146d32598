// D3DX 8 texture helpers: creating textures with corrected sizes, levels and formats, filling
// surfaces from memory with format conversion and scaling, and building mipmap levels.
//
// Formats converted: A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4,
// X4R4G4B4, R3G3B2, A8R3G3B2, A8, L8, A8L8, A4L4. Palette and block-compressed formats are not
// converted (E_NOTIMPL).
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8math.h"

// Corrects a texture request to what the device can create, in place (null pointers are
// left out): width and height D3DX_DEFAULT give 256, one of them D3DX_DEFAULT the other's
// value, 0 gives 1; sizes are kept as they are, since the device has no power-of-two or square
// restriction; levels 0 or D3DX_DEFAULT, or more than the full chain, give the full chain
// (floor(log2(max(width, height))) + 1); a format the device cannot make a texture of (or
// D3DFMT_UNKNOWN) is replaced by the closest one it can, A8R8G8B8 first.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice8* device, UINT* width, UINT* height,
                                     UINT* mipLevels, DWORD usage, D3DFORMAT* format,
                                     D3DPOOL pool);

// CreateTexture with the request corrected as above. The created texture's format may differ
// from the one asked for: read it back with GetLevelDesc.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture);

// Copies the rectangle sourceRect of an image in memory (sourceMemory is its top-left pixel,
// sourcePitch the bytes from one row to the next) into destRect of the surface (null: the
// whole surface), converting the format and scaling with the filter when the rectangles
// differ in size (D3DX_DEFAULT: D3DX_FILTER_TRIANGLE). A colorKey other than 0 is a 32-bit
// ARGB colour: source pixels of exactly that colour become transparent black. Palettes are
// not used.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface,
                                  const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* sourceMemory, D3DFORMAT sourceFormat,
                                  UINT sourcePitch, const PALETTEENTRY* sourcePalette,
                                  const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey);

// Rebuilds the levels below sourceLevel (D3DX_DEFAULT: 0), each from the one above it, with
// the filter (D3DX_DEFAULT: D3DX_FILTER_BOX).
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* texture, const PALETTEENTRY* palette,
                          UINT sourceLevel, DWORD filter);
