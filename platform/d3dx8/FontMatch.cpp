/*
 * Turns a GDI font description into the path, face index and style of an installed font. MatchFont
 * builds a request pattern, lets fontconfig pick the closest font and copies the answer into a
 * CFontFile. Fontconfig is started by the first call and shut down at process exit.
 */
#include "platform/d3dx8/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace OrvaneD3dx {

namespace {

// fontconfig's configuration lives until FcFini. It stores some of its pointers as offsets,
// which leak checkers cannot follow, so it is released at process exit rather than left.
class CFontconfigSession {
public:
    CFontconfigSession() { FcInit(); }
    ~CFontconfigSession() { FcFini(); }
};

void StartFontconfig()
{
    // A local static is constructed once, on the first call, and later calls find it ready.
    static CFontconfigSession session;
}

const char* GenericFamily(BYTE pitchAndFamily)
{
    // Fixed pitch outranks the family bits, so a fixed-pitch FF_ROMAN request gets monospace.
    if ((pitchAndFamily & 0x3) == FIXED_PITCH)
        return "monospace";
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_MODERN: return "monospace";
    case FF_SCRIPT: return "cursive";
    case FF_DECORATIVE: return "fantasy";
    default: return "sans-serif";
    }
}

std::string FaceName(const LOGFONTA& logFont)
{
    // A name may fill all LF_FACESIZE bytes with no terminator, so the length is bounded.
    return std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
}

FcPattern* RequestPattern(const LOGFONTA& logFont)
{
    FcPattern* pattern = FcPatternCreate();
    std::string name = FaceName(logFont);
    // Fontconfig prefers families in the order they are added, so the requested name must precede
    // the generic one. An empty name is left out, and the generic family then leads.
    if (!name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(GenericFamily(logFont.lfPitchAndFamily)));
    int weight = logFont.lfWeight > 0 ? static_cast<int>(logFont.lfWeight) : FW_NORMAL;
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, logFont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// An integer property that a face may also store as a double; fallback when absent.
int NumberOf(FcPattern* match, const char* property, int fallback)
{
    int integer = 0;
    if (FcPatternGetInteger(match, property, 0, &integer) == FcResultMatch)
        return integer;
    double real = 0.0;
    if (FcPatternGetDouble(match, property, 0, &real) == FcResultMatch)
        return static_cast<int>(real);
    return fallback;
}

bool ReadMatch(FcPattern* match, CFontFile* out)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    // The strings belong to the match pattern, so they are copied before MatchFont destroys it.
    out->path = reinterpret_cast<const char*>(file);
    int index = 0;
    out->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    FcChar8* family = nullptr;
    out->family = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family
                      ? reinterpret_cast<const char*>(family)
                      : "";
    out->weight = NumberOf(match, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // Oblique counts as italic too, which keeps CFontFace from slanting such a face again.
    out->italic = NumberOf(match, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    return true;
}

} // namespace

bool MatchFont(const LOGFONTA& logFont, CFontFile* out)
{
    StartFontconfig();
    FcPattern* pattern = RequestPattern(logFont);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The match is a pattern of its own, so the request can go already.
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    bool found = ReadMatch(match, out);
    FcPatternDestroy(match);
    return found;
}

} // namespace OrvaneD3dx
