// Materials and authored meshes as asset files, read through the asset database, and renderers
// made from scene data by type name.
#include "engine/asset/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// Runs each test on a scratch assets folder through the one shared asset database. Since that
// database outlives the tests, both its loaded assets and its root have to be put back.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        std::filesystem::create_directories(dir / "Data");
        // Assets are kept by path, so one left from an earlier test could answer for a file of the
        // same name here.
        db.clear();
        previousRoot = db.root();
        db.setRoot(dir.path().string());
    }
    void TearDown() override {
        // Drops the assets read from the scratch folder before the old root returns.
        db.clear();
        db.setRoot(previousRoot);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Data" / name) << text;
    }

    testsupport::ScratchDir dir;
    AssetDatabase& db = AssetDatabase::instance();
    std::string previousRoot;
};

} // namespace

TEST_F(RenderAssets, a_material_file_gives_its_named_colours_shared_by_path) {
    write("Body.json", R"({"type": "Material", "fields": {"colors": [
        {"name": "_ColorMain", "color": "FF8000"}, {"name": "_ColorEye", "color": [0, 0, 1, 1]}]}})");
    auto m = db.load<Material>("Data/Body.json");
    ASSERT_NE(m, nullptr);
    // Hex 80 is 128, hence 128/255 for green. The other colour is given as four numbers, and its
    // last 1 equals the alpha a Color has when none is named.
    EXPECT_EQ(m->mainColor(), (Color{1, 128 / 255.0f, 0}));
    EXPECT_EQ(m->getColor("_ColorEye"), (Color{0, 0, 1}));
    // The path with and without the leading "Assets/" leads to the same object, not to an equal
    // copy.
    EXPECT_EQ(db.load<Material>("Assets/Data/Body.json"), m) << "one material per path";
}

TEST_F(RenderAssets, an_authored_mesh_file_builds_flat_faces_with_vertex_colours) {
    write("Roof.json", R"({"type": "Mesh", "fields": {
        "positions": [[-1, 0, -1], [0, 1, 0], [1, 0, -1], [0, 0, 1]],
        "colors": ["FF0000", "00FF00", "0000FF", "FFFFFF"],
        "submeshes": [{"triangles": [0, 1, 2]}, {"triangles": [2, 1, 3, 3, 1, 0]}]}})");
    auto mesh = db.load<Mesh>("Data/Roof.json");
    ASSERT_NE(mesh, nullptr);
    // Each submesh becomes one part, and its index count is the part's vertex count: 3 and 6.
    ASSERT_EQ(mesh->parts().size(), 2u);
    EXPECT_EQ(mesh->parts()[0].vertexCount, 3);
    EXPECT_EQ(mesh->parts()[1].vertexCount, 6);
    EXPECT_EQ(mesh->vertices()[1].color, (Color{0, 1, 0}));
    EXPECT_EQ(mesh->localBounds().size(), (Vector3{2, 1, 2}));
    // The first face leans towards -z: its normal points that way and up.
    EXPECT_LT(mesh->vertices()[0].normal.z, 0);
    // From the first corner the edges are (1,1,1) and (2,0,0), whose cross product is (0,2,-2): up
    // and towards -z in equal measure.
    EXPECT_GT(mesh->vertices()[0].normal.y, 0);
}

TEST_F(RenderAssets, a_bad_mesh_file_is_reported_with_its_name_and_stays_empty) {
    struct Case {
        const char* file;
        const char* fields;
        const char* problem;
    };
    // Every case has its own file name, so a mesh loaded for one case cannot be handed back for
    // the next. Index 3 is the first one past three positions.
    const Case cases[] = {
        {"Far.json", R"("positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3])", "out of range"},
        {"Loose.json", R"("positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1])", "multiple of 3"},
        {"Both.json", R"("positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2],
                          "submeshes": [{"triangles": [0, 1, 2]}])",
         "not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::LogRecorder log;
        write(c.file, std::string(R"({"type": "Mesh", "fields": {)") + c.fields + "}}");
        auto mesh = db.load<Mesh>(std::string("Data/") + c.file);
        // A bad file still yields a mesh object, only without vertices, so callers get no null
        // here.
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->vertices().empty());
        // Stops the test when nothing was logged, since the checks below read the first line.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(std::string("Assets/Data/") + c.file), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.problem), std::string::npos) << log.lines[0];
    }
}

TEST_F(RenderAssets, scene_data_makes_a_renderer_by_type_name_with_its_fields) {
    write("Wall.json",
          R"({"type": "Material", "fields": {"colors": [{"name": "_ColorMain", "color": "336699"}]}})");
    World world;
    auto component = TypeRegistry::instance().createComponent("MeshRenderer");
    ASSERT_NE(component, nullptr);
    // The registry hands out a component by its base type, and the cast relies on the name asked
    // for. Ownership moves to the object, so r is valid only while the world keeps it.
    auto* r = static_cast<MeshRenderer*>(world.create("House")->addComponent(std::move(component)));
    r->setMesh("Cylinder");
    r->setMaterials({db.load<Material>("Data/Wall.json")});
    // The house has no transform of its own, so these are the cylinder's own sizes.
    EXPECT_EQ(r->bounds().size(), (Vector3{1, 2, 1}));
    EXPECT_EQ(r->material()->mainColor().toHex(), "336699");
}
