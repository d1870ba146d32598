// The drawing of each kind of control, in the look of Windows' standard controls.
#include "platform/win32/DialogGui.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/ButtonControl.h"
#include "platform/win32/ComboBoxControl.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/DialogGuiText.h"
#include "platform/win32/EditControl.h"
#include "platform/win32/ListBoxControl.h"
#include "platform/win32/ScrollBarControl.h"
#include "platform/win32/StaticControl.h"
#include "platform/win32/WindowMetrics.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using OrvaneWin32::CControl;

// Draws the dialog's controls for one frame in immediate mode and queues the user's input as
// actions through Add, so the controls keep their state until the frame is over. DrawControls
// walks the visible children, and DrawControl refreshes the control's View and passes it to the
// drawing method for its kind. The View carries what must outlive a frame: the edited text, a
// pending push, the thumb's drag, whether a list was shown. Control state read here, such as the
// drop state or the selection, therefore changes no earlier than the next frame. The helpers that
// come first draw text, rows, borders and focus marks from plain rectangles.
const ImU32 kBlack = IM_COL32(0, 0, 0, 255);
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
const ImU32 kAccent = IM_COL32(0, 120, 215, 255);
const ImU32 kButtonBorder = IM_COL32(173, 173, 173, 255);
const ImU32 kFieldBorder = IM_COL32(122, 122, 122, 255);
const ImU32 kEtchedDark = IM_COL32(160, 160, 160, 255);
const ImU32 kGroupLine = IM_COL32(220, 220, 220, 255);
const ImU32 kGray = IM_COL32(128, 128, 128, 255);
const ImU32 kCheckHover = IM_COL32(204, 232, 255, 255);
const ImU32 kMarkDark = IM_COL32(51, 51, 51, 255);
// Room between a check box's square and its text, and a label's inset in a group box.
const float kCheckGap = 4.0f;
const float kGroupInset = 8.0f;
// Check boxes and radio buttons are this big at most, as on Windows at 96 dots per inch.
const float kCheckSize = 13.0f;

// A colour with the drawing's alpha (disabled controls are drawn faded).
ImU32 Faded(ImU32 colour)
{
    ImVec4 value = ImGui::ColorConvertU32ToFloat4(colour);
    // Colours given straight to the draw list bypass the style, so the alpha that BeginDisabled
    // lowers is multiplied in here; at a style alpha of 0.5 an opaque colour comes out half
    // transparent. ImGui::GetColorU32 with a style index already does this, so its result must not
    // be passed through here again.
    value.w *= ImGui::GetStyle().Alpha;
    return ImGui::ColorConvertFloat4ToU32(value);
}

enum class EAlign { Left, Centre, Right };

// Text in a rectangle: broken at words to the rectangle's width (or only at line breaks when
// not wrapping), aligned, clipped, and centred vertically when asked.
void DrawTextBlock(ImDrawList* draw, const std::string& text, ImVec2 min, ImVec2 max, EAlign align, bool wrap,
                   bool centreVertically, ImU32 colour)
{
    // Points into the caller's text, so an entry is good only during the call that made it.
    struct Line {
        const char* begin;
        const char* end;
    };
    static std::vector<Line> lines; // reused: no allocation per frame
    lines.clear();
    ImFont* font = ImGui::GetFont();
    float size = ImGui::GetFontSize();
    // At least one pixel, so that wrapping gets a positive width even when the rectangle is empty
    // or inverted.
    float width = std::max(1.0f, max.x - min.x);
    const char* end = text.data() + text.size();
    // Each pass adds one line of output. The first line is added before the end is tested, so an
    // empty text gives one empty line, and "A\n" gives two, which counts when the block is centred
    // vertically.
    for (const char* s = text.data();;) {
        const char* hard = s;
        while (hard < end && *hard != '\n')
            ++hard;
        const char* lineEnd = hard;
        if (wrap) {
            // The wrap function takes a scale relative to the font's own size, not a pixel size.
            // If it finds no room for even one character it may return the start, and the loop
            // would then stand still; so one whole UTF-8 character is taken, its continuation
            // bytes (10xxxxxx) included. For the bytes C3 A9 the end moves past both.
            lineEnd = font->CalcWordWrapPositionA(size / font->FontSize, s, hard, width);
            if (lineEnd == s && s < hard) // a word wider than the line still shows
                for (++lineEnd; lineEnd < hard && (static_cast<unsigned char>(*lineEnd) & 0xC0) == 0x80;)
                    ++lineEnd;
        }
        // Trailing spaces and the '\r' of a "\r\n" are left out of the line, or they would count
        // in its width and shift centred and right-aligned text to the left.
        const char* visible = lineEnd;
        while (visible > s && (visible[-1] == ' ' || visible[-1] == '\r'))
            --visible;
        lines.push_back(Line{s, visible});
        s = lineEnd;
        // The spaces at a wrap point are swallowed, so the next line doesn't start indented.
        // Spaces right after a '\n' are kept, because s is then set to the byte behind the break
        // without passing here.
        while (s < hard && *s == ' ')
            ++s;
        if (s >= hard) {
            if (hard >= end)
                break;
            s = hard + 1;
        }
    }
    float y = min.y;
    // Rounded down to keep the glyphs on whole pixels: one line of 13 in a height of 23 starts 5
    // pixels down. A block taller than the rectangle gets a negative offset and loses its top and
    // bottom to the clip.
    if (centreVertically)
        y += std::floor((max.y - min.y - static_cast<float>(lines.size()) * size) / 2);
    ImVec4 clip(min.x, min.y, max.x, max.y);
    for (const Line& line : lines) {
        // Measured without a wrap width, since the line is already broken. A line wider than the
        // rectangle starts left of min.x when centred or right-aligned, and the clip rectangle
        // cuts it there.
        float lineWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.begin, line.end).x;
        float x = align == EAlign::Left ? min.x
                : align == EAlign::Centre ? min.x + std::floor((width - lineWidth) / 2)
                                          : max.x - lineWidth;
        if (line.end > line.begin)
            draw->AddText(font, size, ImVec2(x, y), colour, line.begin, line.end, 0.0f, &clip);
        y += size;
    }
}

// One line of a list, drawn as Windows draws it: a selectable row of the list's line height with
// the item's text, white when it is the selection. True when the row was clicked.
bool DrawListItem(ImDrawList* draw, const OrvaneWin32::CStringList& items, int i, float line,
                  ImGuiSelectableFlags flags)
{
    bool selected = i == items.Selection();
    // The ID is the same for every row, so the caller must push the row's index first. A width of
    // 0 takes the room left in the window, which is why the text is placed by the item's real
    // rectangle afterwards.
    bool clicked = ImGui::Selectable("##item", selected, flags, ImVec2(0, line));
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    DrawTextBlock(draw, items.At(i).utf8, ImVec2(min.x + 2, min.y), ImVec2(max.x - 1, max.y), EAlign::Left, false, true,
                  selected ? Faded(kWhite) : ImGui::GetColorU32(ImGuiCol_Text));
    return clicked;
}

// Closes a popup that the drawing still has open although its control's list is closed.
void ClosePopup(ImGuiID id)
{
    ImGuiContext& context = *ImGui::GetCurrentContext();
    // A popup may sit at any depth of the stack, so it is looked up by its ID. Closing its level
    // also closes the popups opened from it; the false leaves the focus where it is instead of
    // giving it back to the window underneath.
    for (int level = 0; level < context.OpenPopupStack.Size; ++level) {
        if (context.OpenPopupStack[level].PopupId == id) {
            ImGui::ClosePopupToLevel(level, false);
            return;
        }
    }
}

bool HasBorder(const CControl& control)
{
    // A plain border and the two sunken edges all end up as the same flat line; the callers use
    // the result as a border width of 1 or 0.
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(control.Handle(), GWL_EXSTYLE));
    return (control.Style() & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// A dotted rectangle, as Windows marks the control with the keyboard focus.
void DrawDottedRect(ImDrawList* draw, ImVec2 min, ImVec2 max, ImU32 colour)
{
    // One-pixel squares on every second pixel. The max side is exclusive, so the far edges are
    // drawn at max - 1: from x = 10 to 15 the dots are at 10, 12 and 14.
    for (float x = min.x; x < max.x; x += 2) {
        draw->AddRectFilled(ImVec2(x, min.y), ImVec2(x + 1, min.y + 1), colour);
        draw->AddRectFilled(ImVec2(x, max.y - 1), ImVec2(x + 1, max.y), colour);
    }
    for (float y = min.y; y < max.y; y += 2) {
        draw->AddRectFilled(ImVec2(min.x, y), ImVec2(min.x + 1, y + 1), colour);
        draw->AddRectFilled(ImVec2(max.x - 1, y), ImVec2(max.x, y + 1), colour);
    }
}

} // namespace

namespace OrvaneWin32 {

// Needs a current ImGui context with a frame begun. The one window covers the display from (0, 0),
// so the controls' coordinates in the dialog serve directly as ImGui's screen coordinates.
// NoBringToFrontOnFocus keeps it behind the combo boxes' popups when it is clicked.
void CDialogGui::DrawControls()
{
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                             ImGuiWindowFlags_NoNav;
    ImGui::Begin("##dialog", nullptr, flags);
    // Views start the frame as not alive and have to be marked again on the way through
    // DrawControl. Those left unmarked are erased after the walk, so a control that is destroyed
    // or hidden loses its drawing state and starts afresh if it shows again.
    for (auto& [handle, view] : m_Views)
        view.alive = false;
    for (const auto& child : CDesktop::Instance().m_Windows.ChildrenOf(m_Dialog)) {
        CControl* control = CControl::Of(child->m_Handle);
        if (!control || !child->IsVisible())
            continue;
        // The stored origin and size are those of the client area; the frame is added to get the
        // outer rectangle. With a frame of (-2, -2, 2, 2), a client area of 96 x 18 at (12, 12) is
        // drawn as 100 x 22 at (10, 10).
        RECT frame = FrameOf(child->m_Style, child->m_ExStyle, false);
        float x = static_cast<float>(child->m_ClientOrigin.x + frame.left);
        float y = static_cast<float>(child->m_ClientOrigin.y + frame.top);
        float width = static_cast<float>(child->m_ClientSize.cx + frame.right - frame.left);
        float height = static_cast<float>(child->m_ClientSize.cy + frame.bottom - frame.top);
        DrawControl(*control, x, y, width, height);
    }
    ImGui::End();
    std::erase_if(m_Views, [](const auto& entry) { return !entry.second.alive; });
}

void CDialogGui::DrawControl(CControl& control, float x, float y, float width, float height)
{
    // Holding the reference through the drawing is possible because a std::map doesn't move its
    // nodes when others are added. Refresh comes before the drawing, which relies on the label and
    // the buffer being up to date.
    View& view = ViewOf(control.Handle());
    Refresh(view, control);
    // The handle as ID keeps fixed names such as "##button" apart between controls. The drawing
    // methods may return early, because the matching EndDisabled and PopID are here and not in
    // them.
    ImGui::PushID(control.Handle());
    ImGui::BeginDisabled(!control.IsEnabled());
    // The casts are unchecked: Kind must agree with the control's real class.
    switch (control.Kind()) {
    case EControlKind::Button: {
        auto& button = static_cast<CButtonControl&>(control);
        if (button.IsGroupBox())
            DrawGroupBox(view, x, y, width, height);
        else if (button.IsPushButton())
            DrawButton(button, view, x, y, width, height);
        else
            DrawCheck(button, view, x, y, width, height);
        break;
    }
    case EControlKind::Static:
        DrawStatic(static_cast<CStaticControl&>(control), view, x, y, width, height);
        break;
    case EControlKind::Edit:
        DrawEdit(static_cast<CEditControl&>(control), view, x, y, width, height);
        break;
    case EControlKind::ListBox:
        DrawListBox(static_cast<CListBoxControl&>(control), view, x, y, width, height);
        break;
    case EControlKind::ComboBox:
        DrawComboBox(static_cast<CComboBoxControl&>(control), view, x, y, width, height);
        break;
    case EControlKind::ScrollBar:
        DrawScrollBar(static_cast<CScrollBarControl&>(control), view, x, y, width, height);
        break;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void CDialogGui::DrawFocus(HWND control, float x, float y, float width, float height)
{
    // Below this size the dots would run together or the rectangle would turn inside out;
    // DrawButton passes its size less 6, which can be negative for a tiny button.
    if (GetFocus() == control && width > 6 && height > 6)
        DrawDottedRect(ImGui::GetWindowDrawList(), ImVec2(x, y), ImVec2(x + width, y + height), Faded(kBlack));
}

void CDialogGui::DrawButton(CButtonControl& button, View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // ImGui asserts on an invisible button with a zero side, hence the minimum of one pixel here
    // and at the other buttons.
    bool pressed = ImGui::InvisibleButton("##button", ImVec2(std::max(1.0f, width), std::max(1.0f, height)));
    bool hovered = ImGui::IsItemHovered();
    bool held = ImGui::IsItemActive() || button.IsPushed();
    // Activation comes with the mouse going down and the press with its release over the button,
    // so Focus is queued ahead of Click. A release elsewhere leaves the focus moved but adds no
    // click.
    if (ImGui::IsItemActivated())
        Add(Action::Focus, button.Handle());
    if (pressed)
        Add(Action::Click, button.Handle());
    ImVec2 min(x, y);
    ImVec2 max(x + width, y + height);
    draw->AddRectFilled(min, max, ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button));
    bool focused = GetFocus() == button.Handle();
    // The default button and the focused one both get the thick accent border; hovering alone
    // changes the colour but keeps the border one pixel wide.
    bool marked = button.IsDefault() || focused;
    draw->AddRect(min, max, Faded(hovered || marked ? kAccent : kButtonBorder), 0.0f, 0, marked ? 2.0f : 1.0f);
    DrawTextBlock(draw, view.label, ImVec2(x + 3, y + 1), ImVec2(x + width - 3, y + height - 1), EAlign::Centre,
                  (button.Style() & BS_MULTILINE) != 0, true, ImGui::GetColorU32(ImGuiCol_Text));
    DrawFocus(button.Handle(), x + 3, y + 3, width - 6, height - 6);
}

void CDialogGui::DrawCheck(CButtonControl& button, View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    bool pressed = ImGui::InvisibleButton("##check", ImVec2(std::max(1.0f, width), std::max(1.0f, height)));
    bool hovered = ImGui::IsItemHovered();
    bool held = ImGui::IsItemActive() || button.IsPushed();
    if (ImGui::IsItemActivated())
        Add(Action::Focus, button.Handle());
    if (pressed)
        Add(Action::Click, button.Handle());
    // The square shrinks with a low control and is centred in a high one: at a height of 20 it is
    // 13 big and starts 3 pixels down, at a height of 10 it fills the height.
    float box = std::floor(std::min(kCheckSize, height));
    bool textLeft = (button.Style() & BS_LEFTTEXT) != 0;
    float boxX = textLeft ? x + width - box : x;
    float boxY = y + std::floor((height - box) / 2);
    ImVec2 boxMin(boxX, boxY);
    ImVec2 boxMax(boxX + box, boxY + box);
    ImU32 fill = Faded(held ? IM_COL32(204, 228, 247, 255) : hovered ? kCheckHover : kWhite);
    ImU32 edge = Faded(hovered ? kAccent : kMarkDark);
    ImU32 mark = Faded(kMarkDark);
    if (button.IsRadioButton()) {
        ImVec2 centre(boxX + box / 2, boxY + box / 2);
        draw->AddCircleFilled(centre, box / 2, fill, 16);
        draw->AddCircle(centre, box / 2 - 0.5f, edge, 16);
        // The dot leaves a ring inside the circle: a box of 13 gives a radius of 6.5 - 3.5 = 3.
        // The minimum of 1.5 keeps the dot visible in small boxes.
        if (button.Check() == BST_CHECKED)
            draw->AddCircleFilled(centre, std::max(1.5f, box / 2 - 3.5f), mark, 12);
    } else {
        draw->AddRectFilled(boxMin, boxMax, fill);
        draw->AddRect(boxMin, boxMax, edge);
        if (button.Check() == BST_CHECKED)
            ImGui::RenderCheckMark(draw, ImVec2(boxX + 2, boxY + 2), mark, box - 4);
        else if (button.Check() == BST_INDETERMINATE)
            draw->AddRectFilled(ImVec2(boxX + 3, boxY + 3), ImVec2(boxX + box - 3, boxY + box - 3), mark);
    }
    float textMinX = textLeft ? x : x + box + kCheckGap;
    float textMaxX = textLeft ? boxX - kCheckGap : x + width;
    DrawTextBlock(draw, view.label, ImVec2(textMinX, y), ImVec2(textMaxX, y + height), EAlign::Left,
                  (button.Style() & BS_MULTILINE) != 0, true, ImGui::GetColorU32(ImGuiCol_Text));
    if (GetFocus() == button.Handle() && !view.label.empty()) {
        // The focus mark goes round the label, not the whole control. The label is measured
        // unwrapped, so its width is cut to the room it has.
        float textWidth = std::min(textMaxX - textMinX, ImGui::CalcTextSize(view.label.c_str()).x);
        float top = y + std::floor((height - ImGui::GetFontSize()) / 2);
        DrawDottedRect(draw, ImVec2(textMinX - 1, top - 1), ImVec2(textMinX + textWidth + 1, top + ImGui::GetFontSize() + 1),
                       Faded(kBlack));
    }
}

void CDialogGui::DrawGroupBox(View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The frame's upper line runs through the middle of the caption, 6 pixels down for a font size
    // of 13. The order matters: the frame first, then a patch of background that interrupts it
    // with 2 pixels to spare on both sides, then the caption on the patch.
    float line = y + std::floor(ImGui::GetFontSize() / 2);
    draw->AddRect(ImVec2(x, line), ImVec2(x + width, y + height), Faded(kGroupLine));
    if (view.label.empty())
        return;
    // Keeps the caption within the inset on both sides: a box 100 wide leaves it at most 84
    // pixels, and the rest is clipped.
    float textWidth = std::min(width - 2 * kGroupInset, ImGui::CalcTextSize(view.label.c_str()).x);
    ImVec2 textMin(x + kGroupInset, y);
    draw->AddRectFilled(ImVec2(textMin.x - 2, y), ImVec2(textMin.x + textWidth + 2, y + ImGui::GetFontSize()),
                        ImGui::GetColorU32(ImGuiCol_WindowBg));
    DrawTextBlock(draw, view.label, textMin, ImVec2(textMin.x + textWidth, y + ImGui::GetFontSize()), EAlign::Left, false,
                  false, ImGui::GetColorU32(ImGuiCol_Text));
}

void CDialogGui::DrawStatic(CStaticControl& control, View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 min(x, y);
    ImVec2 max(x + width, y + height);
    // A static without SS_NOTIFY gets no hit area, so it adds no actions.
    if (control.Style() & SS_NOTIFY) {
        ImGui::SetCursorScreenPos(min);
        if (ImGui::InvisibleButton("##static", ImVec2(std::max(1.0f, width), std::max(1.0f, height))))
            Add(ImGui::IsMouseDoubleClicked(0) ? Action::DoubleClick : Action::Click, control.Handle());
    }
    ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    switch (control.Type()) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: {
        UINT type = control.Type();
        EAlign align = type == SS_CENTER ? EAlign::Centre : type == SS_RIGHT ? EAlign::Right : EAlign::Left;
        // SS_CENTERIMAGE turns wrapping off as well as centring the text vertically, so such a
        // label stays on one line unless it holds line breaks itself.
        bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        bool centre = (control.Style() & SS_CENTERIMAGE) != 0;
        DrawTextBlock(draw, view.label, min, max, align, wrap && !centre, centre, text);
        break;
    }
    case SS_BLACKRECT: draw->AddRectFilled(min, max, Faded(kBlack)); break;
    case SS_GRAYRECT: draw->AddRectFilled(min, max, Faded(kGray)); break;
    case SS_WHITERECT: draw->AddRectFilled(min, max, Faded(kWhite)); break;
    case SS_BLACKFRAME: draw->AddRect(min, max, Faded(kBlack)); break;
    case SS_GRAYFRAME: draw->AddRect(min, max, Faded(kGray)); break;
    case SS_WHITEFRAME: draw->AddRect(min, max, Faded(kWhite)); break;
    case SS_ETCHEDHORZ:
        // A dark line with a white one right beside it gives the engraved look. The half pixels
        // put the lines on pixel centres, so that they fill one row each instead of blurring over
        // two.
        draw->AddLine(ImVec2(x, y + 0.5f), ImVec2(x + width, y + 0.5f), Faded(kEtchedDark));
        draw->AddLine(ImVec2(x, y + 1.5f), ImVec2(x + width, y + 1.5f), Faded(kWhite));
        break;
    case SS_ETCHEDVERT:
        draw->AddLine(ImVec2(x + 0.5f, y), ImVec2(x + 0.5f, y + height), Faded(kEtchedDark));
        draw->AddLine(ImVec2(x + 1.5f, y), ImVec2(x + 1.5f, y + height), Faded(kWhite));
        break;
    case SS_ETCHEDFRAME:
        draw->AddRect(min, ImVec2(max.x - 1, max.y - 1), Faded(kEtchedDark));
        draw->AddRect(ImVec2(x + 1, y + 1), max, Faded(kWhite));
        break;
    default:
        break; // icons, bitmaps and owner-drawn statics have nothing to show here
    }
    // Drawn last, so the edge lies over whatever the type has filled.
    if (control.Style() & SS_SUNKEN)
        draw->AddRect(min, max, Faded(kEtchedDark));
}

// ImGui calls this from inside DrawField's input call, for two events: for a character before it
// goes in, where returning 1 drops it, and once a frame while the field is active. The second
// applies a pending push and then records caret and selection for DrawField to compare.
int CDialogGui::FieldCallback(ImGuiInputTextCallbackData* data)
{
    View* view = static_cast<View*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        ImWchar c = data->EventChar;
        if ((view->filterStyle & ES_NUMBER) && !(c >= '0' && c <= '9'))
            return 1;
        // A limit of 0 means none. In a full field a character is still let through when text is
        // selected, because it replaces that text: at a limit of 5 with 5 characters, typing is
        // refused, but with 2 of them selected it is accepted.
        bool selection = view->hasDrawnSelection && view->drawnAnchor != view->drawnCaret;
        if (view->limit && view->drawnCharacters >= view->limit && !selection)
            return 1;
        bool known = false;
        // Case is changed through the ANSI code page, so a character that has no byte there is
        // left as typed. If both styles are set, upper case wins.
        char byte = AnsiOfCodePoint(c, &known);
        if (known && (view->filterStyle & (ES_UPPERCASE | ES_LOWERCASE))) {
            byte = (view->filterStyle & ES_UPPERCASE) ? AnsiUpper(byte) : AnsiLower(byte);
            data->EventChar = static_cast<ImWchar>(CodePointOfAnsi(static_cast<unsigned char>(byte)));
        }
        return 0;
    }
    // An active field edits ImGui's own copy of the text, so changing view.buffer alone would not
    // reach it. The text is replaced through DeleteChars and InsertChars, which tell ImGui that
    // the buffer changed. This must come before the selection is read below, so that the recorded
    // offsets belong to the new text.
    if (view->push) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, view->pushText.c_str());
        int length = data->BufTextLen;
        data->SelectionStart = std::min(static_cast<int>(view->pushAnchor), length);
        data->CursorPos = data->SelectionEnd = std::min(static_cast<int>(view->pushCaret), length);
        view->push = false;
    }
    // ImGui keeps two ends and a cursor that sits at one of them; the anchor is the other end.
    // Ends 2 and 5 with the cursor at 2 give caret 2 and anchor 5. With nothing selected the old
    // ends mean nothing, and the anchor equals the caret.
    bool selection = data->SelectionStart != data->SelectionEnd;
    view->drawnCaret = static_cast<std::size_t>(data->CursorPos);
    view->drawnAnchor = selection ? static_cast<std::size_t>(data->SelectionStart == data->CursorPos ? data->SelectionEnd
                                                                                                      : data->SelectionStart)
                                  : view->drawnCaret;
    view->hasDrawnSelection = true;
    std::size_t characters = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes: the three bytes C3 A9 31
    // are two characters.
    for (int i = 0; i < data->BufTextLen; ++i)
        characters += (static_cast<unsigned char>(data->Buf[i]) & 0xC0) != 0x80 ? 1 : 0;
    view->drawnCharacters = characters;
    return 0;
}

// Serves edit controls and the edit part of combo boxes. The anchor and caret passed in index the
// control's own text, while the drawing works in bytes of the UTF-8 buffer; FieldOffsetOf and
// ModelIndexOf convert between the two. The caller must have set view.limit, as the callback reads
// it during this call.
void CDialogGui::DrawField(CControl& control, View& view, float width, float height, bool multiline, DWORD style,
                           std::size_t anchor, std::size_t caret)
{
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter;
    if (style & ES_PASSWORD)
        flags |= ImGuiInputTextFlags_Password;
    if (style & ES_READONLY)
        flags |= ImGuiInputTextFlags_ReadOnly;
    view.filterStyle = style & (ES_NUMBER | ES_UPPERCASE | ES_LOWERCASE);
    // SetKeyboardFocusHere applies to the next item, so no other item may come between it and the
    // field. The field becomes active a little later, with a selection of ImGui's choosing; the
    // push armed here then puts the control's own text and selection back. It is good for 3
    // frames.
    if (view.requestFocus) {
        ImGui::SetKeyboardFocusHere();
        view.requestFocus = false;
        view.pushText = view.buffer;
        view.pushAnchor = FieldOffsetOf(control.Text(), anchor);
        view.pushCaret = FieldOffsetOf(control.Text(), caret);
        view.push = true;
        view.pushFrames = 3;
    }
    // A single-line field takes its height from the font and the padding, not from a parameter:
    // for a height of 23 and a font size of 13 the padding is 5 above and below.
    float padding = std::max(0.0f, std::floor((height - ImGui::GetFontSize()) / 2));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(3.0f, multiline ? 1.0f : padding));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, HasBorder(control) ? 1.0f : 0.0f);
    bool edited = false;
    if (multiline) {
        edited = ImGui::InputTextMultiline("##field", &view.buffer, ImVec2(width, height), flags, FieldCallback, &view);
    } else {
        ImGui::SetNextItemWidth(width);
        edited = ImGui::InputText("##field", &view.buffer, flags, FieldCallback, &view);
    }
    ImGui::PopStyleVar(2);
    bool active = ImGui::IsItemActive();
    if (ImGui::IsItemActivated())
        Add(Action::Focus, control.Handle());
    // The order of the queue matters: Focus, then the text, then the selection, whose indexes
    // refer to the new text.
    if (edited)
        Add(Action::SetText, control.Handle(), 0, 0, ModelTextOf(view.buffer, multiline));
    if (active && view.hasDrawnSelection) {
        std::size_t drawnAnchor = ModelIndexOf(view.buffer, view.drawnAnchor, multiline);
        std::size_t drawnCaret = ModelIndexOf(view.buffer, view.drawnCaret, multiline);
        // Comparing with the control's selection keeps an idle field from queuing an action every
        // frame. After an edit the selection is sent even if the numbers agree, because the text
        // they refer to has been replaced.
        if (edited || drawnAnchor != anchor || drawnCaret != caret)
            Add(Action::SetSelection, control.Handle(), static_cast<int>(drawnAnchor), static_cast<int>(drawnCaret));
    }
    // The recorded selection is dropped with the activity, so that a stale one isn't used when the
    // field is next activated. A push counts down here: set to 3, it is given up on the third
    // frame in which the field is still inactive.
    if (!active) {
        view.hasDrawnSelection = false;
        if (view.push && --view.pushFrames <= 0)
            view.push = false;
    }
    view.active = active;
}

void CDialogGui::DrawEdit(CEditControl& edit, View& view, float x, float y, float width, float height)
{
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    view.limit = edit.Editor().Limit();
    DrawField(edit, view, width, height, edit.IsMultiline(), edit.Style(), edit.Editor().Anchor(), edit.Editor().Caret());
}

void CDialogGui::DrawListBox(CListBoxControl& list, View& view, float x, float y, float width, float height)
{
    const CStringList& items = list.Items();
    float line = static_cast<float>(list.LineHeight());
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, HasBorder(list) ? 1.0f : 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, 1));
    ImGui::PushStyleColor(ImGuiCol_Border, kFieldBorder);
    // The border and padding are meant for the list's frame alone, so they are popped before the
    // rows are drawn and before the early return. EndListBox may be called only if this returned
    // true.
    bool shown = ImGui::BeginListBox("##list", ImVec2(width, height));
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    if (!shown)
        return;
    // Tested on the list's window, not on a row, so a click in the empty room below the last item
    // also takes the focus.
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0))
        Add(Action::Focus, list.Handle());
    if (view.pushScroll) {
        ImGui::SetScrollY(items.Top() * line);
        view.pushScroll = false;
    }
    bool focused = GetFocus() == list.Handle();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGuiListClipper clipper;
    // With a fixed row height the clipper works out which rows are in view, and a long list costs
    // no more than what shows. Rows must therefore keep the height of line.
    clipper.Begin(items.Count(), line);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            ImGui::PushID(i);
            // With AllowDoubleClick the row also reports the second press of a double click, which
            // is told apart here; a single click is reported on release as a plain selection.
            if (DrawListItem(draw, items, i, line, ImGuiSelectableFlags_AllowDoubleClick))
                Add(ImGui::IsMouseDoubleClicked(0) ? Action::SelectDouble : Action::Select, list.Handle(), i);
            if (focused && i == items.Selection())
                DrawDottedRect(draw, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), Faded(kWhite));
            ImGui::PopID();
        }
    }
    // Rounded to the nearest row: scrolled by 20 pixels at a line height of 13, the top is row 2.
    int top = static_cast<int>(ImGui::GetScrollY() / line + 0.5f);
    if (top != items.Top())
        Add(Action::Top, list.Handle(), top);
    ImGui::EndListBox();
}

void CDialogGui::DrawComboList(CComboBoxControl& combo, View& view, float x, float y, float width, float height,
                               bool pressed)
{
    bool dropped = combo.IsDropped();
    bool open = ImGui::IsPopupOpen("##drop");
    // The drawing closes the list on a click elsewhere; the field's button opens and closes it.
    bool closedByDrawing = dropped && !open && view.popupShown;
    // A press on the button toggles the list. Otherwise the list stays as the control has it,
    // except when its popup was drawn last frame and is gone now, which means a click elsewhere
    // closed it. Without popupShown, a list the control has just dropped, whose popup isn't open
    // yet, would look the same and be closed at once.
    bool wanted = pressed ? !dropped : closedByDrawing ? false : dropped;
    if (wanted != dropped)
        Add(Action::Drop, combo.Handle(), wanted ? 1 : 0);
    view.popupShown = false;
    // Opening takes a frame: the press queues Drop, and the popup is opened once the control
    // reports its list dropped. On the way out, a popup still open is closed here; its ID must be
    // taken under the same ID stack as in OpenPopup.
    if (!dropped || !wanted) {
        if (open)
            ClosePopup(ImGui::GetID("##drop"));
        return;
    }
    if (!open)
        ImGui::OpenPopup("##drop");
    const CStringList& items = combo.Items();
    float line = static_cast<float>(combo.LineHeight());
    // The 2 is the window's padding of one pixel above and below. Five items at a line height of
    // 15 make 77 pixels, unless height is less; an empty list still shows the height of one row.
    float listHeight = std::max(line + 2, std::min(height, items.Count() * line + 2));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, listHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1, 1));
    ImGui::PushStyleColor(ImGuiCol_Border, kBlack);
    bool shown = ImGui::BeginPopup("##drop", ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!shown)
        return;
    view.popupShown = true;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int i = 0; i < items.Count(); ++i) {
        ImGui::PushID(i);
        // The click doesn't close the popup itself. It queues the selection, and the popup goes
        // once the control reports its list closed, which keeps the two in step.
        if (DrawListItem(draw, items, i, line, ImGuiSelectableFlags_DontClosePopups))
            Add(Action::Select, combo.Handle(), i);
        // Brings the selection into view on the popup's first frame only; repeated later, it would
        // fight the user's scrolling.
        if (i == items.Selection() && ImGui::IsWindowAppearing())
            ImGui::SetScrollHereY();
        ImGui::PopID();
    }
    ImGui::EndPopup();
}

void CDialogGui::DrawComboBox(CComboBoxControl& combo, View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The field is the line height plus 8, but no higher than the control: 23 for a line of 15.
    // The arrow part is as wide as the field is high, limited to half the width so that some room
    // for text remains.
    float field = std::min(height, static_cast<float>(combo.LineHeight() + 8));
    float arrow = std::min(width / 2, field);
    bool focused = GetFocus() == combo.Handle();
    // The list opens when the mouse goes down, not on its release as with the push buttons.
    ImGuiButtonFlags onPress = ImGuiButtonFlags_PressedOnClick;
    if (!combo.HasEdit()) {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        bool pressed = ImGui::InvisibleButton("##field", ImVec2(std::max(1.0f, width), std::max(1.0f, field)), onPress);
        bool hovered = ImGui::IsItemHovered();
        if (ImGui::IsItemActivated())
            Add(Action::Focus, combo.Handle());
        ImVec2 min(x, y);
        ImVec2 max(x + width, y + field);
        draw->AddRectFilled(min, max, ImGui::GetColorU32(hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button));
        draw->AddRect(min, max, Faded(hovered || combo.IsDropped() ? kAccent : kButtonBorder));
        ImVec2 textMin(x + 3, y + 3);
        ImVec2 textMax(x + width - arrow, y + field - 3);
        ImU32 textColour = ImGui::GetColorU32(ImGuiCol_Text);
        // While the list is closed, focus is shown by filling the text area with the accent
        // colour, with the text in white to stay readable on it.
        if (focused && !combo.IsDropped()) {
            draw->AddRectFilled(textMin, textMax, Faded(kAccent));
            textColour = Faded(kWhite);
        }
        DrawTextBlock(draw, view.label, ImVec2(textMin.x + 1, textMin.y), textMax, EAlign::Left, false, true, textColour);
        // RenderArrow takes the upper left corner of the mark, which is 0.7 of the font size; half
        // of what is left over centres it. In a field of 23 with a font size of 13 the mark is 9.1
        // big and starts 6.95 pixels in.
        ImGui::RenderArrow(draw, ImVec2(x + width - arrow + (arrow - ImGui::GetFontSize() * 0.7f) / 2, y + (field - ImGui::GetFontSize() * 0.7f) / 2),
                    Faded(kMarkDark), ImGuiDir_Down, 0.7f);
        // DropHeight counts the field too, so the field's height is taken off to get the room for
        // the list below it.
        DrawComboList(combo, view, x, y + field, width, combo.DropHeight() - field, pressed);
        return;
    }
    // The combo box's style can't be handed to DrawField as it is, because the same bits mean
    // other things there: CBS_UPPERCASE has the value of ES_NUMBER and would let only digits
    // through.
    DWORD style = 0;
    if (combo.Style() & CBS_UPPERCASE)
        style |= ES_UPPERCASE;
    if (combo.Style() & CBS_LOWERCASE)
        style |= ES_LOWERCASE;
    view.limit = combo.Editor().Limit();
    bool simple = combo.Type() == CBS_SIMPLE;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushStyleColor(ImGuiCol_Border, kFieldBorder);
    DrawField(combo, view, simple ? width : width - arrow, field, false, style, combo.Editor().Anchor(), combo.Editor().Caret());
    ImGui::PopStyleColor();
    if (simple) {
        // The list is always there, below the field.
        const CStringList& items = combo.Items();
        float line = static_cast<float>(combo.LineHeight());
        ImGui::SetCursorScreenPos(ImVec2(x, y + field));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, 1));
        ImGui::PushStyleColor(ImGuiCol_Border, kFieldBorder);
        // The list gets the height the field leaves, but at least one line.
        bool shown = ImGui::BeginListBox("##list", ImVec2(width, std::max(line, height - field)));
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
        if (!shown)
            return;
        ImDrawList* listDraw = ImGui::GetWindowDrawList();
        for (int i = 0; i < items.Count(); ++i) {
            ImGui::PushID(i);
            if (DrawListItem(listDraw, items, i, line, 0))
                Add(Action::Select, combo.Handle(), i);
            ImGui::PopID();
        }
        ImGui::EndListBox();
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(x + width - arrow, y));
    bool pressed = ImGui::InvisibleButton("##arrow", ImVec2(std::max(1.0f, arrow), std::max(1.0f, field)), onPress);
    bool hovered = ImGui::IsItemHovered();
    if (ImGui::IsItemActivated())
        Add(Action::Focus, combo.Handle());
    ImVec2 min(x + width - arrow, y);
    ImVec2 max(x + width, y + field);
    draw->AddRectFilled(min, max, ImGui::GetColorU32(hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button));
    draw->AddRect(min, max, Faded(hovered ? kAccent : kFieldBorder));
    ImGui::RenderArrow(draw, ImVec2(min.x + (arrow - ImGui::GetFontSize() * 0.7f) / 2, y + (field - ImGui::GetFontSize() * 0.7f) / 2),
                Faded(kMarkDark), ImGuiDir_Down, 0.7f);
    DrawComboList(combo, view, x, y + field, width, combo.DropHeight() - field, pressed);
}

void CDialogGui::DrawScrollBar(CScrollBarControl& bar, View& view, float x, float y, float width, float height)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    bool vertical = bar.IsVertical();
    float length = vertical ? height : width;
    float thickness = vertical ? width : height;
    // In a short bar the arrows share the length: 17 thick and 20 long gives two arrows of 10 and
    // no track.
    float arrow = std::floor(std::min(thickness, length / 2));
    float trackStart = arrow;
    float trackLength = std::max(0.0f, length - 2 * arrow);
    int range = bar.Maximum() - bar.Minimum();
    // The thumb has a fixed size, not one that follows a page size. A vertical bar 17 wide and 117
    // high has arrows of 17, a track of 83 and a thumb of 17, which leaves 66 to travel; at
    // position 50 of 0 to 100 the thumb starts at 17 + 33 = 50.
    float thumb = std::min(trackLength, std::max(8.0f, arrow));
    float travel = trackLength - thumb;
    float thumbAt = trackStart + (range > 0 ? travel * (bar.ShownPosition() - bar.Minimum()) / range : 0.0f);
    // From here on the geometry is in distances along and across the bar, and these two turn them
    // into x and y, so one set of calculations serves both directions.
    auto point = [&](float along, float across) { return vertical ? ImVec2(x + across, y + along) : ImVec2(x + along, y + across); };
    auto size = [&](float along) { return vertical ? ImVec2(std::max(1.0f, thickness), std::max(1.0f, along)) : ImVec2(std::max(1.0f, along), std::max(1.0f, thickness)); };
    HWND handle = bar.Handle();
    draw->AddRectFilled(ImVec2(x, y), ImVec2(x + width, y + height), ImGui::GetColorU32(ImGuiCol_ScrollbarBg));

    // Arrows and the track on either side of the thumb repeat while held.
    ImGui::PushButtonRepeat(true);
    struct Part {
        const char* id;
        float start;
        float extent;
        int code;
    };
    // The parts and the thumb cover the bar without overlapping: in the bar of 117 with the thumb
    // at 50 they are 0 to 17, 17 to 50, 67 to 100 and 100 to 117. Horizontal bars use the same
    // codes, since Windows gives left and right the values of up and down.
    const Part parts[] = {
        {"##lineup", 0.0f, arrow, SB_LINEUP},
        {"##pageup", trackStart, thumbAt - trackStart, SB_PAGEUP},
        {"##pagedown", thumbAt + thumb, trackStart + trackLength - thumbAt - thumb, SB_PAGEDOWN},
        {"##linedown", length - arrow, arrow, SB_LINEDOWN},
    };
    for (const Part& part : parts) {
        // With the thumb at one end, the track on that side has no length and gets no button. A
        // bar with nothing to scroll takes no input at all.
        if (part.extent < 1.0f || range <= 0)
            continue;
        ImGui::SetCursorScreenPos(point(part.start, 0));
        if (ImGui::InvisibleButton(part.id, size(part.extent)))
            Add(Action::Scroll, handle, part.code);
        // A bar takes the focus only if the dialog lets the Tab key stop at it.
        if (ImGui::IsItemActivated() && (bar.Style() & WS_TABSTOP))
            Add(Action::Focus, handle);
        // Letting go ends the scrolling with a notification of its own, after the steps sent while
        // the part was held.
        if (ImGui::IsItemDeactivated())
            Add(Action::Scroll, handle, SB_ENDSCROLL);
        if (ImGui::IsItemActive() && (part.code == SB_PAGEUP || part.code == SB_PAGEDOWN))
            draw->AddRectFilled(point(part.start, 0), ImVec2(point(part.start, 0).x + size(part.extent).x,
                                                              point(part.start, 0).y + size(part.extent).y),
                                Faded(IM_COL32(96, 96, 96, 255)));
    }
    ImGui::PopButtonRepeat();
    ImU32 arrowColour = range > 0 ? Faded(IM_COL32(96, 96, 96, 255)) : Faded(IM_COL32(191, 191, 191, 255));
    float mark = ImGui::GetFontSize() * 0.7f;
    ImVec2 first = point((arrow - mark) / 2, (thickness - mark) / 2);
    ImVec2 last = point(length - arrow + (arrow - mark) / 2, (thickness - mark) / 2);
    ImGui::RenderArrow(draw, first, arrowColour, vertical ? ImGuiDir_Up : ImGuiDir_Left, 0.7f);
    ImGui::RenderArrow(draw, last, arrowColour, vertical ? ImGuiDir_Down : ImGuiDir_Right, 0.7f);
    // The arrows are already drawn by now, in the paler grey if there is no range. Returning here
    // also guards the drag below, which scales by the range.
    if (range <= 0 || thumb < 1.0f)
        return;

    ImGui::SetCursorScreenPos(point(thumbAt, 0));
    ImGui::InvisibleButton("##thumb", size(thumb));
    bool hovered = ImGui::IsItemHovered();
    bool held = ImGui::IsItemActive();
    ImGuiIO& io = ImGui::GetIO();
    float mouse = vertical ? io.MousePos.y - y : io.MousePos.x - x;
    if (ImGui::IsItemActivated()) {
        // Remembers where within the thumb it was taken, so that it doesn't jump to put its start
        // under the mouse.
        view.dragOffset = mouse - thumbAt;
        view.dragPosition = bar.Position();
        if (bar.Style() & WS_TABSTOP)
            Add(Action::Focus, handle);
    }
    if (held && travel > 0) {
        // The way back from pixels to a position. With the thumb at 50 taken at 55, the offset is
        // 5; moving the mouse to 71.5 gives 71.5 - 5 - 17 = 49.5 of 66, which is position 75 of 0
        // to 100. The clamp holds the thumb in the track when the mouse leaves it, and travel
        // above 0 keeps the division valid.
        float along = std::clamp(mouse - view.dragOffset - trackStart, 0.0f, travel);
        int position = bar.Minimum() + static_cast<int>(std::lround(along / travel * range));
        // A notification is queued when the position changes, not for every frame in which the
        // thumb is held.
        if (position != view.dragPosition) {
            Add(Action::Scroll, handle, SB_THUMBTRACK, position);
            view.dragPosition = position;
        }
    }
    // The final position is taken from the last one tracked, and the end of scrolling follows it,
    // in the order a dialog procedure knows from Windows.
    if (ImGui::IsItemDeactivated()) {
        Add(Action::Scroll, handle, SB_THUMBPOSITION, view.dragPosition);
        Add(Action::Scroll, handle, SB_ENDSCROLL);
    }
    // The thumb is drawn one pixel in from both long sides of the bar, 15 wide in a bar of 17,
    // while the area that takes the mouse keeps the full thickness.
    ImVec2 min = point(thumbAt, 1);
    ImVec2 max(min.x + size(thumb).x - (vertical ? 2 : 0), min.y + size(thumb).y - (vertical ? 0 : 2));
    draw->AddRectFilled(min, max, ImGui::GetColorU32(held ? ImGuiCol_ScrollbarGrabActive : hovered ? ImGuiCol_ScrollbarGrabHovered
                                                                                               : ImGuiCol_ScrollbarGrab));
    if (GetFocus() == handle)
        DrawDottedRect(draw, min, max, Faded(kBlack));
}

} // namespace OrvaneWin32
