/*
 * Scatters balloon copies over rooftop spots and sums up the result as a short text. PlaceBalloons
 * gathers its spots in a local list and touches the children, possiblePositions and ballonScripts
 * after its checks pass, so a refused call leaves the earlier placement standing. It also empties
 * layout_, which makes the next layout() call read the balloons afresh. Balloons ask their parent
 * placer for that text at their start and when popped, so whichever call comes first computes it
 * and later ones get the stored copy.
 */
#include "game/gameplay/ballonPlacerScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "game/gameplay/RandomOrder.h"
#include "game/gameplay/RooftopScan.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace game {

using engine::Object;
using engine::Vector3;

void ballonPlacerScript::describe(engine::Fields& f) {
    f.field("parents", parents);
    f.field("possiblePositions", possiblePositions);
    f.field("NameContains", NameContains);
    f.field("NumbertoPlace", NumbertoPlace);
    f.field("PlacementOffset", PlacementOffset);
    f.field("ballons", ballons);
    f.field("ballonScripts", ballonScripts);
    f.field("ps", ps);
    f.field("build", build);
    f.method("PlaceBalloons", [this] { PlaceBalloons(); });
}

Vector3 ballonPlacerScript::getTop(const Vector3& p) {
    return roofAbove(world(), p);
}

const std::string& ballonPlacerScript::layout() {
    // An empty layout_ means not yet computed. The finished text is never empty: with no balloons
    // it is "0-cbf29ce484222325", the count and the untouched starting hash.
    if (!layout_.empty()) return layout_;
    std::vector<ballonScript*> balloons;
    object()->getAllInChildren(balloons, true);
    // Each balloon by its number and its spot in whole centimetres, in the order of the numbers.
    std::vector<std::pair<int, std::array<int64_t, 3>>> placed;
    for (const ballonScript* b : balloons) {
        const Vector3 p = b->object()->position();
        placed.push_back(
            {b->id, {std::llround(p.x * 100.0f), std::llround(p.y * 100.0f), std::llround(p.z * 100.0f)}});
    }
    // Pairs compare by number first, then by spot, so the order of the children has no effect on
    // the hash even when two balloons share a number.
    std::sort(placed.begin(), placed.end());
    // FNV-1a over the numbers, byte by byte.
    uint64_t hash = 0xcbf29ce484222325ull;
    // Feeds all eight bytes of a value, lowest first: 258 goes in as 2, 1 and then six zeros.
    auto add = [&hash](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    };
    for (const auto& [id, spot] : placed) {
        add(id);
        for (int64_t c : spot)
            add(c);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%zu-%016llx", placed.size(), static_cast<unsigned long long>(hash));
    layout_ = text;
    return layout_;
}

void ballonPlacerScript::PlaceBalloons() {
    problem.clear();
    // What would stop the placement is found before anything changes.
    if (ballons.empty()) problem = "no balloon templates in 'ballons'";
    for (size_t i = 0; problem.empty() && i < ballons.size(); ++i) {
        const Object* t = ballons[i].get();
        if (!t) {
            problem = "balloon template " + std::to_string(i) + " of 'ballons' is missing";
        } else if (t->isDescendantOf(object())) {
            // The placement destroys the placer's children, so a template among them would be lost
            // before it could be copied.
            problem =
                "balloon template '" + t->name() + "' lies below the placer, whose children are replaced";
        }
    }
    std::vector<Vector3> spots;
    if (problem.empty()) {
        // Every child counts at most once: at the first fragment it contains, if it is drawn.
        scanRooftops(world(), parents, NameContains, true, spots);
        if (spots.empty())
            problem =
                "no rooftop spots: nothing in 'parents' matches 'NameContains' with a roof below 20 units";
    }
    if (!problem.empty()) {
        engine::Log::write("PlaceBalloons on '", object()->name(), "' placed nothing: ", problem);
        return;
    }

    possiblePositions = spots;
    layout_.clear();
    // Walks a copy of the child list, so the loop does not depend on what destroy does to the
    // original.
    for (Object* child : std::vector<Object*>(object()->children()))
        child->destroy();
    ballonScripts.clear();
    std::vector<Vector3> taken = randomOrder(possiblePositions, engine::Random::global());
    // A negative number counts as 0: the old balloons still go and no new ones come. With fewer
    // spots than asked for, each spot gets one balloon.
    const size_t count = static_cast<size_t>(std::max(NumbertoPlace, 0));
    if (taken.size() > count) taken.resize(count);
    size_t t = 0;
    int n = 1;
    for (const Vector3& q : taken) {
        // Templates repeat in order: with 3 templates and 5 spots the copies use 0, 1, 2, 0, 1 and
        // the numbers run 1 to 5. A copy without a ballonScript still uses up its number.
        if (t > ballons.size() - 1) t = 0;
        const Object& templ = *ballons[t].get();
        Object* copy =
            world().instantiate(templ, q + PlacementOffset, engine::Quaternion::identity(), object());
        if (auto* b = copy->get<ballonScript>()) {
            b->id = n;
            b->ps = ps;
            ballonScripts.emplace_back(b);
        }
        if (onPlaced) onPlaced(templ, *copy);
        t += 1;
        n += 1;
    }
}

} // namespace game
