/*
 * Follows a LightWave scene to its object files, and from those to the images and alpha maps of
 * their surfaces, reporting what does not load. Bytes come from m_Files and reach kesto through a
 * callback and the shared pointer g_Served, which is set just around a load. Check reads the
 * scene, CheckObject skips objects already seen, ReadObject parses one and CheckImages goes
 * through its surfaces. A file is tried at its written path and then beside the file that names
 * it, so Listing must record the report's state before the first try for Unlist to restore it.
 */
#include "tools/orvcheck/SceneCheck.h"

#include "tools/orvcheck/FileCheck.h"
#include "tools/orvcheck/Text.h"

#include "engine/import/ImportLWO.h"
#include "engine/import/ImportPath.h"
#include "kesto/kesto.h"

#include <algorithm>
#include <cstring>

namespace OrvaneCheck {

using OrvaneEngine::CImportLWO;
using OrvaneEngine::CImportPath;

namespace {

// The bytes kesto asks for are those orvcheck read already through CFile: the library never
// opens files itself.
const std::string* g_Served = nullptr;

// Hands kesto the bytes without copying them. They stay owned by the caller's string, which must
// live until the load returns; the const_cast is there because the callback passes a non-const
// pointer.
int ServeBytes(const char*, int mode, void** data, uint32_t* size)
{
    // Any request but opening succeeds at once: the string owns the bytes, so there is nothing to
    // free.
    if (mode != KESTO_LOAD_OPEN)
        return 1;
    // The size goes out in 32 bits: 4294967295 bytes still fit, one more would be cut to 0. An
    // empty file is refused as well.
    if (!g_Served || g_Served->empty() || g_Served->size() > 0xFFFFFFFFu)
        return 0;
    *data = const_cast<char*>(g_Served->data());
    *size = static_cast<uint32_t>(g_Served->size());
    return 1;
}

// A LightWave scene file starts with the line "LWSC".
bool IsScene(const std::string& bytes)
{
    // A file shorter than four bytes compares unequal instead of failing: "LWS" is not a scene.
    return bytes.compare(0, 4, "LWSC") == 0;
}

std::string SceneContents(const KESTO_LWS* scene)
{
    return Count(scene->objectCount, "object", "objects") + ", " +
           Count(scene->lightCount, "light", "lights") + ", " +
           Count(scene->cameraCount, "camera", "cameras");
}

} // namespace

// Both are kept by reference, so they must outlive this object.
CSceneCheck::CSceneCheck(CCheckReport& report, CFileCheck& files)
    : m_Report(report), m_Files(files)
{
}

// A file that cannot be read means the resource is not made, while one that is read but is no
// scene still counts as used, with loads set to false.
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
    // Both the result and the pointer must be good before scene is followed.
    const bool loaded = KESTO_LoadScene(name.c_str(), &scene) && scene;
    g_Served = nullptr;
    if (!loaded) {
        used.loads = false;
        m_Report.Error(row, owner + ": the scene " + Quote(name) + " does not read");
        return;
    }
    // Set before the loop, because the object checks add entries to m_Report.files and take some
    // out, after which this reference may no longer name the scene's entry.
    used.detail = SceneContents(scene);
    // Null objects and those with a missing or empty path have no file to look for.
    for (const KESTO_OBJECT* object = scene->objects; object; object = object->next) {
        if (!object->isNull && object->path && object->path[0])
            CheckObject(row, owner, name, object->path);
    }
    // Released last: the loop reads the object list and the paths out of the scene.
    KESTO_LwsRelease(scene);
}

void CSceneCheck::CheckObject(int row, const std::string& owner, const std::string& scene,
                              const std::string& path)
{
    // Checked once: a later scene loading it only adds its line to the object's files.
    const std::string key = FileKey(path) + '\n' + FileKey(Beside(scene, path));
    // The key joins both places the object may load from, so the same path in scenes of two
    // directories is checked twice, while "scenes/a.lws" and "scenes/b.lws" loading "obj/x.lwo"
    // share one entry. The entry is made before reading and stays after a failure, so the error is
    // reported once.
    const auto [checked, added] = m_CheckedObjects.emplace(key, FileList());
    if (!added) {
        for (const auto& [name, kind] : checked->second)
            m_Report.UseFile(name, kind, row);
        return;
    }
    ReadObject(row, owner, scene, path, checked->second);
}

void CSceneCheck::ReadObject(int row, const std::string& owner, const std::string& scene,
                             const std::string& path, FileList& used)
{
    std::string bytes;
    std::string problem;
    std::string found = path;
    // Taken before Read, which can list the path even when it is not found; afterwards old and new
    // entries could not be told apart.
    const SListing listed = Listing(path, "object", row);
    if (!m_Files.Read(path, "object", row, bytes, problem)) {
        const std::string beside = Beside(scene, path);
        std::string besideProblem;
        // When both names have the same key, a second look would repeat the first, so it is
        // skipped and the message leaves it out.
        if (FileKey(beside) == FileKey(path) ||
            !m_Files.Read(beside, "object", row, bytes, besideProblem)) {
            // Both names tried are remembered, so a later scene loading the same missing object
            // adds its row to both.
            used.emplace_back(path, "object");
            if (FileKey(beside) != FileKey(path))
                used.emplace_back(beside, "object");
            m_Report.Error(row, owner + ": the scene " + Quote(scene) + " loads the object " +
                                    Quote(path) + ", which is not there: " + problem +
                                    (FileKey(beside) == FileKey(path)
                                         ? std::string()
                                         : " (nor beside the scene: " + besideProblem + ")"));
            return;
        }
        // Found beside the scene: the path as written is not a file of the demo.
        Unlist(path, "object", listed, row);
        found = beside;
    }
    // Remembered before parsing, so an object that does not parse is kept for later scenes too.
    used.emplace_back(found, "object");
    KESTO_LWO* object = nullptr;
    g_Served = &bytes;
    KESTO_SetLoadMeshCallback(ServeBytes);
    const bool loaded = KESTO_LoadMesh(found.c_str(), &object) && object;
    g_Served = nullptr;
    SUsedFile& file = m_Report.UseFile(found, "object", row);
    if (!loaded) {
        file.loads = false;
        m_Report.Error(row, owner + ": the scene " + Quote(scene) + " loads the object " +
                                Quote(found) + ", which is not a LightWave object (LWO2)");
        return;
    }
    file.detail = Count(object->layerCount, "layer", "layers");
    CheckImages(row, owner + ": the scene " + Quote(scene) + " loads the object " + Quote(found),
                found, object, used);
    // The surfaces and clips CheckImages walks belong to the object, so it is released only
    // afterwards.
    KESTO_LwoRelease(object);
}

void CSceneCheck::CheckImages(int row, const std::string& where, const std::string& objectFile,
                              const KESTO_LWO* object, FileList& used)
{
    // The importer tells of an image that does not load once per clip of the object.
    std::map<const KESTO_CLIP*, std::string> images;  // where each loads from, "" nowhere
    // A clip enters this set only once the image it goes with was found. A surface whose image is
    // missing therefore leaves its alpha map to be checked for a later surface.
    std::set<const KESTO_CLIP*> alphaMaps;
    const auto image = [&](const KESTO_CLIP* clip, const std::string& lead) {
        const auto [entry, added] = images.emplace(clip, std::string());
        // A clip shared by several surfaces is looked for once; later uses get the stored name, or
        // "" after a failure, without a second error.
        if (added)
            entry->second =
                CheckImage(row, where, objectFile, clip->name, "image", lead,
                           Look::PathThenBeside, used);
        return entry->second;
    };
    for (const KESTO_SURFACE* surface = object->surfaces; surface; surface = surface->next) {
        const KESTO_CLIP* color = CImportLWO::FindClip(object, surface->colorTextures);
        const KESTO_CLIP* alpha = CImportLWO::FindClip(object, surface->transparencyTextures);
        const KESTO_CLIP* reflection = CImportLWO::FindClip(object, surface->reflectionTextures);
        if (color && color->name) {
            const std::string found = image(color, "is drawn without its image");
            // The alpha map is looked for where its image was found: at the path or beside.
            if (!found.empty() && alpha && alpha->name && alphaMaps.insert(alpha).second)
                CheckImage(row, where, objectFile, alpha->name, "alpha map",
                           "is drawn without the alpha map of " + Quote(found),
                           found == color->name ? Look::PathOnly : Look::BesideOnly, used);
        }
        if (reflection && reflection->name)
            image(reflection, "is drawn without its reflection image");
    }
}

std::string CSceneCheck::CheckImage(int row, const std::string& where,
                                    const std::string& objectFile, const std::string& name,
                                    const std::string& kind, const std::string& lead, Look look,
                                    FileList& used)
{
    // For the object "objects/ship.lwo" and the image "textures/hull.png" this is
    // "objects/hull.png".
    const std::string beside = Beside(objectFile, name);
    const std::string first = look == Look::BesideOnly ? beside : name;
    const SListing listed = Listing(first, kind, row);
    const std::string problem = m_Files.CheckImage(first, kind, row);
    if (problem.empty()) {
        used.emplace_back(first, kind);
        return first;
    }
    // The importer looks beside the object only under another name than the path.
    if (look != Look::PathThenBeside || beside == name) {
        used.emplace_back(first, kind);
        m_Report.Error(row, where + ", which " + lead + ": " + problem);
        return std::string();
    }
    // Reached only with PathThenBeside, so first was the plain name and listed describes that
    // name, as Unlist needs.
    const std::string besideProblem = m_Files.CheckImage(beside, kind, row);
    if (besideProblem.empty()) {
        // Found beside the object: the path as written is not a file of the demo.
        Unlist(name, kind, listed, row);
        used.emplace_back(beside, kind);
        return beside;
    }
    // With both looks failed, both names stay listed.
    used.emplace_back(name, kind);
    used.emplace_back(beside, kind);
    m_Report.Error(row, where + ", which " + lead + ": " + problem + " (nor beside the object: " +
                            besideProblem + ")");
    return std::string();
}

void CSceneCheck::Unlist(const std::string& name, const std::string& kind,
                         const SListing& before, int row)
{
    const auto same = [&](const SUsedFile& file) {
        return file.kind == kind && FileKey(file.name) == FileKey(name);
    };
    // Three cases: a file not listed before loses its whole entry; one listed without this row
    // loses just the row, so rows 10 and 12 become 10 when row is 12; one that had the row already
    // stays as it was.
    if (!before.listed) {
        m_Report.files.erase(std::remove_if(m_Report.files.begin(), m_Report.files.end(), same),
                             m_Report.files.end());
        return;
    }
    // Listed by another use: only this line goes.
    const auto file = std::find_if(m_Report.files.begin(), m_Report.files.end(), same);
    if (file != m_Report.files.end() && !before.hadRow)
        file->rows.erase(std::remove(file->rows.begin(), file->rows.end(), row),
                         file->rows.end());
}

CSceneCheck::SListing CSceneCheck::Listing(const std::string& name, const std::string& kind,
                                           int row) const
{
    // Name and kind must both match: a file used as an image and as an alpha map has an entry for
    // each.
    for (const SUsedFile& file : m_Report.files) {
        if (file.kind == kind && FileKey(file.name) == FileKey(name))
            return {true, std::find(file.rows.begin(), file.rows.end(), row) != file.rows.end()};
    }
    return {false, false};
}

std::string CSceneCheck::Beside(const std::string& scene, const std::string& path)
{
    // Room for both names and the terminator, enough for the scene's directory plus the path's
    // base name. "scenes/a.lws" and "obj/x.lwo" give 12 + 9 + 1 = 22 bytes, of which
    // "scenes/x.lwo" uses 12; the resize cuts off the zeros left over.
    std::string beside(scene.size() + path.size() + 1, '\0');
    CImportPath::Beside(scene.c_str(), path.c_str(), beside.data(), beside.size());
    beside.resize(std::strlen(beside.c_str()));
    return beside;
}

} // namespace OrvaneCheck
