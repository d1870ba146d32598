/*
 * Builds a Win32 dialog template byte by byte in one growing buffer and runs it as a modal dialog.
 * Create must come first, as it writes the header that the Add methods and DoModal test for; each
 * Add method then appends one control and raises the count in that header. All writing goes
 * through AppendData, which grows the buffer and advances m_Size. While the dialog runs, the
 * static procedure finds the object through a pointer stored in the window and passes messages to
 * the virtual DialogProc.
 */
#include "engine/render/Dialog.h"

#include <cstring>
#include <vector>

namespace OrvaneEngine {

namespace {

// DLGTEMPLATE: style, extended style, item count at this offset, x, y, cx, cy.
const int kHeaderSize = 18;
// The count follows the two 4-byte styles, hence offset 8; with it and four 2-byte coordinates the
// header is 4 + 4 + 2 + 8 = 18 bytes.
const int kItemCountOffset = 8;

const unsigned int kButtonAtom = 0x80;
const unsigned int kEditAtom = 0x81;
const unsigned int kStaticAtom = 0x82;
const unsigned int kListBoxAtom = 0x83;
const unsigned int kScrollBarAtom = 0x84;
const unsigned int kComboBoxAtom = 0x85;

} // namespace

CDialog::CDialog() = default;

CDialog::CDialog(const char* title, unsigned int style, const CRect* rect, const char* font, unsigned int pointSize)
{
    Create(title, style, rect, font, pointSize);
}

CDialog::~CDialog()
{
    delete[] m_Template;
}

void CDialog::Create(const char* title, unsigned int style, const CRect* rect, const char* font, unsigned int pointSize)
{
    // Only the length is reset: an earlier template is overwritten and its buffer reused.
    m_Size = 0;
    CRect area = rect ? *rect : CRect();
    // DS_SETFONT tells the dialog manager that a point size and a font name follow the title, so
    // the flag is set here when they are written below.
    AppendDword(font ? (style | DS_SETFONT) : style);
    AppendDword(0);
    AppendWord(0); // no controls yet
    AppendWord(static_cast<unsigned int>(area.m_Left));
    AppendWord(static_cast<unsigned int>(area.m_Top));
    AppendWord(static_cast<unsigned int>(area.Width()));
    AppendWord(static_cast<unsigned int>(area.Height()));
    AppendWord(0); // no menu
    AppendWord(0); // the standard dialog class
    AppendString(title);
    if (font) {
        AppendWord(pointSize);
        AppendString(font);
    }
}

bool CDialog::HasHeader() const
{
    return m_Size >= kHeaderSize;
}

// Raises the 16-bit little-endian count in place: bytes FF 00 (255) become 00 01 (256). The header
// must already exist.
void CDialog::CountItem()
{
    unsigned int count = m_Template[kItemCountOffset] | (m_Template[kItemCountOffset + 1] << 8);
    ++count;
    m_Template[kItemCountOffset] = static_cast<unsigned char>(count & 0xFF);
    m_Template[kItemCountOffset + 1] = static_cast<unsigned char>((count >> 8) & 0xFF);
}

// Writes the fixed 18 bytes of a control; the caller aligns first and then appends the class and
// text. Coordinates keep their low 16 bits, so -1 is stored as 0xFFFF.
void CDialog::AppendItemHeader(unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id)
{
    CRect area = rect ? *rect : CRect();
    AppendDword(style);
    AppendDword(exStyle);
    AppendWord(static_cast<unsigned int>(area.m_Left));
    AppendWord(static_cast<unsigned int>(area.m_Top));
    AppendWord(static_cast<unsigned int>(area.Width()));
    AppendWord(static_cast<unsigned int>(area.Height()));
    AppendWord(id);
}

// Leaves the control without its creation-data word, which the calling Add method must append
// before another control is started.
void CDialog::AddStandardComponent(unsigned int classAtom, const char* text, unsigned int style, unsigned int exStyle,
                                   const CRect* rect, unsigned short id)
{
    if (!HasHeader())
        return; // no template to add to
    AlignData(4);
    AppendItemHeader(style, exStyle, rect, id);
    // 0xFFFF in the class field announces that an atom follows instead of a class name string.
    AppendWord(0xFFFF);
    AppendWord(classAtom);
    AppendString(text);
    CountItem();
}

void CDialog::AddButton(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id)
{
    // Tested here as well as in AddStandardComponent, since otherwise the trailing word would be
    // written even when no control was added.
    if (!HasHeader())
        return;
    AddStandardComponent(kButtonAtom, text, style, exStyle, rect, id);
    AppendWord(0); // no creation data
}

void CDialog::AddEditBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id)
{
    if (!HasHeader())
        return;
    AddStandardComponent(kEditAtom, text, style, exStyle, rect, id);
    AppendWord(0);
}

void CDialog::AddStatic(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id)
{
    if (!HasHeader())
        return;
    AddStandardComponent(kStaticAtom, text, style, exStyle, rect, id);
    AppendWord(0);
}

void CDialog::AddListBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect, unsigned short id)
{
    if (!HasHeader())
        return;
    AddStandardComponent(kListBoxAtom, text, style, exStyle, rect, id);
    AppendWord(0);
}

void CDialog::AddScrollBar(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect,
                           unsigned short id)
{
    if (!HasHeader())
        return;
    AddStandardComponent(kScrollBarAtom, text, style, exStyle, rect, id);
    AppendWord(0);
}

void CDialog::AddComboBox(const char* text, unsigned int style, unsigned int exStyle, const CRect* rect,
                          unsigned short id)
{
    if (!HasHeader())
        return;
    AddStandardComponent(kComboBoxAtom, text, style, exStyle, rect, id);
    AppendWord(0);
}

void CDialog::AddComponent(const char* className, const char* text, unsigned int style, unsigned int exStyle,
                           const CRect* rect, unsigned short id)
{
    if (!HasHeader())
        return;
    // Every control of a template starts on a 4-byte boundary, a named one as well.
    AlignData(4);
    AppendItemHeader(style, exStyle, rect, id);
    // The name takes the place of the 0xFFFF and atom pair used for standard classes.
    AppendString(className);
    AppendString(text);
    AppendWord(0);
    CountItem();
}

int CDialog::DoModal()
{
    if (!HasHeader())
        return -1;
    // The object travels as the init parameter and must stay alive until the call returns.
    return static_cast<int>(DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                    reinterpret_cast<LPCDLGTEMPLATEA>(m_Template), nullptr,
                                                    m_DialogProc, reinterpret_cast<LPARAM>(this)));
}

INT_PTR CDialog::m_DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stored before the lookup below, so that DialogProc receives WM_INITDIALOG too. Messages that
    // arrive earlier find a null slot and are skipped.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self)
        self->DialogProc(dialog, message, wParam, lParam);
    return FALSE;
}

int CDialog::DialogProc(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (message == WM_CLOSE)
        EndDialog(dialog, 0);
    return 1;
}

void CDialog::AlignData(int n)
{
    if (n <= 1)
        return;
    // The outer remainder turns a full n into 0 when the size is already aligned. For n = 4, a
    // size of 26 gives (4 - 2) % 4 = 2 bytes, and 28 gives 0.
    int padding = (n - m_Size % n) % n;
    static const unsigned char kZeros[8] = {};
    while (padding > 0) {
        int chunk = padding < 8 ? padding : 8;
        AppendData(kZeros, chunk);
        padding -= chunk;
    }
}

void CDialog::AppendString(const char* text)
{
    const char* source = text ? text : "";
    // A length of -1 makes the count include the terminating zero: "Hi" gives 3 units, 6 bytes. If
    // the conversion fails, the vector still holds one zero, so an empty string is written.
    int units = MultiByteToWideChar(CP_ACP, 0, source, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<std::size_t>(units > 0 ? units : 1), u'\0');
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, source, -1, wide.data(), units);
    EnsureSpace(static_cast<int>(wide.size()) * 2);
    for (WCHAR unit : wide)
        AppendWord(unit);
}

void CDialog::AppendData(const void* data, int size)
{
    if (size <= 0 || !data)
        return;
    // This may free the old buffer, so data must not point into the template.
    EnsureSpace(size);
    std::memcpy(m_Template + m_Size, data, static_cast<std::size_t>(size));
    m_Size += size;
}

void CDialog::AppendWord(unsigned int value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
    AppendData(bytes, 2);
}

void CDialog::AppendDword(unsigned int value)
{
    // Low word first keeps the value little-endian: 0x80000001 is stored as 01 00 00 80.
    AppendWord(value & 0xFFFF);
    AppendWord(value >> 16);
}

void CDialog::EnsureSpace(int n)
{
    if (n <= 0 || m_Size + n <= m_Capacity)
        return;
    // Since m_Size never exceeds m_Capacity, the new size always holds n more bytes. From empty, a
    // 2-byte request gives 4 bytes, and the third word raises that to 8.
    int capacity = m_Capacity + 2 * n;
    auto* grown = new unsigned char[static_cast<std::size_t>(capacity)];
    if (m_Size > 0)
        std::memcpy(grown, m_Template, static_cast<std::size_t>(m_Size));
    // Released only after the new block is allocated and filled, so a throwing new leaves the
    // template intact.
    delete[] m_Template;
    m_Template = grown;
    m_Capacity = capacity;
}

} // namespace OrvaneEngine
