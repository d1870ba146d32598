#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct KESTO_LWO;

namespace OrvaneCheck {

class CFileCheck;

// A LightWave scene file (LWS) named by a "loadScene" resource: whether it opens, whether it
// is a scene, and whether the objects it loads (LWO2) are there, at the path the scene gives
// or beside the scene file, as the scene importer looks for them, and whether the images their
// surfaces show load, at the path the object gives or beside the object file. Scenes and
// objects are read with the LightWave library, kesto.
class CSceneCheck {
public:
    CSceneCheck(CCheckReport& report, CFileCheck& files);

    // owner names the resource in the sentences ("resource 10 (loadScene)").
    void Check(int row, const std::string& owner, const std::string& name);

private:
    using FileList = std::vector<std::pair<std::string, std::string>>;  // name, kind
    // Where an image is looked for: an image at its path, then beside the object file; its
    // alpha map where the image was found.
    enum class Look { PathThenBeside, PathOnly, BesideOnly };

    void CheckObject(int row, const std::string& owner, const std::string& scene,
                     const std::string& path);
    // The object's files (itself, its images) listed in the report into used.
    void ReadObject(int row, const std::string& owner, const std::string& scene,
                    const std::string& path, FileList& used);
    // The images of the surfaces, each clip once, as the scene importer loads them: the colour
    // image (with the transparency image as its alpha map) and the reflection image.
    void CheckImages(int row, const std::string& where, const std::string& objectFile,
                     const KESTO_LWO* object, FileList& used);
    // One image, looked for as 'look' says; the name it loads from, or "" when it does not
    // load (the problem is then reported, lead saying what the object lacks).
    std::string CheckImage(int row, const std::string& where, const std::string& objectFile,
                           const std::string& name, const std::string& kind,
                           const std::string& lead, Look look, FileList& used);
    // Whether a file was listed, and with the row, before a look that did not find it.
    struct SListing {
        bool listed;
        bool hadRow;
    };
    SListing Listing(const std::string& name, const std::string& kind, int row) const;
    // Takes back what a look that did not find the file added to the list.
    void Unlist(const std::string& name, const std::string& kind, const SListing& before,
                int row);
    // The object's file name beside the scene file, as the scene importer makes it: the
    // scene's drive and directory, the path's base name.
    static std::string Beside(const std::string& scene, const std::string& path);

    CCheckReport& m_Report;
    CFileCheck& m_Files;
    // The files of each object checked so far, by its path and the place beside its scene.
    std::map<std::string, FileList> m_CheckedObjects;
};

} // namespace OrvaneCheck
