/*
 * Computes the demo's sky and surface pictures pixel by pixel from formulas, keeping no state
 * between calls. One function gives the sky's colour in a direction; the sky box faces and the
 * chrome reflection both turn each pixel into a direction and ask it, so they agree on where the
 * sun and stars stand. The stone and metal pictures take their variation from hashed noise whose
 * lattice wraps at the picture's border, while the scales are geometry repeated just past the
 * edges.
 */
#include "demo/generator/ScenePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace OrvaneDemo {

namespace {

constexpr float kPi = 3.14159265f;

// The edges may be given in falling order, which turns the ramp round: with edges 0.025 and 0.02,
// x = 0.025 gives 0 and x = 0.02 gives 1. They must differ, as their difference is the divisor.
float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z = 0)
{
    // The casts to unsigned come before the products, so negative coordinates and large results
    // wrap instead of overflowing a signed integer.
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^
        std::uint32_t(z) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

float Random(std::int32_t x, std::int32_t y, std::int32_t z = 0)
{
    // 24 bits fit a float exactly, so the largest result, 0xFFFFFF / 0x1000000, stays below 1.
    return float(Hash(x, y, z) & 0xFFFFFF) / float(0x1000000);
}

std::int32_t Wrap(std::int32_t value, std::int32_t period)
{
    // The remainder of a negative value is negative in C++, hence the second step: -1 with period
    // 8 gives -1, then 7. The period must be positive.
    return ((value % period) + period) % period;
}

// Value noise in 0..1 with cells of one unit, repeating every period cells.
float Noise(float x, float y, std::int32_t period, std::int32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const std::int32_t ix = std::int32_t(fx), iy = std::int32_t(fy);
    const float tx = Smoothstep(0.0f, 1.0f, x - fx), ty = Smoothstep(0.0f, 1.0f, y - fy);
    const auto at = [&](std::int32_t dx, std::int32_t dy) {
        // Wrapping the corners makes the noise tile: with period 8, x = 7.5 blends lattice columns
        // 7 and 0.
        return Random(Wrap(ix + dx, period), Wrap(iy + dy, period), seed);
    };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

// Four octaves of tiling noise over a picture of size pixels: 0..1.
float Fractal(int x, int y, int size, int cells, std::int32_t seed)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        // Each octave doubles the cell count and still fits a whole number of cells into the
        // picture, so the sum tiles too. The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375,
        // and dividing by that restores the full range.
        const int period = cells << octave;
        sum += weight *
            Noise(float(x) * period / size, float(y) * period / size, period, seed + octave);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

SColor Scale(const SColor& c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}

SColor Add(const SColor& a, const SColor& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// The sky box's corners as the engine stores them: x, y, z, u, v, four per face in the order
// of ESkyFace. The box is drawn turned half a turn about X.
constexpr float kSkyCorners[6][4][5] = {
    {{10, 10, -10, 0, 1}, {-10, 10, -10, 1, 1}, {-10, -10, -10, 1, 0}, {10, -10, -10, 0, 0}},
    {{-10, 10, 10, 0, 1}, {10, 10, 10, 1, 1}, {10, -10, 10, 1, 0}, {-10, -10, 10, 0, 0}},
    {{10, 10, 10, 0, 0}, {-10, 10, 10, 0, 1}, {-10, 10, -10, 1, 1}, {10, 10, -10, 1, 0}},
    {{-10, -10, 10, 0, 0}, {10, -10, 10, 0, 1}, {10, -10, -10, 1, 1}, {-10, -10, -10, 1, 0}},
    {{-10, 10, -10, 0, 1}, {-10, 10, 10, 1, 1}, {-10, -10, 10, 1, 0}, {-10, -10, -10, 0, 0}},
    {{10, 10, 10, 0, 1}, {10, 10, -10, 1, 1}, {10, -10, -10, 1, 0}, {10, -10, 10, 0, 0}},
};

// The corner of a face at texture coordinates (u, v), both 0 or 1, turned as drawn.
SVector SkyCorner(int face, float u, float v)
{
    // Exact comparison works because the table holds only whole 0s and 1s, and each face lists all
    // four pairs. Negating y and z is the half turn about X.
    for (const auto& corner : kSkyCorners[face])
        if (corner[3] == u && corner[4] == v)
            return {corner[0], -corner[1], -corner[2]};
    return {};
}

} // namespace

SVector SunDirection()
{
    return Normalize({0.28f, 0.1f, 1.0f});
}

SColor SkyColor(const SVector& direction)
{
    const SColor zenith{0.03f, 0.04f, 0.18f};
    const SColor violet{0.36f, 0.13f, 0.46f};
    const SColor rose{0.62f, 0.32f, 0.42f};
    const SColor orange{1.0f, 0.55f, 0.2f};
    const SColor sunColor{1.0f, 0.93f, 0.7f};

    const SVector d = Normalize(direction);
    const SVector sun = SunDirection();
    const float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    // Compares compass directions only, leaving height out. The cube below keeps the orange near
    // the sun: 60 degrees to the side gives 0.5, which becomes 0.125.
    const float towardsSun =
        std::max(0.0f, Dot(Normalize({d.x, 0.0f, d.z}), Normalize({sun.x, 0.0f, sun.z})));
    const SColor horizon = Mix(rose, orange, std::pow(towardsSun, 3.0f));

    SColor sky;
    // Both branches start from the horizon colour at elevation 0, so no line shows there. Below it
    // the haze takes over completely within 0.08 radians.
    if (elevation < 0.0f) {
        sky = Mix(horizon, kFogColor, Smoothstep(0.0f, 0.08f, -elevation));
    } else {
        // Height as a fraction of the way to the zenith, 0 to 1. Both mixes give pure violet at
        // 0.25, so the bands join smoothly.
        const float e = elevation / (kPi / 2.0f);
        sky = e < 0.25f ? Mix(horizon, violet, Smoothstep(0.0f, 0.25f, e))
                        : Mix(violet, zenith, Smoothstep(0.25f, 0.8f, e));
        // Stars: one in some cells of a fine grid of directions, fading in with height.
        const float cells = 90.0f;
        const SVector c{std::floor(d.x * cells), std::floor(d.y * cells), std::floor(d.z * cells)};
        const float chance = Random(std::int32_t(c.x), std::int32_t(c.y), std::int32_t(c.z));
        // About 1.5 percent of the cells pass. The excess over the threshold also sets the star's
        // brightness: a chance of 0.9925 gives half strength.
        if (chance > 0.985f) {
            const SVector centre = Normalize((c + SVector{0.5f, 0.5f, 0.5f}) * (1.0f / cells));
            // Cosine of the angle to the star's centre. The limits used next are so close to 1
            // that the star is a dot less than 0.01 radians in radius.
            const float closeness = Dot(d, centre);
            const float star =
                Smoothstep(0.99997f, 0.999998f, closeness) * Smoothstep(0.2f, 0.6f, e);
            sky = Mix(sky, {0.9f, 0.9f, 1.0f}, star * (chance - 0.985f) / 0.015f);
        }
    }
    const float angle = std::acos(std::clamp(Dot(d, sun), -1.0f, 1.0f));
    // A wide halo plus a narrow core, adding up to 1 at the sun's centre; 0.1 radians away about
    // 0.27 is left, nearly all of it halo. Mixed in after the stars, it drowns those near the sun.
    const float glow = std::exp(-angle * 6.0f) * 0.5f + std::exp(-angle * 60.0f) * 0.5f;
    sky = Mix(sky, sunColor, std::min(1.0f, glow));
    if (angle < 0.025f)
        sky = Mix(sky, {1.0f, 1.0f, 0.92f}, Smoothstep(0.025f, 0.02f, angle));
    return sky;
}

CImage MakeSkyFace(ESkyFace face, int size)
{
    const int f = int(face);
    const SVector p00 = SkyCorner(f, 0, 0), p10 = SkyCorner(f, 1, 0), p01 = SkyCorner(f, 0, 1);
    CImage image(size, size);
    for (int y = 0; y < size; ++y) {
        const float v = (y + 0.5f) / size;
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size;
            // Three corners span the whole flat face. The direction's length varies across it,
            // which does no harm because SkyColor normalizes it.
            const SVector direction = p00 + (p10 - p00) * u + (p01 - p00) * v;
            image.Set(x, y, SkyColor(direction));
        }
    }
    return image;
}

CImage MakeChromeReflection(int size)
{
    CImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Texture u, v come from 0.5 n + 0.5 of the camera-space normal.
            float nx = 2.0f * (x + 0.5f) / size - 1.0f;
            float ny = 2.0f * (y + 0.5f) / size - 1.0f;
            const float r = std::sqrt(nx * nx + ny * ny);
            // Pixels outside the ball's disc have no normal, so they are pulled back to just
            // inside the rim and the picture's corners repeat the rim's colours.
            if (r > 0.999f) {
                nx *= 0.999f / r;
                ny *= 0.999f / r;
            }
            const SVector normal{nx, ny, -std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny))};
            const SVector view{0.0f, 0.0f, 1.0f};
            // Mirrors the view ray about the normal. At the centre the normal is (0, 0, -1) and
            // the ray returns as (0, 0, -1); near the rim it passes almost straight on.
            const SVector reflected = view - normal * (2.0f * Dot(view, normal));
            const SColor c = SkyColor(reflected);
            image.Set(x, y, Add(Scale(c, 0.85f), {0.08f, 0.08f, 0.1f}));
        }
    }
    return image;
}

CImage MakeStone(int size)
{
    constexpr int kStones = 4;
    const SColor light{0.78f, 0.72f, 0.64f};
    const SColor dark{0.5f, 0.45f, 0.42f};
    const SColor joint{0.16f, 0.13f, 0.14f};
    const float cell = float(size) / kStones;
    CImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows of stones shifted by half a stone every other row.
            const int row = int(y / cell);
            const float shifted = x + (row % 2 == 1 ? cell / 2.0f : 0.0f);
            // The remainder joins the two halves of a stone cut by the picture's side. At size 256
            // in a shifted row, x = 250 gives 282 / 64, column 4, which wraps to 0, the column of
            // x = 0. The even number of rows keeps the shift alternating from bottom to top.
            const int column = int(shifted / cell) % kStones;
            const float fx = std::fmod(shifted, cell) / cell, fy = std::fmod(float(y), cell) / cell;
            const float edge = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
            // Moves the joint's outline by up to 0.025 of a stone either way, so the edges look
            // uneven.
            const float wobble = (Fractal(x, y, size, 8, 7) - 0.5f) * 0.05f;
            const float tone = Random(column, row, 3);
            SColor stone = Mix(dark, light, 0.35f + 0.5f * tone);
            stone = Scale(stone, 0.8f + 0.4f * Fractal(x, y, size, 16, 11));
            image.Set(x, y, Mix(joint, stone, Smoothstep(0.015f, 0.045f, edge + wobble)));
        }
    }
    return image;
}

CImage MakeMetal(int size)
{
    const SColor steel{0.72f, 0.76f, 0.84f};
    const SColor seam{0.2f, 0.22f, 0.28f};
    const float panel = size / 2.0f;
    CImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = std::fmod(float(x), panel) / panel,
                        fy = std::fmod(float(y), panel) / panel;
            const float edge = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
            // Streaks down the panels, and broad patches.
            const float streaks = Noise(float(x) * 64.0f / size, 0.5f, 64, 5);
            const float brushed = 0.75f + 0.2f * streaks + 0.2f * Fractal(x, y, size, 4, 9);
            SColor c = Scale(steel, brushed);
            // Rivets a little inside each panel's corners.
            for (float rx : {0.08f, 0.92f})
                for (float ry : {0.08f, 0.92f}) {
                    // Converted back to pixels, so a rivet has a radius of 4 pixels at any picture
                    // size, while its place scales with the panel.
                    const float dx = (fx - rx) * panel, dy = (fy - ry) * panel;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d < 4.0f)
                        c = Mix(c, {0.95f, 0.95f, 1.0f}, (1.0f - d / 4.0f) * 0.8f);
                }
            image.Set(x, y, Mix(seam, c, Smoothstep(0.01f, 0.03f, edge)));
        }
    }
    return image;
}

CImage MakeScales(int size)
{
    constexpr int kColumns = 4;
    const SColor body{0.62f, 0.72f, 0.55f};
    const SColor rim{0.95f, 0.98f, 0.85f};
    const float cell = float(size) / kColumns;
    CImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows of round scales, each row shifted by half a scale and overlapping the next.
            float best = 1e9f;
            // The extra row and columns outside the picture supply the scales that reach in over
            // its edges; row 4 matches row 0, so the pattern tiles.
            for (int row = -1; row <= kColumns; ++row) {
                const float cy = (row + 0.5f) * cell;
                // The bit test gives 1 for row -1 as it does for row 3, so both get the same
                // shift.
                const float shift = (row & 1) ? cell / 2.0f : 0.0f;
                for (int column = -1; column <= kColumns; ++column) {
                    const float cx = column * cell + shift;
                    const float dx = x - cx, dy = (y - cy) * 1.3f;
                    const float d = std::sqrt(dx * dx + dy * dy) / (cell * 0.75f);
                    // Only the half of a scale above its centre counts, and where neighbours
                    // overlap the nearest centre wins. A pixel that no scale covers ends up at
                    // distance 1, the plain rim colour.
                    if (dy < 0.0f && d < 1.0f)
                        best = std::min(best, d);
                }
            }
            const float d = std::min(best, 1.0f);
            const SColor c =
                Mix(Scale(body, 0.7f + 0.3f * (1.0f - d)), rim, Smoothstep(0.75f, 0.95f, d));
            image.Set(x, y, c);
        }
    }
    return image;
}

} // namespace OrvaneDemo
