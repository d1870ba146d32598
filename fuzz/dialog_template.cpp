// Fuzzes the window layer's reader of dialog templates (DLGTEMPLATE and its controls). What it
// reads must lie inside the input, and a template it accepts, built again with CDialog from
// what was read, must read back the same.
#include "engine/render/Dialog.h"
#include "platform/win32/DialogTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Aborts on a broken expectation, which the fuzzer records as a crash with its input.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OrvaneWin32::CDialogTemplate read;
    // Refusing malformed input is a valid outcome, so the run simply ends.
    if (!read.Parse(data, size))
        return 0;
    Check(read.m_Length <= size);
    Check(read.m_HasFont == ((read.m_Style & DS_SETFONT) != 0));

    // Only named classes go through AddComponent; the atoms through the standard adders.
    OrvaneEngine::CDialog dialog;
    // The template stores a corner and a size, while the builder takes two corners: x 10 with
    // width 50 gives a right edge of 60.
    OrvaneEngine::CRect area(read.m_X, read.m_Y, read.m_X + read.m_Width, read.m_Y + read.m_Height);
    // The font is passed by name, with null for none, so its style bit is removed here. The style
    // comparison below expects the builder to set it again when a font is given.
    dialog.Create(read.m_Title.c_str(), read.m_Style & ~DS_SETFONT, &area,
                  read.m_HasFont ? read.m_FontName.c_str() : nullptr, read.m_PointSize);
    std::vector<const OrvaneWin32::CDialogItem*> kept;
    for (const OrvaneWin32::CDialogItem& item : read.m_Items) {
        // The adders take text as a string and have no parameter for creation data, so items with
        // an ordinal or such data cannot be rebuilt.
        if (item.m_TextOrdinal || !item.m_CreationData.empty())
            continue;
        OrvaneEngine::CRect rect(item.m_X, item.m_Y, item.m_X + item.m_Width, item.m_Y + item.m_Height);
        const char* text = item.m_Text.c_str();
        switch (item.m_ClassAtom) {
        case 0: dialog.AddComponent(item.m_ClassName.c_str(), text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x80: dialog.AddButton(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x81: dialog.AddEditBox(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x82: dialog.AddStatic(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x83: dialog.AddListBox(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x84: dialog.AddScrollBar(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        case 0x85: dialog.AddComboBox(text, item.m_Style, item.m_ExStyle, &rect, item.m_Id); break;
        // This continues the for loop, not the switch, so the item is left out of kept as well as
        // out of the dialog.
        default: continue; // an atom the builder has no adder for
        }
        // The pointers stay valid because read.m_Items is not changed after this.
        kept.push_back(&item);
    }

    OrvaneWin32::CDialogTemplate again;
    Check(again.Parse(dialog.GetTemplate(), std::size_t(dialog.GetTemplateSize())));
    // Parsing must use up the whole built template, with no bytes left over.
    Check(again.m_Length == std::size_t(dialog.GetTemplateSize()));
    Check(again.m_Style == read.m_Style && again.m_Title == read.m_Title && again.m_HasFont == read.m_HasFont);
    // Name and point size count only when the template has a font.
    Check(!read.m_HasFont || (again.m_FontName == read.m_FontName && again.m_PointSize == read.m_PointSize));
    Check(again.m_X == read.m_X && again.m_Y == read.m_Y && again.m_Width == read.m_Width && again.m_Height == read.m_Height);
    // The sizes must match before the loop indexes both lists; items are compared in the order
    // they were added.
    Check(again.m_Items.size() == kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const OrvaneWin32::CDialogItem& a = again.m_Items[i];
        const OrvaneWin32::CDialogItem& b = *kept[i];
        Check(a.m_Style == b.m_Style && a.m_ExStyle == b.m_ExStyle && a.m_Id == b.m_Id);
        Check(a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Width == b.m_Width && a.m_Height == b.m_Height);
        Check(a.m_ClassAtom == b.m_ClassAtom && a.m_ClassName == b.m_ClassName && a.m_Text == b.m_Text);
    }
    return 0;
}
