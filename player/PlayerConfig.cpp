/*
 * Turns the "setupdesc" part of a script into typed settings. Two tables pair each key with a
 * member pointer, so Set finds the field by searching the numbers, then the texts, then "maxtime".
 * ReadConfigInto parses the text and passes each property to Set; ReadConfig points it at the
 * player's own settings, while a reload fills a separate object and exchanges it through Swap. The
 * text fields are heap arrays owned by their object, and the destructor frees them by walking the
 * text table.
 */
#include "player/PlayerConfig.h"

#include "player/Player.h"
#include "player/ScriptDocument.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

namespace OrvaneEngine {

namespace {

struct NumberKey {
    const char* key;
    int CPlayerConfig::*field;
};

struct TextKey {
    const char* key;
    char* CPlayerConfig::*field;
};

// An int field can be set from a script only when it is listed here. Swap has its own list of
// fields, so a new setting has to go into both.
const NumberKey NUMBER_KEYS[] = {
    {"showsetupdialog", &CPlayerConfig::showSetupDialog},
    {"width", &CPlayerConfig::width},
    {"height", &CPlayerConfig::height},
    {"videoadapter", &CPlayerConfig::videoAdapter},
    {"fullscreen", &CPlayerConfig::fullscreen},
    {"vsync", &CPlayerConfig::vsync},
    {"bitsperpixel", &CPlayerConfig::bitsPerPixel},
    {"videoautodetect", &CPlayerConfig::videoAutodetect},
    {"audioadapter", &CPlayerConfig::audioAdapter},
    {"audioautodetect", &CPlayerConfig::audioAutodetect},
    {"archiveoffset", &CPlayerConfig::archiveOffset},
};

// The destructor frees just the fields in this table; an owned text left out of it would leak.
const TextKey TEXT_KEYS[] = {
    {"audiofile", &CPlayerConfig::audioFile},
    {"title", &CPlayerConfig::title},
    {"archive", &CPlayerConfig::archive},
    {"archivepwd", &CPlayerConfig::archivePassword},
    {"maindll", &CPlayerConfig::mainLibrary},
    {"debugfont", &CPlayerConfig::debugFont},
};

char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void ReplaceText(char*& field, const char* text)
{
    // The copy comes before the delete, so text may point into the old field, and a failed
    // allocation leaves the field as it was.
    char* copy = CopyText(text);
    delete[] field;
    field = copy;
}

} // namespace

CPlayerConfig::~CPlayerConfig()
{
    for (const TextKey& entry : TEXT_KEYS) {
        delete[] (this->*entry.field);
        this->*entry.field = nullptr;
    }
}

bool CPlayerConfig::Set(const char* key, const char* value)
{
    if (!key || !value)
        return false;
    for (const NumberKey& entry : NUMBER_KEYS) {
        if (strcasecmp(key, entry.key) == 0) {
            // atoi reads the leading digits and gives 0 when there are none: "800px" stores 800,
            // "yes" stores 0.
            this->*entry.field = std::atoi(value);
            return true;
        }
    }
    for (const TextKey& entry : TEXT_KEYS) {
        if (strcasecmp(key, entry.key) == 0) {
            ReplaceText(this->*entry.field, value);
            return true;
        }
    }
    if (strcasecmp(key, "maxtime") == 0) {
        maxTime = static_cast<float>(std::atof(value));
        return true;
    }
    return false;
}

// The text pointers are exchanged, not the characters, so each array keeps exactly one owner and
// is freed by the object it ends up in.
void CPlayerConfig::Swap(CPlayerConfig& other)
{
    std::swap(showSetupDialog, other.showSetupDialog);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(videoAdapter, other.videoAdapter);
    std::swap(fullscreen, other.fullscreen);
    std::swap(vsync, other.vsync);
    std::swap(bitsPerPixel, other.bitsPerPixel);
    std::swap(videoAutodetect, other.videoAutodetect);
    std::swap(audioAdapter, other.audioAdapter);
    std::swap(audioAutodetect, other.audioAutodetect);
    std::swap(audioFile, other.audioFile);
    std::swap(title, other.title);
    std::swap(archive, other.archive);
    std::swap(archivePassword, other.archivePassword);
    std::swap(archiveOffset, other.archiveOffset);
    std::swap(mainLibrary, other.mainLibrary);
    std::swap(debugFont, other.debugFont);
    std::swap(maxTime, other.maxTime);
}

bool CPlayer::ReadConfig(const char* text, DWORD size)
{
    // Writes over m_Config in place: a setting the script does not name keeps the value it had.
    return ReadConfigInto(text, size, m_Config);
}

// Every "property" of every "setupdesc" below the root, in document order: the first
// attribute's name is the key, its value the setting.
bool CPlayer::ReadConfigInto(const char* text, DWORD size, CPlayerConfig& config)
{
    if (!text || size == 0)
        return false;
    CScriptDocument document(text, size);
    // The same text is parsed again for the timeline; its errors are reported once, here.
    document.ReportError();
    const TiXmlElement* root = document.GetRoot();
    if (!root)
        return false;

    for (const TiXmlElement* section = CScriptDocument::FirstChildNamed(root, "setupdesc");
         section; section = CScriptDocument::NextSiblingNamed(section, "setupdesc")) {
        for (const TiXmlElement* property = CScriptDocument::FirstChildNamed(section, "property");
             property; property = CScriptDocument::NextSiblingNamed(property, "property")) {
            const TiXmlAttribute* setting = property->FirstAttribute();
            // Only the first attribute counts: a property with width="800" height="600" sets the
            // width and ignores the height. A property without attributes is passed over.
            if (setting)
                config.Set(setting->Name(), setting->Value());
        }
    }
    return true;
}

} // namespace OrvaneEngine
