// The whole public interface of the engine library (liborvcore.so), namespace OrvaneEngine.
#pragma once

#include "platform/win32/win32.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"

#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/core/Property.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Effect.h"
#include "engine/core/Layer.h"
#include "engine/core/EffectPlayer.h"
#include "engine/core/ResourceManager.h"
#include "engine/core/Resource.h"

#include "engine/anim/EnvelopeKey.h"
#include "engine/anim/Envelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/anim/VectorEnvelope.h"
#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/QuaternionEnvelope.h"

#include "engine/io/DataStream.h"
#include "engine/io/File.h"
#include "engine/io/BufferStream.h"
#include "engine/io/Archive.h"
#include "engine/io/Compression.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/TextureParam.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Point.h"
#include "engine/render/Rect.h"
#include "engine/render/Dialog.h"

// Scene graph: CRenderContext, MatrixRotationAngles, CNode, CHelper, CCamera, CLight,
// CAmbientLight, CFog, CScene
#include "engine/scene/RenderContext.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/Node.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Fog.h"

// Scene graph: CMaterial, CVertex, CMaterialGroup, CMesh, CMorphMap, CMorph, CBone, CMeshSkeleton
#include "engine/scene/Material.h"
#include "engine/scene/Vertex.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/Morph.h"
#include "engine/scene/Bone.h"
#include "engine/scene/MeshSkeleton.h"

// Scene graph: CParticle, CParticleVertex, CParticleSystem, CParticleEmitter, CRandomize, CSkyBox, CSkyDome
#include "engine/scene/Particle.h"
#include "engine/scene/ParticleVertex.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Randomize.h"
#include "engine/scene/SkyBoxVertex.h"
#include "engine/scene/SkyBox.h"
#include "engine/scene/SkyDomeVertex.h"
#include "engine/scene/SkyDome.h"
#include "engine/scene/Scene.h"

// LightWave import: CImportPath, CImportLWO, CImportLWS (over the kesto library, kesto/kesto.h)
#include "kesto/kesto.h"
#include "engine/import/ImportPath.h"
#include "engine/import/ImportLWO.h"
#include "engine/import/ImportLWS.h"

#include "engine/sound/SoundDeviceApi.h"
#include "engine/sound/SoundDeviceDesc.h"
#include "engine/sound/SoundDeviceList.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundMod.h"
#include "engine/sound/SoundStream.h"
#include "engine/sound/SoundMp3.h"
#include "engine/sound/SoundWav.h"
