#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneEngine {

class CEnvelope;

// A named, typed parameter of one or more channels, set from a comma-separated value string
// ("1,0.5,0,0") and optionally animated per channel by envelopes.
//
// Types: 1 integer (32-bit), 2 float (32-bit), 3 string. Channels start at 0 / no text.
//
// Channel indexes must lie below the channel count; an index outside it is ignored (reads write
// nothing, writes change nothing, an envelope is not taken).
class CProperty {
public:
    enum { TypeInteger = 1, TypeFloat = 2, TypeString = 3 };

    // A null default value sets nothing; a null name is stored as the empty name.
    CProperty(const char* name, int channels, const char* defaultValue, int type);
    virtual ~CProperty();  // releases every envelope

    CProperty(const CProperty&) = delete;
    CProperty& operator=(const CProperty&) = delete;

    const char* GetName() const;
    int GetChannelCount() const;
    int GetType() const;

    // Splits the value string at commas (empty tokens skipped); the n-th token sets channel n:
    // atoi for integers, atof for floats, the token itself for strings. Channels beyond the last
    // token keep their values, tokens beyond the channel count are ignored, envelopes stay.
    // Null does nothing.
    void SetParam(const char* value);

    // Integers and floats: writes 4 bytes, size is ignored. Strings: when size >= 1, clears the
    // first size bytes and copies at most size - 1 characters (a missing text reads as "").
    void GetChannel(int index, void* destination, int size) const;

    // Integer: the value as an integer. Float: the nearest float to the value read as an
    // unsigned whole number. String: value 0 removes the text, otherwise it is a const char*
    // whose text is copied.
    void SetChannel(int index, unsigned long value);

    CEnvelope* GetChannelEnvelope(int index) const;  // borrowed; null when not animated
    // Takes a reference on the new envelope and releases the previous one; null stops the
    // animation and leaves the last evaluated value in the channel.
    void SetChannelEnvelope(int index, CEnvelope* envelope);

    // Integers and floats: every animated channel takes its envelope's value at the time
    // (integers truncated toward zero). Strings are never evaluated.
    void Eval(float time);

private:
    struct Channel {
        std::int32_t integer = 0;
        float real = 0.0f;
        std::string text;
        CEnvelope* envelope = nullptr;
    };

    bool IsValidIndex(int index) const;
    void SetToken(Channel& channel, const char* token);

    std::string m_Name;
    std::vector<Channel> m_Channels;
    int m_Type;
};

} // namespace OrvaneEngine
