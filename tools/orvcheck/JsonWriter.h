#pragma once

#include <string>

namespace OrvaneCheck {

// Writes JSON text into a string: objects and arrays opened and closed in order, members named
// inside objects. Strings are escaped (quotes, backslashes, control characters); bytes above
// 127 pass as they are, so UTF-8 stays UTF-8.
class CJsonWriter {
public:
    void BeginObject(const char* name = nullptr);
    void EndObject();
    void BeginArray(const char* name = nullptr);
    void EndArray();

    void String(const char* name, const std::string& value);
    void Integer(const char* name, long long value);
    void Real(const char* name, float value);
    void Boolean(const char* name, bool value);
    // A string element of an array.
    void String(const std::string& value);
    void Integer(long long value);

    const std::string& Text() const { return m_Text; }

private:
    void Key(const char* name);
    void Escaped(const std::string& text);

    std::string m_Text;
    bool m_First = true;  // no member written yet at this level
    int m_Depth = 0;
};

} // namespace OrvaneCheck
