#include "tools/orvcheck/SceneCheck.h"

#include "tools/orvcheck/FileCheck.h"
#include "tools/orvcheck/Text.h"

#include "engine/import/ImportPath.h"
#include "kesto/kesto.h"

#include <algorithm>
#include <cstring>

namespace OrvaneCheck {

using OrvaneEngine::CImportPath;

namespace {

// The bytes kesto asks for are those orvcheck read already through CFile: the library never
// opens files itself.
const std::string* g_Served = nullptr;

int ServeBytes(const char*, int mode, void** data, uint32_t* size)
{
    if (mode != KESTO_LOAD_OPEN)
        return 1;
    if (!g_Served || g_Served->empty() || g_Served->size() > 0xFFFFFFFFu)
        return 0;
    *data = const_cast<char*>(g_Served->data());
    *size = static_cast<uint32_t>(g_Served->size());
    return 1;
}

// A LightWave scene file starts with the line "LWSC".
bool IsScene(const std::string& bytes)
{
    return bytes.compare(0, 4, "LWSC") == 0;
}

std::string SceneContents(const KESTO_LWS* scene)
{
    return Count(scene->objectCount, "object", "objects") + ", " +
           Count(scene->lightCount, "light", "lights") + ", " +
           Count(scene->cameraCount, "camera", "cameras");
}

} // namespace

CSceneCheck::CSceneCheck(CCheckReport& report, CFileCheck& files)
    : m_Report(report), m_Files(files)
{
}

void CSceneCheck::Check(int row, const std::string& owner, const std::string& name)
{
    std::string bytes;
    std::string problem;
    if (!m_Files.Read(name, "scene", row, bytes, problem)) {
        m_Report.Error(row, owner + " is not made: " + problem);
        return;
    }
    SUsedFile& used = m_Report.UseFile(name, "scene", row);
    if (!IsScene(bytes)) {
        used.loads = false;
        m_Report.Error(row, owner + ": " + Quote(name) +
                                " is not a LightWave scene (it does not start with LWSC): the "
                                "scene is empty");
        return;
    }
    KESTO_LWS* scene = nullptr;
    g_Served = &bytes;
    KESTO_SetLoadSceneCallback(ServeBytes);
    const bool loaded = KESTO_LoadScene(name.c_str(), &scene) && scene;
    g_Served = nullptr;
    if (!loaded) {
        used.loads = false;
        m_Report.Error(row, owner + ": the scene " + Quote(name) + " does not read");
        return;
    }
    used.detail = SceneContents(scene);
    for (const KESTO_OBJECT* object = scene->objects; object; object = object->next) {
        if (!object->isNull && object->path && object->path[0])
            CheckObject(row, owner, name, object->path);
    }
    KESTO_LwsRelease(scene);
}

void CSceneCheck::CheckObject(int row, const std::string& owner, const std::string& scene,
                              const std::string& path)
{
    if (!m_CheckedObjects.insert(FileKey(path)).second)
        return;
    std::string bytes;
    std::string problem;
    std::string found = path;
    if (!m_Files.Read(path, "object", row, bytes, problem)) {
        const std::string beside = Beside(scene, path);
        std::string besideProblem;
        if (FileKey(beside) == FileKey(path) ||
            !m_Files.Read(beside, "object", row, bytes, besideProblem)) {
            m_Report.Error(row, owner + ": the scene " + Quote(scene) + " loads the object " +
                                    Quote(path) + ", which is not there: " + problem +
                                    (FileKey(beside) == FileKey(path)
                                         ? std::string()
                                         : " (nor beside the scene: " + besideProblem + ")"));
            return;
        }
        // Found beside the scene: the path as written is not a file of the demo.
        m_Report.files.erase(std::remove_if(m_Report.files.begin(), m_Report.files.end(),
                                            [&](const SUsedFile& file) {
                                                return file.kind == "object" &&
                                                       FileKey(file.name) == FileKey(path);
                                            }),
                             m_Report.files.end());
        found = beside;
    }
    KESTO_LWO* object = nullptr;
    g_Served = &bytes;
    KESTO_SetLoadMeshCallback(ServeBytes);
    const bool loaded = KESTO_LoadMesh(found.c_str(), &object) && object;
    g_Served = nullptr;
    SUsedFile& used = m_Report.UseFile(found, "object", row);
    if (!loaded) {
        used.loads = false;
        m_Report.Error(row, owner + ": the scene " + Quote(scene) + " loads the object " +
                                Quote(found) + ", which is not a LightWave object (LWO2)");
        return;
    }
    used.detail = Count(object->layerCount, "layer", "layers");
    KESTO_LwoRelease(object);
}

std::string CSceneCheck::Beside(const std::string& scene, const std::string& path)
{
    std::string beside(scene.size() + path.size() + 1, '\0');
    CImportPath::Beside(scene.c_str(), path.c_str(), beside.data(), beside.size());
    beside.resize(std::strlen(beside.c_str()));
    return beside;
}

} // namespace OrvaneCheck
