#pragma once
// A component that records its lifecycle calls into a shared journal, for ordering tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace test {

class Probe : public eng::Component {
public:
    static inline std::vector<std::string>* journal = nullptr;  ///< where calls are recorded

    std::string label = "probe";
    float speed = 0;
    eng::Ref<eng::Node> target;
    eng::Ref<Probe> other;
    std::vector<int> numbers;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void physicsStep() override { note("step"); }
    void update() override { note("update"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void poke() { note("poke"); }

    static void describe(eng::Fields<Probe>& f) {
        f("label", &Probe::label)("speed", &Probe::speed)("target", &Probe::target)("other", &Probe::other)(
            "numbers", &Probe::numbers)
            .method("poke", &Probe::poke);
    }

private:
    void note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};

}  // namespace test
