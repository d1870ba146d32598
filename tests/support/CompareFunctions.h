// What each Direct3D comparison function (depth test, alpha test) lets through: whether an
// incoming value less than, equal to and greater than the reference passes.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneTest {

struct CompareFunctionCase {
    D3DCMPFUNC func;
    bool less;
    bool equal;
    bool greater;
};

inline constexpr CompareFunctionCase kCompareFunctionCases[] = {
    {D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
    {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
    {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
    {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true},
};

} // namespace OrvaneTest
