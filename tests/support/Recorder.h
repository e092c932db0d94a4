/*
 * Appends one "tag:event" string per engine callback to a list held elsewhere, so recorders that
 * share a list show their order relative to each other.
 */
#pragma once
// A component that records its callbacks into a shared event list, for lifecycle-order tests.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

#include <string>
#include <vector>

namespace testsupport {

class Recorder : public engine::ComponentOf<Recorder> {
public:
    // Not owned: the list must outlive the recorder, because onDestroy appends too. Null means
    // nothing is recorded.
    std::vector<std::string>* events = nullptr;
    std::string tag = "r";
    engine::Ref<engine::Object> other;
    engine::Ref<Recorder> peer;
    int calls = 0;

    void onStart() override { add("start"); }
    void onPhysicsStep() override { add("physics"); }
    void onFrame() override { add("frame"); }
    void onEnable() override { add("enable"); }
    void onDisable() override { add("disable"); }
    void onDestroy() override { add("destroy"); }
    void describe(engine::Fields& f) override {
        f.field("tag", tag);
        f.field("other", other);
        f.field("peer", peer);
        f.method("Ping", [this] {
            // Counts even while events is null, so a test can check calls without a list.
            ++calls;
            add("ping");
        });
    }

private:
    void add(const char* what) {
        if (events) events->push_back(tag + ":" + what);
    }
};

} // namespace testsupport
