// Internal to D3DX: finding the installed font file for a LOGFONT through fontconfig.
#pragma once

#include "platform/d3dx8/d3dx8core.h"

#include <string>

namespace OrvaneD3dx {

struct CFontFile {
    std::string path;
    int index = 0;      // face index inside the file
    std::string family; // the family fontconfig chose
    int weight = 0;     // fontconfig weight of the face (FC_WEIGHT_REGULAR 80, BOLD 200)
    bool italic = false;
};

// The closest installed scalable face for the face name (an empty name: the default face of
// the family bits, sans-serif when none), weight and italic flag of the description. The
// pitch and family bits are added as a generic fallback after the name, so a name that is not
// installed gets a face of the same kind. False only when nothing at all is installed.
bool MatchFont(const LOGFONTA& logFont, CFontFile* out);

} // namespace OrvaneD3dx
