// The services that later layers keep per engine (Engine::service): one per engine, made on first use with
// the engine, alive through the scene's teardown, gone with their engine in the reverse order of making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Component.h"

namespace {

std::vector<std::string> journal;

/// A service that knows its engine and notes when it goes.
struct Counter {
    explicit Counter(eng::Engine& e) : engine(&e) { journal.push_back("make counter"); }
    ~Counter() { journal.push_back("drop counter " + std::to_string(count)); }
    Counter(Counter&&) = delete;
    eng::Engine* engine;
    int count = 0;
};

/// A service made without the engine.
struct Notes {
    Notes() { journal.push_back("make notes"); }
    ~Notes() { journal.push_back("drop notes"); }
    std::vector<std::string> lines;
};

/// Uses the counter when the scene goes, as a game controller saves through its engine on leaving.
class CountsOnDestroy : public eng::Component {
public:
    void onDestroy() override {
        ++engine().service<Counter>().count;
        journal.push_back("destroy");
    }
};

}  // namespace

TEST(Services, OnePerEngineMadeOnFirstUseWithItsEngine) {
    journal.clear();
    test::TempDir dir;
    auto a = test::makeEngine(dir);
    auto b = test::makeEngine(dir);
    EXPECT_EQ(a->findService<Counter>(), nullptr);
    EXPECT_TRUE(journal.empty()) << "nothing is made before it is asked for";
    Counter& ca = a->service<Counter>();
    EXPECT_EQ(ca.engine, a.get());
    EXPECT_EQ(&a->service<Counter>(), &ca) << "asked again: the same one";
    EXPECT_EQ(a->findService<Counter>(), &ca);
    ca.count = 5;
    Counter& cb = b->service<Counter>();
    EXPECT_NE(&cb, &ca);
    EXPECT_EQ(cb.engine, b.get());
    EXPECT_EQ(cb.count, 0) << "another engine's service starts afresh";
    a->service<Notes>().lines.push_back("only in a");
    EXPECT_EQ(b->findService<Notes>(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"make counter", "make counter", "make notes"}));
}

TEST(Services, OutliveTheSceneAndGoInTheReverseOrderOfMaking) {
    journal.clear();
    {
        test::TempDir dir;
        auto e = test::makeEngine(dir);
        e->service<Counter>();
        e->service<Notes>();
        e->scene().createNode("game")->addComponent<CountsOnDestroy>();
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy", "drop notes", "drop counter 1"}));
}
