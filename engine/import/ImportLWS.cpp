/*
 * Builds an engine scene from a LightWave scene. Import parses the file into the record tree
 * m_Lws, and Convert walks that tree into m_Scene. Convert's order matters: objects with their
 * bones, lights and cameras become nodes first, links between them are then looked up by unique
 * name, and roots are picked once parents are known. Bone weights come last. Each converter
 * returns a reference that its caller hands to the scene and then releases. Animated values pass
 * through NewEnvelope, which gives null for a constant one.
 */
#include "engine/import/ImportLWS.h"

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeKey.h"
#include "engine/import/ImportFileLoader.h"
#include "engine/import/ImportLWO.h"
#include "engine/import/ImportPath.h"
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Light.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <strings.h>

namespace OrvaneEngine {

namespace {

// Factor from degrees to radians, so 180 becomes pi.
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
// Type argument of FindNode for links, whose ends may be a mesh, helper, bone, light or camera.
// LinkMorph passes NODETYPE_MESH instead.
constexpr int kAnyNode = 63;
// Size of the mesh key and of the path built beside the scene file, terminator included. Longer
// text is cut to fit.
constexpr int kNameSize = 1024;
// Bone falloff exponents by the scene's BoneFalloffType.
constexpr int kBoneFalloff[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};

// Buffer slot handed to the file loader on every call. It lives at file scope because the callback
// has no argument that could name an importer, so all importers share it.
void* g_SceneBuffer = nullptr;

int LoadSceneFile(const char* name, int mode, void** data, uint32_t* size)
{
    return CImportFileLoader::Serve(name, mode, data, size, &g_SceneBuffer);
}

// The copy belongs to the caller, who frees it with delete[]. Null comes back for null text and
// when memory runs out.
char* CopyString(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// The key settings by interpolation code (LightWave's: 0 TCB, 1 Hermite, 2 1-D Bezier,
// 3 linear, 4 stepped, 5 2-D Bezier). A Hermite or 1-D Bezier key of a scene file carries its
// numbers in param[0..3]; its outgoing tangent is not among them and stays 0.
CEnvelopeKey* NewKey(const KESTO_KEY& record)
{
    CEnvelopeKey* key = new (std::nothrow) CEnvelopeKey();
    if (!key)
        return nullptr;
    key->SetTime(record.time);
    key->SetChannel(record.value);
    key->SetInterpolation(record.shape);
    // The shape decides which fields of the record are read; the others are left alone.
    switch (record.shape) {
    case KESTO_SHAPE_TCB:
        key->SetTension(record.tension);
        key->SetContinuity(record.continuity);
        key->SetBias(record.bias);
        break;
    // The first three numbers go to tension, continuity and bias, and the fourth to the key's
    // param 0. A 2-D Bezier key instead keeps all four at their own index.
    case KESTO_SHAPE_HERMITE:
    case KESTO_SHAPE_BEZIER:
        key->SetTension(record.param[0]);
        key->SetContinuity(record.param[1]);
        key->SetBias(record.param[2]);
        key->SetParam(0, record.param[3]);
        break;
    case KESTO_SHAPE_BEZIER2D:
        for (int i = 0; i < 4; ++i)
            key->SetParam(i, record.param[i]);
        break;
    // The remaining shapes need no more than the time, value and shape set above.
    default: break;
    }
    return key;
}

// Null stands for "not animated", and callers then use the constant value. The envelope comes with
// one reference, which the caller must release.
CEnvelope* NewEnvelope(const KESTO_ENVELOPE* record)
{
    if (!record)
        return nullptr;
    CEnvelope* envelope = new (std::nothrow) CEnvelope();
    if (!envelope)
        return nullptr;
    envelope->SetPostBehavior(record->postBehavior);
    envelope->SetPreBehavior(record->preBehavior);
    // A record without keys still gives an envelope, so its value counts as animated.
    for (const KESTO_KEY* key = record->keys; key; key = key->next)
        envelope->AddKey(NewKey(*key));
    return envelope;
}

// An animated value goes to setEnvelope (which takes its own reference), a constant one to
// setValue.
template <class SetEnvelope, class SetValue>
void Apply(const KESTO_VALUE& value, SetEnvelope setEnvelope, SetValue setValue)
{
    // A null envelope means that the value is constant or that memory ran out; in both cases the
    // constant is used.
    if (CEnvelope* envelope = NewEnvelope(value.envelope)) {
        setEnvelope(envelope);
        envelope->Release();
    } else {
        setValue(value.value);
    }
}

// Vertical field of view in radians of a zoom factor (2 atan(1 / zoom)).
float FieldOfView(const KESTO_CAMERA* camera, float zoom)
{
    // The library returns both angles in degrees and only the vertical one is used. A zoom of 1
    // gives 90 degrees, returned as about 1.571; a zoom of 2 gives about 53.13 degrees, returned
    // as about 0.927.
    float horizontal = 0.0f;
    float vertical = 0.0f;
    KESTO_CameraZoomToFov(camera, zoom, &horizontal, &vertical);
    return vertical * kDegrees;
}

int LightType(int lightWaveType)
{
    switch (lightWaveType) {
    case 1: return D3DLIGHT_POINT;
    case 2: return D3DLIGHT_SPOT;
    default: return D3DLIGHT_DIRECTIONAL; // 0 distant, and linear or area lights
    }
}

} // namespace

// The pointers must start out null because Import calls Close before loading anything, and Close
// frees what they hold.
CImportLWS::CImportLWS()
    : m_Lws(nullptr), m_Scene(nullptr), m_TextureParam(nullptr), m_FileName(nullptr)
{
}

CImportLWS::~CImportLWS()
{
    Close();
}

bool CImportLWS::Import(const char* fileName)
{
    // The former scene goes first, so a failed Import leaves the importer empty rather than
    // holding the old scene.
    Close();
    // The callback has to be in place before the load, since it is how the library gets the file's
    // bytes.
    KESTO_SetLoadSceneCallback(LoadSceneFile);
    // Success needs both a good result and a record. Close on the failure path also releases a
    // record that was set despite a bad result.
    if (!KESTO_LoadScene(fileName, &m_Lws) || !m_Lws) {
        Close();
        return false;
    }
    // Kept because Convert may run much later: LoadMesh needs the scene's directory to find
    // objects, and its messages name the scene.
    m_FileName = CopyString(fileName);
    return true;
}

void CImportLWS::Close()
{
    delete[] m_FileName;
    m_FileName = nullptr;
    KESTO_LwsRelease(m_Lws);
    m_Lws = nullptr;
    // Neither this pointer nor m_TextureParam is released: the scene belongs to whoever called
    // Convert, and the texture parameter was only borrowed.
    m_Scene = nullptr;
    m_TextureParam = nullptr;
    ClearMeshCache();
}

void CImportLWS::ClearMeshCache()
{
    // Gives back the reference ConvertMesh took when it cached the mesh. Scenes that still use the
    // mesh hold their own.
    for (CMesh* mesh : m_Meshes)
        mesh->Release();
    m_Meshes.Clear();
}

// The records are only read, so one Import can serve several Converts. Each call makes a new scene
// and overwrites m_Scene, whose earlier value belongs to the earlier caller.
CScene* CImportLWS::Convert(CTextureParam* param)
{
    if (!m_Lws || !param)
        return nullptr;
    m_TextureParam = param;
    // No extra reference is taken here: the one from the creation goes to the caller, and the
    // helpers below use the pointer only while Convert runs.
    m_Scene = new (std::nothrow) CScene();
    if (!m_Scene)
        return nullptr;

    ConvertObjects();
    for (KESTO_LIGHT* light = m_Lws->lights; light; light = light->next) {
        if (CLight* node = ConvertLight(light)) {
            m_Scene->AddLight(node);
            node->Release();
        }
    }
    for (KESTO_CAMERA* camera = m_Lws->cameras; camera; camera = camera->next) {
        if (CCamera* node = ConvertCamera(camera)) {
            m_Scene->AddCamera(node);
            node->Release();
        }
    }
    // Must wait until all nodes exist, because an item may name a parent or target from a later
    // list, such as an object that is parented to a camera.
    LinkItems();
    // Must follow the linking: before it no node has been given its parent, and every one would be
    // taken for a root.
    AddRoots();
    ConvertAmbientLight();
    ConvertFog();
    // Runs after all bones have been added to their skeletons and linked to their parents.
    PrecalcBoneWeights();
    return m_Scene;
}

// ---- Objects ----------------------------------------------------------------------------

void CImportLWS::ConvertObjects()
{
    for (KESTO_OBJECT* object = m_Lws->objects; object; object = object->next) {
        // A null object has no geometry, so it becomes a helper and skips the mesh, skeleton and
        // bone steps.
        if (object->isNull) {
            if (CHelper* helper = ConvertNullObject(object)) {
                m_Scene->AddHelper(helper);
                helper->Release();
            }
            continue;
        }
        CMesh* mesh = ConvertMesh(object);
        if (!mesh)
            continue;
        m_Scene->AddMesh(mesh);
        // The scene's reference keeps the mesh alive for the skeleton and bone steps that follow.
        mesh->Release();
        // Every mesh gets a skeleton, with or without bones.
        if (CMeshSkeleton* skeleton = new (std::nothrow) CMeshSkeleton()) {
            skeleton->Create(mesh);
            mesh->SetMeshSkeleton(skeleton);
            skeleton->Release();
        }
        // Also runs when the skeleton could not be allocated; the bones are then scene nodes
        // without a skeleton.
        ConvertBones(object, mesh);
    }
}

void CImportLWS::ConvertBones(KESTO_OBJECT* object, CMesh* mesh)
{
    // Null when its allocation failed, which is why it is tested before each bone is added.
    CMeshSkeleton* skeleton = mesh->GetMeshSkeleton();
    for (KESTO_BONE* record = object->bones; record; record = record->next) {
        CBone* bone = ConvertBone(record);
        if (!bone)
            continue;
        m_Scene->AddBone(bone);
        // The bone is still used below, kept alive by the reference the scene holds.
        bone->Release();
        if (skeleton)
            skeleton->AddBone(bone);
        D3DXVECTOR3 position(record->restPosition.x, record->restPosition.y,
                             record->restPosition.z);
        bone->SetRestPosition(&position);
        // The record's first angle goes to y and its second to x, the order SetMotion uses, and
        // degrees become radians. A record of (90, 0, 0) gives (0, 1.571, 0).
        D3DXVECTOR3 direction(record->restDirection[1] * kDegrees,
                              record->restDirection[0] * kDegrees,
                              record->restDirection[2] * kDegrees);
        bone->SetRestDirection(&direction);
        // A falloff type LightWave does not have keeps the bone's own default.
        if (object->boneFalloffType >= 0 && object->boneFalloffType < int(std::size(kBoneFalloff)))
            bone->SetFalloff(kBoneFalloff[object->boneFalloffType]);
        bone->SetRestLength(record->restLength);
        bone->SetStrength(record->strength);
        bone->SetScaleStrengthByLength(record->scaleStrength);
    }
}

CHelper* CImportLWS::ConvertNullObject(KESTO_OBJECT* object)
{
    CHelper* helper = new (std::nothrow) CHelper();
    if (!helper)
        return nullptr;
    // The unique name is what Link later finds the node by, so every converter of an item must set
    // it.
    helper->SetNodeName(object->uniqueName);
    SetMotion(helper, object->motion, true);
    return helper;
}

CMesh* CImportLWS::ConvertMesh(KESTO_OBJECT* object)
{
    char key[kNameSize];
    // The key joins path and layer, so two layers of one file stay separate meshes. Path
    // "Objects/ship.lwo" with layer 2 gives "orvane.Objects/ship.lwo.2".
    std::snprintf(key, sizeof key, "orvane.%s.%d", object->path ? object->path : "", object->layer);
    CMesh* mesh = InstanceOf(key);
    if (!mesh) {
        mesh = LoadMesh(object);
        if (!mesh)
            return nullptr;
        // The mesh now has two references, one for the cache and one for the caller. Instances are
        // not cached, only the mesh they came from. An empty mesh for a missing object is cached
        // too, so later items with its key can become instances of it without another search.
        mesh->AddRef();
        m_Meshes.Add(mesh);
    }
    // InstanceOf compares this name, so without it a cached mesh would never be found again.
    mesh->SetFileName(key);
    mesh->SetNodeName(object->uniqueName);
    // Morphs, flags and motion are set for each item, on instances as well as on the first mesh.
    if (object->morphMixer)
        ConvertMorphMixer(object, mesh);
    if (object->unaffectedByFog)
        mesh->UnaffectedByFog(1);
    if (object->unseenByCamera)
        mesh->UnseenByCamera(1);
    SetMotion(mesh, object->motion, true);
    return mesh;
}

// Letter case is ignored, so two spellings of one path share geometry. The instance returned is
// the caller's reference.
CMesh* CImportLWS::InstanceOf(const char* key)
{
    for (CMesh* cached : m_Meshes) {
        if (cached->GetFileName() && strcasecmp(cached->GetFileName(), key) == 0) {
            // When no instance can be made the search goes on, and a final null makes ConvertMesh
            // load the object anew.
            if (CMesh* instance = cached->MakeInstance())
                return instance;
        }
    }
    return nullptr;
}

// The object from its written path, else beside the scene file. An object that is in neither
// place, or has no such layer, still gets its node (an empty mesh), so that its motion and the
// items linked to it stay as the scene has them.
CMesh* CImportLWS::LoadMesh(KESTO_OBJECT* object)
{
    const char* path = object->path ? object->path : "";
    char beside[kNameSize];
    // With scene "C:\work\a.lws" and object "D:\lib\ship.lwo" the second place to look is
    // "C:\work\ship.lwo". If both paths are the same string there is no second place, which avoids
    // a repeated attempt and a message naming one path twice.
    const bool hasBeside =
        CImportPath::Beside(m_FileName ? m_FileName : "", path, beside, sizeof beside) &&
        std::strcmp(beside, path) != 0;

    CImportLWO* importer = new (std::nothrow) CImportLWO();
    if (!importer)
        return nullptr;
    // The written path wins; the scene's directory is tried only when this import fails.
    bool loaded = importer->Import(path);
    if (!loaded && hasBeside)
        loaded = importer->Import(beside);

    CMesh* mesh = nullptr;
    if (loaded) {
        // Scene layer numbers count from 1, object-file layer numbers from 0.
        mesh = importer->Convert(unsigned(object->layer) - 1u, m_Scene, m_TextureParam);
        if (!mesh)
            std::fprintf(stderr, "LightWave import: scene \"%s\": object \"%s\" has no layer %d\n",
                         SceneName(), path, object->layer);
    } else if (hasBeside) {
        std::fprintf(stderr,
                     "LightWave import: scene \"%s\": object \"%s\" not found (nor \"%s\")\n",
                     SceneName(), path, beside);
    } else {
        std::fprintf(stderr, "LightWave import: scene \"%s\": object \"%s\" not found\n",
                     SceneName(), path);
    }
    importer->Release();
    // Covers both a file that was not found and a missing layer. Null after this means that memory
    // ran out, and ConvertObjects then drops the item.
    if (!mesh)
        mesh = new (std::nothrow) CMesh();
    return mesh;
}

void CImportLWS::ConvertMorphMixer(KESTO_OBJECT* object, CMesh* mesh)
{
    CMorph* morph = new (std::nothrow) CMorph();
    if (!morph)
        return;
    morph->Create(mesh);
    // Having a morph here makes LinkMorph leave this mesh alone later, so the mixer takes
    // precedence over a single morph target.
    mesh->SetMorph(morph);
    morph->Release();
    for (KESTO_MIXCHANNEL* channel = object->morphMixer->channels; channel;
         channel = channel->next) {
        // A channel whose name the mesh does not have is skipped, as happens when the object file
        // was not found and the mesh is empty.
        CMorphMap* map = mesh->FindMorphMap(channel->name);
        if (!map)
            continue;
        // The channel keeps its envelope and constant as separate fields rather than as a
        // KESTO_VALUE, so Apply does not fit and its choice is written out.
        if (CEnvelope* envelope = NewEnvelope(channel->envelope)) {
            map->SetStrengthEnvelope(envelope);
            envelope->Release();
        } else {
            map->SetStrength(channel->value);
        }
        morph->AddMorphMap(map);
    }
}

CBone* CImportLWS::ConvertBone(KESTO_BONE* record)
{
    CBone* bone = new (std::nothrow) CBone();
    if (!bone)
        return nullptr;
    // Only name and motion are set here. ConvertBones adds the rest pose, strength and falloff,
    // the last of which comes from the owning object's record.
    bone->SetNodeName(record->uniqueName);
    SetMotion(bone, record->motion, true);
    return bone;
}

// ---- Lights and cameras ------------------------------------------------------------------

CLight* CImportLWS::ConvertLight(KESTO_LIGHT* record)
{
    CLight* light = new (std::nothrow) CLight();
    if (!light)
        return nullptr;
    light->SetNodeName(record->uniqueName);
    SetMotion(light, record->motion, true);
    SetLightValues(light, record);
    return light;
}

void CImportLWS::SetLightValues(CLight* light, KESTO_LIGHT* record)
{
    light->SetLightType(LightType(record->lightType));
    // Each colour channel is decided on its own, so red may be animated while green and blue stay
    // constant. A constant is written straight into the light's own colour through the pointer
    // GetDiffuseColor returns.
    for (int c = 0; c < 3; ++c) {
        Apply(
            record->color[c], [&](CEnvelope* e) { light->SetDiffuseColorEnvelope(c, e); },
            [&](float v) { static_cast<float*>(*light->GetDiffuseColor())[c] = v; });
    }
    Apply(
        record->intensity, [&](CEnvelope* e) { light->SetDiffuseIntensityEnvelope(e); },
        [&](float v) { light->SetDiffuseIntensity(v); });
    Apply(
        record->coneAngle, [&](CEnvelope* e) { light->SetInnerConeAngleEnvelope(e); },
        [&](float v) { light->SetInnerConeAngle(v); });
    Apply(
        record->edgeAngle, [&](CEnvelope* e) { light->SetOuterConeAngleEnvelope(e); },
        [&](float v) { light->SetOuterConeAngle(v); });
    // With falloff type 0 the record's range is not read, even if animated, and the light gets a
    // fixed range of 10.
    if (record->falloffType != 0) {
        Apply(
            record->range, [&](CEnvelope* e) { light->SetRangeEnvelope(e); },
            [&](float v) { light->SetRange(v); });
    } else {
        light->SetRange(10.0f);
    }
}

CCamera* CImportLWS::ConvertCamera(KESTO_CAMERA* record)
{
    CCamera* camera = new (std::nothrow) CCamera();
    if (!camera)
        return nullptr;
    camera->SetNodeName(record->uniqueName);
    // False leaves out the scale channels, so a camera takes only position and rotation from its
    // motion.
    SetMotion(camera, record->motion, false);
    SetFieldOfView(camera, record);
    return camera;
}

// An animated zoom becomes an envelope of fields of view: every key's zoom factor is turned
// into its field of view (tangents stay as the file gives them).
void CImportLWS::SetFieldOfView(CCamera* camera, KESTO_CAMERA* record)
{
    // This envelope is a fresh copy, so changing its keys leaves the scene's records as they are
    // and a later Convert starts from zoom factors again.
    CEnvelope* envelope = NewEnvelope(record->zoomFactor.envelope);
    if (!envelope) {
        camera->SetFieldOfView(FieldOfView(record, record->zoomFactor.value));
        return;
    }
    // Only key values are converted, so between keys the angle is interpolated, not the zoom. Keys
    // of zoom 1 and 2 become about 1.571 and 0.927.
    for (CEnvelopeKey* key = envelope->GetKey(); key; key = key->Next())
        key->SetChannel(FieldOfView(record, key->GetChannel()));
    camera->SetFieldOfViewEnvelope(envelope);
    envelope->Release();
}

CEnvelope* CImportLWS::ConvertEnvelope(KESTO_ENVELOPE* envelope)
{
    return NewEnvelope(envelope);
}

// Channels 0-2 position, 3 heading, 4 pitch, 5 bank, 6-8 scale; the node keeps heading in y,
// pitch in x and bank in z.
void CImportLWS::SetMotion(CNode* node, const KESTO_MOTION& motion, bool withScale)
{
    // A channel's meaning is its place in the list. The loop header advances the count even when
    // an envelope is skipped, so later channels keep their meaning.
    int channel = 0;
    for (KESTO_ENVELOPE* record = motion.channels; record && channel < 9;
         record = record->next, ++channel) {
        // Only scale channels are left from here on, so the loop can end.
        if (channel >= 6 && !withScale)
            break;
        CEnvelope* envelope = ConvertEnvelope(record);
        if (!envelope)
            continue;
        // Scale channels are counted from 6, so channel 7 becomes scale axis 1.
        if (channel < 3)
            node->SetPositionEnvelope(channel, envelope);
        else if (channel == 3)
            node->SetRotationEnvelope(1, envelope);
        else if (channel == 4)
            node->SetRotationEnvelope(0, envelope);
        else if (channel == 5)
            node->SetRotationEnvelope(2, envelope);
        else
            node->SetScaleEnvelope(channel - 6, envelope);
        envelope->Release();
    }
    // The pivot is constant and is set even when the motion has no channels.
    D3DXVECTOR3 pivot(motion.pivotPosition.x, motion.pivotPosition.y, motion.pivotPosition.z);
    node->SetPivotPosition(&pivot);
    // The same swap as for the rotation channels: element 0 goes to y and element 1 to x.
    D3DXVECTOR3 pivotRotation(motion.pivotRotation[1], motion.pivotRotation[0],
                              motion.pivotRotation[2]);
    node->SetPivotRotation(&pivotRotation);
}

// ---- Links and scene-wide objects ----------------------------------------------------------

void CImportLWS::LinkItems()
{
    // Walks the records rather than the scene's nodes, because only the records hold the target
    // and parent numbers.
    for (KESTO_OBJECT* object = m_Lws->objects; object; object = object->next) {
        Link(object->uniqueName, object->target, object->parent);
        // Done here and not in ConvertMesh because the morph target may be an object later in the
        // list.
        LinkMorph(object);
        for (KESTO_BONE* bone = object->bones; bone; bone = bone->next)
            Link(bone->uniqueName, bone->target, bone->parent);
    }
    for (KESTO_LIGHT* light = m_Lws->lights; light; light = light->next)
        Link(light->uniqueName, light->target, light->parent);
    for (KESTO_CAMERA* camera = m_Lws->cameras; camera; camera = camera->next)
        Link(camera->uniqueName, camera->target, camera->parent);
}

// A node that would look at itself is left without a target.
void CImportLWS::Link(const char* uniqueName, int target, int parent)
{
    // Finds nothing when the item's node could not be created; the item is then left unlinked.
    CNode* node = m_Scene->FindNode(const_cast<char*>(uniqueName), kAnyNode);
    if (!node)
        return;
    // The library turns the item number into a unique name. Without a name, or without a node of
    // that name, the target stays unset; the parent below works the same way.
    if (const char* name = KESTO_ResolveTargetUniqueName(m_Lws, target)) {
        CNode* found = m_Scene->FindNode(const_cast<char*>(name), kAnyNode);
        if (found && found != node)
            node->SetTarget(found);
    }
    if (const char* name = KESTO_ResolveParentUniqueName(m_Lws, parent)) {
        if (CNode* found = m_Scene->FindNode(const_cast<char*>(name), kAnyNode))
            node->SetParent(found);
    }
}

void CImportLWS::LinkMorph(KESTO_OBJECT* object)
{
    const KESTO_MORPH* record = object->morph;
    // Targets count from 1, so 0 or less means none, and a number above the object count is
    // ignored.
    if (!record || m_Lws->objectCount <= 0 || record->target < 1 ||
        record->target > m_Lws->objectCount)
        return;
    // Walks target - 1 steps: for target 3 the loop runs with i = 1 and 2 and stops at the third
    // object.
    KESTO_OBJECT* targetObject = m_Lws->objects;
    for (int i = 1; targetObject && i < record->target; ++i)
        targetObject = targetObject->next;
    if (!targetObject)
        return;
    // The casts hold because the search is limited to meshes. If either object is a null object no
    // mesh is found, and no morph is made.
    auto* mesh = static_cast<CMesh*>(m_Scene->FindNode(object->uniqueName, NODETYPE_MESH));
    auto* target = static_cast<CMesh*>(m_Scene->FindNode(targetObject->uniqueName, NODETYPE_MESH));
    if (!mesh || !target || mesh->GetMorph())
        return;
    CMorph* morph = new (std::nothrow) CMorph();
    if (!morph)
        return;
    if (record->multiTarget)
        morph->EnableMultiTarget(1);
    morph->Create(mesh, target);
    mesh->SetMorph(morph);
    morph->Release();
    // The mesh's reference keeps the morph alive after the Release above.
    Apply(
        record->amount, [&](CEnvelope* e) { morph->SetMorphEnvelope(e); },
        [&](float v) { morph->SetMorphValue(v); });
}

// A node whose parent could not be found counts as a root too, so it still hangs in the scene.
void CImportLWS::AddRoots()
{
    for (int i = 0; i < m_Scene->GetNodeCount(); ++i) {
        CNode* node = m_Scene->GetNode(i);
        if (!node->GetParent())
            m_Scene->AddRootNode(node);
    }
}

// The constant colour is set first, so that a channel without an envelope keeps its value.
void CImportLWS::ConvertAmbientLight()
{
    CAmbientLight* ambient = new (std::nothrow) CAmbientLight();
    if (!ambient)
        return;
    D3DXCOLOR color(m_Lws->ambientColor[0].value, m_Lws->ambientColor[1].value,
                    m_Lws->ambientColor[2].value, 1.0f);
    ambient->SetColor(&color);
    for (int c = 0; c < 3; ++c) {
        if (CEnvelope* envelope = NewEnvelope(m_Lws->ambientColor[c].envelope)) {
            ambient->SetColorEnvelope(c, envelope);
            envelope->Release();
        }
    }
    // Intensity is kept apart from the colour and may be animated on its own.
    Apply(
        m_Lws->ambientIntensity, [&](CEnvelope* e) { ambient->SetIntensityEnvelope(e); },
        [&](float v) { ambient->SetIntensity(v); });
    m_Scene->SetAmbientLight(ambient);
    ambient->Release();
}

void CImportLWS::ConvertFog()
{
    // Type 0 means no fog, and the scene then gets no fog object. All other types are treated
    // alike, since the type itself is not passed on.
    if (m_Lws->fogType == 0)
        return;
    CFog* fog = new (std::nothrow) CFog();
    if (!fog)
        return;
    // Fog colour is plain numbers in the record and cannot be animated, unlike the two distances.
    D3DXCOLOR color(m_Lws->fogColor[0], m_Lws->fogColor[1], m_Lws->fogColor[2], 1.0f);
    fog->SetColor(&color);
    Apply(
        m_Lws->fogMinDistance, [&](CEnvelope* e) { fog->SetNearDistanceEnvelope(e); },
        [&](float v) { fog->SetNearDistance(v); });
    Apply(
        m_Lws->fogMaxDistance, [&](CEnvelope* e) { fog->SetFarDistanceEnvelope(e); },
        [&](float v) { fog->SetFarDistance(v); });
    m_Scene->SetFog(fog);
    fog->Release();
}

void CImportLWS::PrecalcBoneWeights()
{
    // Goes through the scene's meshes rather than the cache, so instances, which have skeletons of
    // their own, are included.
    for (int i = 0; i < m_Scene->GetMeshCount(); ++i) {
        if (CMeshSkeleton* skeleton = m_Scene->GetMesh(i)->GetMeshSkeleton())
            skeleton->PrecalcBoneWeights();
    }
}

} // namespace OrvaneEngine
