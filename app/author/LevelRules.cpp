#include "app/author/LevelRules.h"

#include "engine/asset/FieldWriter.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/gameplay/RooftopScan.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace app::author {

namespace {

using engine::Vector3;

// The star ranges of a delivery, as the game controller places landing spots (units, inclusive).
struct StarRange {
    int stars;
    float min, max;
};
// A distance of 77 falls between the first two ranges and serves neither, while exactly 120 serves
// both two and three stars.
constexpr StarRange kStarRanges[] = {{1, 25, 75}, {2, 80, 120}, {3, 120, 1200}};
constexpr int kMinSpots = 20;
constexpr int kBalloons = 50;
constexpr const char* kWord = "ZORVEK";
constexpr const char* kRaces[] = {"BlueRace", "YellowRace", "PurpleRace"};
constexpr int kRingsPerRace = 6;
// The open sky a spot is reached from: nothing may stand above it up to this height.
constexpr float kSkyHeight = 400.0f;
// The column above a spot is tested at its middle and this far around it.
constexpr float kColumnRadius = 1.0f;

// A distance with two decimals: 74.90.
std::string distanceText(float d) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << d;
    return s.str();
}

// Uses the stream's default number format, which drops trailing zeros: 12.5 prints as 12.5.
std::string where(const Vector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Components of a type below `o`; `inPlay` leaves out inactive subtrees (templates are kept inactive).
void collect(engine::Object* o, std::string_view type, std::vector<engine::Component*>& out,
             bool inPlay = false) {
    if (inPlay && !o->activeSelf()) return;
    for (const auto& c : o->components())
        if (c->typeName() == type) out.push_back(c.get());
    for (engine::Object* child : o->children())
        collect(child, type, out, inPlay);
}

// The components of a type in play when the level starts.
std::vector<engine::Component*> componentsOf(engine::World& world, std::string_view type) {
    std::vector<engine::Component*> out;
    for (engine::Object* r : world.roots())
        collect(r, type, out, true);
    return out;
}

// A described field's value in its written form; null when the component has no such field.
nlohmann::ordered_json fieldValue(engine::Component& c, const std::string& name) {
    for (const auto& f : engine::FieldWriter::fields(c))
        if (f.name == name)
            return engine::FieldWriter::value(
                f.ref,
                [](engine::HandleTarget*, const engine::FieldRef&) { return nlohmann::ordered_json("ref"); },
                "", name);
    return nullptr;
}

bool registered(std::string_view type) {
    return engine::TypeRegistry::instance().hasComponent(type);
}

} // namespace

LevelReport checkLevelRules(engine::World& world, const std::string& file) {
    LevelReport report;
    auto problem = [&](const std::string& line) { report.problems.push_back(file + ": " + line); };

    std::vector<game::perchScript*> games;
    world.findAll(games, true);
    if (games.size() != 1) {
        problem("expected one game controller (perchScript), found " + std::to_string(games.size()));
        return report;
    }
    // The spots as the game scans them; a child matched by two fragments counts once here.
    std::vector<Vector3> spots;
    for (const Vector3& p : games[0]->possiblePositions)
        if (std::none_of(spots.begin(), spots.end(),
                         [&](const Vector3& q) { return Vector3::distance(p, q) < 1e-4f; }))
            spots.push_back(p);
    report.spots = static_cast<int>(spots.size());

    if (spots.size() < kMinSpots)
        problem("only " + std::to_string(spots.size()) + " rooftop spots, a level needs at least " +
                std::to_string(kMinSpots));

    const float radius = static_cast<float>(game::perchScript::kDeliveryDistance);
    game::perchScript& game = *games[0];
    // A message lies the placement offset above its spot, and the game measures a landing spot's
    // distance from the message.
    const Vector3 offset = game.PlacementOffset;
    // The bird's start pose, and how near a message may come to it without being touched there.
    const engine::Object* bird = game.bird.get();
    const engine::Object* message = game.message.get();
    const std::optional<float> reach =
        bird && message ? std::optional<float>(game::pickupReach(*message, *bird)) : std::nullopt;
    for (size_t i = 0; i < spots.size(); ++i) {
        for (size_t j = i + 1; j < spots.size(); ++j)
            if (Vector3::distance(spots[i], spots[j]) < radius)
                problem("rooftop spots " + where(spots[i]) + " and " + where(spots[j]) +
                        " are closer than the landing radius " + std::to_string(radius).substr(0, 3));
        const Vector3 from = spots[i] + offset;
        if (reach && Vector3::distance(from, bird->position()) <= *reach)
            problem("rooftop spot " + where(spots[i]) + " is within pickup reach of the bird's start " +
                    where(bird->position()) + ": a message there is taken before the first press");
        for (const StarRange& r : kStarRanges) {
            auto inRange = [&](const Vector3& a, const Vector3& q) {
                const float d = Vector3::distance(a, q);
                return d >= r.min && d <= r.max;
            };
            if (std::any_of(spots.begin(), spots.end(), [&](const Vector3& q) { return inRange(from, q); }))
                continue;
            const std::string range =
                std::to_string(static_cast<int>(r.min)) + " to " + std::to_string(static_cast<int>(r.max));
            // A spot in range of the roof but not of the message: the game would reach it only by
            // its fallback to the nearest other roof.
            auto nearRoof = std::find_if(spots.begin(), spots.end(),
                                         [&](const Vector3& q) { return inRange(spots[i], q); });
            if (nearRoof == spots.end())
                problem("rooftop spot " + where(spots[i]) + " has no " + std::to_string(r.stars) +
                        "-star partner (no spot " + range + " units away)");
            else
                problem("rooftop spot " + where(spots[i]) + " has no " + std::to_string(r.stars) +
                        "-star partner " + range + " units from its message at " + where(from) + ": " +
                        where(*nearRoof) + " is " + distanceText(Vector3::distance(spots[i], *nearRoof)) +
                        " from the roof but " + distanceText(Vector3::distance(from, *nearRoof)) +
                        " from the message");
        }
        // Reachable from open sky: straight down from high above, the first surface is the roof.
        auto& physics = world.system<engine::PhysicsWorld>();
        const Vector3 offsets[] = {{0, 0, 0},
                                   {kColumnRadius, 0, 0},
                                   {-kColumnRadius, 0, 0},
                                   {0, 0, kColumnRadius},
                                   {0, 0, -kColumnRadius}};
        for (const Vector3& o : offsets) {
            const Vector3 top = spots[i] + o + Vector3{0, kSkyHeight, 0};
            auto hit = physics.raycast(top, {0, -1, 0}, kSkyHeight + 1.0f);
            if (hit && hit->point.y > spots[i].y + 0.05f) {
                problem("rooftop spot " + where(spots[i]) +
                        " is covered: something stands above it at height " +
                        std::to_string(static_cast<int>(std::lround(hit->point.y))));
                break;
            }
        }
    }

    // The six letters.
    if (!registered("letterScript")) {
        report.skipped.push_back("letters (no letterScript in this build)");
    } else {
        std::multiset<std::string> letters;
        for (engine::Component* c : componentsOf(world, "letterScript")) {
            auto v = fieldValue(*c, "letter");
            letters.insert(v.is_string() ? v.get<std::string>() : std::string());
        }
        for (const char* l = kWord; *l; ++l) {
            const std::string s(1, *l);
            if (letters.count(s) == 0) problem("the letter " + s + " is missing");
            if (letters.count(s) > 1)
                problem("the letter " + s + " is there " + std::to_string(letters.count(s)) + " times");
        }
        for (const std::string& l : letters)
            if (std::string(kWord).find(l) == std::string::npos || l.size() != 1)
                problem("a letter '" + l + "' is not one of " + kWord);
    }

    // Balloons 1 to 50, each once.
    if (!registered("ballonScript")) {
        report.skipped.push_back("balloons (no ballonScript in this build)");
    } else {
        std::map<int, int> ids;
        for (engine::Component* c : componentsOf(world, "ballonScript")) {
            auto v = fieldValue(*c, "id");
            ++ids[v.is_number_integer() ? v.get<int>() : 0];
        }
        for (const auto& [id, n] : ids) {
            if (id < 1 || id > kBalloons)
                problem("balloon id " + std::to_string(id) + " is outside 1.." + std::to_string(kBalloons));
            if (n > 1)
                problem("balloon id " + std::to_string(id) + " is used " + std::to_string(n) + " times");
        }
        for (int id = 1; id <= kBalloons; ++id)
            if (!ids.count(id)) problem("balloon " + std::to_string(id) + " is missing");
    }

    // Three races, their rings numbered 0..5 in order.
    if (!registered("raceScript") || !registered("raceSpotScript")) {
        report.skipped.push_back("races (no raceScript in this build)");
    } else {
        for (const char* name : kRaces) {
            engine::Object* race = world.findObject(name);
            if (!race) {
                problem("the race " + std::string(name) + " is missing");
                continue;
            }
            std::vector<engine::Component*> rings;
            collect(race, "raceSpotScript", rings);
            if (rings.size() != kRingsPerRace)
                problem("the race " + std::string(name) + " has " + std::to_string(rings.size()) +
                        " rings, not " + std::to_string(kRingsPerRace));
            for (size_t i = 0; i < rings.size(); ++i) {
                auto v = fieldValue(*rings[i], "pos");
                const int pos = v.is_number_integer() ? v.get<int>() : -1;
                if (pos != static_cast<int>(i))
                    problem("the race " + std::string(name) + ": ring " + std::to_string(i + 1) + " ('" +
                            rings[i]->object()->name() + "') has index " + std::to_string(pos) +
                            ", expected " + std::to_string(i));
            }
        }
    }
    return report;
}

} // namespace app::author
