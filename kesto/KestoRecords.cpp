#include "kesto/KestoRecords.h"

#include <cstring>

char* KestoCopyString(const char* text)
{
    if (!text)
        return nullptr;
    return KestoCopyString(text, std::strlen(text));
}

char* KestoCopyString(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* KestoCopyDriveSlash(const char* name)
{
    if (!name)
        return nullptr;
    // LightWave writes absolute names with the drive before a colon and no slash after it
    // ("C:images/wood.tga"); the slash goes back in. Other names are kept as written, so a
    // relative "images/wood.tga" is not cut after its second letter.
    const bool driveForm = name[0] != '\0' && name[1] == ':' && name[2] != '/' && name[2] != '\\';
    if (!driveForm)
        return KestoCopyString(name);
    std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 2));
    if (!copy)
        return nullptr;
    std::memcpy(copy, name, 2);
    copy[2] = '/';
    std::memcpy(copy + 3, name + 2, length - 1);
    return copy;
}

unsigned char* KestoCopyBytes(const unsigned char* bytes, std::size_t size)
{
    if (size == 0)
        return nullptr;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, bytes, size);
    return copy;
}

void KestoFreePlugin(KESTO_PLUGIN* plugin)
{
    if (!plugin)
        return;
    std::free(plugin->name);
    std::free(plugin->data);
    std::free(plugin);
}

void KestoFreePluginList(KESTO_PLUGIN* head)
{
    KestoFreeList(head, KestoFreePlugin);
}

void KestoFreeEnvelope(KESTO_ENVELOPE* envelope)
{
    if (!envelope)
        return;
    KestoFreePlainList(envelope->keys);
    KestoFreePluginList(envelope->plugins);
    std::free(envelope->name);
    std::free(envelope);
}

void KestoFreeEnvelopeList(KESTO_ENVELOPE* head)
{
    KestoFreeList(head, KestoFreeEnvelope);
}
