// Fuzzes the LightWave scene reader: any bytes must load into a consistent record tree (every
// count equals its list's length, every list's back links agree, every item has its unique name)
// that resolves its item ids and releases without a leak.
#include "kesto/kesto.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The callback has no user-data parameter, so the current input reaches it through these two
// globals. They borrow the fuzzer's buffer and are set again on each run before the load.
const std::uint8_t* g_Data = nullptr;
std::size_t g_Size = 0;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int Callback(const char*, int mode, void** data, uint32_t* size)
{
    // Only the open request fills in the buffer. A close needs no work because the bytes still
    // belong to the fuzzer.
    if (mode == KESTO_LOAD_OPEN) {
        *data = const_cast<std::uint8_t*>(g_Data);
        *size = uint32_t(g_Size);
    }
    // KestoOpenFile reads a zero low byte as a refusal, so 1 accepts the open.
    return 1;
}

// Walks a list, checks its links and returns its length.
template <class T>
int Length(const T* head)
{
    int count = 0;
    const T* prev = nullptr;
    for (const T* item = head; item; item = item->next) {
        // For a list A, B, C this expects the back links null, A, B and returns 3. A list that
        // loops also aborts here instead of running forever, since the node reached twice can
        // match only one predecessor.
        Check(item->prev == prev);
        prev = item;
        ++count;
    }
    return count;
}

void CheckEnvelope(const KESTO_ENVELOPE* envelope)
{
    // A null envelope passes, so callers can hand over optional pointers unchecked.
    if (envelope)
        Check(Length(envelope->keys) == envelope->keyCount);
}

void CheckMotion(const KESTO_MOTION& motion)
{
    Check(Length(motion.channels) == motion.channelCount);
    for (const KESTO_ENVELOPE* channel = motion.channels; channel; channel = channel->next)
        CheckEnvelope(channel);
}

// A template because objects, bones, lights and cameras are separate types that share these member
// names.
template <class T>
void CheckLinks(const KESTO_LWS* scene, const T* item)
{
    Check(item->uniqueName != nullptr);
    const int ids[] = {item->target, item->parent};
    for (int id : ids) {
        const char* name = KESTO_ResolveParentUniqueName(scene, id);
        // Both lookups must return the very same pointer, not just equal text. Null from both is
        // accepted, but a name that is found may not be empty.
        Check(name == KESTO_ResolveTargetUniqueName(scene, id));
        if (name)
            Check(std::strlen(name) > 0);
    }
}

void CheckScene(const KESTO_LWS* scene)
{
    // Each count is checked before its list is walked below, so the walks run on lists already
    // known to end.
    Check(Length(scene->objects) == scene->objectCount);
    Check(Length(scene->lights) == scene->lightCount);
    Check(Length(scene->cameras) == scene->cameraCount);
    for (const KESTO_OBJECT* object = scene->objects; object; object = object->next) {
        Check(object->path != nullptr);
        CheckLinks(scene, object);
        CheckMotion(object->motion);
        Check(Length(object->bones) == object->boneCount);
        for (const KESTO_BONE* bone = object->bones; bone; bone = bone->next) {
            CheckLinks(scene, bone);
            CheckMotion(bone->motion);
        }
        if (object->morph)
            CheckEnvelope(object->morph->amount.envelope);
        if (object->morphMixer) {
            const KESTO_MORPHMIXER* mixer = object->morphMixer;
            Check(Length(mixer->channels) == mixer->channelCount);
            for (const KESTO_MIXCHANNEL* channel = mixer->channels; channel; channel = channel->next) {
                Check(channel->name != nullptr);
                CheckEnvelope(channel->envelope);
            }
        }
    }
    for (const KESTO_LIGHT* light = scene->lights; light; light = light->next) {
        CheckLinks(scene, light);
        CheckMotion(light->motion);
        for (const KESTO_VALUE& color : light->color)
            CheckEnvelope(color.envelope);
    }
    for (const KESTO_CAMERA* camera = scene->cameras; camera; camera = camera->next) {
        CheckLinks(scene, camera);
        CheckMotion(camera->motion);
        CheckEnvelope(camera->zoomFactor.envelope);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_Data = data;
    g_Size = size;
    KESTO_SetLoadSceneCallback(Callback);
    KESTO_LWS* scene = nullptr;
    // Loading must succeed for every input, empty or malformed included; a clean failure counts as
    // a crash here.
    Check(KESTO_LoadScene("fuzz.lws", &scene) == 1);
    Check(scene != nullptr);
    CheckScene(scene);
    KESTO_LwsRelease(scene);
    return 0;
}
