/*
 * Reads a binary dialog template into a CDialogTemplate, strictly front to back. Parse takes the
 * header, the menu, class and title, then the optional font, and calls ReadItem once for each
 * control counted in the header. All reads go through one CTemplateReader, whose offset decides
 * what the next read means, so the order of the calls is the file layout. The first failed read
 * ends the parse with false; the fields read until then stay filled, so the result is only
 * meaningful after true.
 */
#include "platform/win32/DialogTemplate.h"

#include "platform/win32/AnsiText.h"

#include <cstring>

namespace {

using OrvaneWin32::CDialogItem;

// Reads little-endian values and UTF-16 strings from a bounded buffer; a read past the end
// fails and leaves the reader failed.
class CTemplateReader {
public:
    CTemplateReader(const BYTE* data, std::size_t size) : m_Data(data), m_Size(size) {}

    bool Word(WORD& value)
    {
        if (!Need(2))
            return false;
        // Built byte by byte, so neither the host's byte order nor the address's alignment
        // matters: 0x34 0x12 gives 0x1234.
        value = static_cast<WORD>(m_Data[m_Offset] | (m_Data[m_Offset + 1] << 8));
        m_Offset += 2;
        return true;
    }

    bool Short(short& value)
    {
        // Goes through WORD so that the bits are kept and read as signed: 0xFFFF becomes -1.
        WORD word = 0;
        if (!Word(word))
            return false;
        value = static_cast<short>(word);
        return true;
    }

    bool Dword(DWORD& value)
    {
        WORD low = 0;
        WORD high = 0;
        if (!Word(low) || !Word(high))
            return false;
        // The low word comes first. The high one is widened before the shift, since a WORD would
        // be promoted to a signed int and could reach its sign bit.
        value = low | (static_cast<DWORD>(high) << 16);
        return true;
    }

    // A zero-terminated UTF-16 string, in the ANSI code page.
    bool String(std::string& value)
    {
        std::u16string text;
        for (;;) {
            // Each unit is checked against the end, so a missing terminator fails there; value is
            // written only after the terminator is found.
            WORD unit = 0;
            if (!Word(unit))
                return false;
            if (unit == 0)
                break;
            text += static_cast<char16_t>(unit);
        }
        value = OrvaneWin32::AnsiFromUtf16(text);
        return true;
    }

    // A name field: 0xFFFF and a number, or a string (an empty one is the single WORD 0).
    bool NameOrOrdinal(WORD& ordinal, std::string& name)
    {
        if (!Need(2))
            return false;
        // Only looks ahead: the offset stays put unless the marker is found, so String still sees
        // the first unit.
        if (m_Data[m_Offset] == 0xFF && m_Data[m_Offset + 1] == 0xFF) {
            m_Offset += 2;
            return Word(ordinal);
        }
        ordinal = 0;
        return String(name);
    }

    bool Bytes(std::vector<BYTE>& value, std::size_t count)
    {
        if (!Need(count))
            return false;
        value.assign(m_Data + m_Offset, m_Data + m_Offset + count);
        m_Offset += count;
        return true;
    }

    bool AlignTo(std::size_t boundary)
    {
        // The outer remainder turns a full step into none: for boundary 4, offset 18 needs 2 bytes
        // and offset 20 needs 0, not 4. Alignment counts from the template's start, not from the
        // memory address.
        std::size_t padding = (boundary - m_Offset % boundary) % boundary;
        if (!Need(padding))
            return false;
        m_Offset += padding;
        return true;
    }

    std::size_t Offset() const { return m_Offset; }

private:
    // The offset never passes the size, so the subtraction cannot wrap, whereas adding a huge
    // count to the offset could.
    bool Need(std::size_t count) const { return count <= m_Size - m_Offset; }

    const BYTE* m_Data;
    std::size_t m_Size;
    std::size_t m_Offset = 0;
};

// Each control starts on a 4-byte boundary, so the padding is skipped before its first field.
bool ReadItem(CTemplateReader& reader, CDialogItem& item)
{
    if (!reader.AlignTo(4) || !reader.Dword(item.m_Style) || !reader.Dword(item.m_ExStyle) ||
        !reader.Short(item.m_X) || !reader.Short(item.m_Y) || !reader.Short(item.m_Width) ||
        !reader.Short(item.m_Height) || !reader.Word(item.m_Id))
        return false;
    if (!reader.NameOrOrdinal(item.m_ClassAtom, item.m_ClassName) ||
        !reader.NameOrOrdinal(item.m_TextOrdinal, item.m_Text))
        return false;
    // The creation data's size word counts itself.
    WORD dataSize = 0;
    if (!reader.Word(dataSize))
        return false;
    // A size of 6 means 4 bytes follow; sizes up to 2 mean no data, and subtracting from them
    // could wrap.
    if (dataSize > 2)
        return reader.Bytes(item.m_CreationData, dataSize - 2u);
    return true;
}

} // namespace

namespace OrvaneWin32 {

bool CDialogTemplate::Parse(const BYTE* data, std::size_t size)
{
    *this = CDialogTemplate{};
    if (!data)
        return false;
    CTemplateReader reader(data, size);
    WORD count = 0;
    if (!reader.Dword(m_Style) || !reader.Dword(m_ExStyle))
        return false;
    // DLGTEMPLATEEX starts with version 1 and the signature 0xFFFF.
    if ((m_Style & 0xFFFF) == 1 && (m_Style >> 16) == 0xFFFF)
        return false;
    if (!reader.Word(count) || !reader.Short(m_X) || !reader.Short(m_Y) || !reader.Short(m_Width) ||
        !reader.Short(m_Height))
        return false;
    if (!reader.NameOrOrdinal(m_MenuOrdinal, m_MenuName) || !reader.NameOrOrdinal(m_ClassOrdinal, m_ClassName) ||
        !reader.String(m_Title))
        return false;
    // The font fields exist only with this style bit; reading them without it would consume the
    // start of the first control.
    if (m_Style & DS_SETFONT) {
        m_HasFont = true;
        if (!reader.Word(m_PointSize) || !reader.String(m_FontName))
            return false;
    }
    for (WORD i = 0; i < count; ++i) {
        CDialogItem item;
        if (!ReadItem(reader, item))
            return false;
        m_Items.push_back(std::move(item));
    }
    // Set only on success. Padding is skipped before a control, not after it, so none is counted
    // behind the last one.
    m_Length = reader.Offset();
    return true;
}

} // namespace OrvaneWin32
