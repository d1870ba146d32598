/*
 * Writes scene text, loads it through a callback that serves buffers from memory, and gathers the
 * envelopes of a loaded scene. The larger LwsWriter methods are put together from Line and
 * Envelope, so the chosen line end applies throughout. SceneFiles holds the buffers and the loaded
 * scene, and its static callback finds them through g_Active. LoadSceneText uses a short-lived
 * SceneFiles and takes the scene out before that object is destroyed.
 */
#include "tests/support/LwsFixture.h"

#include <cstdio>

namespace KestoSceneTest {

namespace {

// The callback has no context argument, so it reaches its object through this pointer. The latest
// SceneFiles constructed takes it over and destroying any of them clears it, so their lifetimes
// must not overlap.
SceneFiles* g_Active = nullptr;

std::string Number(float value)
{
    char text[64];
    // Nine significant digits are enough to read the same float back: 0.1f is written as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

void AddValue(std::vector<const KESTO_ENVELOPE*>& out, const KESTO_VALUE& value)
{
    // Values without an envelope add nothing, which keeps nulls out of the list.
    if (value.envelope)
        out.push_back(value.envelope);
}

void AddMotion(std::vector<const KESTO_ENVELOPE*>& out, const KESTO_MOTION& motion)
{
    for (const KESTO_ENVELOPE* channel : ListOf(motion.channels))
        out.push_back(channel);
}

} // namespace

LwsWriter& LwsWriter::Line(const std::string& text)
{
    m_Text += text + m_LineEnd;
    return *this;
}

LwsWriter& LwsWriter::Envelope(const std::vector<Key>& keys, int pre, int post)
{
    Line("{ Envelope");
    Line("  " + std::to_string(keys.size()));
    for (const Key& key : keys) {
        // All six numbers are written whatever the shape: value 2 with the rest zero gives "Key 2
        // 0 0 0 0 0 0 0 0".
        std::string line = "  Key " + Number(key.value) + " " + Number(key.time) + " " +
                           std::to_string(key.shape);
        for (float number : key.numbers)
            line += " " + Number(number);
        Line(line);
    }
    Line("  Behaviors " + std::to_string(pre) + " " + std::to_string(post));
    return Line("}");
}

LwsWriter& LwsWriter::Motion(const std::string& keyword, int channels, float base)
{
    Line(keyword);
    Line("NumChannels " + std::to_string(channels));
    for (int i = 0; i < channels; ++i) {
        Line("Channel " + std::to_string(i));
        // Each channel gets a different value, so mixed-up channels can be told apart: base 10
        // with 3 channels gives 10, 11 and 12, all at time 0.
        Envelope({{base + float(i), 0.0f, 0, {}}});
    }
    return *this;
}

LwsWriter& LwsWriter::Enveloped(const std::string& keyword, const std::vector<float>& values)
{
    Line(keyword + " (envelope)");
    for (float value : values)
        Envelope({{value, 0.0f, 0, {}}});
    return *this;
}

LwsWriter& LwsWriter::MorphMixer(const std::vector<std::pair<std::string, float>>& channels,
                                  int announced)
{
    // The announced count is written as given and not compared with channels, so the two can
    // differ.
    Line("Plugin DisplacementHandler 1 LW_MorphMixer").Line(std::to_string(announced));
    for (int i = 0; i < 5; ++i)
        Line("  setting " + std::to_string(i));
    for (const auto& [name, value] : channels) {
        Line("  Channel").Line("  " + name);
        // The value and its key differ unless the value is 0: 0.25 is followed by a key of 0.5,
        // which shows which of the two a reader took.
        Line("  " + Number(value)).Envelope({{value * 2, 0, 0, {}}}).Line("  End");
    }
    return Line("EndPlugin");
}

SceneFiles::SceneFiles()
{
    g_Active = this;
}

SceneFiles::~SceneFiles()
{
    KESTO_LwsRelease(m_Scene);
    // The callback is removed before g_Active is cleared, because Callback uses that pointer
    // without a null check.
    KESTO_SetLoadSceneCallback(nullptr);
    g_Active = nullptr;
}

bool SceneFiles::Load(const std::string& name)
{
    // A second Load drops the scene of the first. The pointer is then cleared so that a load which
    // leaves it unset cannot lead to a second release.
    KESTO_LwsRelease(m_Scene);
    m_Scene = nullptr;
    KESTO_SetLoadSceneCallback(&SceneFiles::Callback);
    return KESTO_LoadScene(name.c_str(), &m_Scene) != 0;
}

int SceneFiles::Callback(const char* name, int mode, void** data, uint32_t* size)
{
    SceneFiles* self = g_Active;
    if (mode == KESTO_LOAD_CLOSE) {
        ++self->m_CloseCalls;
        // Compares with the last successful open. Each close overwrites the result, so it tells
        // about the latest close only.
        self->m_CloseMatchedOpen =
            self->m_OpenName == name && *data == self->m_OpenData && *size == self->m_OpenSize;
        return 0;
    }
    auto found = self->m_Files.find(name);
    if (mode != KESTO_LOAD_OPEN || found == self->m_Files.end())
        return 0;
    *data = found->second.data();
    *size = uint32_t(found->second.size());
    // Remembered only once the open has succeeded; a failed one leaves the earlier record in
    // place.
    self->m_OpenName = name;
    self->m_OpenData = *data;
    self->m_OpenSize = *size;
    // Only the low byte counts: 0x100 would read as false.
    return 0x101;
}

KESTO_LWS* LoadSceneText(const std::string& text)
{
    SceneFiles files;
    files.Add("scene.lws", text);
    if (!files.Load("scene.lws"))
        return nullptr;
    // TakeScene clears the pointer in files, so the destructor that runs on return does not
    // release the scene handed out.
    return files.TakeScene();
}

std::vector<const KESTO_ENVELOPE*> AllEnvelopes(const KESTO_LWS* scene)
{
    // The order is fog, ambient light, objects with their bones and morphs, lights, cameras.
    // Nothing removes duplicates, and scene must not be null.
    std::vector<const KESTO_ENVELOPE*> out;
    AddValue(out, scene->fogMinAmount);
    AddValue(out, scene->fogMaxAmount);
    AddValue(out, scene->fogMinDistance);
    AddValue(out, scene->fogMaxDistance);
    for (const KESTO_VALUE& value : scene->ambientColor)
        AddValue(out, value);
    AddValue(out, scene->ambientIntensity);
    for (const KESTO_OBJECT* object : ListOf(scene->objects)) {
        AddMotion(out, object->motion);
        for (const KESTO_BONE* bone : ListOf(object->bones))
            AddMotion(out, bone->motion);
        if (object->morph)
            AddValue(out, object->morph->amount);
        if (object->morphMixer) {
            for (const KESTO_MIXCHANNEL* channel : ListOf(object->morphMixer->channels)) {
                // A mixer channel holds a bare envelope pointer instead of a KESTO_VALUE, so the
                // null check of AddValue is repeated here.
                if (channel->envelope)
                    out.push_back(channel->envelope);
            }
        }
    }
    for (const KESTO_LIGHT* light : ListOf(scene->lights)) {
        AddMotion(out, light->motion);
        for (const KESTO_VALUE& value : light->color)
            AddValue(out, value);
        AddValue(out, light->intensity);
        AddValue(out, light->range);
        AddValue(out, light->coneAngle);
        AddValue(out, light->edgeAngle);
    }
    for (const KESTO_CAMERA* camera : ListOf(scene->cameras)) {
        AddMotion(out, camera->motion);
        AddValue(out, camera->zoomFactor);
    }
    return out;
}

} // namespace KestoSceneTest
