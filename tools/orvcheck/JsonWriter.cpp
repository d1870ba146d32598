/*
 * Builds indented JSON in one string as the calls come in. Members and elements pass through Key,
 * which places the comma, the line break and the indent, and then the value is appended. One flag
 * and a depth counter are the whole state, so the caller must close what it opens, in order;
 * nothing checks the nesting.
 */
#include "tools/orvcheck/JsonWriter.h"

#include "tools/orvcheck/Text.h"

#include <cmath>
#include <cstdio>

namespace OrvaneCheck {

namespace {

// Length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond Unicode, so neither
    // range gets a length.
    if (lead >= 0xC2 && lead < 0xE0)
        length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    // Reading the second byte is in bounds, as the length is at least 2 and was checked against
    // the end.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;  // overlong, surrogate or beyond U+10FFFF
    return length;
}

} // namespace

void CJsonWriter::Key(const char* name)
{
    // A null name marks an array element, which gets the comma and indent but no "name: " part.
    if (!m_First)
        m_Text += ',';
    m_Text += '\n';
    m_Text.append(2 * m_Depth, ' ');
    m_First = false;
    if (name) {
        Escaped(name);
        m_Text += ": ";
    }
}

// A byte that is not part of well-formed UTF-8 (a script written in Latin-1) is taken as the
// Latin-1 character it stands for.
void CJsonWriter::Escaped(const std::string& text)
{
    m_Text += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_Text += '\\';
            m_Text += c;
        } else if (c == '\n') {
            m_Text += "\\n";
        } else if (c == '\t') {
            m_Text += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
            m_Text += escape;
        } else if (byte < 0x80) {
            m_Text += c;
        } else if (const std::size_t length = Utf8Length(text, i)) {
            m_Text.append(text, i, length);
            // The loop's own ++i steps over the last byte of the sequence.
            i += length - 1;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
            m_Text += escape;
        }
    }
    m_Text += '"';
}

void CJsonWriter::BeginObject(const char* name)
{
    // The root object has nothing before it, so it gets no comma, line break or indent.
    if (m_Depth > 0)
        Key(name);
    m_Text += '{';
    m_First = true;
    ++m_Depth;
}

void CJsonWriter::EndObject()
{
    --m_Depth;
    if (!m_First) {
        m_Text += '\n';
        m_Text.append(2 * m_Depth, ' ');
    }
    m_Text += '}';
    // The flag now speaks for the enclosing level, which has at least this object as a member.
    // That is why no stack of flags is needed. An empty object skips the line break above and
    // stays "{}".
    m_First = false;
    if (m_Depth == 0)
        m_Text += '\n';
}

void CJsonWriter::BeginArray(const char* name)
{
    Key(name);
    m_Text += '[';
    m_First = true;
    ++m_Depth;
}

void CJsonWriter::EndArray()
{
    --m_Depth;
    if (!m_First) {
        m_Text += '\n';
        m_Text.append(2 * m_Depth, ' ');
    }
    m_Text += ']';
    m_First = false;
}

void CJsonWriter::String(const char* name, const std::string& value)
{
    Key(name);
    Escaped(value);
}

void CJsonWriter::Integer(const char* name, long long value)
{
    Key(name);
    m_Text += std::to_string(value);
}

// JSON has no infinities nor NaN: they are written as null.
void CJsonWriter::Real(const char* name, float value)
{
    Key(name);
    m_Text += std::isfinite(value) ? Number(value) : std::string("null");
}

void CJsonWriter::Boolean(const char* name, bool value)
{
    Key(name);
    m_Text += value ? "true" : "false";
}

void CJsonWriter::String(const std::string& value)
{
    String(nullptr, value);
}

void CJsonWriter::Integer(long long value)
{
    Integer(nullptr, value);
}

} // namespace OrvaneCheck
