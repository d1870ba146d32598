// D3DX 8 utility library: everything the engine, the player and the plug-ins use of it.
#pragma once

#include "platform/d3dx8/d3dx8core.h"
#include "platform/d3dx8/d3dx8math.h"
#include "platform/d3dx8/d3dx8tex.h"

// ---- Image filters (exactly one of NONE..BOX, optionally OR-ed with the flags) ----------
#define D3DX_FILTER_NONE 1u
#define D3DX_FILTER_POINT 2u
#define D3DX_FILTER_LINEAR 3u
#define D3DX_FILTER_TRIANGLE 4u
#define D3DX_FILTER_BOX 5u
#define D3DX_FILTER_MIRROR_U 0x10000u
#define D3DX_FILTER_MIRROR_V 0x20000u
#define D3DX_FILTER_MIRROR_W 0x40000u
#define D3DX_FILTER_MIRROR 0x70000u
#define D3DX_FILTER_DITHER 0x80000u

// Bytes of one vertex of the given flexible vertex format.
UINT D3DXGetFVFVertexSize(DWORD fvf);
