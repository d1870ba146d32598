/*
 * Parses JSON text into a tree of JsonValue nodes and answers lookups in it. JsonReader walks the
 * text once with a single position, m_At: Value looks at the next character and hands over to the
 * reader for that kind, and Items calls Value again for nested content. Each reader returns false
 * on bad text, and the callers pass that up at once, so m_At stays near the trouble for the error
 * message. Lookups that find nothing return one shared null value, so they can be chained without
 * checks.
 */
#include "tests/orvcheck/JsonValue.h"

#include <cstdlib>

namespace OrvcheckTest {

namespace {

// Lives until the program ends, so operator[] can return a reference even for a missing member.
// report["a"]["b"] is thus a null value, not a crash, when "a" is absent.
const JsonValue& NullValue()
{
    static const JsonValue null;
    return null;
}

} // namespace

// Recursive descent over the text; each read checks the end of the text first.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_Text(text) {}

    bool Document(JsonValue& value)
    {
        Blanks();
        if (!Value(value, 0))
            return false;
        Blanks();
        // Blanks may follow the value, but nothing else: "{} x" fails at the x.
        return m_At == m_Text.size() || Fail("text after the value");
    }

    std::string Error() const { return m_Error + " at byte " + std::to_string(m_At); }

private:
    // Bounds the recursion, so that deeply nested text fails with a message and does not exhaust
    // the stack. The outermost value has depth 0, so depth 64 is still read and 65 is refused.
    static constexpr int kMaxDepth = 64;

    bool Fail(const char* what)
    {
        // The first message wins, because the innermost reader knows best. An unclosed member name
        // stays "a string not closed" although MemberName then calls Fail too.
        if (m_Error.empty())
            m_Error = what;
        return false;
    }

    void Blanks()
    {
        while (m_At < m_Text.size() && (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' ||
                                        m_Text[m_At] == '\n' || m_Text[m_At] == '\r'))
            ++m_At;
    }

    bool Literal(const char* word)
    {
        const std::string expected = word;
        if (m_Text.compare(m_At, expected.size(), expected) != 0)
            return Fail("an unknown word");
        m_At += expected.size();
        return true;
    }

    // Expects a fresh value: the null branch sets no type and relies on the default Null. After a
    // failure the value may be partly filled.
    bool Value(JsonValue& value, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("too deep");
        if (m_At >= m_Text.size())
            return Fail("the text ends where a value should be");
        const char c = m_Text[m_At];
        if (c == '{')
            return Object(value, depth);
        if (c == '[')
            return Array(value, depth);
        if (c == '"') {
            value.m_Type = JsonValue::Type::String;
            return String(value.m_String);
        }
        if (c == 't' || c == 'f') {
            value.m_Type = JsonValue::Type::Boolean;
            value.m_Boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n')
            return Literal("null");
        // Any other character ends up here, so a stray ']' or letter is reported by Number as "not
        // a value".
        return Number(value);
    }

    // Steps over c when it is the next character.
    bool Skip(char c)
    {
        if (m_At >= m_Text.size() || m_Text[m_At] != c)
            return false;
        ++m_At;
        return true;
    }

    bool Object(JsonValue& value, int depth)
    {
        value.m_Type = JsonValue::Type::Object;
        return Items(value, depth, '}', "an object not closed");
    }

    bool Array(JsonValue& value, int depth)
    {
        value.m_Type = JsonValue::Type::Array;
        return Items(value, depth, ']', "an array not closed");
    }

    // The items of an array or the members of an object (each a name, ':' and a value), from
    // the opening bracket to the closing one.
    bool Items(JsonValue& value, int depth, char close, const char* notClosed)
    {
        ++m_At;
        Blanks();
        if (Skip(close))
            return true;
        while (true) {
            Blanks();
            // Each round adds one key, for objects, and then one item, so m_Keys[i] names
            // m_Items[i]. Arrays leave m_Keys empty.
            if (value.m_Type == JsonValue::Type::Object && !MemberName(value))
                return false;
            value.m_Items.emplace_back();
            if (!Value(value.m_Items.back(), depth + 1))
                return false;
            Blanks();
            // After a comma the loop demands another item, so the trailing comma of [1,] fails at
            // the bracket.
            if (Skip(','))
                continue;
            if (Skip(close))
                return true;
            return Fail(notClosed);
        }
    }

    // A member's name and the ':' after it; the name is added to the object's keys.
    bool MemberName(JsonValue& value)
    {
        std::string key;
        if (m_At >= m_Text.size() || m_Text[m_At] != '"' || !String(key))
            return Fail("a member without a name");
        Blanks();
        if (!Skip(':'))
            return Fail("a name without ':'");
        Blanks();
        value.m_Keys.push_back(key);
        return true;
    }

    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // The rest of a UTF-8 sequence that starts with lead, well formed (no overlong forms,
    // surrogates or code points beyond U+10FFFF), appended to out.
    bool Utf8Sequence(unsigned char lead, std::string& out)
    {
        const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // m_At already stands behind the lead byte, so length - 1 bytes must remain. Length 0 is
        // tested first, since length - 1 would wrap around.
        if (length == 0 || m_Text.size() - m_At < length - 1)
            return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        unsigned code = lead & (0x7F >> length);
        for (std::size_t i = 0; i + 1 < length; ++i) {
            const auto next = static_cast<unsigned char>(m_Text[m_At + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by sequence length: the first code point that needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and is refused as overlong.
        const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        out += static_cast<char>(lead);
        out.append(m_Text, m_At, length - 1);
        m_At += length - 1;
        return true;
    }

    bool String(std::string& out)
    {
        ++m_At;  // the opening quote
        while (m_At < m_Text.size()) {
            const auto c = static_cast<unsigned char>(m_Text[m_At++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return Fail("a control character in a string");
            if (c >= 0x80) {
                if (!Utf8Sequence(c, out))
                    return Fail("a string that is not UTF-8");
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as a string not
            // closed.
            if (m_At >= m_Text.size())
                break;
            const char escape = m_Text[m_At++];
            switch (escape) {
            case '"': case '\\': case '/': out += escape; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (m_Text.size() - m_At < 4)
                    return Fail("a short \\u escape");
                const std::string hex = m_Text.substr(m_At, 4);
                char* end = nullptr;
                const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                // strtoul stops at the first character that is no hex digit, so "12G4" leaves end
                // short of the fourth character.
                if (end != hex.c_str() + 4)
                    return Fail("a bad \\u escape");
                m_At += 4;
                AppendUtf8(out, static_cast<unsigned>(code));
                break;
            }
            default:
                return Fail("an unknown escape");
            }
        }
        return Fail("a string not closed");
    }

    bool Number(JsonValue& value)
    {
        const std::size_t start = m_At;
        Skip('-');
        const auto digits = [&] {
            const std::size_t first = m_At;
            while (m_At < m_Text.size() && m_Text[m_At] >= '0' && m_Text[m_At] <= '9')
                ++m_At;
            return m_At > first;
        };
        // A leading 0 stands alone. In "012" the number ends after the 0, and the caller then
        // fails on the 1.
        if (!Skip('0') && !digits())
            return Fail("not a value");
        if (Skip('.') && !digits())
            return Fail("a number without digits after '.'");
        if (m_At < m_Text.size() && (m_Text[m_At] == 'e' || m_Text[m_At] == 'E')) {
            ++m_At;
            if (m_At < m_Text.size() && (m_Text[m_At] == '+' || m_Text[m_At] == '-'))
                ++m_At;
            if (!digits())
                return Fail("a number without an exponent");
        }
        value.m_Type = JsonValue::Type::Number;
        // strtod gets only the characters checked above, so it cannot read on into forms that JSON
        // lacks, such as hex numbers.
        value.m_Number = std::strtod(m_Text.substr(start, m_At - start).c_str(), nullptr);
        return true;
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& m_Text;
    std::size_t m_At = 0;
    std::string m_Error;
};

// Clears the value first, so nothing of an earlier parse remains. After a false return it may hold
// the part read before the error.
bool JsonValue::Parse(const std::string& text, JsonValue& value, std::string& error)
{
    value = JsonValue();
    JsonReader reader(text);
    if (reader.Document(value))
        return true;
    error = reader.Error();
    return false;
}

const JsonValue& JsonValue::operator[](const std::string& key) const
{
    // The first of two equal keys wins. Values that are not objects have no keys and give the null
    // value.
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
        if (m_Keys[i] == key)
            return m_Items[i];
    }
    return NullValue();
}

const JsonValue& JsonValue::operator[](std::size_t index) const
{
    return index < m_Items.size() ? m_Items[index] : NullValue();
}

// Tells a missing member from one whose value is null, which operator[] shows alike.
bool JsonValue::Has(const std::string& key) const
{
    for (const std::string& name : m_Keys) {
        if (name == key)
            return true;
    }
    return false;
}

} // namespace OrvcheckTest
