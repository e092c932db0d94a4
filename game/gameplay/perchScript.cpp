#include "game/gameplay/perchScript.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

namespace game {

void perchScript::GetStarted() {
    if (!started) started = true;
}

void perchScript::describe(engine::Fields& f) {
    f.method("GetStarted", [this] { GetStarted(); });
}

void perchScript::Landed(const engine::Vector3& p) {
    engine::Log::debug("PS Landed ", p);
}

} // namespace game
