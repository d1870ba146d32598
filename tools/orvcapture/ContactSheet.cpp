/*
 * Builds a single picture of small, time-stamped copies of selected frames. The constructor fixes
 * which frame numbers are wanted and paints the empty sheet; Add then finds a frame's cell from
 * its place in that list, averages the picture down into it and draws the time on top. Since the
 * cell depends only on the frame number, frames may come in any order, and a cell that gets no
 * frame keeps the background. Write saves the sheet as it stands.
 */
#include "tools/orvcapture/ContactSheet.h"

#include "tools/orvcapture/PngFile.h"

#include <algorithm>
#include <cstdio>

namespace OrvaneCapture {

namespace {

constexpr std::uint8_t kBackground = 24;

// A 3 x 5 font for the time labels.
struct SGlyph {
    // In the rows a # is a lit pixel; Label reads exactly five rows of three characters.
    char character;
    const char* rows[5];
};

// Covers what the "%.2fs" label of a time of 0 or more needs. A character without a glyph is drawn
// as a blank by Label.
const SGlyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", "###", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", "..#", "..#"}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}}, {'s', {"...", "###", "##.", ".##", "###"}},
};

const SGlyph* FindGlyph(char c)
{
    for (const SGlyph& glyph : kGlyphs) {
        if (glyph.character == c)
            return &glyph;
    }
    return nullptr;
}

} // namespace

CContactSheet::CContactSheet(int frameWidth, int frameHeight, std::int64_t frameCount)
    : m_ThumbWidth(std::max(1, frameWidth / kScale)), m_ThumbHeight(std::max(1, frameHeight / kScale))
{
    const std::int64_t cells = std::min<std::int64_t>(kColumns * kRows, std::max<std::int64_t>(frameCount, 0));
    // With 100 frames and 12 cells, i = 1 gives (99 + 5) / 11 = 9 and i = 11 gives (1089 + 5) / 11
    // = 99. A single cell is handled apart because cells - 1 would divide by zero. There are never
    // more cells than frames, so no frame is picked twice.
    for (std::int64_t i = 0; i < cells; ++i) {
        // Rounded to the nearest frame: the first and the last frame are always in.
        m_Frames.push_back(cells == 1 ? 0 : (i * (frameCount - 1) + (cells - 1) / 2) / (cells - 1));
    }
    // Frames of 1280x720 make thumbnails of 320x180 and a sheet of 4 * 320 + 5 * 4 = 1300 by 3 *
    // 180 + 4 * 4 = 556.
    m_Sheet.Resize(kColumns * m_ThumbWidth + (kColumns + 1) * kGap,
                   kRows * m_ThumbHeight + (kRows + 1) * kGap);
    for (std::size_t i = 0; i < m_Sheet.pixels.size(); i += 4) {
        m_Sheet.pixels[i] = m_Sheet.pixels[i + 1] = m_Sheet.pixels[i + 2] = kBackground;
        m_Sheet.pixels[i + 3] = 255;
    }
}

bool CContactSheet::Wants(std::int64_t frame) const
{
    return std::find(m_Frames.begin(), m_Frames.end(), frame) != m_Frames.end();
}

void CContactSheet::Add(std::int64_t frame, const SRgbaImage& image, double demoTime)
{
    const auto found = std::find(m_Frames.begin(), m_Frames.end(), frame);
    if (found == m_Frames.end() || image.width <= 0 || image.height <= 0)
        return;
    // Cells fill row by row: with 320x180 thumbnails, cell 5 is column 1 of row 1, at left 4 + 324
    // = 328 and top 4 + 184 = 188.
    const int cell = int(found - m_Frames.begin());
    const int left = kGap + (cell % kColumns) * (m_ThumbWidth + kGap);
    const int top = kGap + (cell / kColumns) * (m_ThumbHeight + kGap);
    // Shrink fills the whole cell, so the label has to be drawn after it.
    Shrink(image, left, top);
    char label[32];
    std::snprintf(label, sizeof(label), "%.2fs", demoTime);
    Label(label, left, top);
}

bool CContactSheet::Write(const std::string& path) const
{
    return WritePng(path, m_Sheet);
}

// Each thumbnail pixel is the average of the frame pixels its area covers.
void CContactSheet::Shrink(const SRgbaImage& image, int left, int top)
{
    for (int ty = 0; ty < m_ThumbHeight; ++ty) {
        const int y0 = int(std::int64_t(ty) * image.height / m_ThumbHeight);
        // The end of one span is the start of the next, so no row is skipped: 722 rows over 180
        // give 0 to 4 first and 717 to 722 last. The minimum of one row matters for an image
        // smaller than the thumbnail, where an empty span would make count zero.
        const int y1 = std::max(y0 + 1, int(std::int64_t(ty + 1) * image.height / m_ThumbHeight));
        std::uint8_t* target = m_Sheet.Row(top + ty) + std::size_t(left) * 4;
        for (int tx = 0; tx < m_ThumbWidth; ++tx) {
            const int x0 = int(std::int64_t(tx) * image.width / m_ThumbWidth);
            const int x1 = std::max(x0 + 1, int(std::int64_t(tx + 1) * image.width / m_ThumbWidth));
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* source = image.Row(y);
                for (int x = x0; x < x1; ++x) {
                    for (int c = 0; c < 3; ++c)
                        sum[c] += source[x * 4 + c];
                }
            }
            // Adding half the count rounds to nearest: a sum of 1000 over 16 pixels gives 1008 /
            // 16 = 63.
            const unsigned count = unsigned((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c)
                target[tx * 4 + c] = std::uint8_t((sum[c] + count / 2) / count);
            target[tx * 4 + 3] = 255;
        }
    }
}

// White text on a black box in the thumbnail's top-left corner, clipped to the thumbnail.
void CContactSheet::Label(const std::string& text, int left, int top)
{
    const int scale = m_ThumbHeight >= 60 ? 2 : 1;
    // A character takes three columns and a gap, plus a border: "12.50s" at scale 2 needs 6 * 8 +
    // 4 = 52 pixels.
    const int boxWidth = std::min(m_ThumbWidth, int(text.size()) * 4 * scale + scale * 2);
    const int boxHeight = std::min(m_ThumbHeight, 7 * scale);
    for (int y = 0; y < boxHeight; ++y) {
        std::uint8_t* row = m_Sheet.Row(top + y) + std::size_t(left) * 4;
        for (int x = 0; x < boxWidth; ++x) {
            const SGlyph* glyph = nullptr;
            // Font coordinates, with -1 as the border. At scale 2, x = 10 gives gx = 4, the first
            // column of the second character.
            const int gx = x / scale - 1, gy = y / scale - 1;
            if (gx >= 0 && gy >= 0 && gy < 5 && gx % 4 < 3 && std::size_t(gx / 4) < text.size())
                glyph = FindGlyph(text[gx / 4]);
            const bool lit = glyph && glyph->rows[gy][gx % 4] == '#';
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = lit ? 255 : 0;
        }
    }
}

} // namespace OrvaneCapture
