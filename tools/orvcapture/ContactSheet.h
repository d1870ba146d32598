#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneCapture {

// One picture of twelve thumbnails spread evenly over a capture, first frame to last, four
// columns by three rows, each a quarter of the frame's width and height with its demo time in
// the corner. Captures of fewer than twelve frames fill fewer cells.
class CContactSheet {
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kGap = 4;   // pixels around and between thumbnails
    static constexpr int kScale = 4; // a thumbnail side is the frame side / kScale

    CContactSheet(int frameWidth, int frameHeight, std::int64_t frameCount);

    // Whether capture frame index (from 0) becomes a thumbnail.
    bool Wants(std::int64_t frame) const;
    // Shrinks the frame into its cell; frames that are not wanted are ignored.
    void Add(std::int64_t frame, const SRgbaImage& image, double demoTime);
    bool Write(const std::string& path) const;

    const SRgbaImage& GetImage() const { return m_Sheet; }
    const std::vector<std::int64_t>& GetFrames() const { return m_Frames; }

private:
    void Shrink(const SRgbaImage& image, int left, int top);
    void Label(const std::string& text, int left, int top);

    std::vector<std::int64_t> m_Frames;
    int m_ThumbWidth;
    int m_ThumbHeight;
    SRgbaImage m_Sheet;
};

} // namespace OrvaneCapture
