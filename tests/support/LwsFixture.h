// Scene fixtures for the kesto scene reader and the importer: a small LWS writer and an
// in-memory load callback.
#pragma once

#include "kesto/kesto.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KestoSceneTest {

struct Key {
    float value;
    float time;
    int shape;
    float numbers[6];
};

// Writes scene text line by line with a chosen line end.
class LwsWriter {
public:
    explicit LwsWriter(std::string lineEnd = "\r\n") : m_LineEnd(std::move(lineEnd)) {}

    LwsWriter& Line(const std::string& text);
    LwsWriter& Header() { return Line("LWSC").Line("3").Line(""); }
    // "{ Envelope", the key count, the keys, "Behaviors pre post", "}".
    LwsWriter& Envelope(const std::vector<Key>& keys, int pre = 1, int post = 1);
    // keyword line, "NumChannels n", then per channel "Channel i" and a one-key envelope whose
    // value is base + i.
    LwsWriter& Motion(const std::string& keyword, int channels, float base = 0.0f);
    // Line(keyword + " (envelope)") followed by one envelope per entry of values (one key each).
    LwsWriter& Enveloped(const std::string& keyword, const std::vector<float>& values);
    // A morph mixer plug-in block announcing 'announced' channels and writing the given ones:
    // the name line as given (the map name in double quotes), the value, a one-key envelope of
    // twice the value and an end line.
    LwsWriter& MorphMixer(const std::vector<std::pair<std::string, float>>& channels, int announced);

    const std::string& Text() const { return m_Text; }

private:
    std::string m_LineEnd;
    std::string m_Text;
};

// Serves named buffers to KESTO_LoadScene and records the close calls.
class SceneFiles {
public:
    SceneFiles();
    ~SceneFiles();

    void Add(const std::string& name, const std::string& bytes) { m_Files[name] = bytes; }

    // Installs the callback, loads name, and keeps the result for Scene(); false when the load
    // returned 0.
    bool Load(const std::string& name);
    KESTO_LWS* Scene() const { return m_Scene; }
    // Hands the loaded scene to the caller, who releases it.
    KESTO_LWS* TakeScene()
    {
        KESTO_LWS* scene = m_Scene;
        m_Scene = nullptr;
        return scene;
    }

    int CloseCalls() const { return m_CloseCalls; }
    bool CloseMatchedOpen() const { return m_CloseMatchedOpen; }

private:
    static int Callback(const char* name, int mode, void** data, uint32_t* size);

    std::map<std::string, std::string> m_Files;
    KESTO_LWS* m_Scene = nullptr;
    int m_CloseCalls = 0;
    bool m_CloseMatchedOpen = false;
    std::string m_OpenName;
    void* m_OpenData = nullptr;
    uint32_t m_OpenSize = 0;
};

// Loads text as one scene; null when the load fails. Release it with KESTO_LwsRelease.
KESTO_LWS* LoadSceneText(const std::string& text);

using ScenePtr = std::unique_ptr<KESTO_LWS, void (*)(KESTO_LWS*)>;
inline ScenePtr LoadScene(const std::string& text)
{
    return ScenePtr(LoadSceneText(text), KESTO_LwsRelease);
}

// Every envelope in a scene: motion channels of every item, value pairs, morph and mixer
// envelopes.
std::vector<const KESTO_ENVELOPE*> AllEnvelopes(const KESTO_LWS* scene);

template <class T>
std::vector<const T*> ListOf(const T* head)
{
    std::vector<const T*> items;
    for (; head; head = head->next)
        items.push_back(head);
    return items;
}

} // namespace KestoSceneTest
