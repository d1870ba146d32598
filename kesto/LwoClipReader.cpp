// CLIP chunks (still images, sequences, animations, references, colour cycles with their image
// settings and filter plug-ins) and ENVL chunks (envelopes with time-sorted keys and spans).
#include "kesto/KestoRecords.h"
#include "kesto/LwoChunkReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Taking the literal as an array of exactly five chars makes a wrong-length id a compile error, so
// short ids carry their trailing space, as in "HUE " or "PRE ". Being constexpr, the result can
// serve as a case label.
constexpr uint32_t ID(const char (&c)[5])
{
    return KESTO_ID4(c[0], c[1], c[2], c[3]);
}

// The string is copied twice: the first copy is freed here and the caller owns the second. A null
// from either step passes through as null.
char* ReadDriveSlashString(KestoReader& reader)
{
    char* name = LwoReadString(reader);
    char* slashed = KestoCopyDriveSlash(name);
    std::free(name);
    return slashed;
}

// Server name S0, flags U2, the rest of the sub-chunk as data.
KESTO_PLUGIN* ReadPlugin(KestoReader& reader, uint32_t end)
{
    // The caller owns the result. The data runs from wherever the flags ended up to the
    // sub-chunk's end, so its length depends on the name before it.
    KESTO_PLUGIN* plugin = KestoNew<KESTO_PLUGIN>();
    if (!plugin)
        return nullptr;
    plugin->name = LwoReadString(reader);
    plugin->flags = int(reader.U2());
    // The name and flags may already have used up the sub-chunk; testing first keeps the unsigned
    // subtraction from wrapping to a huge length.
    uint32_t rest = end > reader.Position() ? end - reader.Position() : 0;
    plugin->data = KestoCopyBytes(reader.Here(), rest);
    // An empty rest and a failed copy both leave data null, and the size is then 0 so that the two
    // agree.
    plugin->dataSize = plugin->data ? int(rest) : 0;
    return plugin;
}

// The kind decides which members of data and aux are filled: aux holds a string for ISEQ and ANIM
// but a number for XREF and STCC. LwoFreeClip relies on the same split, so a new kind has to be
// added in both places.
void ReadClipKind(KestoReader& reader, KESTO_CLIP* clip, uint32_t end)
{
    switch (clip->kind) {
    case ID("STIL"): clip->name = ReadDriveSlashString(reader); break;
    case ID("ISEQ"):
        clip->data.value = int(reader.U1());
        clip->seqFlags = int(reader.U1());
        clip->seqOffset = int(reader.U2());
        clip->seqReserved = int(reader.U2());
        clip->seqStart = int(reader.U2());
        // The value is read only to move past its two bytes; the name follows directly.
        reader.I2();
        clip->name = LwoReadString(reader);
        clip->aux.text = LwoReadString(reader);
        break;
    case ID("ANIM"): {
        clip->name = ReadDriveSlashString(reader);
        clip->aux.text = LwoReadString(reader);
        uint32_t rest = end > reader.Position() ? end - reader.Position() : 0;
        clip->data.bytes = KestoCopyBytes(reader.Here(), rest);
        clip->dataSize = clip->data.bytes ? int(rest) : 0;
        break;
    }
    case ID("XREF"):
        clip->aux.value = int(reader.U4());
        clip->name = LwoReadString(reader);
        break;
    case ID("STCC"):
        clip->aux.value = int(reader.U2());
        clip->data.value = int(reader.U2());
        clip->name = ReadDriveSlashString(reader);
        break;
    default: break;
    }
}

// The last filter of each list, for appending in constant time.
struct FilterTails {
    KESTO_PLUGIN* image = nullptr;
    KESTO_PLUGIN* pixel = nullptr;
};

// Reads one sub-chunk that follows the clip's kind. Unknown ids are ignored, since LwoReadClip
// seeks to the next sub-chunk whatever was consumed here.
void ReadClipField(KestoReader& reader, KESTO_CLIP* clip, FilterTails& tails, uint32_t id, uint32_t end)
{
    switch (id) {
    case ID("TIME"):
        clip->startTime = reader.F4();
        clip->duration = reader.F4();
        clip->frameRate = reader.F4();
        break;
    case ID("CONT"): clip->contrast = reader.F4(); clip->contrastEnvelope = reader.VX(); break;
    case ID("BRIT"): clip->brightness = reader.F4(); clip->brightnessEnvelope = reader.VX(); break;
    case ID("SATR"): clip->saturation = reader.F4(); clip->saturationEnvelope = reader.VX(); break;
    case ID("HUE "): clip->hue = reader.F4(); clip->hueEnvelope = reader.VX(); break;
    case ID("GAMM"): clip->gamma = reader.F4(); clip->gammaEnvelope = reader.VX(); break;
    case ID("NEGA"): clip->negative = int(reader.U2()); break;
    case ID("IFLT"):
    case ID("PFLT"): {
        KESTO_PLUGIN* plugin = ReadPlugin(reader, end);
        if (!plugin)
            break;
        // A filter without data is dropped and not counted, so both counts match the lengths of
        // their lists.
        if (!plugin->data) {
            KestoFreePlugin(plugin);
        } else if (id == ID("IFLT")) {
            KestoAppend(clip->imageFilters, tails.image, plugin);
            ++clip->imageFilterCount;
        } else {
            KestoAppend(clip->pixelFilters, tails.pixel, plugin);
            ++clip->pixelFilterCount;
        }
        break;
    }
    default: break;
    }
}

// Keys as read, linked at the end in ascending time order; equal times keep their file order. A NaN
// time sorts as +infinity, so the order stays well defined.
void LinkByTime(KESTO_ENVELOPE* envelope, std::vector<KESTO_KEY*>& keys)
{
    // With a plain < on NaN the comparison would not be the strict ordering std::stable_sort
    // requires. Times 2, NaN, 0 come out as 0, 2, NaN.
    auto order = [](const KESTO_KEY* key) { return std::isnan(key->time) ? INFINITY : key->time; };
    std::stable_sort(keys.begin(), keys.end(),
                     [&order](const KESTO_KEY* a, const KESTO_KEY* b) { return order(a) < order(b); });
    KESTO_KEY* tail = nullptr;
    for (KESTO_KEY* key : keys)
        KestoAppend(envelope->keys, tail, key);
    envelope->keyCount = int(keys.size());
}

// Sets the curve shape of the key and its parameters. An unknown type leaves the key as it was.
void ReadSpan(KestoReader& reader, KESTO_KEY* key, uint32_t end)
{
    uint32_t type = reader.ID4();
    float numbers[4] = {0, 0, 0, 0};
    int count = 0;
    // Reads at most four floats and stops at the sub-chunk's end; absent ones stay 0. Eight bytes
    // after the type give count 2, so a TCB span then has a bias of 0.
    while (count < 4 && end >= reader.Position() + 4)
        numbers[count++] = reader.F4();
    switch (type) {
    case ID("TCB "):
        key->shape = KESTO_SHAPE_TCB;
        key->tension = numbers[0];
        key->continuity = numbers[1];
        key->bias = numbers[2];
        return;
    case ID("HERM"): key->shape = KESTO_SHAPE_HERMITE; break;
    case ID("BEZI"): key->shape = KESTO_SHAPE_BEZIER; break;
    case ID("BEZ2"): key->shape = KESTO_SHAPE_BEZIER2D; break;
    case ID("LINE"): key->shape = KESTO_SHAPE_LINEAR; return;
    case ID("STEP"): key->shape = KESTO_SHAPE_STEPPED; return;
    default: return;
    }
    // Reached by the Hermite and the two Bezier shapes; parameters past count keep the zeros of
    // the new record.
    for (int i = 0; i < count; ++i)
        key->param[i] = numbers[i];
}

} // namespace

// The first sub-chunk gives the clip's kind and source; those after it are settings and filters. A
// clip with nothing after its index keeps kind 0 and no name.
KESTO_CLIP* LwoReadClip(KestoReader& reader, uint32_t end)
{
    KESTO_CLIP* clip = KestoNew<KESTO_CLIP>();
    if (!clip)
        return nullptr;
    // Neutral values for a clip without the matching sub-chunks; hue and the envelope indices stay
    // 0 from the zero-filled record.
    clip->contrast = clip->brightness = clip->saturation = clip->gamma = 1.0f;
    clip->index = int(reader.U4());

    if (reader.Position() < end) {
        clip->kind = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        ReadClipKind(reader, clip, reader.Limit(size));
        // Seeking from the recorded start puts the next read at the right place even when the kind
        // is unknown or its fields were shorter than the sub-chunk.
        reader.Seek(std::uint64_t(start) + size);
    }
    FilterTails tails;
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        ReadClipField(reader, clip, tails, id, reader.Limit(size));
        reader.Seek(std::uint64_t(start) + size);
    }
    return clip;
}

void LwoFreeClip(KESTO_CLIP* clip)
{
    std::free(clip->name);
    // For the other kinds aux may hold a plain number, which must not reach free; the same goes
    // for data outside ANIM.
    if (clip->kind == ID("ANIM") || clip->kind == ID("ISEQ"))
        std::free(clip->aux.text);
    if (clip->kind == ID("ANIM"))
        std::free(clip->data.bytes);
    KestoFreePluginList(clip->imageFilters);
    KestoFreePluginList(clip->pixelFilters);
    std::free(clip);
}

// Collects the keys in a vector while reading and links them into the envelope at the end, because
// file order need not be time order.
KESTO_ENVELOPE* LwoReadEnvelope(KestoReader& reader, uint32_t end)
{
    KESTO_ENVELOPE* envelope = KestoNew<KESTO_ENVELOPE>();
    if (!envelope)
        return nullptr;
    envelope->index = reader.VX();
    std::vector<KESTO_KEY*> keys;
    // A SPAN describes the key read before it; one that comes before the first KEY is ignored.
    KESTO_KEY* current = nullptr;
    KESTO_PLUGIN* pluginTail = nullptr;
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        uint32_t subEnd = reader.Limit(size);
        switch (id) {
        case ID("TYPE"): envelope->type = int(reader.U2()); break;
        case ID("PRE "): envelope->preBehavior = int(reader.U2()); break;
        case ID("POST"): envelope->postBehavior = int(reader.U2()); break;
        case ID("NAME"):
            // A repeated NAME replaces the earlier one, which would otherwise leak.
            std::free(envelope->name);
            envelope->name = LwoReadString(reader);
            break;
        case ID("KEY "): {
            KESTO_KEY* key = KestoNew<KESTO_KEY>();
            if (!key)
                break;
            key->time = reader.F4();
            key->value = reader.F4();
            keys.push_back(key);
            current = key;
            break;
        }
        case ID("SPAN"):
            if (current)
                ReadSpan(reader, current, subEnd);
            break;
        case ID("CHAN"): {
            KESTO_PLUGIN* plugin = ReadPlugin(reader, subEnd);
            // Unlike a clip filter, a channel plug-in is kept even when it has no data.
            if (plugin) {
                KestoAppend(envelope->plugins, pluginTail, plugin);
                ++envelope->pluginCount;
            }
            break;
        }
        default: break;
        }
        reader.Seek(std::uint64_t(start) + size);
    }
    LinkByTime(envelope, keys);
    return envelope;
}
