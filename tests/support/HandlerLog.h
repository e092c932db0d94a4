#pragma once
// A component whose methods only write down that they were called, for tests of controls bound to
// handlers by name: "Hit", "Down", "Up", "Changed" (no argument), "Flag" (bool), "Amount" (float).
#include "engine/core/Component.h"
#include "engine/reflect/Fields.h"

#include <string>
#include <vector>

namespace testsupport {

class HandlerLog : public engine::ComponentOf<HandlerLog> {
public:
    std::vector<std::string> calls;

    void describe(engine::Fields& f) override {
        f.method("Hit", [this] { calls.push_back("Hit"); });
        f.method("Down", [this] { calls.push_back("Down"); });
        f.method("Up", [this] { calls.push_back("Up"); });
        f.method("Changed", [this] { calls.push_back("Changed"); });
        f.method("Flag", std::function<void(bool)>(
                             [this](bool on) { calls.push_back(on ? "Flag:on" : "Flag:off"); }));
        f.method("Amount", std::function<void(float)>(
                               [this](float v) { calls.push_back("Amount:" + std::to_string(v)); }));
    }
    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }
};

} // namespace testsupport
