// Internal to D3DX: images of floating-point colours and the D3DX filters that scale them from
// one rectangle size to another.
//
// Every filter maps destination pixel d of an axis of n pixels onto the source axis of m pixels
// through its centre: source position (d + 0.5) * m / n - 0.5. A filter that reads past an edge
// of the source wraps round to the opposite edge, or, with D3DX_FILTER_MIRROR_U / _V for that
// axis, mirrors (index -1 reads 0, m reads m - 1). With equal sizes every filter but NONE copies
// exactly.
// - NONE: no scaling; destination pixels outside the source are transparent black.
// - POINT: the source pixel whose area holds the mapped centre.
// - LINEAR: linear interpolation of the two nearest source pixels per axis (bilinear).
// - TRIANGLE: a tent of radius max(1, m / n) source pixels round the mapped centre, weights
//   normalised: bilinear when enlarging, every covered source pixel contributing when reducing.
// - BOX: the average of the source area each destination pixel covers, partial pixels weighted
//   by their coverage: for a destination of half the size, the 2 x 2 average.
// D3DX_FILTER_DITHER is accepted and not applied: conversions round to nearest.
#pragma once

#include "platform/d3dx8/PixelFormat.h"

#include <vector>

namespace OrvaneD3dx {

struct CImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<CColor> pixels; // rows from the top, width * height

    void Resize(UINT w, UINT h);
    CColor& At(UINT x, UINT y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const CColor& At(UINT x, UINT y) const
    {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

enum class EFilter { None, Point, Linear, Triangle, Box };

struct CFilterChoice {
    EFilter kind = EFilter::Point;
    bool mirrorU = false;
    bool mirrorV = false;
};

// Reads a D3DX filter value: D3DX_DEFAULT gives the default kind; otherwise its low 16 bits must
// be one of D3DX_FILTER_NONE to D3DX_FILTER_BOX (false for anything else), and the mirror
// flags are taken from the rest.
bool ParseFilter(DWORD filter, EFilter defaultKind, CFilterChoice* out);

// Scales source into destination, whose width and height (both above 0) the caller has set.
void Resample(const CImage& source, const CFilterChoice& filter, CImage& destination);

} // namespace OrvaneD3dx
