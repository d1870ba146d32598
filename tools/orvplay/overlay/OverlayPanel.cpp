/*
 * Lays out the overlay's panel afresh each frame: a row of controls, the timeline, the graph
 * beside the problem list, then the status line. Data flows one way: the view is only read, what
 * the user does is written into the requests for the caller to carry out, and the rectangles of
 * the drawn parts go into the layout. ImGui's idea of the last item ties the steps together, so
 * the order of calls within each method matters.
 */
#include "tools/orvplay/overlay/OverlayPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace OrvanePlay {
namespace {

constexpr float kSlowest = 0.25f;
constexpr float kFastest = 4.0f;
constexpr float kFrameBudgetMs = 1000.0f / 60.0f;
constexpr int kProblemLines = 3;

const ImVec4 kErrorColour(1.0f, 0.40f, 0.36f, 1.0f);
const ImVec4 kWarningColour(0.96f, 0.76f, 0.30f, 1.0f);
const ImVec4 kStatusColour(0.62f, 0.86f, 0.62f, 1.0f);
const ImU32 kBudgetLine = IM_COL32(120, 230, 140, 170);

// Gives the screen rectangle of the item submitted last, so it has to be called before the next
// widget is submitted.
SOverlayRect LastItem()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return SOverlayRect{min.x, min.y, max.x, max.y};
}

// The clamp makes the ends sticky: halving 0.25 asks for 0.25 again, and doubling 4 asks for 4.
void SetSpeed(float speed, SOverlayRequests& requests)
{
    requests.setSpeed = true;
    requests.speed = std::clamp(speed, kSlowest, kFastest);
}

// The graph's scale: 33.3 ms (two frames at 60 Hz), doubled until the slowest frame fits.
float GraphScale(const float* values, int count)
{
    // With a count of 0 the loop never touches values, which may then be null, and the scale stays
    // at 33.3 ms.
    float slowest = 0.0f;
    for (int i = 0; i < count; ++i)
        slowest = std::max(slowest, values[i]);
    float scale = kFrameBudgetMs * 2.0f;
    // A slowest frame of 50 ms gives 66.7 ms. The second condition ends the doubling for absurd
    // values: the scale stops at the first step that reaches 10000.
    while (scale < slowest && scale < 10000.0f)
        scale *= 2.0f;
    return scale;
}

} // namespace

float COverlayPanel::Height(const SOverlayView& view) const
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // Must stay equal to rowHeight in Draw, or the panel's height no longer fits its content.
    const float bottomRow = ImGui::GetTextLineHeightWithSpacing() * kProblemLines + style.WindowPadding.y;
    // The three item spacings are the gaps between the four rows: controls, timeline, graph with
    // problems, and status.
    return style.WindowPadding.y * 2.0f + ImGui::GetFrameHeight() + COverlayTimeline::Height(int(view.layers.size())) +
           bottomRow + ImGui::GetTextLineHeight() + style.ItemSpacing.y * 3.0f;
}

void COverlayPanel::Draw(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout)
{
    const ImGuiIO& io = ImGui::GetIO();
    // A panel taller than the display is cut to the display's height, so its top never leaves the
    // screen. Rounding down keeps the height in whole pixels.
    const float height = std::floor(std::min(Height(view), io.DisplaySize.y));
    ImGui::SetNextWindowPos(ImVec2(0.0f, io.DisplaySize.y - height));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##orvplay", nullptr, flags);
    layout.panel = SOverlayRect{0.0f, io.DisplaySize.y - height, io.DisplaySize.x, io.DisplaySize.y};

    DrawControls(view, requests, layout);
    m_Timeline.Draw(view, ImGui::GetContentRegionAvail().x, requests, layout);

    const float rowHeight = ImGui::GetTextLineHeightWithSpacing() * kProblemLines + ImGui::GetStyle().WindowPadding.y;
    const float width = ImGui::GetContentRegionAvail().x;
    // The graph takes 32 percent, 320 of 1000 pixels; the problem list gets what is left after the
    // spacing.
    const float graphWidth = std::floor(width * 0.32f);
    DrawGraph(view, graphWidth, rowHeight, layout);
    ImGui::SameLine();
    DrawProblems(view, ImGui::GetContentRegionAvail().x, rowHeight, layout);
    DrawStatus(view, layout);
    ImGui::End();
}

void COverlayPanel::DrawControls(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    if (ImGui::ArrowButton("##back", ImGuiDir_Left))
        requests.stepFrames = -1;
    layout.stepBack = LastItem();
    ImGui::SameLine();
    // The same width for both labels, so that the controls after it stay put.
    const float pauseWidth = ImGui::CalcTextSize("Pause").x + style.FramePadding.x * 2.0f;
    // ImGui takes the button's identity from the part after ###, so it stays the same button when
    // the label changes between Play and Pause.
    if (ImGui::Button(view.paused ? "Play###pause" : "Pause###pause", ImVec2(pauseWidth, 0.0f)))
        requests.togglePause = true;
    layout.pause = LastItem();
    ImGui::SameLine();
    if (ImGui::ArrowButton("##forward", ImGuiDir_Right))
        requests.stepFrames = +1;
    layout.stepForward = LastItem();

    ImGui::SameLine(0.0f, style.ItemSpacing.x * 3.0f);
    DrawSpeed(view, requests, layout);
    ImGui::SameLine(0.0f, style.ItemSpacing.x * 3.0f);
    DrawLoop(view, requests, layout);

    ImGui::SameLine(0.0f, style.ItemSpacing.x * 3.0f);
    // Lowers the text to the baseline of the framed buttons in this row. The time comes last, so
    // its changing width moves no other control.
    ImGui::AlignTextToFramePadding();
    ImGui::Text("%.2f / %.2f s", double(view.time), double(view.duration));
}

void COverlayPanel::DrawSpeed(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Speed");
    ImGui::SameLine();
    if (ImGui::Button("-"))
        SetSpeed(view.speed * 0.5f, requests);
    layout.slower = LastItem();
    ImGui::SameLine();
    char label[16];
    std::snprintf(label, sizeof label, "%gx", double(view.speed));
    // A fixed width for the figure, the widest being "0.25x".
    const float figureWidth = ImGui::CalcTextSize("0.25x").x;
    // Remembered so that the "+" button can be placed from here and not from the end of the label.
    const float x = ImGui::GetCursorPosX();
    // Centres the label in its field: 14 pixels of text in a field of 35 start floor(10.5) = 10
    // pixels in.
    ImGui::SetCursorPosX(x + std::floor((figureWidth - ImGui::CalcTextSize(label).x) * 0.5f));
    ImGui::TextUnformatted(label);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Play speed, %g to %g times", double(kSlowest), double(kFastest));
    ImGui::SameLine(x + figureWidth + ImGui::GetStyle().ItemSpacing.x);
    if (ImGui::Button("+"))
        SetSpeed(view.speed * 2.0f, requests);
    layout.faster = LastItem();
}

void COverlayPanel::DrawLoop(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout)
{
    // ImGui edits these copies; the view changes only if the caller acts on the request.
    bool looping = view.looping;
    float start = view.loopStart;
    float end = view.loopEnd;
    const float duration = std::max(view.duration, 0.0f);
    if (ImGui::Checkbox("Loop", &looping)) {
        requests.setLoop = true;
        requests.loop = looping;
        // Looping with no range yet loops the whole demo.
        if (!(end > start)) {
            start = 0.0f;
            end = duration;
        }
        // The range goes along with the switch, as the fields below may show a range just filled
        // in here.
        requests.loopStart = start;
        requests.loopEnd = end;
    }
    layout.loop = LastItem();

    const float fieldWidth = ImGui::CalcTextSize("000.00").x + ImGui::GetStyle().FramePadding.x * 2.0f;
    // Seconds per pixel of dragging: a demo of 200 s moves 0.5 s a pixel, while one of 2 s would
    // give 0.005 and gets the minimum of 0.01.
    const float speed = std::max(duration / 400.0f, 0.01f);
    bool changed = false;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(fieldWidth);
    // Each field is limited by the other, start to 0..end and end to start..duration. AlwaysClamp
    // applies the limits to typed values as well.
    changed |= ImGui::DragFloat("##loopStart", &start, speed, 0.0f, std::max(end, 0.0f), "%.2f",
                                ImGuiSliderFlags_AlwaysClamp);
    layout.loopStart = LastItem();
    // Read now, because the next item replaces this one as the last item.
    const bool startHovered = ImGui::IsItemHovered();
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::TextUnformatted("-");
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::SetNextItemWidth(fieldWidth);
    changed |= ImGui::DragFloat("##loopEnd", &end, speed, std::max(start, 0.0f), duration, "%.2f",
                                ImGuiSliderFlags_AlwaysClamp);
    layout.loopEnd = LastItem();
    if ((startHovered || ImGui::IsItemHovered()) && !ImGui::IsAnyItemActive())
        ImGui::SetTooltip("Loop range: drag, or double-click to type; Shift-drag on the timeline");
    if (changed) {
        requests.setLoop = true;
        // Editing the range leaves looping on or off as it was.
        requests.loop = view.looping;
        // ImGui applies no limits when a field's minimum and maximum are equal, as for start when
        // end is 0, so the pair can come out reversed and is put in order here.
        requests.loopStart = std::min(start, end);
        requests.loopEnd = std::max(start, end);
    }
}

void COverlayPanel::DrawGraph(const SOverlayView& view, float width, float height, SOverlayLayout& layout)
{
    // Without a frame array the count is 0, whatever frameCount says.
    const int count = view.frameMs ? view.frameCount : 0;
    const float scale = GraphScale(view.frameMs, count);
    char overlay[32] = "frame time";
    if (count > 0)
        std::snprintf(overlay, sizeof overlay, "%.1f ms", double(view.frameMs[count - 1]));
    // Gives PlotLines a valid address to take when there are no frames.
    static const float kNone = 0.0f;
    ImGui::PlotLines("##frames", count > 0 ? view.frameMs : &kNone, count, 0, overlay, 0.0f, scale,
                     ImVec2(width, height));
    layout.graph = LastItem();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Frame times, 0 to %.0f ms; the line is %.1f ms (60 frames a second)", double(scale),
                          double(kFrameBudgetMs));

    // The 60 Hz budget across the plot.
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float top = layout.graph.top + padding.y;
    const float bottom = layout.graph.bottom - padding.y;
    // The height matches the plot's range of 0 to scale: at a scale of 33.3 ms the line lies
    // halfway up, at 66.7 ms a quarter of the way.
    const float y = std::round(bottom - (bottom - top) * kFrameBudgetMs / scale);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(ImVec2(layout.graph.left + padding.x, y), ImVec2(layout.graph.right - padding.x, y + 1.0f),
                       kBudgetLine);
    // Fixed text, to be changed together with kFrameBudgetMs.
    const char* label = "16.7";
    const ImVec2 size = ImGui::CalcTextSize(label);
    list.AddText(ImVec2(layout.graph.right - padding.x - size.x, y - size.y), kBudgetLine, label);
}

void COverlayPanel::DrawProblems(const SOverlayView& view, float width, float height, SOverlayLayout& layout)
{
    ImGui::BeginChild("##problems", ImVec2(width, height), true);
    if (view.problems.empty())
        ImGui::TextDisabled("No problems");
    for (const SOverlayProblem& problem : view.problems) {
        ImGui::PushStyleColor(ImGuiCol_Text, problem.error ? kErrorColour : kWarningColour);
        // A line number of 0 or less means that there is none to show.
        if (problem.line > 0)
            ImGui::Text("%s %s:%d:", problem.error ? "error" : "warning", problem.file.c_str(), problem.line);
        else
            ImGui::Text("%s %s:", problem.error ? "error" : "warning", problem.file.c_str());
        ImGui::PopStyleColor();
        // Covers the coloured prefix; the second test below covers the message, so either one
        // brings up the tooltip.
        const bool hovered = ImGui::IsItemHovered();
        ImGui::SameLine();
        // Printed unformatted, so a percent sign in the message is not read as a format.
        ImGui::TextUnformatted(problem.text.c_str());
        if (hovered || ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
            ImGui::TextUnformatted(problem.text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    ImGui::EndChild();
    // After EndChild the last item is the whole child window, not a line in it.
    layout.problems = LastItem();
}

void COverlayPanel::DrawStatus(const SOverlayView& view, SOverlayLayout& layout)
{
    ImGui::PushStyleColor(ImGuiCol_Text, view.statusIsError ? kErrorColour : kStatusColour);
    ImGui::TextUnformatted(view.status.c_str());
    ImGui::PopStyleColor();
    layout.status = LastItem();
    // The cursor is already on the next line, so the available width is that of a full line. The
    // tooltip appears only for text too long for it.
    if (ImGui::IsItemHovered() && ImGui::CalcTextSize(view.status.c_str()).x > ImGui::GetContentRegionAvail().x)
        ImGui::SetTooltip("%s", view.status.c_str());
}

} // namespace OrvanePlay
