// A JSON document read back by the tests of orvcheck's --json report: parsed strictly (RFC 8259),
// so that a report a program could not read fails the test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace OrvcheckTest {

class JsonValue {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    // False, with what is wrong and where, for text that is not one JSON value.
    static bool Parse(const std::string& text, JsonValue& value, std::string& error);

    Type GetType() const { return m_Type; }
    bool IsNull() const { return m_Type == Type::Null; }
    bool Boolean() const { return m_Boolean; }
    double Number() const { return m_Number; }
    const std::string& String() const { return m_String; }
    std::size_t Size() const { return m_Items.size(); }

    // An object's member (a null value when there is none) and an array's element.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](std::size_t index) const;
    bool Has(const std::string& key) const;
    const std::vector<JsonValue>& Items() const { return m_Items; }

private:
    friend class JsonReader;

    Type m_Type = Type::Null;
    bool m_Boolean = false;
    double m_Number = 0.0;
    std::string m_String;
    std::vector<JsonValue> m_Items;                        // array elements, object values
    std::vector<std::string> m_Keys;                       // object keys beside m_Items
};

} // namespace OrvcheckTest
