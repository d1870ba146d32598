// Fills a KESTO_LWS record tree from the text of a LightWave scene file (LightWave 6 and later):
// the main keyword table, the item blocks (objects, bones, lights, cameras), motion and envelope
// blocks, morphs and morph mixers, then the naming pass that gives every item its unique name.
#pragma once

#include "kesto/LwsLineReader.h"
#include "kesto/kesto.h"

#include <cstddef>

class CLwsReader {
public:
    CLwsReader(const unsigned char* data, std::size_t size, KESTO_LWS* scene);

    // Reads every line of the data into the scene, then names its items.
    void Read();

private:
    // Current kind of item, for TargetItem and ParentItem.
    enum ItemKind { NoItem = 0, ObjectItem = 1, LightItem = 2, CameraItem = 3, BoneItem = 4 };

    void HandleMainKeyword(int keyword);
    void ReadObjectBlock(bool isNull);
    void ReadBoneBlock();
    void ReadLightBlock();
    void ReadCameraBlock();
    void ReadMorphMixerBlock();
    void ReadMotionBlock(KESTO_MOTION& motion);
    KESTO_ENVELOPE* ReadEnvelopeBlock();
    KESTO_KEY* ReadKey() const;
    void ReadValue(KESTO_VALUE& pair);
    void ReadColor(KESTO_VALUE* color);
    void ReadItemLink(bool parent);
    void NameItems();

    // The current line's tokens read as numbers.
    int Int(int token) const;
    float Float(int token) const;
    int ItemId(int token) const;
    void ReadFloats(float* out, int count) const;
    // The path or name token of LoadObjectLayer and AddNullObject: newer scene files write an
    // eight-digit item id before it.
    int NameToken(int token) const;

    CLwsLineReader m_Lines;
    KESTO_LWS* m_Scene;

    ItemKind m_Kind = NoItem;
    KESTO_OBJECT* m_Object = nullptr;
    KESTO_BONE* m_Bone = nullptr;
    KESTO_LIGHT* m_Light = nullptr;
    KESTO_CAMERA* m_Camera = nullptr;
    KESTO_MOTION* m_Motion = nullptr;
    KESTO_MORPH* m_Morph = nullptr;
    // Tails of the lists being built, so that appending stays constant-time for long scenes.
    KESTO_OBJECT* m_LastObject = nullptr;
    KESTO_LIGHT* m_LastLight = nullptr;
    KESTO_CAMERA* m_LastCamera = nullptr;
    KESTO_BONE* m_LastBone = nullptr; // of the current object
    KESTO_MOTION* m_TailMotion = nullptr; // the motion read last, and its last channel
    KESTO_ENVELOPE* m_TailChannel = nullptr;
};
