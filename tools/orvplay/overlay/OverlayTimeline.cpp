/*
 * Draws the time axis with its layers and effects and turns mouse drags on it into seek and loop
 * requests. Draw first works out the frame's geometry and stores it in members, since the mouse
 * handling, the drawing and the conversions between time and x all read it. The drag state lives
 * in members across frames, from press to release. Effects are put into lanes by the same rule for
 * counting, drawing and hit-testing, so the three agree on each bar's lane.
 */
#include "tools/orvplay/overlay/OverlayTimeline.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace OrvanePlay {
namespace {

constexpr int kMaxLanes = 3;
// Rows at full height up to this many layers; more layers share their height.
constexpr int kFullRows = 5;

const ImU32 kRowStripe = IM_COL32(255, 255, 255, 14);
const ImU32 kLayerBar = IM_COL32(62, 74, 98, 255);
const ImU32 kEffectBars[] = {IM_COL32(84, 146, 222, 255), IM_COL32(96, 184, 116, 255),
                             IM_COL32(222, 158, 64, 255), IM_COL32(184, 112, 204, 255)};
const ImU32 kBarText = IM_COL32(16, 18, 24, 255);
const ImU32 kTick = IM_COL32(200, 204, 214, 150);
// The Off colours are the same yellow with less alpha, for a range that is set while looping is
// off.
const ImU32 kLoopShade = IM_COL32(255, 224, 96, 64);
const ImU32 kLoopShadeOff = IM_COL32(255, 224, 96, 26);
const ImU32 kLoopRuler = IM_COL32(255, 224, 96, 110);
const ImU32 kLoopRulerOff = IM_COL32(255, 224, 96, 44);
const ImU32 kLoopEdge = IM_COL32(255, 224, 96, 210);
const ImU32 kPlayHead = IM_COL32(255, 72, 48, 255);

// Puts effects into lanes in their order: each goes into the first lane that is free at its
// start; when none is, into the last. Returns the effect's lane and counts the lanes used.
class CLanes {
public:
    // Spans 0-4, 2-6 and 3-5 take lanes 0, 1 and 2. A span 3.5-7 then finds all three busy and
    // shares lane 2, while one starting at 4 fits lane 0 again.
    int Place(const SOverlaySpan& effect)
    {
        int lane = 0;
        // An end equal to the start counts as free, so effects that follow one another directly
        // share a lane.
        while (lane < m_Count && m_Ends[lane] > effect.start)
            ++lane;
        if (lane == m_Count) {
            if (m_Count < kMaxLanes)
                ++m_Count;
            else
                lane = kMaxLanes - 1;
        }
        // In a shared last lane the later end has to win, or the lane would seem free too early.
        m_Ends[lane] = std::max(m_Ends[lane], effect.end);
        return lane;
    }
    // At least 1, because callers divide a row's height by it.
    int Count() const { return std::max(1, m_Count); }

private:
    float m_Ends[kMaxLanes] = {};
    int m_Count = 0;
};

// A trial placement of the whole layer: the height of a lane depends on the final count, which
// must be known before the first bar is drawn.
int LaneCount(const SOverlayLayer& layer)
{
    CLanes lanes;
    for (const SOverlaySpan& effect : layer.effects)
        lanes.Place(effect);
    return lanes.Count();
}

// A ruler step of 1, 2 or 5 times a power of ten seconds, at least minimum.
float RulerStep(float minimum)
{
    // For 0.3 the scale starts at 0.1 and the step becomes 0.5; for 7 it starts at 1, none of 1, 2
    // and 5 is enough, and the next round gives 10. The lower bound keeps log10 away from zero.
    float scale = std::pow(10.0f, std::floor(std::log10(std::max(minimum, 1e-3f))));
    for (;;) {
        for (float factor : {1.0f, 2.0f, 5.0f}) {
            if (factor * scale >= minimum)
                return factor * scale;
        }
        scale *= 10.0f;
    }
}

} // namespace

float COverlayTimeline::RowHeight(int layerCount)
{
    const float full = std::floor(ImGui::GetFontSize() + 4.0f);
    if (layerCount <= kFullRows)
        return full;
    // With a font size of 13 a full row is 17 pixels, so 8 layers get floor(85 / 8) = 10 each.
    // From 22 layers on the minimum of 4 applies and the timeline grows again.
    return std::max(4.0f, std::floor(full * kFullRows / float(layerCount)));
}

float COverlayTimeline::Height(int layerCount)
{
    const float ruler = std::floor(ImGui::GetFontSize() + 2.0f);
    // A view without layers still gets one empty row.
    return ruler + RowHeight(layerCount) * float(std::max(1, layerCount));
}

float COverlayTimeline::XAt(float time) const
{
    // Draw makes sure that m_Duration is above zero. Times outside the duration give an x outside
    // the axis.
    return m_AxisLeft + time / m_Duration * (m_AxisRight - m_AxisLeft);
}

float COverlayTimeline::PixelX(float time) const
{
    // Whole pixels keep the edges of bars and ticks sharp.
    return std::round(XAt(time));
}

float COverlayTimeline::TimeAt(float x) const
{
    // The inverse of XAt, but clamped: with an axis from 100 to 500 and 20 s, x = 200 gives 5 s
    // and x = 600 gives 20 s.
    const float time = (x - m_AxisLeft) / (m_AxisRight - m_AxisLeft) * m_Duration;
    return std::clamp(time, 0.0f, m_Duration);
}

void COverlayTimeline::Draw(const SOverlayView& view, float width, SOverlayRequests& requests,
                            SOverlayLayout& layout)
{
    const int layerCount = int(view.layers.size());
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float height = Height(layerCount);
    const float fontSize = ImGui::GetFontSize();
    // Seven font sizes for the layer names, but no more than a fifth of a narrow panel.
    const float labelWidth = std::floor(std::min(fontSize * 7.0f, width * 0.2f));

    // An empty demo gets an axis of one second, as the conversions divide by the duration.
    m_Duration = view.duration > 0.0f ? view.duration : 1.0f;
    m_AxisLeft = std::floor(origin.x + labelWidth);
    m_AxisRight = std::floor(origin.x + width - fontSize * 0.5f);
    m_Top = origin.y;
    m_RowHeight = RowHeight(layerCount);
    m_RowsTop = origin.y + height - m_RowHeight * float(std::max(1, layerCount));
    m_Bottom = origin.y + height;

    // One invisible item over ruler and rows: ImGui keeps it active while the button is held, so a
    // drag goes on outside it. The drawing below adds no items, so it stays the last item for the
    // queries in HandleMouse and after.
    ImGui::InvisibleButton("##timeline", ImVec2(width, height));
    m_Hovered = ImGui::IsItemHovered();
    // Comes before the drawing, so that a loop drag shows its new range in this frame.
    HandleMouse(requests);

    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The loop is drawn in two passes, the shade beneath the bars and the edges above them.
    DrawLoop(list, view, false);
    DrawRuler(list, m_Top, m_RowsTop);
    DrawRows(list, view, origin.x);
    DrawLoop(list, view, true);
    const float head = PixelX(std::clamp(view.time, 0.0f, m_Duration));
    list.AddRectFilled(ImVec2(head - 1.0f, m_Top), ImVec2(head + 1.0f, m_Bottom), kPlayHead);
    if (m_Hovered && !ImGui::IsItemActive())
        DrawHover(view);

    layout.timeline = SOverlayRect{origin.x, origin.y, origin.x + width, m_Bottom};
    layout.rows = SOverlayRect{origin.x, m_RowsTop, origin.x + width, m_Bottom};
    layout.rowHeight = m_RowHeight;
    layout.axisLeft = m_AxisLeft;
    layout.axisRight = m_AxisRight;
}

void COverlayTimeline::HandleMouse(SOverlayRequests& requests)
{
    const ImGuiIO& io = ImGui::GetIO();
    const float x = io.MousePos.x;
    if (ImGui::IsItemActivated()) {
        // Shift is read at the press only; letting go of it later does not turn a loop drag into a
        // seek.
        m_LoopDrag = io.KeyShift;
        m_LoopAnchor = m_LoopHead = TimeAt(x);
        // Forgets the last seek, so that a new press at the same x seeks again.
        m_LastSeekX = -1.0f;
    }
    if (ImGui::IsItemActive()) {
        if (m_LoopDrag) {
            m_LoopHead = TimeAt(x);
        } else if (x != m_LastSeekX) {
            // Asked for only when x has changed: a mouse held still does not seek again every
            // frame.
            requests.seek = true;
            requests.seekTime = TimeAt(x);
            m_LastSeekX = x;
        }
    }
    if (ImGui::IsItemDeactivated() && m_LoopDrag) {
        m_LoopDrag = false;
        // The time one pixel covers, 0.05 s for 20 s on 400 pixels. A Shift-click that moves less
        // than this leaves the loop as it was.
        const float pixelTime = m_Duration / std::max(1.0f, m_AxisRight - m_AxisLeft);
        if (std::fabs(m_LoopHead - m_LoopAnchor) >= pixelTime) {
            requests.setLoop = true;
            requests.loop = true;
            // The drag may have gone to the left, so anchor and head are put in order.
            requests.loopStart = std::min(m_LoopAnchor, m_LoopHead);
            requests.loopEnd = std::max(m_LoopAnchor, m_LoopHead);
        }
    }
}

void COverlayTimeline::DrawRuler(ImDrawList& list, float top, float bottom) const
{
    const float fontSize = ImGui::GetFontSize();
    const float pixelsPerSecond = (m_AxisRight - m_AxisLeft) / m_Duration;
    // Ticks lie at least four font sizes apart: with a font size of 13 and 20 pixels a second that
    // is 2.6 s, which becomes a step of 5 s.
    const float step = RulerStep(fontSize * 4.0f / pixelsPerSecond);
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    char label[32];
    for (int i = 0;; ++i) {
        // Multiplied and not summed up, so rounding errors do not grow along the ruler.
        const float time = float(i) * step;
        // The small margin keeps the last tick when rounding puts it just past the duration.
        if (time > m_Duration + step * 1e-3f)
            break;
        const float x = PixelX(time);
        list.AddRectFilled(ImVec2(x, bottom - 4.0f), ImVec2(x + 1.0f, bottom), kTick);
        std::snprintf(label, sizeof label, "%g", double(time));
        const float labelWidth = ImGui::CalcTextSize(label).x;
        // A label that would run past the right edge is left out; its tick stays.
        if (x + 3.0f + labelWidth <= m_AxisRight + fontSize * 0.5f)
            list.AddText(ImVec2(x + 3.0f, top), text, label);
    }
    list.AddRectFilled(ImVec2(m_AxisLeft, bottom - 1.0f), ImVec2(m_AxisRight, bottom), kTick);
}

void COverlayTimeline::DrawRows(ImDrawList& list, const SOverlayView& view, float labelLeft) const
{
    // Rows squeezed below the font size go without names.
    const bool labels = m_RowHeight >= ImGui::GetFontSize();
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    float top = m_RowsTop;
    for (std::size_t i = 0; i < view.layers.size(); ++i, top += m_RowHeight) {
        const SOverlayLayer& layer = view.layers[i];
        const float bottom = top + m_RowHeight;
        if (i % 2 == 0)
            list.AddRectFilled(ImVec2(labelLeft, top), ImVec2(m_AxisRight, bottom), kRowStripe);
        if (labels) {
            // Cuts long names off 4 pixels before the axis, so they do not run into the bars.
            const ImVec4 clip(labelLeft, top, m_AxisLeft - 4.0f, bottom);
            const float y = top + std::floor((m_RowHeight - ImGui::GetFontSize()) * 0.5f);
            list.AddText(nullptr, 0.0f, ImVec2(labelLeft + 2.0f, y), text, layer.span.name.c_str(),
                         nullptr, 0.0f, &clip);
        }
        DrawLayer(list, layer, top, bottom);
    }
}

void COverlayTimeline::DrawLayer(ImDrawList& list, const SOverlayLayer& layer, float top, float bottom) const
{
    const float fontSize = ImGui::GetFontSize();
    // Low rows give up their margin to keep height for the bars.
    const float inset = m_RowHeight >= 8.0f ? 1.0f : 0.0f;
    // At least one pixel wide, so that a very short layer can still be seen.
    list.AddRectFilled(ImVec2(PixelX(layer.span.start), top + inset),
                       ImVec2(std::max(PixelX(layer.span.end), PixelX(layer.span.start) + 1.0f), bottom - inset),
                       kLayerBar);
    const int laneCount = LaneCount(layer);
    const float laneTop = top + inset * 2.0f;
    // A row of 17 pixels leaves 13 inside the margins: 13 for one lane, 6 each for two, 4 each for
    // three.
    const float laneHeight = std::floor((bottom - top - inset * 4.0f) / float(laneCount));
    // A fresh set, so the placement runs just as it did in LaneCount.
    CLanes lanes;
    for (std::size_t e = 0; e < layer.effects.size(); ++e) {
        const SOverlaySpan& effect = layer.effects[e];
        const int lane = lanes.Place(effect);
        const float left = PixelX(effect.start);
        const float right = std::max(PixelX(effect.end), left + 1.0f);
        const float y0 = laneTop + laneHeight * float(lane);
        // Takes one pixel off as a gap between lanes, but never goes below a height of one.
        const float y1 = y0 + std::max(1.0f, laneHeight - (laneCount > 1 ? 1.0f : 0.0f));
        // The colour follows the effect's index in its layer, so the fifth effect has the first
        // colour again.
        list.AddRectFilled(ImVec2(left, y0), ImVec2(right, y1), kEffectBars[e % std::size(kEffectBars)]);
        const char* name = effect.name.c_str();
        // The name is drawn whole or not at all, with 3 pixels free on either side.
        if (laneHeight >= fontSize && ImGui::CalcTextSize(name).x + 6.0f <= right - left) {
            const float y = y0 + std::floor((y1 - y0 - fontSize) * 0.5f);
            list.AddText(ImVec2(left + 3.0f, y), kBarText, name);
        }
    }
}

// Under the bars the range is shaded, strongest on the ruler; over them only its edges.
void COverlayTimeline::DrawLoop(ImDrawList& list, const SOverlayView& view, bool edges) const
{
    float start = view.loopStart;
    float end = view.loopEnd;
    ImU32 shade = view.looping ? kLoopShade : kLoopShadeOff;
    ImU32 ruler = view.looping ? kLoopRuler : kLoopRulerOff;
    // While dragging, the range under the mouse stands in for the view's, which changes only after
    // the release.
    if (m_LoopDrag) {
        ruler = kLoopRuler;
        start = std::min(m_LoopAnchor, m_LoopHead);
        end = std::max(m_LoopAnchor, m_LoopHead);
        shade = kLoopShade;
    }
    // An empty or reversed range draws nothing.
    if (!(end > start))
        return;
    // A range that reaches past the duration ends at the axis.
    const float left = PixelX(std::clamp(start, 0.0f, m_Duration));
    const float right = PixelX(std::clamp(end, 0.0f, m_Duration));
    if (!edges) {
        list.AddRectFilled(ImVec2(left, m_Top), ImVec2(right, m_RowsTop), ruler);
        list.AddRectFilled(ImVec2(left, m_RowsTop), ImVec2(right, m_Bottom), shade);
        return;
    }
    if (view.looping || m_LoopDrag) {
        list.AddRectFilled(ImVec2(left, m_Top), ImVec2(left + 1.0f, m_Bottom), kLoopEdge);
        list.AddRectFilled(ImVec2(right - 1.0f, m_Top), ImVec2(right, m_Bottom), kLoopEdge);
    }
}

// The name and span of the bar under the mouse, or the time there.
void COverlayTimeline::DrawHover(const SOverlayView& view) const
{
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const int row = int(std::floor((mouse.y - m_RowsTop) / m_RowHeight));
    // On the ruler, or where there is no layer, only the time is shown.
    if (mouse.y < m_RowsTop || row < 0 || row >= int(view.layers.size())) {
        ImGui::SetTooltip("%.2f s", double(TimeAt(mouse.x)));
        return;
    }
    const SOverlayLayer& layer = view.layers[std::size_t(row)];
    const float top = m_RowsTop + m_RowHeight * float(row);
    const int laneCount = LaneCount(layer);
    const float laneHeight = (m_RowHeight - 4.0f) / float(laneCount);
    // The clamp gives the margins above and below to the outer lanes. The minimum of 1 prevents a
    // division by zero in rows of 4 pixels, where laneHeight is 0.
    const int wantedLane = std::clamp(int((mouse.y - top - 2.0f) / std::max(1.0f, laneHeight)), 0, laneCount - 1);
    CLanes lanes;
    for (const SOverlaySpan& effect : layer.effects) {
        const int lane = lanes.Place(effect);
        // Uses the drawn width, at least one pixel, so that very short effects can be hit too.
        if (lane == wantedLane && mouse.x >= PixelX(effect.start) && mouse.x < std::max(PixelX(effect.end), PixelX(effect.start) + 1.0f)) {
            ImGui::SetTooltip("%s\n%.2f - %.2f s (layer %s)", effect.name.c_str(), double(effect.start),
                              double(effect.end), layer.span.name.c_str());
            return;
        }
    }
    // Between effects, and beside the layer's own bar, the row still names its layer.
    ImGui::SetTooltip("%s\n%.2f - %.2f s", layer.span.name.c_str(), double(layer.span.start), double(layer.span.end));
}

} // namespace OrvanePlay
