/*
 * Collects scene items in lists and turns them into the text of a LightWave scene. The Add
 * functions copy an item into its list and return a reference of kind and position, which other
 * items then carry as parent or target. Formatting waits until Text() walks the lists in a fixed
 * order: header, objects with their bones, ambient light, lights, cameras, fog. The Write
 * functions emit one block each into a shared line buffer. References are plain numbers, so the
 * order of adding decides what ends up in the file.
 */
#include "demo/generator/LwsWriter.h"

#include <cstdio>

namespace OrvaneDemo {

namespace {

std::string Number(float value)
{
    char text[32];
    // Seven significant digits without trailing zeros: 0.25 gives "0.25" and 1 gives "1". Large
    // and tiny values switch to an exponent, so 10000000 gives "1e+07"; even then the text fits
    // the buffer easily.
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}

std::string Hex(unsigned value)
{
    char text[16];
    // Padded with zeros to eight digits, so the kind's digit in an item number keeps its place.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Packs a reference into 32 bits: the kind in the top four, a bone's index from bit 16, the item's
// index below. Bone 2 of object 1 becomes 4 << 28 | 2 << 16 | 1, written 40020001; object 3
// becomes 10000003. An index must stay below 65536 and a bone below 4096, or it runs into the
// field above it.
unsigned ItemNumber(const SLwsItem& item)
{
    return unsigned(item.kind) << 28 |
        (item.kind == SLwsItem::Bone ? unsigned(item.bone) << 16 : 0u) | unsigned(item.index);
}

// Scene text, line by line, with the CR LF line ends LightWave writes.
class CLines {
public:
    // Returns the buffer itself so that calls can be chained; the lines stand in the text in call
    // order. An empty string gives a blank line.
    CLines& Line(const std::string& text)
    {
        m_Text += text;
        m_Text += "\r\n";
        return *this;
    }

    CLines& Envelope(const SLwsEnvelope& envelope)
    {
        Line("{ Envelope");
        // The count comes from the same vector as the Key lines below, so the two agree; an
        // envelope without keys still gives a complete block with count 0.
        Line("  " + std::to_string(envelope.keys.size()));
        for (const SLwsKey& key : envelope.keys) {
            // The value goes before the time, the reverse of the order in SLwsKey. The constant 1
            // gives "Key 1 0 0 0 0 0 0 0 0".
            Line("  Key " + Number(key.value) + " " + Number(key.time) + " " +
                 std::to_string(key.shape) + " " + Number(key.tension) + " " +
                 Number(key.continuity) + " " + Number(key.bias) + " 0 0 0");
        }
        Line("  Behaviors " + std::to_string(envelope.pre) + " " + std::to_string(envelope.post));
        return Line("}");
    }

    // Writes the first 'channels' envelopes: 9 for the full motion, 6 to leave out scale. The
    // count is not checked against the array's nine entries.
    CLines& Motion(const char* keyword, const SLwsMotion& motion, int channels)
    {
        Line(keyword).Line("NumChannels " + std::to_string(channels));
        for (int i = 0; i < channels; ++i) {
            Line("Channel " + std::to_string(i));
            Envelope(motion.channels[std::size_t(i)]);
        }
        return *this;
    }

    CLines& Value(const std::string& keyword, const SLwsValue& value)
    {
        // An envelope, when there is one, wins and the plain value is ignored.
        if (!value.envelope)
            return Line(keyword + " " + Number(value.value));
        return Line(keyword + " (envelope)").Envelope(*value.envelope);
    }

    CLines& Links(const std::optional<SLwsItem>& parent, const std::optional<SLwsItem>& target)
    {
        if (parent)
            Line("ParentItem " + Hex(ItemNumber(*parent)));
        if (target)
            Line("TargetItem " + Hex(ItemNumber(*target)));
        return *this;
    }

    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

void WriteMorphMixer(CLines& lines, const SLwsObject& object)
{
    // The number on the next line has to match the Channel blocks that follow; both come from
    // object.morphs.
    lines.Line("Plugin DisplacementHandler 1 LW_MorphMixer")
        .Line(std::to_string(object.morphs.size()));
    for (int i = 0; i < 5; ++i)
        lines.Line("  0");
    for (const auto& [map, strength] : object.morphs) {
        lines.Line("  Channel").Line("  \"" + map + "\"").Line("  " + Number(strength.value));
        // The mixer's channels are written as envelopes in either case, so a plain strength is
        // wrapped in an envelope of one key.
        lines.Envelope(strength.envelope ? *strength.envelope
                                         : SLwsEnvelope::Constant(strength.value));
        lines.Line("  0");
    }
    lines.Line("EndPlugin");
}

void WriteBone(CLines& lines, const SLwsBone& bone, int objectIndex)
{
    lines.Line("AddBone")
        .Line("BoneName " + bone.name)
        .Line("ShowBone 1 -1")
        .Line("BoneActive 1")
        .Line("BoneRestPosition " + Number(bone.restPosition.x) + " " +
              Number(bone.restPosition.y) + " " + Number(bone.restPosition.z))
        .Line("BoneRestDirection " + Number(bone.restDirection.x) + " " +
              Number(bone.restDirection.y) + " " + Number(bone.restDirection.z))
        .Line("BoneRestLength " + Number(bone.restLength))
        .Line("ScaleBoneStrength 0")
        .Line("BoneStrength " + Number(bone.strength))
        .Motion("BoneMotion", bone.motion, 9)
        .Line("");
    // The parent is named by its position in the same object's bone list, so bone 0 of object 2
    // gives "ParentItem 40000002". With -1 the line is left out.
    if (bone.parentBone >= 0)
        lines.Links(SLwsItem{SLwsItem::Bone, objectIndex, bone.parentBone}, {});
    lines.Line("");
}

// 'index' has to be the object's position in the writer's list, because the bones' parent numbers
// are built from it. The bones come after the object's own lines, in list order, which is what
// gives them their indices.
void WriteObject(CLines& lines, const SLwsObject& object, int index)
{
    // For a null object the path serves as its name and the layer is ignored.
    if (object.isNull)
        lines.Line("AddNullObject " + object.path);
    else
        lines.Line("LoadObjectLayer " + std::to_string(object.layer) + " " + object.path);
    lines.Line("ShowObject 6 2").Motion("ObjectMotion", object.motion, 9).Line("");
    lines.Links(object.parent, object.target);
    if (!object.bones.empty())
        lines.Line("BoneFalloffType " + std::to_string(object.boneFalloffType));
    if (object.unaffectedByFog)
        lines.Line("UnaffectedByFog 1");
    if (!object.morphs.empty())
        WriteMorphMixer(lines, object);
    lines.Line("");
    for (const SLwsBone& bone : object.bones)
        WriteBone(lines, bone, index);
}

void WriteLight(CLines& lines, const SLwsLight& light)
{
    lines.Line("AddLight")
        .Line("LightName " + light.name)
        .Line("ShowLight 1 5")
        .Motion("LightMotion", light.motion, 9)
        .Line("")
        .Line("LightColor " + Number(light.color.r) + " " + Number(light.color.g) + " " +
              Number(light.color.b))
        .Value("LightIntensity", light.intensity)
        .Line("LightType " + std::to_string(light.type))
        .Line("LightFalloffType " + std::to_string(light.falloffType))
        .Line("LightRange " + Number(light.range))
        .Line("LightConeAngle " + Number(light.coneAngle))
        .Line("LightEdgeAngle " + Number(light.edgeAngle))
        .Line("ShadowType 0")
        .Links(light.parent, light.target)
        .Line("");
}

void WriteCamera(CLines& lines, const SLwsCamera& camera)
{
    lines.Line("AddCamera")
        .Line("CameraName " + camera.name)
        .Line("ShowCamera 1 2")
        .Motion("CameraMotion", camera.motion, 6)
        .Line("")
        .Value("ZoomFactor", camera.zoom)
        .Line("FrameSize 640 480")
        .Line("PixelAspect 1")
        .Links(camera.parent, camera.target)
        .Line("");
}

} // namespace

SLwsEnvelope SLwsEnvelope::Constant(float value)
{
    // One key at time 0, with constant behaviour before and after it, holds the value for the
    // whole scene.
    return SLwsEnvelope{{SLwsKey{0.0f, value, 0}}, 1, 1};
}

SLwsMotion::SLwsMotion()
{
    // Channels 6 to 8 are the scale and start at 1, the rest at 0: an untouched motion leaves the
    // item at its origin in full size. It also makes sure that each channel has a key.
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = SLwsEnvelope::Constant(i >= 6 ? 1.0f : 0.0f);
}

SLwsMotion& SLwsMotion::Position(const SVector& position)
{
    // Replaces whole envelopes, so keys set on channels 0 to 2 before this call are lost. Rotation
    // does the same to channels 3 to 5.
    channels[0] = SLwsEnvelope::Constant(position.x);
    channels[1] = SLwsEnvelope::Constant(position.y);
    channels[2] = SLwsEnvelope::Constant(position.z);
    return *this;
}

SLwsMotion& SLwsMotion::Rotation(float heading, float pitch, float bank)
{
    channels[3] = SLwsEnvelope::Constant(heading);
    channels[4] = SLwsEnvelope::Constant(pitch);
    channels[5] = SLwsEnvelope::Constant(bank);
    return *this;
}

SLwsMotion& SLwsMotion::Set(int channel, SLwsEnvelope envelope)
{
    // The channel must be 0 to 8; it is not checked.
    channels[std::size_t(channel)] = std::move(envelope);
    return *this;
}

SLwsItem CLwsWriter::AddObject(const SLwsObject& object)
{
    // A copy is stored, so later changes to the caller's object don't reach the scene. The
    // reference is the position after adding: the first object gets index 0.
    m_Objects.push_back(object);
    return {SLwsItem::Object, int(m_Objects.size()) - 1, 0};
}

SLwsItem CLwsWriter::AddLight(const SLwsLight& light)
{
    m_Lights.push_back(light);
    return {SLwsItem::Light, int(m_Lights.size()) - 1, 0};
}

SLwsItem CLwsWriter::AddCamera(const SLwsCamera& camera)
{
    m_Cameras.push_back(camera);
    return {SLwsItem::Camera, int(m_Cameras.size()) - 1, 0};
}

SLwsItem CLwsWriter::BoneOf(const SLwsItem& object, int bone)
{
    // Takes over just the index, so the argument has to be a reference that AddObject returned.
    return {SLwsItem::Bone, object.index, bone};
}

void CLwsWriter::SetAmbient(const SColor& color, float intensity)
{
    m_AmbientColor = color;
    m_AmbientIntensity = intensity;
}

void CLwsWriter::SetFog(const SColor& color, float nearDistance, float farDistance)
{
    // Fog is off until this call, and Text() then writes the fog block.
    m_Fog = true;
    m_FogColor = color;
    m_FogNear = nearDistance;
    m_FogFar = farDistance;
}

void CLwsWriter::SetLastFrame(int frame)
{
    m_LastFrame = frame;
}

std::string CLwsWriter::Text() const
{
    // Starts from an empty buffer and changes no member, so it can be called again after more
    // items are added.
    CLines lines;
    lines.Line("LWSC").Line("3").Line("");
    lines.Line("FirstFrame 0")
        .Line("LastFrame " + std::to_string(m_LastFrame))
        .Line("FrameStep 1")
        .Line("FramesPerSecond 30")
        .Line("");
    // List order must be kept here: the references handed out earlier are positions in this list.
    for (std::size_t i = 0; i < m_Objects.size(); ++i)
        WriteObject(lines, m_Objects[i], int(i));
    lines.Line("AmbientColor " + Number(m_AmbientColor.r) + " " + Number(m_AmbientColor.g) + " " +
               Number(m_AmbientColor.b))
        .Line("AmbientIntensity " + Number(m_AmbientIntensity))
        .Line("");
    for (const SLwsLight& light : m_Lights)
        WriteLight(lines, light);
    for (const SLwsCamera& camera : m_Cameras)
        WriteCamera(lines, camera);
    if (m_Fog) {
        lines.Line("FogType 1")
            .Line("FogMinDistance " + Number(m_FogNear))
            .Line("FogMaxDistance " + Number(m_FogFar))
            .Line("FogMinAmount 0")
            .Line("FogMaxAmount 1")
            .Line("FogColor " + Number(m_FogColor.r) + " " + Number(m_FogColor.g) + " " +
                  Number(m_FogColor.b))
            .Line("BackdropFog 0")
            .Line("");
    }
    return lines.Text();
}

} // namespace OrvaneDemo
