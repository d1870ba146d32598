#pragma once

#include "demo/generator/Image.h"
#include "demo/generator/Vector.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneDemo {

// One key of a LightWave envelope. Shapes: 0 TCB, 1 Hermite, 2 Bezier, 3 linear, 4 stepped.
struct SLwsKey {
    float time = 0.0f;
    float value = 0.0f;
    int shape = 0;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
};

// Keys in time order and what happens before the first and after the last (0 reset, 1 constant,
// 2 repeat, 3 oscillate, 4 offset repeat, 5 linear).
struct SLwsEnvelope {
    std::vector<SLwsKey> keys;
    int pre = 1;
    int post = 1;

    static SLwsEnvelope Constant(float value);
};

// An animated value of the scene: a constant, or an envelope.
struct SLwsValue {
    float value = 0.0f;
    std::optional<SLwsEnvelope> envelope;
};

// The nine motion channels, LightWave's order: position x, y, z; heading, pitch, bank in
// radians; scale x, y, z. Cameras and lights write the first six.
struct SLwsMotion {
    std::array<SLwsEnvelope, 9> channels;

    SLwsMotion();
    SLwsMotion& Position(const SVector& position);
    // Heading, pitch and bank in radians.
    SLwsMotion& Rotation(float heading, float pitch, float bank);
    SLwsMotion& Set(int channel, SLwsEnvelope envelope);
};

// An item of the scene for parents and targets: an object (mesh or null, counted together in
// the order added), a light, a camera, or a bone of an object.
struct SLwsItem {
    enum EKind { Object = 1, Light = 2, Camera = 3, Bone = 4 };
    EKind kind = Object;
    int index = 0;
    int bone = 0;
};

struct SLwsBone {
    std::string name;
    SVector restPosition;      // in the parent bone's rest frame
    SVector restDirection;     // heading, pitch, bank in degrees
    float restLength = 1.0f;
    float strength = 1.0f;
    SLwsMotion motion;
    int parentBone = -1;       // a bone of the same object, or -1 for the object itself
};

struct SLwsObject {
    std::string path;          // the object file, or the null object's name
    int layer = 1;             // 1-based
    bool isNull = false;
    SLwsMotion motion;
    std::optional<SLwsItem> parent;
    std::optional<SLwsItem> target;
    std::vector<SLwsBone> bones;
    int boneFalloffType = 5;
    // Morph mixer channels: a morph map of the object and its strength.
    std::vector<std::pair<std::string, SLwsValue>> morphs;
    bool unaffectedByFog = false;
};

struct SLwsLight {
    std::string name;
    int type = 1;              // 0 distant, 1 point, 2 spot
    SColor color{1.0f, 1.0f, 1.0f};
    SLwsValue intensity{1.0f, {}};
    int falloffType = 1;       // 0: a range of 10 whatever the range says
    float range = 20.0f;
    float coneAngle = 30.0f;   // degrees
    float edgeAngle = 5.0f;
    SLwsMotion motion;
    std::optional<SLwsItem> parent;
    std::optional<SLwsItem> target;
};

struct SLwsCamera {
    std::string name;
    SLwsMotion motion;
    SLwsValue zoom{3.2f, {}};
    std::optional<SLwsItem> parent;
    std::optional<SLwsItem> target;
};

// Builds a LightWave scene file (LWS, version 3) with CR LF line ends: objects with their
// bones and morph mixer, null objects, lights, cameras, the ambient light and linear fog.
class CLwsWriter {
public:
    // The item to refer to from parents and targets.
    SLwsItem AddObject(const SLwsObject& object);
    SLwsItem AddLight(const SLwsLight& light);
    SLwsItem AddCamera(const SLwsCamera& camera);
    static SLwsItem BoneOf(const SLwsItem& object, int bone);

    void SetAmbient(const SColor& color, float intensity);
    void SetFog(const SColor& color, float nearDistance, float farDistance);
    void SetLastFrame(int frame);

    std::string Text() const;

private:
    std::vector<SLwsObject> m_Objects;
    std::vector<SLwsLight> m_Lights;
    std::vector<SLwsCamera> m_Cameras;
    SColor m_AmbientColor{1.0f, 1.0f, 1.0f};
    float m_AmbientIntensity = 0.25f;
    bool m_Fog = false;
    SColor m_FogColor;
    float m_FogNear = 0.0f;
    float m_FogFar = 100.0f;
    int m_LastFrame = 600;
};

} // namespace OrvaneDemo
