/*
 * Resizes floating-point images with a selectable filter. ParseFilter turns a flag word into a
 * filter kind and mirror settings. Resample takes the target size from the destination image, has
 * AxisWeights list the weighted source pixels for each column and row, and applies the two lists
 * one after the other.
 */
#include "platform/d3dx8/ImageFilter.h"

#include "platform/d3dx8/d3dx8.h"

#include <algorithm>
#include <cmath>

namespace OrvaneD3dx {

namespace {

// One source pixel's share of a destination pixel along one axis.
struct CTap {
    UINT source;
    float weight;
};

// The taps of every destination index of one axis: those of index d are
// taps[first[d]] .. taps[first[d + 1] - 1].
struct CAxisWeights {
    std::vector<CTap> taps;
    std::vector<std::size_t> first;
};

// Brings an index outside the image back in by wrapping or mirroring; size must not be 0. For size
// 4, wrapping takes -1 to 3 and 4 to 0, while mirroring takes -1 to 0 and 4 to 3. The remainder is
// taken twice because % keeps the sign of a negative index.
UINT EdgeIndex(long long i, UINT size, bool mirror)
{
    long long n = size;
    if (!mirror)
        return static_cast<UINT>(((i % n) + n) % n);
    long long period = 2 * n;
    long long j = ((i % period) + period) % period;
    return static_cast<UINT>(j < n ? j : period - 1 - j);
}

void AddTap(CAxisWeights& axis, long long i, UINT size, bool mirror, double weight)
{
    // Pixels without weight are dropped, so a linear sample that lands exactly on a pixel has one
    // tap.
    if (weight > 0.0)
        axis.taps.push_back({EdgeIndex(i, size, mirror), static_cast<float>(weight)});
}

// Scales the weights of the taps from index begin so that they sum to 1.
void Normalise(CAxisWeights& axis, std::size_t begin)
{
    double sum = 0.0;
    for (std::size_t t = begin; t < axis.taps.size(); ++t)
        sum += axis.taps[t].weight;
    // Without any weight there is nothing to scale, and dividing would give invalid numbers.
    if (sum <= 0.0)
        return;
    for (std::size_t t = begin; t < axis.taps.size(); ++t)
        axis.taps[t].weight = static_cast<float>(axis.taps[t].weight / sum);
}

void AddPointTaps(CAxisWeights& axis, UINT d, UINT from, UINT to)
{
    // The source pixel under the destination pixel's centre, in whole numbers: from 4 to 2, index
    // 0 gives 1 * 4 / 4 = 1 and index 1 gives 3. The 64-bit products avoid overflow.
    UINT s = static_cast<UINT>((static_cast<unsigned long long>(d) * 2 + 1) * from / (2ull * to));
    axis.taps.push_back({std::min(s, from - 1), 1.0f});
}

void AddLinearTaps(CAxisWeights& axis, UINT d, UINT from, UINT to, bool mirror)
{
    // Pixel centres lie at half positions, hence the two 0.5 terms. From 4 to 8, index 1 has
    // centre 0.25 and takes 0.75 of pixel 0 and 0.25 of pixel 1. Index 0 has centre -0.25 and
    // reaches pixel -1, which EdgeIndex resolves. At most two pixels are read, so a strong
    // reduction skips some.
    double centre = (d + 0.5) * from / to - 0.5;
    double base = std::floor(centre);
    double frac = centre - base;
    auto i = static_cast<long long>(base);
    AddTap(axis, i, from, mirror, 1.0 - frac);
    AddTap(axis, i + 1, from, mirror, frac);
}

void AddTriangleTaps(CAxisWeights& axis, UINT d, UINT from, UINT to, bool mirror)
{
    double scale = static_cast<double>(from) / to;
    // The radius grows with the reduction so that every source pixel contributes. From 4 to 2,
    // index 0 has centre 0.5 and radius 2; pixels -1 to 2 weigh 0.25, 0.75, 0.75 and 0.25, which
    // Normalise halves.
    double radius = std::max(1.0, scale);
    double centre = (d + 0.5) * scale - 0.5;
    std::size_t begin = axis.taps.size();
    auto low = static_cast<long long>(std::ceil(centre - radius));
    auto high = static_cast<long long>(std::floor(centre + radius));
    for (long long i = low; i <= high; ++i)
        AddTap(axis, i, from, mirror, 1.0 - std::abs(static_cast<double>(i) - centre) / radius);
    Normalise(axis, begin);
}

void AddBoxTaps(CAxisWeights& axis, UINT d, UINT from, UINT to)
{
    double scale = static_cast<double>(from) / to;
    // The destination pixel covers the source span from low to high, and each source pixel weighs
    // as much as the span covers of it. From 3 to 2, index 0 spans 0 to 1.5, so pixels 0 and 1
    // weigh 1 and 0.5, normalised to 2/3 and 1/3.
    double low = d * scale;
    double high = (d + 1) * scale;
    std::size_t begin = axis.taps.size();
    auto first = static_cast<long long>(std::floor(low));
    // Rounding could lift high just past the last pixel, and EdgeIndex would then wrap to pixel 0.
    auto last = std::min(static_cast<long long>(std::ceil(high)), static_cast<long long>(from));
    for (long long i = first; i < last; ++i) {
        double covered = std::min(high, static_cast<double>(i + 1)) -
                         std::max(low, static_cast<double>(i));
        AddTap(axis, i, from, false, covered);
    }
    Normalise(axis, begin);
}

CAxisWeights AxisWeights(EFilter kind, UINT from, UINT to, bool mirror)
{
    CAxisWeights axis;
    axis.first.reserve(to + 1);
    for (UINT d = 0; d < to; ++d) {
        axis.first.push_back(axis.taps.size());
        switch (kind) {
        case EFilter::None:
            // Copies pixel for pixel. An index beyond the source gets no tap, so Resample leaves
            // that pixel at zero.
            if (d < from)
                axis.taps.push_back({d, 1.0f});
            break;
        case EFilter::Point:
            AddPointTaps(axis, d, from, to);
            break;
        case EFilter::Linear:
            AddLinearTaps(axis, d, from, to, mirror);
            break;
        case EFilter::Triangle:
            AddTriangleTaps(axis, d, from, to, mirror);
            break;
        case EFilter::Box:
            AddBoxTaps(axis, d, from, to);
            break;
        }
    }
    // The closing entry lets the last index find its end through first[d + 1] as well.
    axis.first.push_back(axis.taps.size());
    return axis;
}

void Accumulate(CColor& sum, const CColor& c, float w)
{
    sum.r += c.r * w;
    sum.g += c.g * w;
    sum.b += c.b * w;
    sum.a += c.a * w;
}

} // namespace

void CImage::Resize(UINT w, UINT h)
{
    width = w;
    height = h;
    // Resample adds into these pixels, so they must start at zero.
    pixels.assign(static_cast<std::size_t>(w) * h, CColor{0.0f, 0.0f, 0.0f, 0.0f});
}

bool ParseFilter(DWORD filter, EFilter defaultKind, CFilterChoice* out)
{
    CFilterChoice choice;
    // The whole value is compared before the mask below, so no part of D3DX_DEFAULT is read as
    // flags.
    if (filter == D3DX_DEFAULT) {
        choice.kind = defaultKind;
        *out = choice;
        return true;
    }
    switch (filter & 0xFFFFu) {
    case D3DX_FILTER_NONE: choice.kind = EFilter::None; break;
    case D3DX_FILTER_POINT: choice.kind = EFilter::Point; break;
    case D3DX_FILTER_LINEAR: choice.kind = EFilter::Linear; break;
    case D3DX_FILTER_TRIANGLE: choice.kind = EFilter::Triangle; break;
    case D3DX_FILTER_BOX: choice.kind = EFilter::Box; break;
    // An unknown kind, or two kinds combined, fails and leaves out untouched.
    default: return false;
    }
    choice.mirrorU = (filter & D3DX_FILTER_MIRROR_U) != 0;
    choice.mirrorV = (filter & D3DX_FILTER_MIRROR_V) != 0;
    *out = choice;
    return true;
}

// Separable: rows first into an image of the destination's width, then columns.
void Resample(const CImage& source, const CFilterChoice& filter, CImage& destination)
{
    const UINT width = destination.width;
    const UINT height = destination.height;
    // Weights depend on one axis only, so one list serves every row and the other every column.
    CAxisWeights across = AxisWeights(filter.kind, source.width, width, filter.mirrorU);
    CAxisWeights down = AxisWeights(filter.kind, source.height, height, filter.mirrorV);

    CImage rows;
    // Still has the source's height: going from 8 x 8 to 2 x 2, this image is 2 wide and 8 high.
    rows.Resize(width, source.height);
    for (UINT y = 0; y < source.height; ++y)
        for (UINT x = 0; x < width; ++x)
            for (std::size_t t = across.first[x]; t < across.first[x + 1]; ++t)
                Accumulate(rows.At(x, y), source.At(across.taps[t].source, y),
                           across.taps[t].weight);

    // Clears the old contents while keeping the size, ready for the column sums.
    destination.Resize(width, height);
    for (UINT y = 0; y < height; ++y)
        for (std::size_t t = down.first[y]; t < down.first[y + 1]; ++t)
            for (UINT x = 0; x < width; ++x)
                Accumulate(destination.At(x, y), rows.At(x, down.taps[t].source),
                           down.taps[t].weight);
}

} // namespace OrvaneD3dx
