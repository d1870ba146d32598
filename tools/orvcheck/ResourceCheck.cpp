/*
 * Checks the files and settings of one resource at a time, before they show up as missing pictures
 * or scenes in the demo. Check chooses the test by the manager's name, and the tests read the
 * manager's properties, then hand the files to the file and scene checks. Textures are also
 * remembered from call to call, so that a second use of the same image with other settings is
 * noticed. For that reason the resources must be checked in the order they are made.
 */
#include "tools/orvcheck/ResourceCheck.h"

#include "tools/orvcheck/FileCheck.h"
#include "tools/orvcheck/SceneCheck.h"
#include "tools/orvcheck/Text.h"

#include "engine/core/ResourceManager.h"

#include <cctype>
#include <strings.h>

namespace OrvaneCheck {

using namespace OrvaneEngine;

namespace {

// The resource methods read string properties into buffers of this size.
constexpr int kTextSize = 512;
// Render-target textures and depth surfaces are made up to this size a side.
constexpr int kLargestScreen = 8192;

const char* const kFaces[] = {"left", "right", "up", "down", "front", "back"};

std::string TextOf(const CResourceManager& manager, const char* name)
{
    const CProperty* property = manager.GetProperty(name);
    // A missing property and one of another type both read as empty, which the callers treat as
    // not set.
    if (!property || property->GetType() != CProperty::TypeString)
        return std::string();
    char text[kTextSize];
    property->GetChannel(0, text, sizeof(text));
    return text;
}

int IntegerOf(const CResourceManager& manager, const char* name)
{
    const CProperty* property = manager.GetProperty(name);
    int value = 0;
    if (property && property->GetType() == CProperty::TypeInteger)
        property->GetChannel(0, &value, 0);
    return value;
}

std::string TextureSettings(const CResourceManager& manager)
{
    std::string settings;
    // The values are only compared as one string. The commas keep 1 and 12 apart from 11 and 2.
    for (const char* name : {"quality", "mipmaps", "filter", "mipmapfilter"})
        settings += std::to_string(IntegerOf(manager, name)) + ",";
    return settings;
}

bool Named(const char* name, const char* expected)
{
    // Either name may be null, which strcasecmp does not accept; null matches nothing.
    return name && expected && strcasecmp(name, expected) == 0;
}

// A text that looks like a file name: an extension of one to four letters or digits.
bool LooksLikeFileName(const std::string& text)
{
    const std::size_t dot = text.rfind('.');
    // The length from the dot on includes the dot, so 5 allows four characters: "scene.3ds" has 9
    // - 5 = 4 and passes. A dot in a folder name fails in the loop below, at the slash.
    if (dot == std::string::npos || dot + 1 == text.size() || text.size() - dot > 5)
        return false;
    for (std::size_t i = dot + 1; i < text.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

CResourceCheck::CResourceCheck(CCheckReport& report, CFileCheck& files, CSceneCheck& scenes,
                               bool checkFiles)
    : m_Report(report), m_Files(files), m_Scenes(scenes), m_CheckFiles(checkFiles)
{
}

void CResourceCheck::Check(int row, int id, const std::string& method,
                           CResourceManager& manager)
{
    // Without file checks the whole function does nothing, so screen sizes are not looked at
    // either.
    if (!m_CheckFiles)
        return;
    const std::string owner = "resource " + std::to_string(id) + " (" + method + ")";
    // The manager's own name decides, not the method text, which serves only for the messages.
    const char* kind = manager.GetName();
    if (Named(kind, "loadImage"))
        CheckImage(row, owner, manager);
    else if (Named(kind, "loadScene"))
        CheckScene(row, owner, manager);
    else if (Named(kind, "CreateSkyBox"))
        CheckSkyBox(row, owner, manager);
    else if (Named(kind, "createScreen"))
        CheckScreen(row, owner, manager);
    else if (!Named(kind, "getDefaultScreen"))
        CheckOther(row, owner, manager);
}

void CResourceCheck::CheckImage(int row, const std::string& owner,
                                const CResourceManager& manager)
{
    const std::string name = TextOf(manager, "filename");
    if (name.empty()) {
        m_Report.Error(row, owner + " has no filename: it is not made");
        return;
    }
    // An image that fails returns before NoteTexture: no texture is made, so none may count as the
    // first use of the name.
    const std::string problem = m_Files.CheckImage(name, "image", row);
    if (!problem.empty()) {
        m_Report.Error(row, owner + " is not made: " + problem);
        return;
    }
    const std::string alpha = TextOf(manager, "alphafilename");
    if (!alpha.empty()) {
        const std::string alphaProblem = m_Files.CheckImage(alpha, "alpha map", row);
        // A bad alpha map does not stop the texture, so this goes on and the use is noted below.
        if (!alphaProblem.empty())
            m_Report.Error(row, owner + " is made without its alpha map: " + alphaProblem);
    }
    NoteTexture(row, owner, name, alpha, manager);
}

void CResourceCheck::CheckScene(int row, const std::string& owner,
                                const CResourceManager& manager)
{
    const std::string name = TextOf(manager, "filename");
    if (name.empty()) {
        m_Report.Error(row, owner + " has no filename: it is not made");
        return;
    }
    // What the scene refers to is left to the scene check, which gets the owner for its messages.
    m_Scenes.Check(row, owner, name);
}

void CResourceCheck::CheckSkyBox(int row, const std::string& owner,
                                 const CResourceManager& manager)
{
    int named = 0;
    for (const char* face : kFaces) {
        const std::string name = TextOf(manager, face);
        if (name.empty())
            continue;
        // Counted before the file is checked, so a box whose named faces all fail gets its errors
        // but not the "names no face" warning.
        ++named;
        const std::string problem = m_Files.CheckImage(name, "image", row);
        if (!problem.empty())
            m_Report.Error(row, owner + " has no " + face + " face: " + problem);
        else
            NoteTexture(row, owner, name, "", manager);
    }
    if (named == 0)
        m_Report.Warning(row, owner + " names no face (left, right, up, down, front, back): "
                                      "the sky box is empty");
}

void CResourceCheck::CheckScreen(int row, const std::string& owner,
                                 const CResourceManager& manager)
{
    for (const char* side : {"width", "height"}) {
        const int size = IntegerOf(manager, side);
        const std::string setting = std::string(side) + " " + std::to_string(size);
        if (size == 0)
            m_Report.Warning(row, owner + ": " + setting + " makes a screen of 1 pixel");
        else if (size == -1)
            m_Report.Warning(row, owner + ": " + setting +
                                      " asks for the default size (the other side's, or 256)");
        else if (size < 0 || size > kLargestScreen)
            m_Report.Error(row, owner + " is not made: " + setting +
                                    " is not a screen size (1 to " +
                                    std::to_string(kLargestScreen) + ")");
    }
}

// For methods without a test of their own: which strings are files can only be told from their
// look, and they are checked for presence, not decoded. Problems are therefore warnings, not
// errors.
void CResourceCheck::CheckOther(int row, const std::string& owner,
                                const CResourceManager& manager)
{
    for (int i = 0; i < manager.GetPropertyCount(); ++i) {
        const CProperty* property = manager.GetProperty(i);
        if (property->GetType() != CProperty::TypeString)
            continue;
        char text[kTextSize];
        property->GetChannel(0, text, sizeof(text));
        if (!LooksLikeFileName(text))
            continue;
        const std::string problem = m_Files.CheckPresent(text, "file", row);
        if (!problem.empty())
            m_Report.Warning(row, owner + ", " + property->GetName() + ": " + problem);
    }
}

void CResourceCheck::NoteTexture(int row, const std::string& owner, const std::string& name,
                                 const std::string& alpha, const CResourceManager& manager)
{
    const STextureUse use{row, owner, FileKey(alpha), TextureSettings(manager)};
    // emplace leaves an existing entry alone and returns it, so the first use of a file name stays
    // the one that later uses are compared with.
    const auto [first, added] = m_Textures.emplace(FileKey(name), use);
    if (added || (first->second.alpha == use.alpha && first->second.settings == use.settings))
        return;
    m_Report.Warning(row, owner + " gets the texture " + first->second.owner + " (line " +
                              std::to_string(first->second.row) + ") made of " + Quote(name) +
                              ": the texture cache keeps one texture per file name, so this "
                              "one's alpha map and settings are not used");
}

} // namespace OrvaneCheck
