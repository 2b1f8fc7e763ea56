// A folder mounted under a prefix of resource paths: found after the roots, never a way out of the folder.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;

TEST(AssetMount, AMountedFolderAnswersItsPrefixAfterTheRoots) {
    test::TempDir data, root, maps, outside;
    eng::EngineConfig cfg = test::testConfig(data.path());
    cfg.assetRoots = {root.path()};
    eng::Engine engine(cfg);
    eng::Assets& assets = engine.assets();
    root.write("Prefabs/MapTree/built.json", "{}");
    root.write("Prefabs/MapTree/both.json", "{}");
    maps.write("both.json", "{}");
    maps.write("mine.json", "{}");
    maps.write("sub/deep.json", "{}");
    outside.write("secret.json", "{}");
    EXPECT_FALSE(assets.resolve("Prefabs/MapTree/mine", {".json"})) << "not mounted yet";
    ASSERT_TRUE(assets.mount("Prefabs/MapTree/", maps.path()));
    EXPECT_FALSE(assets.mount("Prefabs/MapTree/", outside.path())) << "the first folder stays";
    EXPECT_EQ(assets.mounted("Prefabs/MapTree/"), maps.path());

    struct Case {
        const char* path;
        fs::path found;  // empty: not found
    };
    const Case cases[] = {
        {"Prefabs/MapTree/built", root.path() / "Prefabs/MapTree/built.json"},
        {"Prefabs/MapTree/both", root.path() / "Prefabs/MapTree/both.json"},  // the roots come first
        {"Prefabs/MapTree/mine", maps.path() / "mine.json"},
        {"Prefabs/MapTree/sub/deep", maps.path() / "sub/deep.json"},
        {"Prefabs/MapTree/", {}},
        {"Prefabs/MapTreemine", {}},
        {"Prefabs/MapTree/../MapTree/mine", {}},
        {"Prefabs/MapTree/../../secret", {}},
        {"Other/mine", {}},
    };
    for (const Case& c : cases) {
        auto found = assets.resolve(c.path, {".json"});
        EXPECT_EQ(found.value_or(fs::path{}), c.found) << c.path;
    }
    auto text = assets.load<eng::TextAsset>("Prefabs/MapTree/mine");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "{}");

    // A map saved into the mounted folder a moment ago is found there while its write is in line.
    eng::WriteRequest save;
    save.files = {{maps.path() / "new.json", "{\"x\": 1}"}, {maps.path() / "newItem.json", "{}"}};
    engine.writer().write(std::move(save));
    auto fresh = assets.load<eng::TextAsset>("Prefabs/MapTree/new");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text, "{\"x\": 1}");
    engine.writer().finish();
}
