/*
 * Every hook passes its short name to note(), which joins it to the label: a probe labelled "b"
 * gives "b:update". All probes share one static journal pointer, so a test sets it to its own
 * vector and must null it before that vector goes.
 */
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
    enum class Gear { Low, High };
    Gear gear = Gear::Low;
    int count = 0;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void physicsStep() override { note("step"); }
    void update() override { note("update"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void poke() { note("poke"); }

    // Pairs each field and the poke method with the name it is known by outside the class.
    static void describe(eng::Fields<Probe>& f) {
        f("label", &Probe::label);
        f("speed", &Probe::speed);
        f("target", &Probe::target);
        f("other", &Probe::other);
        f("numbers", &Probe::numbers);
        f("gear", &Probe::gear);
        f("count", &Probe::count);
        f.method("poke", &Probe::poke);
    }

private:
    void note(const char* what) {
        // With no journal set, calls go unrecorded.
        if (journal) journal->push_back(label + ":" + what);
    }
};

}  // namespace test
