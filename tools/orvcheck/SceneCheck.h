#pragma once

#include "tools/orvcheck/CheckReport.h"

#include <set>
#include <string>

namespace OrvaneCheck {

class CFileCheck;

// A LightWave scene file (LWS) named by a "loadScene" resource: whether it opens, whether it
// is a scene, and whether the objects it loads (LWO2) are there, at the path the scene gives
// or beside the scene file, as the scene importer looks for them. Both are read with the
// LightWave library, kesto.
class CSceneCheck {
public:
    CSceneCheck(CCheckReport& report, CFileCheck& files);

    // owner names the resource in the sentences ("resource 10 (loadScene)").
    void Check(int row, const std::string& owner, const std::string& name);

private:
    void CheckObject(int row, const std::string& owner, const std::string& scene,
                     const std::string& path);
    // The object's file name beside the scene file, as the scene importer makes it: the
    // scene's drive and directory, the path's base name.
    static std::string Beside(const std::string& scene, const std::string& path);

    CCheckReport& m_Report;
    CFileCheck& m_Files;
    std::set<std::string> m_CheckedObjects;
};

} // namespace OrvaneCheck
