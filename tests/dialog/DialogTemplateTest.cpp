// The bytes CDialog builds, checked field by field against the DLGTEMPLATE and DLGITEMTEMPLATE
// layout, and the window layer's reading of templates.
#include "tests/dialog/DialogTestSupport.h"

#include "platform/win32/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using OrvaneEngine::CDialog;
using OrvaneEngine::CRect;

// Builds dialog templates with CDialog and checks the bytes in two ways. CBytes copies a finished
// template and reads it at explicit offsets, and ExpectItem walks the items with a running offset
// that it leaves where the item ended, so a walk that stops exactly at Size() has accounted for
// the whole buffer. The later tests hand the bytes to CDialogTemplate::Parse and compare the
// fields it fills. A CBytes is a snapshot, so it has to be made after the last control is added.
constexpr DWORD kChildStyle(DWORD style)
{
    return WS_CHILD | WS_VISIBLE | style;
}

// Reads the template as Windows does, at explicit offsets, little-endian.
class CBytes {
public:
    explicit CBytes(const CDialog& dialog)
        : m_Data(dialog.GetTemplate(), dialog.GetTemplate() + dialog.GetTemplateSize())
    {
    }

    std::size_t Size() const { return m_Data.size(); }
    // Low byte first: 0x90 0x01 gives 0x90 | 0x100 = 400. at() throws past the end, so a template
    // that is too short fails the test instead of yielding stray memory.
    unsigned Word(std::size_t offset) const { return m_Data.at(offset) | (m_Data.at(offset + 1) << 8); }
    // Low word first: WS_POPUP, 0x80000000, is stored as the words 0x0000 and 0x8000. Putting it
    // together from bytes makes the alignment of offset irrelevant.
    std::uint32_t Dword(std::size_t offset) const { return Word(offset) | (std::uint32_t(Word(offset + 2)) << 16); }
    unsigned char Byte(std::size_t offset) const { return m_Data.at(offset); }

    // The UTF-16 string at offset; offset moves past its terminator.
    std::u16string String(std::size_t& offset) const
    {
        std::u16string text;
        // An empty string is a lone zero word: the loop does not run and only the terminator is
        // skipped.
        for (unsigned unit = Word(offset); unit != 0; unit = Word(offset)) {
            text += char16_t(unit);
            offset += 2;
        }
        offset += 2;
        return text;
    }

private:
    std::vector<unsigned char> m_Data;
};

// x, y, cx and cy are in dialog units, and cx and cy are sizes, not the right and bottom edges.
// className is read only when atom is 0 and must not be null then.
struct ExpectedItem {
    unsigned atom; // 0 for a named class
    const char16_t* className;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    unsigned id;
    const char16_t* text;
};

// Checks the item that starts at or after offset (after the padding to 4 bytes) and moves
// offset past it.
void ExpectItem(const CBytes& bytes, std::size_t& offset, const ExpectedItem& item)
{
    // Rounds up to a multiple of 4 counted from the start of the template: 46 becomes 48, and 48
    // stays 48.
    std::size_t aligned = (offset + 3) & ~std::size_t(3);
    for (std::size_t pad = offset; pad < aligned; ++pad)
        EXPECT_EQ(bytes.Byte(pad), 0) << "padding byte " << pad;
    offset = aligned;
    EXPECT_EQ(offset % 4, 0u);
    EXPECT_EQ(bytes.Dword(offset), item.style);
    EXPECT_EQ(bytes.Dword(offset + 4), item.exStyle);
    // The rectangle is stored as signed 16-bit values while Word returns 0 to 65535; the cast
    // turns 0xFFFF back into -1.
    EXPECT_EQ(short(bytes.Word(offset + 8)), item.x);
    EXPECT_EQ(short(bytes.Word(offset + 10)), item.y);
    EXPECT_EQ(short(bytes.Word(offset + 12)), item.cx);
    EXPECT_EQ(short(bytes.Word(offset + 14)), item.cy);
    EXPECT_EQ(bytes.Word(offset + 16), item.id);
    // The fixed part of an item is 18 bytes: two dwords, four coordinates and the id, 8 + 8 + 2.
    offset += 18;
    if (item.atom) {
        // 0xFFFF where a class name would start says that the next word is a predefined class
        // atom. The pair has no terminator, hence 4 bytes.
        EXPECT_EQ(bytes.Word(offset), 0xFFFFu);
        EXPECT_EQ(bytes.Word(offset + 2), item.atom);
        offset += 4;
    } else {
        EXPECT_EQ(bytes.String(offset), item.className);
    }
    EXPECT_EQ(bytes.String(offset), item.text);
    EXPECT_EQ(bytes.Word(offset), 0u) << "creation data size";
    // With a size of zero no creation data follow. The offset may be left unaligned, because
    // padding is checked as part of the next item and the last item has none after it.
    offset += 2;
}

TEST(DialogTemplate, HeaderHasStyleFontFlagCountRectangleMenuClassTitleAndFont)
{
    // "Réglages – 5 €" in Windows 1252: é 0xE9, en dash 0x96, euro 0x80.
    CRect area(12, 8, 212, 108);
    // CRect takes edges, the template holds sizes: 212 - 12 = 200 and 108 - 8 = 100. DS_SETFONT is
    // not passed here, yet expected below, because the font name brings it in.
    CDialog dialog("R\xE9glages \x96 5 \x80", WS_POPUP | WS_CAPTION | DS_MODALFRAME, &area, "MS Shell Dlg", 8);
    CBytes bytes(dialog);
    EXPECT_EQ(bytes.Dword(0), WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(bytes.Dword(4), 0u);
    EXPECT_EQ(bytes.Word(8), 0u);
    EXPECT_EQ(bytes.Word(10), 12u);
    EXPECT_EQ(bytes.Word(12), 8u);
    EXPECT_EQ(bytes.Word(14), 200u);
    EXPECT_EQ(bytes.Word(16), 100u);
    EXPECT_EQ(bytes.Word(18), 0u) << "no menu";
    EXPECT_EQ(bytes.Word(20), 0u) << "standard dialog class";
    // The title follows 18 bytes of fixed header and one zero word each for menu and class: 18 + 2
    // + 2 = 22.
    std::size_t offset = 22;
    EXPECT_EQ(bytes.String(offset), u"R\u00E9glages \u2013 5 \u20AC");
    EXPECT_EQ(bytes.Word(offset), 8u) << "point size";
    offset += 2;
    EXPECT_EQ(bytes.String(offset), u"MS Shell Dlg");
    EXPECT_EQ(offset, bytes.Size());
}

TEST(DialogTemplate, WithoutAFontTheHeaderEndsWithTheTitleAndHasNoFontFlag)
{
    CRect area(0, 0, 100, 50);
    CDialog dialog(nullptr, WS_POPUP | DS_SETFONT, &area, nullptr, 8);
    CBytes bytes(dialog);
    // The caller's own style bits stand; only a font adds DS_SETFONT.
    EXPECT_EQ(bytes.Dword(0), WS_POPUP | DS_SETFONT);
    CDialog plain(nullptr, WS_POPUP, &area, nullptr, 8);
    CBytes plainBytes(plain);
    EXPECT_EQ(plainBytes.Dword(0), WS_POPUP);
    std::size_t offset = 22;
    EXPECT_EQ(plainBytes.String(offset), u"") << "a null title is empty";
    // The offset is 24 here, so the point size 8 that was passed without a font name is not in the
    // template.
    EXPECT_EQ(offset, plainBytes.Size());
}

TEST(DialogTemplate, EveryStandardControlIsAlignedWithItsAtomTextAndEmptyCreationData)
{
    // Titles of odd and even lengths put the first item after padding or without.
    for (const char* title : {"Setup", "Setup!"}) {
        SCOPED_TRACE(title);
        CRect area(0, 0, 200, 120);
        // "Setup" ends the header at 22 + 12 + 2 + 14 = 50, so two padding bytes precede the first
        // item; "Setup!" ends it at 52, where none are needed.
        CDialog dialog(title, WS_POPUP, &area, "Tahoma", 9);
        CRect r1(1, 2, 51, 16), r2(3, 20, 103, 34), r3(5, 40, 45, 48), r4(7, 50, 97, 90), r5(9, 95, 109, 103),
            r6(11, 105, 91, 155);
        dialog.AddButton("OK", kChildStyle(BS_DEFPUSHBUTTON), 0, &r1, IDOK);
        dialog.AddEditBox("na\xEFve", kChildStyle(ES_AUTOHSCROLL), WS_EX_CLIENTEDGE, &r2, 201);
        dialog.AddStatic("", kChildStyle(SS_CENTER), 0, &r3, 0xFFFF);
        // A null text has to produce the same single zero word as an empty one, since the creation
        // data size is found only by reading past the text.
        dialog.AddListBox(nullptr, kChildStyle(LBS_NOTIFY), 0, &r4, 203);
        dialog.AddScrollBar("", kChildStyle(SBS_VERT), 0, &r5, 204);
        dialog.AddComboBox("x", kChildStyle(CBS_DROPDOWNLIST), 0, &r6, 205);
        CBytes bytes(dialog);
        EXPECT_EQ(bytes.Word(8), 6u) << "item count";
        std::size_t offset = 22;
        // The strings are read only to move offset past the title, the point size and the font
        // name.
        bytes.String(offset);
        offset += 2;
        bytes.String(offset);
        // Same order as the Add calls, with the edges turned into sizes: r1 (1, 2, 51, 16) becomes
        // 1, 2, 50, 14.
        const ExpectedItem items[] = {
            {0x80, nullptr, kChildStyle(BS_DEFPUSHBUTTON), 0, 1, 2, 50, 14, IDOK, u"OK"},
            {0x81, nullptr, kChildStyle(ES_AUTOHSCROLL), WS_EX_CLIENTEDGE, 3, 20, 100, 14, 201, u"na\u00EFve"},
            {0x82, nullptr, kChildStyle(SS_CENTER), 0, 5, 40, 40, 8, 0xFFFF, u""},
            {0x83, nullptr, kChildStyle(LBS_NOTIFY), 0, 7, 50, 90, 40, 203, u""},
            {0x84, nullptr, kChildStyle(SBS_VERT), 0, 9, 95, 100, 8, 204, u""},
            {0x85, nullptr, kChildStyle(CBS_DROPDOWNLIST), 0, 11, 105, 80, 50, 205, u"x"},
        };
        for (const ExpectedItem& item : items) {
            SCOPED_TRACE(item.id);
            ExpectItem(bytes, offset, item);
        }
        EXPECT_EQ(offset, bytes.Size());
    }
}

TEST(DialogTemplate, ANamedClassControlIsAlignedLikeTheOthers)
{
    CRect area(0, 0, 100, 100);
    CDialog dialog("A", WS_POPUP, &area, nullptr, 0);
    CRect r(2, 4, 32, 14);
    dialog.AddStatic("odd", kChildStyle(0), 0, &r, 1);
    dialog.AddComponent("msctls_trackbar32", "T", kChildStyle(0), 0, &r, 2);
    // A class given by name stays a string, even for "Button", which AddButton writes as atom
    // 0x80.
    dialog.AddComponent("Button", "Go", kChildStyle(BS_PUSHBUTTON), 0, &r, 3);
    CBytes bytes(dialog);
    EXPECT_EQ(bytes.Word(8), 3u);
    std::size_t offset = 22;
    bytes.String(offset);
    ExpectItem(bytes, offset, {0x82, nullptr, kChildStyle(0), 0, 2, 4, 30, 10, 1, u"odd"});
    ExpectItem(bytes, offset, {0, u"msctls_trackbar32", kChildStyle(0), 0, 2, 4, 30, 10, 2, u"T"});
    ExpectItem(bytes, offset, {0, u"Button", kChildStyle(BS_PUSHBUTTON), 0, 2, 4, 30, 10, 3, u"Go"});
    EXPECT_EQ(offset, bytes.Size());
}

TEST(DialogTemplate, ManyControlsGrowTheBufferAndKeepEveryItem)
{
    CRect area(0, 0, 300, 300);
    CDialog dialog("Many", WS_POPUP, &area, "Arial", 10);
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        // Position, id and text all depend on i, so an item that is lost, repeated or overwritten
        // while the buffer grows shows up below.
        CRect r(i, i + 1, i + 20, i + 11);
        std::string text = "Button " + std::to_string(i);
        dialog.AddButton(text.c_str(), kChildStyle(0), 0, &r, static_cast<unsigned short>(1000 + i));
    }
    CBytes bytes(dialog);
    EXPECT_EQ(bytes.Word(8), unsigned(count));
    OrvaneWin32::CDialogTemplate parsed;
    ASSERT_TRUE(parsed.Parse(dialog.GetTemplate(), std::size_t(dialog.GetTemplateSize())));
    ASSERT_EQ(parsed.m_Items.size(), std::size_t(count));
    EXPECT_EQ(parsed.m_Length, std::size_t(dialog.GetTemplateSize()));
    // Samples items 0, 37, 74 and so on up to 296.
    for (int i = 0; i < count; i += 37) {
        const OrvaneWin32::CDialogItem& item = parsed.m_Items[std::size_t(i)];
        EXPECT_EQ(item.m_Id, 1000 + i);
        EXPECT_EQ(item.m_X, i);
        EXPECT_EQ(item.m_Height, 10);
        EXPECT_EQ(item.m_ClassAtom, 0x80);
        EXPECT_EQ(item.m_Text, "Button " + std::to_string(i));
    }
}

TEST(DialogTemplate, CreateStartsAFreshTemplateAndNothingIsAddedWithoutOne)
{
    CDialog empty;
    CRect r(0, 0, 10, 10);
    // Without a template the call must leave the pointer null and the size 0 rather than start
    // one.
    empty.AddButton("OK", kChildStyle(0), 0, &r, IDOK);
    EXPECT_EQ(empty.GetTemplate(), nullptr);
    EXPECT_EQ(empty.GetTemplateSize(), 0);
    EXPECT_EQ(empty.DoModal(), -1);

    CRect area(0, 0, 100, 100);
    CDialog dialog("First", WS_POPUP, &area, "Arial", 8);
    dialog.AddButton("OK", kChildStyle(0), 0, &r, IDOK);
    // The old template had a font and a button. Matching a fresh dialog byte for byte shows that
    // neither these nor the old item count survive.
    dialog.Create("Again", WS_POPUP, &area, nullptr, 0);
    CDialog fresh("Again", WS_POPUP, &area, nullptr, 0);
    ASSERT_EQ(dialog.GetTemplateSize(), fresh.GetTemplateSize());
    EXPECT_EQ(std::vector<unsigned char>(dialog.GetTemplate(), dialog.GetTemplate() + dialog.GetTemplateSize()),
              std::vector<unsigned char>(fresh.GetTemplate(), fresh.GetTemplate() + fresh.GetTemplateSize()));
}

TEST(DialogTemplate, TheWindowLayerReadsBackWhatTheBuilderWrote)
{
    OrvaneTest::CScriptedDialog dialog;
    OrvaneTest::BuildEveryControl(dialog, "Caf\xE9");
    OrvaneWin32::CDialogTemplate parsed;
    ASSERT_TRUE(parsed.Parse(dialog.GetTemplate(), std::size_t(dialog.GetTemplateSize())));
    // The title is stored as UTF-16 and must come back as the one Windows 1252 byte 0xE9.
    EXPECT_EQ(parsed.m_Title, "Caf\xE9");
    EXPECT_TRUE(parsed.m_HasFont);
    EXPECT_EQ(parsed.m_PointSize, 8);
    EXPECT_EQ(parsed.m_FontName, "MS Shell Dlg");
    EXPECT_EQ(parsed.m_X, 10);
    EXPECT_EQ(parsed.m_Width, 220);
    EXPECT_EQ(parsed.m_Height, 150);
    ASSERT_EQ(parsed.m_Items.size(), 13u);
    EXPECT_EQ(parsed.m_Items[0].m_ClassAtom, 0x82);
    EXPECT_EQ(parsed.m_Items[0].m_Text, "&Name:");
    EXPECT_EQ(parsed.m_Items[1].m_ClassAtom, 0x81);
    EXPECT_EQ(parsed.m_Items[1].m_Text, "Orvane");
    EXPECT_EQ(parsed.m_Items.back().m_Id, OrvaneTest::kApplyId);
}

TEST(DialogTemplate, TheReaderRejectsEveryTruncationAndTheExtendedForm)
{
    CRect area(0, 0, 100, 100);
    CDialog dialog("Title", WS_POPUP, &area, "Arial", 8);
    CRect r(0, 0, 10, 10);
    dialog.AddButton("OK", kChildStyle(0), 0, &r, IDOK);
    // One item with an atom and one with a class name, so the cuts below fall inside both forms.
    dialog.AddComponent("Custom", "C", kChildStyle(0), 0, &r, 2);
    std::vector<unsigned char> bytes(dialog.GetTemplate(), dialog.GetTemplate() + dialog.GetTemplateSize());
    OrvaneWin32::CDialogTemplate parsed;
    // Only the size shrinks; the bytes behind it are still there, so a reader that ignored the
    // size would succeed and be caught.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parsed.Parse(bytes.data(), size)) << size << " of " << bytes.size() << " bytes";
    EXPECT_TRUE(parsed.Parse(bytes.data(), bytes.size()));
    // The same object has just failed many times; index 1 is the custom control only if no items
    // of those attempts are left in front.
    EXPECT_EQ(parsed.m_Items[1].m_ClassName, "Custom");

    // DLGTEMPLATEEX: version 1, signature 0xFFFF.
    std::vector<unsigned char> extended = bytes;
    // Read as a plain template, these four bytes would be the style 0xFFFF0001.
    extended[0] = 1;
    extended[1] = 0;
    extended[2] = 0xFF;
    extended[3] = 0xFF;
    EXPECT_FALSE(parsed.Parse(extended.data(), extended.size()));
    EXPECT_FALSE(parsed.Parse(nullptr, 100));
}

} // namespace
