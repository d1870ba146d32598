// Direct3D 8 value types shared by the device layer and D3DX: vectors, matrices, colours,
// rectangles and the flexible vertex format (FVF) codes. Values and layouts follow the
// documented Direct3D 8 ones.
#pragma once

#include "platform/win32/win32.h"

// ---- Colours ----------------------------------------------------------------------------
// A D3DCOLOR is 32-bit ARGB: bits 31..24 alpha, 23..16 red, 15..8 green, 7..0 blue.
typedef DWORD D3DCOLOR;

#define D3DCOLOR_ARGB(a, r, g, b)                                                        \
    ((D3DCOLOR)(((((DWORD)(a)) & 0xFFu) << 24) | ((((DWORD)(r)) & 0xFFu) << 16) |       \
                ((((DWORD)(g)) & 0xFFu) << 8) | (((DWORD)(b)) & 0xFFu)))
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)
// Each float channel times 255, truncated: no rounding and no clamping (D3DXCOLOR rounds).
#define D3DCOLOR_COLORVALUE(r, g, b, a)                                                  \
    D3DCOLOR_RGBA((DWORD)((r) * 255.f), (DWORD)((g) * 255.f), (DWORD)((b) * 255.f),      \
                  (DWORD)((a) * 255.f))

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

// ---- Vectors and matrices ---------------------------------------------------------------
struct D3DVECTOR {
    float x;
    float y;
    float z;
};

// Row-major 4x4 matrix; m[row][col] and _<row><col> (1-based) name the same element.
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

static_assert(sizeof(D3DCOLORVALUE) == 16);
static_assert(sizeof(D3DVECTOR) == 12);
static_assert(sizeof(D3DMATRIX) == 64);
static_assert(sizeof(D3DRECT) == 16);

// ---- Flexible vertex format -------------------------------------------------------------
// Element order inside a vertex: position, normal, point size, diffuse, specular, texture sets.
#define D3DFVF_RESERVED0 0x001u
#define D3DFVF_POSITION_MASK 0x00Eu
#define D3DFVF_XYZ 0x002u
#define D3DFVF_XYZRHW 0x004u
#define D3DFVF_XYZB1 0x006u
#define D3DFVF_XYZB2 0x008u
#define D3DFVF_XYZB3 0x00Au
#define D3DFVF_XYZB4 0x00Cu
#define D3DFVF_XYZB5 0x00Eu
#define D3DFVF_NORMAL 0x010u
#define D3DFVF_PSIZE 0x020u
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u

#define D3DFVF_TEXCOUNT_MASK 0xF00u
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000u
#define D3DFVF_TEX1 0x100u
#define D3DFVF_TEX2 0x200u
#define D3DFVF_TEX3 0x300u
#define D3DFVF_TEX4 0x400u
#define D3DFVF_TEX5 0x500u
#define D3DFVF_TEX6 0x600u
#define D3DFVF_TEX7 0x700u
#define D3DFVF_TEX8 0x800u

#define D3DFVF_LASTBETA_UBYTE4 0x1000u
#define D3DFVF_RESERVED2 0xE000u

// Size code of one texture-coordinate set, stored in bits 16 + 2i of the FVF.
#define D3DFVF_TEXTUREFORMAT2 0u // two floats: the default
#define D3DFVF_TEXTUREFORMAT1 3u
#define D3DFVF_TEXTUREFORMAT3 1u
#define D3DFVF_TEXTUREFORMAT4 2u

#define D3DFVF_TEXCOORDSIZE1(i) (D3DFVF_TEXTUREFORMAT1 << ((i) * 2 + 16))
#define D3DFVF_TEXCOORDSIZE2(i) (D3DFVF_TEXTUREFORMAT2)
#define D3DFVF_TEXCOORDSIZE3(i) (D3DFVF_TEXTUREFORMAT3 << ((i) * 2 + 16))
#define D3DFVF_TEXCOORDSIZE4(i) (D3DFVF_TEXTUREFORMAT4 << ((i) * 2 + 16))
