// A scene, its object and the object's image packed into a RAR archive by the project's packer,
// read through CFile with the archive installed: the names of the author's machine resolve to
// the members beside the scene and the object, as they do on disk.
#include "tests/import/ImportTestSupport.h"
#include "tests/import/ObjectFixtures.h"
#include "tests/support/LwsFixture.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace ImportTest;
using namespace KestoSceneTest;
using namespace OrvaneEngine;

namespace {

class ArchiveImport : public ImportDeviceTest {
protected:
    void TearDown() override
    {
        CFile::SetArchive(nullptr);
        ImportDeviceTest::TearDown();
    }

    // bin/orvpack with the options, packing the folder 'pack' of the scratch folder.
    bool Pack(const std::string& options, const std::string& archive)
    {
        const std::string command = std::string(ORV_BIN_DIR) + "/orvpack -q " + options + " '" +
                                    archive + "' '" + PathOf("pack") + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

struct PackCase {
    const char* name;
    const char* options;
    const char* password;
};

TEST_F(ArchiveImport, TheSceneItsObjectAndItsImageComeFromTheArchive)
{
    const PackCase cases[] = {
        {"stored", "-m0", nullptr},
        {"compressed", "-m3", nullptr},
        {"solid and encrypted", "-m5 -s -p secret", "secret"},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleObject crate;
        crate.tags = {"Wood"};
        crate.triangleTags = {0, 0, 0};
        crate.surfaces = {{"Wood", ImageBlock("COLR", 1)}};
        crate.extra.Chunk("CLIP", StillClip(1, "Q:/Textures/Wood.TGA"));
        LwsWriter scene;
        scene.Header().Line("LoadObjectLayer 1 C:\\LightWave\\Objects\\Crate.lwo").Line("");
        scene.Line("AddCamera").Line("CameraName Eye").Line("");
        Write("pack/data/scene.lws", scene.Text());
        Write("pack/data/crate.lwo", crate.Bytes());
        Write("pack/data/wood.tga", TwoToneTga(16, 16, 0xC08040, 0x4080C0));
        const std::string archive = PathOf(std::string(c.name) + ".rar");
        ASSERT_TRUE(Pack(c.options, archive));
        std::filesystem::remove_all(m_Dir / "pack");

        Ref<CArchive> packed(new CArchive());
        ASSERT_TRUE(packed->Create(archive.c_str(), c.password, 0));
        EXPECT_EQ(packed->GetFileCount(), 3);
        CFile::SetArchive(packed.get());
        StderrCapture capture;
        Ref<CScene> imported(ImportScene("DATA/Scene.lws"));
        const std::string said = capture.Text();
        CFile::SetArchive(nullptr);

        ASSERT_TRUE(imported);
        EXPECT_TRUE(said.empty()) << said;
        ASSERT_EQ(imported->GetMeshCount(), 1);
        EXPECT_EQ(TriangleCount(imported.get()), 3);
        ASSERT_EQ(imported->GetMaterialCount(), 1);
        IDirect3DTexture8* texture = imported->GetMaterial(0)->GetTextureMap();
        ASSERT_NE(texture, nullptr);
        char name[CTextureManager::NAME_BUFFER_SIZE];
        ASSERT_NE(CTextureManager::GetTextureFileName(texture, name), nullptr);
        EXPECT_STREQ(name, "DATA/Wood.TGA");
        CTextureManager::UnloadTextures();
    }
}

// With the archive installed, files on disk are not seen, and a scene whose object is missing
// from the archive says so.
TEST_F(ArchiveImport, AnObjectMissingFromTheArchiveIsReported)
{
    const std::string onDisk = Write("crate.lwo", TriangleObject{{"S"}, {0}, {}, {}}.Bytes());
    LwsWriter scene;
    scene.Header().Line("LoadObjectLayer 1 " + onDisk).Line("");
    Write("pack/scene.lws", scene.Text());
    const std::string archive = PathOf("scene.rar");
    ASSERT_TRUE(Pack("-m3", archive));

    Ref<CArchive> packed(new CArchive(archive.c_str(), nullptr, 0));
    CFile::SetArchive(packed.get());
    StderrCapture capture;
    Ref<CScene> imported(ImportScene("scene.lws"));
    const std::string said = capture.Text();
    CFile::SetArchive(nullptr);
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->GetMeshCount(), 1);
    EXPECT_EQ(imported->GetMesh(0)->GetVertexBuffer(), nullptr);
    EXPECT_NE(said.find(onDisk), std::string::npos) << said;
    EXPECT_NE(said.find("\"scene.lws\""), std::string::npos) << said;
}

} // namespace
