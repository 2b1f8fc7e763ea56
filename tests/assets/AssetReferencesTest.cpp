// Every picture, sound and template that the game's templates and scenes name must exist: loading each file
// headless must not log a single missing asset.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

/// The JSON files below dir; a folder that is missing or holds none is a failure, so a walk that finds
/// nothing cannot pass with nothing checked.
std::vector<fs::path> jsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) {
        ADD_FAILURE() << "no folder " << dir;
        return out;
    }
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the files load, and failures appear,
    // in the same order on each run.
    std::sort(out.begin(), out.end());
    if (out.empty()) ADD_FAILURE() << "no JSON files below " << dir;
    return out;
}

// Turns a file into the name the asset loader takes: relative to the source root, no extension,
// forward slashes. Prefabs/a/b.json below the root becomes Prefabs/a/b.
std::string resourcePath(const fs::path& file) {
    return fs::relative(file, DR_ASSET_ROOT_SOURCE).replace_extension().generic_string();
}

}  // namespace

TEST(AssetReferences, EveryTemplateLoadsWithAllItsAssets) {
    const fs::path prefabs = fs::path(DR_ASSET_ROOT_SOURCE) / "Prefabs";
    // Only an absent folder skips the test; one that exists but holds no JSON fails inside
    // jsonFilesUnder.
    if (!fs::exists(prefabs)) GTEST_SKIP() << "the game has no templates under " << prefabs << " yet";
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    for (const fs::path& file : jsonFilesUnder(prefabs)) {
        SCOPED_TRACE(file.string());
        log::Capture cap;
        auto t = engine->assets().load<Template>(resourcePath(file));
        // Fatal, because t is dereferenced next; the templates after this one then go unchecked.
        ASSERT_TRUE(t);
        Node* made = t->instantiate(engine->scene());
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(cap.count(log::Level::Error), 0u)
            << (cap.texts(log::Level::Error).empty() ? "" : cap.texts(log::Level::Error)[0]);
        EXPECT_FALSE(cap.contains("is missing"));
        // Takes the instance out before the next template is made, so the templates do not pile up
        // in the shared scene.
        if (made) engine->scene().destroyImmediate(made);
    }
}

TEST(AssetReferences, EverySceneLoadsWithAllItsAssets) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    for (const fs::path& file : jsonFilesUnder(fs::path(DR_ASSET_ROOT_SOURCE) / "Scenes")) {
        SCOPED_TRACE(file.string());
        log::Capture cap;
        // Scenes are asked for by bare file name, so a subfolder below Scenes plays no part in the
        // name that is loaded.
        EXPECT_TRUE(engine->loadScene(file.stem().string()));
        EXPECT_EQ(cap.count(log::Level::Error), 0u)
            << (cap.texts(log::Level::Error).empty() ? "" : cap.texts(log::Level::Error)[0]);
        EXPECT_FALSE(cap.contains("is missing"));
    }
}

TEST(AssetReferences, EveryManifestPictureWasBuilt) {
    size_t pictures = 0;
    for (const fs::path& file : jsonFilesUnder(fs::path(DR_ASSET_ROOT_BUILD) / "manifests")) {
        std::string text;
        ASSERT_TRUE(files::readText(file, text));
        auto j = Json::parse(text);
        // Fatal, since the loop below dereferences both the parsed document and its image list.
        ASSERT_TRUE(j && j->get("images")) << file;
        for (const Json& img : j->get("images")->items()) {
            const Json* path = img.get("path");
            ASSERT_TRUE(path && path->isString()) << file;
            // A manifest path carries no extension; a path of a/b needs both a/b.png and
            // a/b.meta.json below the build root.
            EXPECT_TRUE(fs::exists(fs::path(DR_ASSET_ROOT_BUILD) / (path->asString() + ".png")))
                << path->asString();
            EXPECT_TRUE(fs::exists(fs::path(DR_ASSET_ROOT_BUILD) / (path->asString() + ".meta.json")))
                << path->asString();
            ++pictures;
        }
    }
    // jsonFilesUnder already fails when there are no manifests; this count catches manifests whose
    // image lists are all empty.
    EXPECT_GT(pictures, 0u) << "the art build ran";
}
