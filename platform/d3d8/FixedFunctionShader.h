// GLSL 330 core generation of the fixed-function pipeline for one key: the vertex shader
// (transforms, pre-transformed vertices, lighting, fog factor, texture coordinates, point
// size) and the fragment shader (texture stage cascade, specular add, fog, alpha test).
#pragma once

#include "platform/d3d8/FixedFunctionKey.h"

#include <string>

namespace OrvaneD3d8 {

std::string FixedFunctionVertexShader(const FixedFunctionKey& key);
std::string FixedFunctionFragmentShader(const FixedFunctionKey& key);

} // namespace OrvaneD3d8
