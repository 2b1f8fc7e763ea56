/*
 * Checks that a node tree saved as a template comes back as the same tree, and what saving does
 * when a reference or a file cannot be written. The fixture starts an engine on a temporary
 * directory and builds a large map in its scene. The round trip writes that map below the engine's
 * resource root, loads it through the asset system and compares the copy with the original, which
 * is still alive. Log captures count the warnings and errors raised on the way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "TestSupport.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace eng;
using test::Probe;

namespace {

// The engine is built from the directory, so the directory is declared first; members go in
// reverse order, and the engine is gone before it.
struct SavedTemplates : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Engine> engine = test::makeEngine(dir, dir.path() / "res");
    Scene& scene() { return engine->scene(); }

    // A second call on the same node adds a second Probe, which the test of unwritable references
    // relies on.
    Probe* probe(Node* n, const std::string& label) {
        auto* p = n->addComponent<Probe>();
        p->label = label;
        return p;
    }

    /// What the terrain editor stores for a map: a row of 300 terrain pieces and a tree of items that
    /// point at them.
    Node* editedMap() {
        Node* map = scene().createNode("map01");
        Node* row = scene().createNode("terrain", map);
        std::vector<Node*> pieces;
        for (int i = 0; i < 300; ++i) {
            Node* piece = scene().createNode("piece" + std::to_string(i), row);
            // The sine gives heights with long decimal forms, so any rounding in the saved text
            // shows up. Piece 10 stands at x 42.5 and y about 2.52.
            piece->setLocalPosition({i * 4.25f, std::sin(i * 0.1f) * 3.0f, 0});
            piece->setLocalEulerAngles({0, 0, static_cast<float>(i % 7) * 12.5f});
            // Layer 3 stands in when there is no "Bike" layer above 0, so the pieces have a
            // nonzero layer to save either way.
            piece->setLayer(engine->layers().layer("Bike") > 0 ? engine->layers().layer("Bike") : 3);
            Probe* p = probe(piece, "piece");
            p->speed = 0.1f * static_cast<float>(i);
            p->count = i;
            p->numbers = {i, -i};
            pieces.push_back(piece);
        }
        // Linking takes a second pass because piece i points at piece i + 1, which does not exist
        // yet while piece i is made. The last piece keeps an empty target.
        for (int i = 0; i + 1 < 300; ++i)
            pieces[static_cast<size_t>(i)]->getComponent<Probe>()->target.reset(
                pieces[static_cast<size_t>(i) + 1]);
        // Pieces 42 to 45 each get one unusual setting. The round-trip test picks them by index,
        // so the two lists must change together.
        pieces[42]->setActive(false);
        pieces[43]->getComponent<Probe>()->setEnabled(false);
        pieces[44]->setTag("Finish");
        pieces[45]->setLocalScale({2, 0.5f, 1});
        Node* items = scene().createNode("items", map);
        Node* coins = scene().createNode("coins", items);
        for (int i = 0; i < 5; ++i) {
            Node* coin = scene().createNode("coin" + std::to_string(i), coins);
            coin->setLocalPosition({i * 30.0f, 2, 0});
            Probe* p = probe(coin, "coin");
            p->gear = Probe::Gear::High;
            // Coins point 60 pieces apart, so coin3 targets piece180, which the round-trip test
            // looks up by name.
            p->target.reset(pieces[static_cast<size_t>(i) * 60]);
            p->other.reset(map->getComponent<Probe>());
        }
        Probe* flag = probe(scene().createNode("flag", items), "flag");
        flag->target.reset(map);
        flag->other.reset(pieces[299]->getComponent<Probe>());
        probe(map, "map");
        flag->other.reset(map->getComponent<Probe>());
        return map;
    }
};

}  // namespace

TEST_F(SavedTemplates, AnEditedMapReadsBackAsTheSameObjects) {
    Node* map = editedMap();
    Json saved = saveTemplate(*map);
    log::Capture cap;
    ASSERT_TRUE(writeTemplateFile(*map, dir.path() / "res/Maps/map01.json"));
    auto t = engine->assets().load<Template>("Maps/map01");
    ASSERT_TRUE(t);
    Node* copy = t->instantiate(scene());
    ASSERT_NE(copy, nullptr);
    // The streamed text is evaluated only when the check fails, and by then at least one line was
    // captured.
    EXPECT_EQ(cap.count(log::Level::Error) + cap.count(log::Level::Warning), 0u) << cap.texts().front();
    EXPECT_EQ(saveTemplate(*copy).dump(2), saved.dump(2));

    // The same objects, not merely the same text.
    ASSERT_EQ(copy->find("terrain")->childCount(), 300);
    for (int i : {0, 1, 42, 43, 44, 45, 177, 299}) {
        SCOPED_TRACE(i);
        std::string path = "terrain/piece" + std::to_string(i);
        Node* a = map->find(path);
        Node* b = copy->find(path);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->localPosition().x, b->localPosition().x);
        EXPECT_EQ(a->localPosition().y, b->localPosition().y);
        EXPECT_NEAR(a->localEulerAngles().z, b->localEulerAngles().z, 1e-3);
        EXPECT_EQ(a->localScale().x, b->localScale().x);
        EXPECT_EQ(a->activeSelf(), b->activeSelf());
        EXPECT_EQ(a->tag(), b->tag());
        EXPECT_EQ(a->layer(), b->layer());
        Probe* pa = a->getComponent<Probe>();
        Probe* pb = b->getComponent<Probe>();
        EXPECT_EQ(pa->enabled(), pb->enabled());
        EXPECT_EQ(pa->speed, pb->speed);
        EXPECT_EQ(pa->count, pb->count);
        EXPECT_EQ(pa->numbers, pb->numbers);
        // For 299 there is no piece300, so next is null and matches the empty target of the last
        // piece.
        Node* next = copy->find("terrain/piece" + std::to_string(i + 1));
        EXPECT_EQ(pb->target.get(), next) << "references point into the copy";
    }
    Probe* coin = copy->find("items/coins/coin3")->getComponent<Probe>();
    EXPECT_EQ(coin->target.get(), copy->find("terrain/piece180"));
    EXPECT_EQ(coin->gear, Probe::Gear::High);
    EXPECT_EQ(copy->find("items/flag")->getComponent<Probe>()->target.get(), copy);
    EXPECT_EQ(copy->find("items/flag")->getComponent<Probe>()->other.get(), copy->getComponent<Probe>());
    // Fields are written as the shortest text that reads back the same.
    EXPECT_NE(saved.dump().find("\"speed\":0.1,"), std::string::npos);
}

TEST_F(SavedTemplates, ReferencesThatCannotBeWrittenAsPathsBecomeNoneWithAWarning) {
    Node* outside = scene().createNode("elsewhere");
    Node* root = scene().createNode("root");
    Node* first = scene().createNode("twin", root);
    // A path finds children by name and stops at the first "twin", so no path can lead to this
    // one.
    Node* second = scene().createNode("twin", root);
    (void)first;
    // Both Probes sit on the root, in this order, and the saved "components" list is checked by
    // the same indexes below.
    probe(root, "out")->target.reset(outside);
    probe(root, "twin")->target.reset(second);
    log::Capture cap;
    Json saved = saveTemplate(*root);
    const Json& comps = *saved.get("components");
    EXPECT_TRUE(comps.items()[0].get("target")->isNull());
    EXPECT_TRUE(comps.items()[1].get("target")->isNull());
    EXPECT_EQ(cap.count(log::Level::Warning), 2u);
    EXPECT_TRUE(cap.contains("\"elsewhere\", outside the saved objects"));
    EXPECT_TRUE(cap.contains("\"twin\" names an earlier object of the same name"));
}

TEST_F(SavedTemplates, AFailedWriteIsReported) {
    Node* root = scene().createNode("root");
    // With a plain file called "blocker" in place, "blocker/map.json" has no folder to go into and
    // cannot be created.
    dir.write("blocker", "a file where the folder should be");
    log::Capture cap;
    EXPECT_FALSE(writeTemplateFile(*root, dir.path() / "blocker/map.json"));
    EXPECT_EQ(cap.count(log::Level::Error), 1u);
}
