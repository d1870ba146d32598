/*
 * Turns scene text into a tree of linked records in one forward pass over a shared line reader.
 * Read looks up the first token of each line; the main handler then either stores values from that
 * line or enters a block method, which pulls further lines itself and returns with its last line
 * still current. Lines that carry no item of their own apply to what was read most recently,
 * through the current-item pointers, so their order in the file decides which record they change.
 * Once the data is used up, a last walk over the finished lists gives the items their unique
 * names.
 */
#include "kesto/LwsReader.h"

#include "kesto/KestoRecords.h"
#include "kesto/LwsRecords.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// A keyword's number is its position in its table.
enum MainKeyword {
    // The order must match MainKeywords entry for entry, because a lookup returns a position in
    // that table and the switch reads it as one of these values. FirstFrame to FramesPerSecond
    // must also stay together and in this order, as HandleMainKeyword indexes an array of fields
    // by the distance from FirstFrame: PreviewFirstFrame is number 3 and selects the fourth field.
    FirstFrame, LastFrame, FrameStep, PreviewFirstFrame, PreviewLastFrame, PreviewFrameStep,
    CurrentFrame, FramesPerSecond, CurrentObject, CurrentLight, CurrentCamera, LoadObjectLayer,
    AddNullObject, AddBone, AddLight, AmbientColor, AmbientIntensity, AddCamera, TargetItem,
    ParentItem, LightColor, LightIntensity, LightType, ShadowType, ZoomFactor, FogType,
    FogMinDistance, FogMaxDistance, FogMinAmount, FogMaxAmount, FogColor, BackdropFog,
    BoneFalloffType, LightFalloffType, LightRange, LightConeAngle, LightEdgeAngle, UseBonesFrom,
    ResolutionMultiplier, FrameSize, PixelAspect, PivotPosition, PivotRotation, UnaffectedByFog,
    AffectedByFog, UnseenByCamera, MorphAmount, MorphTarget, MorphSurface, MTSEMorphing, Plugin,
    MainKeywordCount
};

const char* const MainKeywords[] = {
    "FirstFrame", "LastFrame", "FrameStep", "PreviewFirstFrame", "PreviewLastFrame",
    "PreviewFrameStep", "CurrentFrame", "FramesPerSecond", "CurrentObject", "CurrentLight",
    "CurrentCamera", "LoadObjectLayer", "AddNullObject", "AddBone", "AddLight", "AmbientColor",
    "AmbientIntensity", "AddCamera", "TargetItem", "ParentItem", "LightColor", "LightIntensity",
    "LightType", "ShadowType", "ZoomFactor", "FogType", "FogMinDistance", "FogMaxDistance",
    "FogMinAmount", "FogMaxAmount", "FogColor", "BackdropFog", "BoneFalloffType",
    "LightFalloffType", "LightRange", "LightConeAngle", "LightEdgeAngle", "UseBonesFrom",
    "ResolutionMultiplier", "FrameSize", "PixelAspect", "PivotPosition", "PivotRotation",
    "UnaffectedByFog", "AffectedByFog", "UnseenByCamera", "MorphAmount", "MorphTarget",
    "MorphSurface", "MTSEMorphing", "Plugin",
};
static_assert(std::size(MainKeywords) == MainKeywordCount);

enum BoneKeyword {
    ShowBone, BoneMotion, BoneName, BoneActive, BoneRestPosition, BoneRestDirection,
    BoneRestLength, BoneStrength, ScaleBoneStrength, BoneWeightMapName, BoneWeightMapOnly,
    BoneNormalization, BoneLimitedRange, BoneMinRange, BoneMaxRange, BoneJointComp,
    BoneJointCompParent, BoneMuscleFlex, BoneMuscleFlexParent, BoneKeywordCount
};

const char* const BoneKeywords[] = {
    "ShowBone", "BoneMotion", "BoneName", "BoneActive", "BoneRestPosition", "BoneRestDirection",
    "BoneRestLength", "BoneStrength", "ScaleBoneStrength", "BoneWeightMapName",
    "BoneWeightMapOnly", "BoneNormalization", "BoneLimitedRange", "BoneMinRange", "BoneMaxRange",
    "BoneJointComp", "BoneJointCompParent", "BoneMuscleFlex", "BoneMuscleFlexParent",
};
static_assert(std::size(BoneKeywords) == BoneKeywordCount);

const char* const EnvelopeMark = "(envelope)";

unsigned char LowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
}

// A keyword table's entries grouped by their first letter (case folded), each group in table
// order, so that a word is compared only with the keywords that can equal it.
template <std::size_t N>
class CKeywordIndex {
public:
    // Builds the groups with one pass over the table per possible first byte, which also keeps
    // table order within a group. The index holds a reference to the table, so the table must
    // outlive it. Words starting with 'b', for instance, land in m_Order from m_Start['b'] up to,
    // but not including, m_Start['b' + 1].
    explicit CKeywordIndex(const char* const (&table)[N]) : m_Table(table)
    {
        std::size_t next = 0;
        for (int letter = 0; letter < 256; ++letter) {
            m_Start[letter] = static_cast<unsigned short>(next);
            for (std::size_t i = 0; i < N; ++i) {
                if (LowerByte(table[i][0]) == letter)
                    m_Order[next++] = static_cast<unsigned short>(i);
            }
        }
        m_Start[256] = static_cast<unsigned short>(next);
    }

    // The first keyword of the table equal to the word, ignoring case, or -1.
    int Find(const char* word) const
    {
        const unsigned char letter = LowerByte(word[0]);
        for (unsigned k = m_Start[letter]; k < m_Start[letter + 1]; ++k) {
            if (CLwsLineReader::SameWord(m_Table[m_Order[k]], word))
                return m_Order[k];
        }
        return -1;
    }

private:
    const char* const (&m_Table)[N];
    unsigned short m_Start[257];
    unsigned short m_Order[N];
};

template <std::size_t N>
int FindKeyword(const char* const (&table)[N], const char* word)
{
    // Built on the first call and kept for the rest of the run. There is one index per table
    // length, not per table, so tables searched through this function must have different lengths;
    // the main and bone tables do.
    static const CKeywordIndex<N> index(table);
    return index.Find(word);
}

// Replaces an owned string by a copy of text.
void SetString(char*& field, const char* text)
{
    std::free(field);
    field = KestoCopyString(text);
}

// Object paths keep LightWave's drive form with its slash put back ("C:Objects/ship.lwo").
char* CopyScenePath(const char* name)
{
    return KestoCopyDriveSlash(name);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Reads the value of a token the way C's atof does ("1.5e3", "-2", "7kg" gives 7, junk gives 0),
// independently of the process locale.
float ParseFloat(const char* text)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over here. A space is not in the list because tokens are split at spaces.
    while (*text == '\t' || *text == '\v' || *text == '\f' || *text == '\r' || *text == '\n')
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    float value = 0.0f;
    const std::errc error = std::from_chars(text, end, value).ec;
    if (error == std::errc::result_out_of_range) {
        // atof gives infinity for a number too large and (nearly) zero for one too small.
        const char* exponent = std::strpbrk(text, "eE");
        // The sign of the exponent tells the two cases apart: "1e-60" gives 0, "-1e60" gives minus
        // infinity.
        if (exponent != nullptr && exponent[1] == '-')
            return 0.0f;
        return *text == '-' ? -HUGE_VALF : HUGE_VALF;
    }
    return error == std::errc() ? value : 0.0f;
}

int ParseInt(const char* text)
{
    // strtol yields 0 without digits and saturates at the range of long. The clamps matter where
    // long is wider than int: "3000000000" then becomes INT_MAX instead of wrapping.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

// A float truncated toward zero, clamped to the int range (NaN gives 0).
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // Converting a float outside the int range is undefined, so the limits are tested first. The
    // bound is 2 to the power 31, since INT_MAX itself has no exact float form.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// The text between the first two double quotes of a line, or an empty string.
const char* QuotedText(const char* line, char* out, std::size_t outSize)
{
    out[0] = '\0';
    const char* open = std::strchr(line, '"');
    if (open == nullptr)
        return out;
    const char* close = std::strchr(open + 1, '"');
    if (close == nullptr)
        return out;
    // outSize must be at least 1. With quotes at offsets 4 and 10 the length is 10 - 4 - 1 = 5; a
    // longer text is cut to leave room for the terminator.
    std::size_t length = std::size_t(close - open - 1);
    if (length >= outSize)
        length = outSize - 1;
    std::memcpy(out, open + 1, length);
    out[length] = '\0';
    return out;
}

template <class T>
T* LastOf(T* head)
{
    while (head && head->next)
        head = head->next;
    return head;
}

void Name(char*& field, const char* format, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    SetString(field, text);
}

} // namespace

CLwsReader::CLwsReader(const unsigned char* data, std::size_t size, KESTO_LWS* scene)
    : m_Lines(data, size), m_Scene(scene)
{
}

void CLwsReader::Read()
{
    // Block methods advance the same line reader, so one turn of this loop can consume a whole
    // item block. Unknown keywords and blank lines give -1 and are skipped.
    while (m_Lines.ReadLine()) {
        const int keyword = FindKeyword(MainKeywords, m_Lines.Token(0));
        if (keyword >= 0)
            HandleMainKeyword(keyword);
    }
    NameItems();
}

int CLwsReader::Int(int token) const
{
    return ParseInt(m_Lines.Token(token));
}

float CLwsReader::Float(int token) const
{
    return ParseFloat(m_Lines.Token(token));
}

void CLwsReader::ReadFloats(float* out, int count) const
{
    for (int i = 0; i < count; ++i)
        out[i] = Float(1 + i);
}

// Hexadecimal, at most eight digits, up to the first character that is not a digit.
int CLwsReader::ItemId(int token) const
{
    // "10000002" gives 0x10000002, an empty token 0, and "12G4" stops at the G with 0x12. Working
    // in an unsigned value keeps the shifts well defined when the top digit is 8 or more.
    const char* text = m_Lines.Token(token);
    std::uint32_t id = 0;
    for (int i = 0; i < 8 && IsHexDigit(text[i]); ++i)
        id = id << 4 | std::uint32_t(HexDigit(text[i]));
    return int(id);
}

// Decides by shape whether an id is present: exactly eight hex digits with another token behind
// them. "AddNullObject 10000000 Null" yields token 2, while "AddNullObject deadbeef" keeps token
// 1, since skipping it would leave no name.
int CLwsReader::NameToken(int token) const
{
    const char* text = m_Lines.Token(token);
    bool itemId = std::strlen(text) == 8;
    for (int i = 0; itemId && i < 8; ++i)
        itemId = IsHexDigit(text[i]);
    return itemId && !m_Lines.TokenIsEmpty(token + 1) ? token + 1 : token;
}

void CLwsReader::HandleMainKeyword(int keyword)
{
    float* const frameFields[] = {
        &m_Scene->firstFrame, &m_Scene->lastFrame, &m_Scene->frameStep,
        &m_Scene->previewFirstFrame, &m_Scene->previewLastFrame, &m_Scene->previewFrameStep,
        &m_Scene->currentFrame, &m_Scene->framesPerSecond,
    };
    if (keyword >= FirstFrame && keyword <= FramesPerSecond) {
        *frameFields[keyword - FirstFrame] = Float(1);
        return;
    }

    // These are null until the first item of their kind has been read, so a property line that
    // comes too early is dropped. Adding an item of another kind doesn't clear them: a light line
    // after AddCamera still reaches the last light.
    KESTO_OBJECT* object = m_Object;
    KESTO_LIGHT* light = m_Light;
    KESTO_CAMERA* camera = m_Camera;
    switch (keyword) {
    case CurrentObject: m_Scene->currentObject = Int(1); break;
    case CurrentLight: m_Scene->currentLight = Int(1); break;
    case CurrentCamera: m_Scene->currentCamera = Int(1); break;
    case LoadObjectLayer: ReadObjectBlock(false); break;
    case AddNullObject: ReadObjectBlock(true); break;
    case AddBone: ReadBoneBlock(); break;
    case AddLight: ReadLightBlock(); break;
    case AddCamera: ReadCameraBlock(); break;
    case AmbientColor: ReadColor(m_Scene->ambientColor); break;
    case AmbientIntensity: ReadValue(m_Scene->ambientIntensity); break;
    case TargetItem: ReadItemLink(false); break;
    case ParentItem: ReadItemLink(true); break;
    case FogType: m_Scene->fogType = Int(1); break;
    case BackdropFog: m_Scene->backdropFog = Int(1); break;
    case FogMinDistance: ReadValue(m_Scene->fogMinDistance); break;
    case FogMaxDistance: ReadValue(m_Scene->fogMaxDistance); break;
    case FogMinAmount: ReadValue(m_Scene->fogMinAmount); break;
    case FogMaxAmount: ReadValue(m_Scene->fogMaxAmount); break;
    case FogColor: ReadFloats(m_Scene->fogColor, 3); break;
    case LightColor: if (light) ReadColor(light->color); break;
    case LightIntensity: if (light) ReadValue(light->intensity); break;
    case LightRange: if (light) ReadValue(light->range); break;
    case LightConeAngle: if (light) ReadValue(light->coneAngle); break;
    case LightEdgeAngle: if (light) ReadValue(light->edgeAngle); break;
    case LightType: if (light) light->lightType = Int(1); break;
    case ShadowType: if (light) light->shadowType = Int(1); break;
    case LightFalloffType: if (light) light->falloffType = Int(1); break;
    case ZoomFactor: if (camera) ReadValue(camera->zoomFactor); break;
    case ResolutionMultiplier: if (camera) camera->resolutionMultiplier = Float(1); break;
    case PixelAspect: if (camera) camera->pixelAspect = Float(1); break;
    case FrameSize:
        if (camera) {
            camera->frameWidth = TruncateToInt(Float(1));
            camera->frameHeight = TruncateToInt(Float(2));
        }
        break;
    case BoneFalloffType: if (object) object->boneFalloffType = Int(1); break;
    case UseBonesFrom: if (object) object->useBonesFrom = Int(1); break;
    case UnaffectedByFog: if (object) object->unaffectedByFog = Int(1); break;
    case UnseenByCamera: if (object) object->unseenByCamera = Int(1); break;
    case AffectedByFog: if (object) object->affectedByFog = Float(1); break;
    case PivotPosition:
        // m_Motion is the motion block read last, of whichever kind of item, so the pivot lines
        // rely on following that item's motion.
        if (m_Motion) {
            m_Motion->pivotPosition.x = Float(1);
            m_Motion->pivotPosition.y = Float(2);
            m_Motion->pivotPosition.z = Float(3);
        }
        break;
    case PivotRotation: if (m_Motion) ReadFloats(m_Motion->pivotRotation, 3); break;
    case MorphAmount:
        if (object) {
            // The new record is allocated before the old one is released, so a failed allocation
            // leaves the present morph in place. m_Morph is reassigned together with the object's
            // pointer, because it may refer to the record just freed.
            KESTO_MORPH* morph = KestoNew<KESTO_MORPH>();
            if (!morph)
                break;
            LwsFreeMorph(object->morph);
            object->morph = m_Morph = morph;
            ReadValue(morph->amount);
        }
        break;
    case MorphTarget: if (m_Morph) m_Morph->target = Int(1); break;
    case MorphSurface: if (m_Morph) m_Morph->surface = Int(1); break;
    case MTSEMorphing: if (m_Morph) m_Morph->multiTarget = Int(1); break;
    case Plugin:
        // Other plugins aren't consumed here; the lines after them pass through the main loop one
        // by one like any others.
        if (m_Lines.TokenIs(1, "DisplacementHandler") && m_Lines.TokenIs(3, "LW_MorphMixer"))
            ReadMorphMixerBlock();
        break;
    default: break;
    }
}

void CLwsReader::ReadObjectBlock(bool isNull)
{
    KESTO_OBJECT* object = KestoNew<KESTO_OBJECT>();
    if (!object)
        return;
    if (isNull) {
        object->isNull = 1;
        object->path = KestoCopyString(m_Lines.Token(NameToken(1)));
    } else {
        // A layer number sits before the path here, so the search for an optional id starts at
        // token 2: "LoadObjectLayer 1 10000000 C:Objects/ship.lwo" takes its path from token 3.
        object->layer = Int(1);
        object->path = CopyScenePath(m_Lines.Token(NameToken(2)));
    }
    KestoAppend(m_Scene->objects, m_LastObject, object);
    ++m_Scene->objectCount;
    m_Object = object;
    // Bones are appended to the current object through this tail, so it must restart empty;
    // otherwise the first bone would be linked behind the previous object's last one.
    m_LastBone = nullptr;
    m_Kind = ObjectItem;

    // The add line itself is still current, so the first test passes. The block ends after a line
    // with no tokens or at the end of the data, and lines it doesn't recognise are dropped, even
    // ones the main table knows. The bone, light and camera blocks end the same way.
    while (!m_Lines.AtEnd() && !m_Lines.TokenIsEmpty(0)) {
        m_Lines.ReadLine();
        if (m_Lines.TokenIs(0, "ShowObject")) {
            object->showVisibility = Int(1);
            object->showColor = Int(2);
        } else if (m_Lines.TokenIs(0, "ObjectMotion")) {
            ReadMotionBlock(object->motion);
        }
    }
}

void CLwsReader::ReadBoneBlock()
{
    // A bone needs an object to hang on. Without one, its lines go back to the main loop.
    if (!m_Object)
        return;
    KESTO_BONE* bone = KestoNew<KESTO_BONE>();
    if (!bone)
        return;
    KestoAppend(m_Object->bones, m_LastBone, bone);
    ++m_Object->boneCount;
    m_Bone = bone;
    m_Kind = BoneItem;

    while (!m_Lines.AtEnd() && !m_Lines.TokenIsEmpty(0)) {
        m_Lines.ReadLine();
        switch (FindKeyword(BoneKeywords, m_Lines.Token(0))) {
        case ShowBone:
            bone->showVisibility = Int(1);
            bone->showColor = Int(2);
            break;
        case BoneMotion: ReadMotionBlock(bone->motion); break;
        case BoneName: SetString(bone->name, m_Lines.Token(1)); break;
        case BoneWeightMapName: SetString(bone->weightMapName, m_Lines.Token(1)); break;
        case BoneActive: bone->active = Int(1); break;
        case ScaleBoneStrength: bone->scaleStrength = Int(1); break;
        case BoneWeightMapOnly: bone->weightMapOnly = Int(1); break;
        case BoneNormalization: bone->normalization = Int(1); break;
        case BoneLimitedRange: bone->limitedRange = Int(1); break;
        case BoneRestPosition:
            bone->restPosition.x = Float(1);
            bone->restPosition.y = Float(2);
            bone->restPosition.z = Float(3);
            break;
        case BoneRestDirection: ReadFloats(bone->restDirection, 3); break;
        case BoneRestLength: bone->restLength = Float(1); break;
        case BoneStrength: bone->strength = Float(1); break;
        case BoneMinRange: bone->minRange = Float(1); break;
        case BoneMaxRange: bone->maxRange = Float(1); break;
        case BoneJointComp: bone->jointComp = Float(1); break;
        case BoneJointCompParent: bone->jointCompParent = Float(1); break;
        case BoneMuscleFlex: bone->muscleFlex = Float(1); break;
        case BoneMuscleFlexParent: bone->muscleFlexParent = Float(1); break;
        default: break;
        }
    }
}

void CLwsReader::ReadLightBlock()
{
    KESTO_LIGHT* light = KestoNew<KESTO_LIGHT>();
    if (!light)
        return;
    // The record joins the scene before its block is read, so a file that ends early still leaves
    // a light the release code can reach.
    KestoAppend(m_Scene->lights, m_LastLight, light);
    ++m_Scene->lightCount;
    m_Light = light;
    m_Kind = LightItem;

    while (!m_Lines.AtEnd() && !m_Lines.TokenIsEmpty(0)) {
        m_Lines.ReadLine();
        if (m_Lines.TokenIs(0, "ShowLight")) {
            light->showVisibility = Int(1);
            light->showColor = Int(2);
        } else if (m_Lines.TokenIs(0, "LightMotion")) {
            ReadMotionBlock(light->motion);
        } else if (m_Lines.TokenIs(0, "LightName")) {
            SetString(light->name, m_Lines.Token(1));
        }
    }
}

void CLwsReader::ReadCameraBlock()
{
    KESTO_CAMERA* camera = KestoNew<KESTO_CAMERA>();
    if (!camera)
        return;
    KestoAppend(m_Scene->cameras, m_LastCamera, camera);
    ++m_Scene->cameraCount;
    m_Camera = camera;
    m_Kind = CameraItem;

    while (!m_Lines.AtEnd() && !m_Lines.TokenIsEmpty(0)) {
        m_Lines.ReadLine();
        if (m_Lines.TokenIs(0, "ShowCamera")) {
            camera->showVisibility = Int(1);
            camera->showColor = Int(2);
        } else if (m_Lines.TokenIs(0, "CameraMotion")) {
            ReadMotionBlock(camera->motion);
        } else if (m_Lines.TokenIs(0, "CameraName")) {
            SetString(camera->name, m_Lines.Token(1));
        }
    }
}

// The count line, five lines of settings, then per channel: two lines (the second names the
// morph map in double quotes), the value line, an envelope block and one closing line.
void CLwsReader::ReadMorphMixerBlock()
{
    if (!m_Object)
        return;
    KESTO_MORPHMIXER* mixer = KestoNew<KESTO_MORPHMIXER>();
    if (!mixer)
        return;
    LwsFreeMorphMixer(m_Object->morphMixer);
    m_Object->morphMixer = mixer;

    m_Lines.ReadLine();
    const int count = Int(0);
    for (int i = 0; i < 5; ++i)
        m_Lines.ReadLine();

    KESTO_MIXCHANNEL* last = nullptr;
    // Each channel needs lines of its own, so the end of the data bounds a count that lies.
    for (int i = 0; i < count && !m_Lines.AtEnd(); ++i) {
        m_Lines.ReadLine();
        m_Lines.ReadLine();
        char name[CLwsLineReader::LineSize];
        QuotedText(m_Lines.Line(), name, sizeof name);
        m_Lines.ReadLine();
        const float value = Float(0);
        KESTO_ENVELOPE* envelope = ReadEnvelopeBlock();
        m_Lines.ReadLine();

        KESTO_MIXCHANNEL* channel = KestoNew<KESTO_MIXCHANNEL>();
        // The lines of the channel have already been consumed, so skipping it keeps the reader in
        // step; the envelope has no owner yet and must be released here.
        if (!channel) {
            KestoFreeEnvelope(envelope);
            continue;
        }
        channel->name = KestoCopyString(name);
        channel->value = value;
        channel->envelope = envelope;
        KestoAppend(mixer->channels, last, channel);
        ++mixer->channelCount;
    }
}

void CLwsReader::ReadMotionBlock(KESTO_MOTION& motion)
{
    m_Motion = &motion;
    m_Lines.ReadLine();
    const int count = Int(1);

    // A second motion block of the same item adds its channels after the first block's.
    KESTO_ENVELOPE* last = &motion == m_TailMotion ? m_TailChannel : LastOf(motion.channels);
    for (int i = 0; i < count && !m_Lines.AtEnd(); ++i) {
        m_Lines.ReadLine();
        KESTO_ENVELOPE* channel = ReadEnvelopeBlock();
        if (!channel)
            continue;
        KestoAppend(motion.channels, last, channel);
        ++motion.channelCount;
    }
    // Remembered so that another block for the same motion can append without walking the list
    // again. Both must be set together, as the cached tail belongs to this motion alone.
    m_TailMotion = &motion;
    m_TailChannel = last;
}

// "{ Envelope", the key count (not used), Key and Behaviors lines, then the "}" that brings the
// depth back to where it was.
KESTO_ENVELOPE* CLwsReader::ReadEnvelopeBlock()
{
    // Taken before the opening brace is read. At depth 2, "{ Envelope" raises it to 3, and the
    // loop ends at the "}" that returns it to 2, which stays the current line. Braces nested
    // inside only move the depth further away and back.
    const std::int64_t depth = m_Lines.Depth();
    m_Lines.ReadLine();
    m_Lines.ReadLine();
    KESTO_ENVELOPE* envelope = KestoNew<KESTO_ENVELOPE>();
    // This is the first line after the key count. If it is already the closing brace, the depth
    // matches at once and the envelope is returned without keys.
    m_Lines.ReadLine();

    KESTO_KEY* last = nullptr;
    while (m_Lines.Depth() != depth) {
        // Without an envelope the lines are still read up to the closing brace, so that the caller
        // goes on at the right place.
        if (envelope && m_Lines.TokenIs(0, "Key")) {
            KESTO_KEY* key = ReadKey();
            if (key) {
                KestoAppend(envelope->keys, last, key);
                ++envelope->keyCount;
            }
        } else if (envelope && m_Lines.TokenIs(0, "Behaviors")) {
            envelope->preBehavior = Int(1);
            envelope->postBehavior = Int(2);
        }
        // A missing closing brace would otherwise loop forever, since the depth no longer changes
        // at the end of the data.
        if (!m_Lines.ReadLine())
            break;
    }
    return envelope;
}

// Key value time shape n1 ... n6: TCB keeps the six numbers as tension, continuity, bias and
// param[0..2]; every other shape the first four as param[0..3].
KESTO_KEY* CLwsReader::ReadKey() const
{
    KESTO_KEY* key = KestoNew<KESTO_KEY>();
    if (!key)
        return nullptr;
    key->value = Float(1);
    key->time = Float(2);
    key->shape = Int(3);
    float numbers[6];
    // Tokens 4 to 9 are read, the last ones the line reader keeps with MaxTokens at 10. Missing
    // ones are empty and give 0.
    for (int i = 0; i < 6; ++i)
        numbers[i] = Float(4 + i);
    // With TCB, tokens 7 to 9 end up in param[0] to param[2]; with other shapes param[0] comes
    // from token 4, and tokens 8 and 9 are ignored.
    if (key->shape == KESTO_SHAPE_TCB) {
        key->tension = numbers[0];
        key->continuity = numbers[1];
        key->bias = numbers[2];
        for (int i = 0; i < 3; ++i)
            key->param[i] = numbers[3 + i];
    } else {
        for (int i = 0; i < 4; ++i)
            key->param[i] = numbers[i];
    }
    return key;
}

void CLwsReader::ReadValue(KESTO_VALUE& pair)
{
    // One of the two members is written and the other keeps its content. An envelope already held
    // is released first, because the same keyword may occur again.
    if (m_Lines.TokenIs(1, EnvelopeMark)) {
        KestoFreeEnvelope(pair.envelope);
        pair.envelope = ReadEnvelopeBlock();
    } else {
        pair.value = Float(1);
    }
}

// "(envelope)" and three envelope blocks for red, green and blue, or three numbers.
void CLwsReader::ReadColor(KESTO_VALUE* color)
{
    // The three blocks follow one another directly, with no line between them as in a motion, so
    // each must leave its closing brace as the current line for the next to begin correctly.
    if (m_Lines.TokenIs(1, EnvelopeMark)) {
        for (int i = 0; i < 3; ++i) {
            KestoFreeEnvelope(color[i].envelope);
            color[i].envelope = ReadEnvelopeBlock();
        }
    } else {
        for (int i = 0; i < 3; ++i)
            color[i].value = Float(1 + i);
    }
}

void CLwsReader::ReadItemLink(bool parent)
{
    const int id = ItemId(1);
    int* target = nullptr;
    int* parentField = nullptr;
    switch (m_Kind) {
    case ObjectItem: target = &m_Object->target; parentField = &m_Object->parent; break;
    case LightItem: target = &m_Light->target; parentField = &m_Light->parent; break;
    case CameraItem: target = &m_Camera->target; parentField = &m_Camera->parent; break;
    case BoneItem: target = &m_Bone->target; parentField = &m_Bone->parent; break;
    case NoItem: return;
    }
    *(parent ? parentField : target) = id;
}

// Nulls and meshes are counted apart; bones by object; cameras and lights from 0.
void CLwsReader::NameItems()
{
    // A null, a mesh and another null become helper(0), mesh(0) and helper(1). These numbers
    // aren't list positions: the second null is at index 2.
    int meshes = 0;
    int helpers = 0;
    for (KESTO_OBJECT* object = m_Scene->objects; object; object = object->next) {
        if (object->isNull)
            Name(object->uniqueName, "helper(%d)", helpers++);
        else
            Name(object->uniqueName, "mesh(%d)", meshes++);
        // Restarts for each object; the object's name, set just above, is what makes bone names
        // differ between objects, as in "bone(0).mesh(1)".
        int number = 0;
        for (KESTO_BONE* bone = object->bones; bone; bone = bone->next) {
            char text[64];
            std::snprintf(text, sizeof text, "bone(%d).%s", number++,
                          object->uniqueName ? object->uniqueName : "");
            SetString(bone->uniqueName, text);
        }
    }
    int number = 0;
    for (KESTO_CAMERA* camera = m_Scene->cameras; camera; camera = camera->next)
        Name(camera->uniqueName, "camera(%d)", number++);
    number = 0;
    for (KESTO_LIGHT* light = m_Scene->lights; light; light = light->next)
        Name(light->uniqueName, "light(%d)", number++);
}
