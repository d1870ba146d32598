/*
 * Releases scene records from the inside out: a record's strings, motion channels and envelopes go
 * before the record itself, since their pointers are stored in it. Releasing a scene walks its
 * objects, lights and cameras, handing each list the function for its kind of item. The morph and
 * mixer functions are also used while reading, when a new one takes the place of an old one. A new
 * owning pointer in a record must be released here too, or it leaks.
 */
#include "kesto/LwsRecords.h"

#include "kesto/KestoRecords.h"

#include <cstdlib>

namespace {

// The motion is a member of its item, so only the channel list is released, not the motion.
void FreeMotion(KESTO_MOTION& motion)
{
    KestoFreeEnvelopeList(motion.channels);
}

// Takes three for a color and one, with the field's address, for a single value.
void FreeValues(KESTO_VALUE* values, int count)
{
    for (int i = 0; i < count; ++i)
        KestoFreeEnvelope(values[i].envelope);
}

void FreeBone(KESTO_BONE* bone)
{
    std::free(bone->name);
    std::free(bone->uniqueName);
    std::free(bone->weightMapName);
    FreeMotion(bone->motion);
    std::free(bone);
}

void FreeObject(KESTO_OBJECT* object)
{
    std::free(object->path);
    std::free(object->uniqueName);
    FreeMotion(object->motion);
    KestoFreeList(object->bones, FreeBone);
    LwsFreeMorph(object->morph);
    LwsFreeMorphMixer(object->morphMixer);
    std::free(object);
}

void FreeLight(KESTO_LIGHT* light)
{
    std::free(light->name);
    std::free(light->uniqueName);
    FreeMotion(light->motion);
    FreeValues(light->color, 3);
    FreeValues(&light->intensity, 1);
    FreeValues(&light->range, 1);
    FreeValues(&light->coneAngle, 1);
    FreeValues(&light->edgeAngle, 1);
    std::free(light);
}

void FreeCamera(KESTO_CAMERA* camera)
{
    std::free(camera->name);
    std::free(camera->uniqueName);
    FreeMotion(camera->motion);
    FreeValues(&camera->zoomFactor, 1);
    std::free(camera);
}

void FreeMixChannel(KESTO_MIXCHANNEL* channel)
{
    std::free(channel->name);
    KestoFreeEnvelope(channel->envelope);
    std::free(channel);
}

} // namespace

void LwsFreeMorph(KESTO_MORPH* morph)
{
    if (!morph)
        return;
    KestoFreeEnvelope(morph->amount.envelope);
    std::free(morph);
}

void LwsFreeMorphMixer(KESTO_MORPHMIXER* mixer)
{
    if (!mixer)
        return;
    KestoFreeList(mixer->channels, FreeMixChannel);
    std::free(mixer);
}

void LwsFreeScene(KESTO_LWS* scene)
{
    if (!scene)
        return;
    std::free(scene->fileName);
    FreeValues(&scene->fogMinAmount, 1);
    FreeValues(&scene->fogMaxAmount, 1);
    FreeValues(&scene->fogMinDistance, 1);
    FreeValues(&scene->fogMaxDistance, 1);
    FreeValues(scene->ambientColor, 3);
    FreeValues(&scene->ambientIntensity, 1);
    KestoFreeList(scene->objects, FreeObject);
    KestoFreeList(scene->lights, FreeLight);
    KestoFreeList(scene->cameras, FreeCamera);
    std::free(scene);
}
