/*
 * Paints the demo's images pixel by pixel from formulas; each Make function fills a CImage of the
 * requested size and returns it. Colour and alpha are separate pictures that have to line up. The
 * logo pair draws the same letter mask, the flare pair shares one brightness function, and the
 * ball pair measures with the same centre distance. The two pictures of a pair therefore need the
 * same size, and a change to a shared helper shifts both.
 */
#include "demo/generator/Pictures.h"

#include "demo/generator/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace OrvaneDemo {

namespace {

// Samples per pixel along each axis: 16 in all, so coverage comes in steps of 1/16.
constexpr int kSupersampling = 4;

// A coverage map in 0..1, rows top first.
struct SMask {
    int width;
    int height;
    std::vector<float> values;

    SMask(int w, int h) : width(w), height(h), values(std::size_t(w) * h, 0.0f) {}
    float& At(int x, int y) { return values[std::size_t(y) * width + x]; }
    float At(int x, int y) const { return values[std::size_t(y) * width + x]; }
};

// Text in the bitmap font, centred, each font cell cell pixels wide; letters one cell apart.
// Edges are antialiased by supersampling.
SMask DrawText(int width, int height, const std::string& text, float cell)
{
    SMask mask(width, height);
    // A letter takes its columns plus one for the gap, and the last gap is dropped. The text needs
    // at least one letter: the subtraction is unsigned, and 0 - 1 would wrap to a huge width.
    const float textWidth = (text.size() * (CBitmapFont::kColumns + 1) - 1) * cell;
    const float left = (width - textWidth) / 2.0f;
    const float top = (height - CBitmapFont::kRows * cell) / 2.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSupersampling; ++sy) {
                for (int sx = 0; sx < kSupersampling; ++sx) {
                    // Samples sit in the middle of their sub-cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    const float px = x + (sx + 0.5f) / kSupersampling - left;
                    const float py = y + (sy + 0.5f) / kSupersampling - top;
                    // Has to come before the conversion to int, which cuts towards zero: -0.4
                    // would become 0 and smear the first column and row outwards.
                    if (px < 0 || py < 0)
                        continue;
                    const int column = int(px / cell);
                    const int row = int(py / cell);
                    // The remainder of this division can be the gap column, and the row can lie
                    // below the font. Neither is ruled out here; it is left to IsSet to answer for
                    // them.
                    const std::size_t letter = column / (CBitmapFont::kColumns + 1);
                    if (letter < text.size() &&
                        CBitmapFont::IsSet(text[letter], column % (CBitmapFont::kColumns + 1), row))
                        ++inside;
                }
            }
            mask.At(x, y) = float(inside) / (kSupersampling * kSupersampling);
        }
    }
    return mask;
}

// One pass of a box blur along rows, then along columns.
SMask Blur(const SMask& source, int radius)
{
    // Two passes in a row need 2 x 11 reads per pixel for radius 5, where a square window would
    // need 121.
    SMask rows(source.width, source.height);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            float sum = 0.0f;
            // Positions beyond the border repeat the edge pixel, so the divisor stays the same and
            // the border doesn't darken.
            for (int i = -radius; i <= radius; ++i)
                sum += source.At(std::clamp(x + i, 0, source.width - 1), y);
            rows.At(x, y) = sum / (2 * radius + 1);
        }
    }
    SMask result(source.width, source.height);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            float sum = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                sum += rows.At(x, std::clamp(y + i, 0, source.height - 1));
            result.At(x, y) = sum / (2 * radius + 1);
        }
    }
    return result;
}

float Smoothstep(float edge0, float edge1, float x)
{
    // The two edges must differ, as their distance is the divisor. The curve is flat at both ends:
    // 0.25 of the way gives 0.156, halfway gives 0.5.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance from the picture's centre in units of its half size: 0 in the middle, 1 at the
// middle of an edge.
float CentreDistance(int x, int y, int width, int height, float* dx = nullptr, float* dy = nullptr)
{
    // Measured at the pixel's middle, so the picture is symmetric: with a width of 4, columns 0
    // and 3 give -0.75 and 0.75. Corners lie beyond 1.
    const float u = (x + 0.5f - width / 2.0f) / (width / 2.0f);
    const float v = (y + 0.5f - height / 2.0f) / (height / 2.0f);
    if (dx)
        *dx = u;
    if (dy)
        *dy = v;
    return std::sqrt(u * u + v * v);
}

float LogoCell(int width, int height)
{
    // The tighter side decides: 640 x 200 gives min(16, 20) = 16 pixels. Both logo pictures get
    // their cell size here, which keeps the letters and their alpha in register.
    return std::min(width / 40.0f, height / 10.0f);
}

float FlareBrightness(int x, int y, int width, int height)
{
    float dx = 0, dy = 0;
    const float r = CentreDistance(x, y, width, height, &dx, &dy);
    const float core = std::exp(-r * r * 18.0f);
    const float halo = std::exp(-r * 4.0f) * 0.5f;
    // Each product is steep along one axis and gentle along the other, which makes one upright and
    // one level ray.
    const float rays = std::exp(-std::fabs(dx) * 40.0f) * std::exp(-std::fabs(dy) * 2.5f) +
                       std::exp(-std::fabs(dy) * 40.0f) * std::exp(-std::fabs(dx) * 2.5f);
    // Reaches 0 at the middle of an edge, so the picture's square outline doesn't show. In the
    // centre the sum is about 2.9 and is cut to 1, which gives a solid bright spot.
    const float fade = 1.0f - Smoothstep(0.8f, 1.0f, r);
    return std::clamp((core + halo + rays * 0.7f) * fade, 0.0f, 1.0f);
}

} // namespace

CImage MakeSkyGradient(int width, int height)
{
    const SColor night{0.03f, 0.04f, 0.18f};
    const SColor violet{0.38f, 0.12f, 0.48f};
    const SColor orange{1.0f, 0.52f, 0.16f};
    const SColor sun{1.0f, 0.92f, 0.6f};
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        // The height, and the width below, must be at least 2, or this divides by zero.
        const float v = float(y) / (height - 1);
        SColor sky = v < 0.55f ? Mix(night, violet, v / 0.55f)
                               : Mix(violet, orange, (v - 0.55f) / 0.45f);
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / (width - 1);
            const float sx = (u - 0.5f) * 1.6f;
            const float sy = (v - 0.78f) * 1.6f;
            // The sun is centred at u = 0.5, v = 0.78; at 0.2 from there its share has dropped to
            // 0.24.
            const float glow = std::exp(-(sx * sx + sy * sy) * 14.0f);
            const float bands = 0.04f * std::sin(v * 90.0f + u * 6.0f);
            SColor c = Mix(sky, sun, glow);
            // Scaled by v, so the bands are missing at the top and strongest at the bottom. Red
            // can pass 1 there, 1.0 + 0.04, and goes to Set as it is.
            c.r += bands * v;
            c.g += bands * v * 0.5f;
            image.Set(x, y, c);
        }
    }
    return image;
}

CImage MakeChecker(int width, int height, int cells)
{
    const SColor pale{0.94f, 0.94f, 0.9f};
    const SColor teal{0.08f, 0.55f, 0.6f};
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        // 'cells' is the side of a square in pixels, not a number of squares, and must not be 0.
        // With 32, pixel (40, 10) is in square (1, 0), an odd sum, and gets teal.
        for (int x = 0; x < width; ++x)
            image.Set(x, y, ((x / cells) + (y / cells)) % 2 == 0 ? pale : teal);
    }
    return image;
}

CImage MakeLogo(int width, int height)
{
    const SMask letters = DrawText(width, height, "ORVANE", LogoCell(width, height));
    const SColor glow{1.0f, 0.45f, 0.1f};
    const SColor top{1.0f, 0.95f, 0.55f};
    const SColor bottom{0.95f, 0.6f, 0.1f};
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const SColor gold = Mix(top, bottom, float(y) / (height - 1));
        // Pixels outside the letters get the full glow colour; how much of it shows is up to the
        // alpha picture.
        for (int x = 0; x < width; ++x)
            image.Set(x, y, Mix(glow, gold, letters.At(x, y)));
    }
    return image;
}

CImage MakeLogoAlpha(int width, int height)
{
    const SMask letters = DrawText(width, height, "ORVANE", LogoCell(width, height));
    // Two box passes give a softer falloff than one and reach 10 pixels. Taking the larger of
    // letter and glow below keeps the letters solid, which the blur alone would wash out.
    const SMask glow = Blur(Blur(letters, 5), 5);
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetGrey(x, y, std::max(letters.At(x, y), std::min(1.0f, glow.At(x, y) * 1.4f)));
    }
    return image;
}

CImage MakeBall(int width, int height)
{
    // Nearly white, so that the script can tint it any colour.
    const SColor base{0.92f, 0.94f, 1.0f};
    const SColor shadow{0.08f, 0.08f, 0.12f};
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float dx = 0, dy = 0;
            const float r = CentreDistance(x, y, width, height, &dx, &dy);
            // Besides colouring the outside, this keeps the square root below from getting a
            // negative number.
            if (r >= 1.0f) {
                image.Set(x, y, shadow);
                continue;
            }
            // With dx and dy this completes the unit normal of a sphere facing the viewer. dy
            // grows downwards, so the negative factors below favour the upper left.
            const float nz = std::sqrt(1.0f - r * r);
            // Light from the upper left, towards the viewer.
            const float lambert = std::max(0.0f, -0.5f * dx - 0.5f * dy + 0.7f * nz);
            // The power of 40 keeps the highlight small: a cosine of 0.95 already gives just 0.13.
            const float specular = std::pow(std::max(0.0f, -0.35f * dx - 0.35f * dy + 0.87f * nz), 40.0f);
            SColor c = Mix(shadow, base, lambert);
            c = Mix(c, {1.0f, 1.0f, 1.0f}, specular);
            image.Set(x, y, c);
        }
    }
    return image;
}

CImage MakeBallAlpha(int width, int height)
{
    CImage image(width, height);
    // One pixel in the units of CentreDistance: 2 / 64 = 0.031 for a picture of 64. The rim fades
    // over the two pixels inside the circle.
    const float edge = 2.0f / std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetGrey(x, y, 1.0f - Smoothstep(1.0f - edge * 2.0f, 1.0f, CentreDistance(x, y, width, height)));
    }
    return image;
}

CImage MakeFlare(int width, int height)
{
    const SColor warm{1.0f, 0.85f, 0.45f};
    const SColor white{1.0f, 1.0f, 1.0f};
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float b = FlareBrightness(x, y, width, height);
            // Squared, so that white stays in the brightest part and the rays keep the warm tone.
            // The colour is then multiplied by the brightness and ends in black.
            const SColor c = Mix(warm, white, b * b);
            image.Set(x, y, {c.r * b, c.g * b, c.b * b});
        }
    }
    return image;
}

CImage MakeFlareAlpha(int width, int height)
{
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetGrey(x, y, FlareBrightness(x, y, width, height));
    }
    return image;
}

CImage MakePanel(int width, int height, char letter, const SColor& background)
{
    const SMask glyph = DrawText(width, height, std::string(1, letter), std::min(width, height) / 10.0f);
    const SColor frame{0.95f, 0.95f, 0.95f};
    // 8 pixels for a width of 256; below 96 the minimum of 2 applies.
    const int border = std::max(2, width / 32);
    CImage image(width, height);
    for (int y = 0; y < height; ++y) {
        // Darkens down to half the background colour in the last row.
        const SColor shade = Mix(background, {background.r * 0.5f, background.g * 0.5f, background.b * 0.5f},
                                 float(y) / (height - 1));
        for (int x = 0; x < width; ++x) {
            const bool onFrame = x < border || y < border || x >= width - border || y >= height - border;
            image.Set(x, y, onFrame ? frame : Mix(shade, frame, glyph.At(x, y)));
        }
    }
    return image;
}

} // namespace OrvaneDemo
