// SURF chunks: surface values, texture layers (BLOK of kind IMAP, PROC, GRAD) sorted into the
// channel lists by ordinal, and shader blocks (SHDR).
#include "kesto/KestoRecords.h"
#include "kesto/LwoChunkReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Being constexpr, the result can serve as a case label in the switches below. The array reference
// of length 5 takes exactly four characters plus the terminator, so an id of three or five letters
// does not compile.
constexpr uint32_t ID(const char (&c)[5])
{
    return KESTO_ID4(c[0], c[1], c[2], c[3]);
}

// Both LwoReadSurface and LwoNewDefaultSurface start here, so a sub-chunk missing from the file
// leaves the same value as a surface made without a file. Returns null when the allocation fails,
// and both callers pass that on.
KESTO_SURFACE* NewSurface()
{
    KESTO_SURFACE* surface = KestoNew<KESTO_SURFACE>();
    if (!surface)
        return nullptr;
    for (float& c : surface->color)
        c = KESTO_DEFAULT_COLOR;
    surface->diffuse = KESTO_DEFAULT_DIFFUSE;
    surface->glossiness = KESTO_DEFAULT_GLOSSINESS;
    surface->refractionIndex = 1.0f;
    surface->bump = 1.0f;
    surface->sidedness = KESTO_SIDE_FRONT;
    return surface;
}

// Frees the strings the texture owns, then the record. It serves as the callback for whole lists
// in LwoFreeSurface and for a single texture that ReadTextureBlock could not file under a channel.
void FreeTexture(KESTO_TEXTURE* texture)
{
    std::free(texture->ordinal);
    std::free(texture->uvMapName);
    std::free(texture->tmap.referenceObject);
    std::free(texture);
}

void FreeShader(KESTO_SHADER* shader)
{
    std::free(shader->ordinal);
    std::free(shader->name);
    std::free(shader->data);
    std::free(shader);
}

// Texture layers and shaders of one surface as read, linked into their lists at the end in ascending
// order of the ordinal strings (unsigned bytewise); equal ordinals keep their file order.
struct SurfaceBlocks {
    // The ten slots share one index with CHANNELS and ChannelList. A new channel needs all three
    // extended, along with the loops that count to 10 and the list in LwoFreeSurface.
    std::vector<KESTO_TEXTURE*> textures[10]; // by channel, in ChannelList order
    std::vector<KESTO_SHADER*> shaders;
};

// Expects head to be null on entry, as tail starts out null too. With ordinals "b", "a", "b" in
// file order, the second item comes first, then the first, then the third. The sort has to be the
// stable one for the two "b" items to keep their order.
template <class T>
void LinkByOrdinal(T*& head, std::vector<T*>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const T* a, const T* b) {
        // strcmp needs valid pointers, so an ordinal that is null is compared as an empty string.
        return std::strcmp(a->ordinal ? a->ordinal : "", b->ordinal ? b->ordinal : "") < 0;
    });
    T* tail = nullptr;
    for (T* item : items)
        KestoAppend(head, tail, item);
}

void ReadVector(KestoReader& reader, KESTO_VECTOR& v)
{
    v.x = reader.F4();
    v.y = reader.F4();
    v.z = reader.F4();
}

// The float comes first in the data and the envelope index directly after it. VX has a variable
// length, so the two reads can't be swapped or skipped by a fixed offset.
void ReadValue(KestoReader& reader, float& value, int& envelope)
{
    value = reader.F4();
    envelope = reader.VX();
}

// Reads sub-chunks up to end into a tmap that already holds its defaults; fields whose id does not
// occur keep them. Image maps get here through ReadImageMapField, the other texture kinds straight
// from ReadTextureBlock.
void ReadTmap(KestoReader& reader, KESTO_TMAP& tmap, uint32_t end)
{
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        // Taken after the id and size, so that start + size counts the contents only.
        uint32_t start = reader.Position();
        switch (id) {
        case ID("SIZE"): ReadVector(reader, tmap.size); tmap.sizeEnvelope = reader.VX(); break;
        case ID("CNTR"): ReadVector(reader, tmap.center); tmap.centerEnvelope = reader.VX(); break;
        case ID("ROTA"): ReadVector(reader, tmap.rotation); tmap.rotationEnvelope = reader.VX(); break;
        case ID("FALL"):
            // A U2 stands before the vector and is dropped. Without this read the three floats
            // would start two bytes too early.
            reader.U2();
            ReadVector(reader, tmap.falloff);
            tmap.falloffEnvelope = reader.VX();
            break;
        case ID("OREF"):
            // A repeated sub-chunk replaces the earlier string, so the old one is freed first.
            // This needs the pointer to be null until it is first set.
            std::free(tmap.referenceObject);
            tmap.referenceObject = LwoReadString(reader);
            break;
        case ID("CSYS"): tmap.coordinateSystem = int(reader.U2()); break;
        default: break;
        }
        // Goes on from the recorded start and size, not from where the case stopped, so an unknown
        // id or contents read only in part do not shift the next header. The sum is made in 64
        // bits: in 32 bits, 4294967290 + 10 would wrap to 4 and send the loop backwards.
        reader.Seek(std::uint64_t(start) + size);
    }
}

// The header sub-chunk of a texture block: ordinal, then CHAN, ENAB, OPAC, AXIS, NEGA.
void ReadTextureHeader(KestoReader& reader, KESTO_TEXTURE* texture, uint32_t end)
{
    texture->ordinal = LwoReadString(reader);
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        switch (id) {
        case ID("CHAN"): texture->channel = reader.ID4(); break;
        case ID("ENAB"): texture->enabled = short(reader.U2()); break;
        case ID("OPAC"):
            texture->opacityType = short(reader.U2());
            texture->opacity = reader.F4();
            texture->opacityEnvelope = reader.VX();
            break;
        // AXIS has three meanings by place: here in the header it sets displacementAxis, in the
        // body of an IMAP block axis, and in the body of a PROC block procAxis.
        case ID("AXIS"): texture->displacementAxis = short(reader.U2()); break;
        case ID("NEGA"): texture->negative = short(reader.U2()); break;
        default: break;
        }
        reader.Seek(std::uint64_t(start) + size);
    }
}

// Handles one sub-chunk of an IMAP body. The caller has read the id and size and seeks past the
// contents afterwards, so a case may leave bytes unread. Only TMAP needs end, because it holds
// sub-chunks of its own.
void ReadImageMapField(KestoReader& reader, KESTO_TEXTURE* t, uint32_t id, uint32_t end)
{
    switch (id) {
    case ID("AXIS"): t->axis = int(reader.U2()); break;
    case ID("IMAG"): t->image = reader.VX(); break;
    case ID("PROJ"): t->projection = int(reader.U2()); break;
    case ID("VMAP"):
        std::free(t->uvMapName);
        t->uvMapName = LwoReadString(reader);
        break;
    case ID("WRAP"):
        t->widthWrap = int(reader.U2());
        t->heightWrap = int(reader.U2());
        break;
    case ID("WRPW"): ReadValue(reader, t->widthRepeat, t->widthRepeatEnvelope); break;
    case ID("WRPH"): ReadValue(reader, t->heightRepeat, t->heightRepeatEnvelope); break;
    case ID("AAST"):
        t->antialiasFlags = int(reader.U2());
        t->antialiasStrength = reader.F4();
        break;
    case ID("PIXB"): t->pixelBlending = int(reader.U2()); break;
    case ID("STCK"): ReadValue(reader, t->sticky, t->stickyEnvelope); break;
    case ID("TAMP"): ReadValue(reader, t->amplitude, t->amplitudeEnvelope); break;
    case ID("TMAP"): ReadTmap(reader, t->tmap, end); break;
    default: break;
    }
}

const uint32_t CHANNELS[10] = {ID("COLR"), ID("LUMI"), ID("DIFF"), ID("SPEC"), ID("GLOS"),
                               ID("REFL"), ID("TRAN"), ID("RIND"), ID("TRNL"), ID("BUMP")};

// Returns the address of the list head inside the surface, so LinkByOrdinal can set it; the local
// array is gone by then, but the address stays good. The index must be 0 to 9, so a -1 from
// ChannelIndex has to be filtered out before.
KESTO_TEXTURE** ChannelList(KESTO_SURFACE* s, int channel)
{
    KESTO_TEXTURE** lists[10] = {&s->colorTextures, &s->luminosityTextures, &s->diffuseTextures,
                                 &s->specularTextures, &s->glossinessTextures, &s->reflectionTextures,
                                 &s->transparencyTextures, &s->refractionIndexTextures,
                                 &s->translucencyTextures, &s->bumpTextures};
    return lists[channel];
}

int ChannelIndex(uint32_t channel)
{
    for (int i = 0; i < 10; ++i) {
        if (CHANNELS[i] == channel)
            return i;
    }
    return -1;
}

// Reads the header, then the body, and files the texture by channel last, since the channel is
// known only from CHAN in the header. From then on blocks holds the pointer until LwoReadSurface
// links it into the surface.
void ReadTextureBlock(KestoReader& reader, SurfaceBlocks& blocks, uint32_t kind, uint32_t end)
{
    KESTO_TEXTURE* texture = KestoNew<KESTO_TEXTURE>();
    if (!texture)
        return;
    texture->kind = kind;
    // These are set before any reading, so that OPAC, ENAB and SIZE overwrite them when present.
    texture->opacity = 1.0f;
    texture->enabled = 1;
    texture->tmap.size = {1.0f, 1.0f, 1.0f};

    // The header has only a size here, as ReadBlock has already consumed its id as the kind.
    uint32_t headerSize = reader.U2();
    uint32_t headerEnd = reader.Limit(headerSize);
    ReadTextureHeader(reader, texture, headerEnd);
    // The body starts at the header's end, wherever the header loop stopped.
    reader.Seek(headerEnd);

    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        // Limit gets a size and no position, so it is called while the reader still stands at the
        // start of the contents.
        uint32_t subEnd = reader.Limit(size);
        if (kind == ID("IMAP"))
            ReadImageMapField(reader, texture, id, subEnd);
        else if (id == ID("TMAP"))
            ReadTmap(reader, texture->tmap, subEnd);
        else if (id == ID("AXIS") && kind == ID("PROC"))
            texture->procAxis = int(reader.U2());
        reader.Seek(std::uint64_t(start) + size);
    }

    // A channel id outside CHANNELS, or a header without CHAN, gives no list to join, so the
    // texture is freed. DIFF, for example, gives 2 and ends up in diffuseTextures.
    int channel = ChannelIndex(texture->channel);
    if (channel >= 0)
        blocks.textures[channel].push_back(texture);
    else
        FreeTexture(texture);
}

// A shader block: the SHDR header holds the ordinal and ENAB; FUNC follows at block level, so one
// loop over the sub-chunks after the ordinal reads both.
void ReadShaderBlock(KestoReader& reader, SurfaceBlocks& blocks, uint32_t end)
{
    KESTO_SHADER* shader = KestoNew<KESTO_SHADER>();
    if (!shader)
        return;
    reader.U2(); // header size: its sub-chunks run on into the block's
    shader->ordinal = LwoReadString(reader);
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        uint32_t subEnd = reader.Limit(size);
        if (id == ID("ENAB")) {
            shader->enabled = int(reader.U2());
        } else if (id == ID("FUNC")) {
            std::free(shader->name);
            std::free(shader->data);
            shader->name = LwoReadString(reader);
            // The data is what the name leaves of the sub-chunk: with a size of 20 and a name that
            // took 8 bytes, 12 remain. A name that runs past the end gives 0 instead of a wrapped,
            // huge length.
            uint32_t rest = subEnd > reader.Position() ? subEnd - reader.Position() : 0;
            shader->data = KestoCopyBytes(reader.Here(), rest);
            // Stays 0 when there is no copy, so the size never promises bytes that data does not
            // have.
            shader->dataSize = shader->data ? int(rest) : 0;
        }
        reader.Seek(std::uint64_t(start) + size);
    }
    blocks.shaders.push_back(shader);
}

// Other kinds are left unread; the seek in LwoReadSurface steps over them.
void ReadBlock(KestoReader& reader, SurfaceBlocks& blocks, uint32_t end)
{
    uint32_t kind = reader.ID4();
    if (kind == ID("IMAP") || kind == ID("PROC") || kind == ID("GRAD"))
        ReadTextureBlock(reader, blocks, kind, end);
    else if (kind == ID("SHDR"))
        ReadShaderBlock(reader, blocks, end);
}

// COLR, BUMP and the like set the surface's base values here, while the same ids inside CHAN
// choose a texture list. Only LINE looks at size and only BLOK at end.
void ReadSurfaceField(KestoReader& reader, KESTO_SURFACE* s, SurfaceBlocks& blocks, uint32_t id,
                      uint32_t size, uint32_t end)
{
    switch (id) {
    case ID("COLR"):
        for (float& c : s->color)
            c = reader.F4();
        s->colorEnvelope = reader.VX();
        break;
    case ID("LUMI"): ReadValue(reader, s->luminosity, s->luminosityEnvelope); break;
    case ID("DIFF"): ReadValue(reader, s->diffuse, s->diffuseEnvelope); break;
    case ID("SPEC"): ReadValue(reader, s->specular, s->specularEnvelope); break;
    case ID("GLOS"): ReadValue(reader, s->glossiness, s->glossinessEnvelope); break;
    case ID("REFL"): ReadValue(reader, s->reflection, s->reflectionEnvelope); break;
    case ID("TRAN"): ReadValue(reader, s->transparency, s->transparencyEnvelope); break;
    case ID("RIND"): ReadValue(reader, s->refractionIndex, s->refractionIndexEnvelope); break;
    case ID("TRNL"): ReadValue(reader, s->translucency, s->translucencyEnvelope); break;
    case ID("BUMP"): ReadValue(reader, s->bump, s->bumpEnvelope); break;
    case ID("CLRH"): ReadValue(reader, s->colorHighlights, s->colorHighlightsEnvelope); break;
    case ID("CLRF"): ReadValue(reader, s->colorFilter, s->colorFilterEnvelope); break;
    case ID("ADTR"): ReadValue(reader, s->additiveTransparency, s->additiveTransparencyEnvelope); break;
    case ID("SHRP"): ReadValue(reader, s->diffuseSharpness, s->diffuseSharpnessEnvelope); break;
    case ID("GVAL"): ReadValue(reader, s->glow, s->glowEnvelope); break;
    case ID("SMAN"): s->maxSmoothingAngle = reader.F4(); break;
    case ID("RSAN"): s->reflectionSeamAngle = reader.F4(); break;
    case ID("AVAL"): s->alphaValue = reader.F4(); break;
    case ID("SIDE"): s->sidedness = int(reader.U2()); break;
    case ID("RFOP"): s->reflectionOptions = int(reader.U2()); break;
    case ID("TROP"): s->transparencyOptions = int(reader.U2()); break;
    case ID("RIMG"): s->reflectionImage = reader.VX(); break;
    case ID("TIMG"): s->refractionImage = reader.VX(); break;
    case ID("ALPH"):
        s->alphaMode = int(reader.U2());
        // AVAL writes this field too, so the later of the two in the file wins.
        s->alphaValue = reader.F4();
        break;
    case ID("LINE"):
        s->lineEnabled = 1;
        // The contents may stop early, and each test checks that the next value fits: 2 bytes give
        // the flags, 6 add the line size, 8 add the envelope.
        if (size > 1)
            s->lineFlags = short(reader.U2());
        if (size > 5)
            s->lineSize = reader.F4();
        if (size > 7)
            s->lineSizeEnvelope = reader.VX();
        break;
    case ID("VCOL"):
        s->vertexColorIntensity = reader.F4();
        s->vertexColorIntensityEnvelope = reader.VX();
        s->vertexColorType = reader.ID4();
        std::free(s->vertexColorMap);
        s->vertexColorMap = LwoReadString(reader);
        break;
    case ID("BLOK"): ReadBlock(reader, blocks, end); break;
    default: break;
    }
}

} // namespace

// The caller owns the result and releases it with std::free. The buffer is one byte larger than
// the limit given to S0, which leaves room for a terminator.
char* LwoReadString(KestoReader& reader)
{
    char buffer[LWO_MAX_STRING + 1];
    uint32_t length = reader.S0(buffer, LWO_MAX_STRING);
    return KestoCopyString(buffer, length);
}

// Name and source come first without ids, so they must be read in this order before the loop.
// Textures and shaders gather in blocks and are linked only after the last sub-chunk, when all
// ordinals are known.
KESTO_SURFACE* LwoReadSurface(KestoReader& reader, uint32_t end)
{
    KESTO_SURFACE* surface = NewSurface();
    if (!surface)
        return nullptr;
    surface->name = LwoReadString(reader);
    surface->source = LwoReadString(reader);
    SurfaceBlocks blocks;
    while (reader.Position() < end) {
        uint32_t id = reader.ID4();
        uint32_t size = reader.U2();
        uint32_t start = reader.Position();
        ReadSurfaceField(reader, surface, blocks, id, size, reader.Limit(size));
        reader.Seek(std::uint64_t(start) + size);
    }
    for (int channel = 0; channel < 10; ++channel)
        LinkByOrdinal(*ChannelList(surface, channel), blocks.textures[channel]);
    LinkByOrdinal(surface->shaders, blocks.shaders);
    surface->shaderCount = int(blocks.shaders.size());
    return surface;
}

KESTO_SURFACE* LwoNewDefaultSurface(const char* name)
{
    KESTO_SURFACE* surface = NewSurface();
    // The name is copied because LwoFreeSurface frees it.
    if (surface)
        surface->name = KestoCopyString(name);
    return surface;
}

// Also fits a surface that was only partly filled, since std::free ignores null.
void LwoFreeSurface(KESTO_SURFACE* s)
{
    KESTO_TEXTURE* lists[] = {s->colorTextures, s->luminosityTextures, s->diffuseTextures,
                              s->specularTextures, s->glossinessTextures, s->reflectionTextures,
                              s->transparencyTextures, s->refractionIndexTextures,
                              s->translucencyTextures, s->bumpTextures};
    for (KESTO_TEXTURE* list : lists)
        KestoFreeList(list, FreeTexture);
    KestoFreeList(s->shaders, FreeShader);
    std::free(s->name);
    std::free(s->source);
    std::free(s->vertexColorMap);
    std::free(s);
}
