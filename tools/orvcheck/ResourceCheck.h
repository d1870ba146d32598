#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <map>
#include <string>

namespace OrvaneEngine {
class CResourceManager;
}

namespace OrvaneCheck {

class CFileCheck;
class CSceneCheck;

// What a resource of the script needs to be made, checked without making it: the files the
// standard plug-in's methods load (images and alpha maps, scenes, sky-box faces) and the
// sizes of screens, read from the manager clone the player set up. A method of another
// plug-in is checked only for the files its text properties seem to name.
class CResourceCheck {
public:
    // checkFiles false: the files cannot be read (the archive does not open), nothing is
    // checked.
    CResourceCheck(CCheckReport& report, CFileCheck& files, CSceneCheck& scenes,
                   bool checkFiles);

    // method: as the script writes it; manager: the clone with its properties applied.
    void Check(int row, int id, const std::string& method,
               OrvaneEngine::CResourceManager& manager);

private:
    struct STextureUse {
        int row;
        std::string owner;
        std::string alpha;     // FileKey of the alpha file name, "" for none
        std::string settings;  // quality, mipmaps, filter, mipmapfilter
    };

    void CheckImage(int row, const std::string& owner,
                    const OrvaneEngine::CResourceManager& manager);
    void CheckScene(int row, const std::string& owner,
                    const OrvaneEngine::CResourceManager& manager);
    void CheckSkyBox(int row, const std::string& owner,
                     const OrvaneEngine::CResourceManager& manager);
    void CheckScreen(int row, const std::string& owner,
                     const OrvaneEngine::CResourceManager& manager);
    void CheckOther(int row, const std::string& owner,
                    const OrvaneEngine::CResourceManager& manager);
    // The texture cache keeps one texture per file name: a second use with another alpha map
    // or other settings gets the first one's texture.
    void NoteTexture(int row, const std::string& owner, const std::string& name,
                     const std::string& alpha, const OrvaneEngine::CResourceManager& manager);

    CCheckReport& m_Report;
    CFileCheck& m_Files;
    CSceneCheck& m_Scenes;
    bool m_CheckFiles;
    std::map<std::string, STextureUse> m_Textures;  // by FileKey of the image's name
};

} // namespace OrvaneCheck
