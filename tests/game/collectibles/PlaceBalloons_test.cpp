// PlaceBalloons in a world on the real physics engine: the rooftops it finds, the templates in
// turn, the numbers 1 to N, the same result for the same seed, and what it refuses.
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/perchScript.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using engine::Object;
using engine::Vector3;

// Each test gets a fresh world with an empty town, three hidden templates and a placer set up to
// search that town. The tests add houses, call PlaceBalloons and read the result from the placer's
// possiblePositions, ballonScripts and lastProblem.
class Placement : public testing::Test {
protected:
    void SetUp() override {
        town = w.world.create("Town");
        templates = w.world.create("Templates");
        // The templates sit under an inactive parent and so stay out of the scene. Their copies go
        // under the placer instead, which is why they can be active.
        templates->setActive(false);
        placer = w.world.create("Balloons")->add<game::ballonPlacerScript>();
        placer->parents = {engine::Ref<Object>(town)};
        placer->NameContains = {"House", "Tower"};
        placer->PlacementOffset = {0, 3, 0};
        placer->ps = w.perch;
        // More than the roofs any test builds, so the number of usable roofs sets the result
        // unless a test lowers this value.
        placer->NumbertoPlace = 50;
        for (int i = 0; i < 3; ++i) {
            Object* t = w.world.create("Balloon" + std::to_string(i), templates);
            t->add<game::ballonScript>();
            placer->ballons.emplace_back(t);
        }
    }
    // A house whose roof is at `roof`, centred at x.
    Object* house(const std::string& name, float x, float roof, bool draws = true) {
        Object* o = w.world.create(name, town);
        // The box is scaled to the roof's height and centred at half of it, so it stands on the
        // ground: a roof of 10 gives a centre at 5 and a span from 0 to 10.
        o->setPosition({x, roof / 2, 0});
        o->setLocalScale({6, roof, 6});
        // Only the renderer is optional. The collider is added either way, so a house that draws
        // nothing differs from the others in that one respect.
        if (draws) o->add<engine::MeshRenderer>()->setMesh("Box");
        o->add<engine::BoxCollider>();
        return o;
    }
    // Which template each balloon came from (by its copied name), in number order.
    std::vector<std::string> made() const {
        std::vector<std::string> names;
        for (const auto& b : placer->ballonScripts)
            names.push_back(b->object()->name());
        return names;
    }

    testsupport::BirdTestWorld w;
    Object* town = nullptr;
    Object* templates = nullptr;
    game::ballonPlacerScript* placer = nullptr;
};

// With three templates the n-th balloon, counted from 0, uses template n % 3, so seven balloons
// give 0 1 2 0 1 2 0. Which roof each one gets is left open; only the templates and the numbers
// have a fixed order.
TEST_F(Placement, three_templates_on_seven_roofs_go_in_turn_and_are_numbered_one_to_seven) {
    for (int i = 0; i < 7; ++i)
        house("House" + std::to_string(i), 20.0f * i, 8.0f + i);
    placer->PlaceBalloons();
    ASSERT_TRUE(placer->lastProblem().empty()) << placer->lastProblem();
    EXPECT_EQ(placer->possiblePositions.size(), 7u);
    EXPECT_EQ(made(), (std::vector<std::string>{"Balloon0", "Balloon1", "Balloon2", "Balloon0", "Balloon1",
                                                "Balloon2", "Balloon0"}));
    std::set<int> roofs;
    for (size_t n = 0; n < placer->ballonScripts.size(); ++n) {
        const game::ballonScript& b = *placer->ballonScripts[n].get();
        EXPECT_EQ(b.id, static_cast<int>(n) + 1);
        EXPECT_EQ(b.ps.get(), w.perch);
        EXPECT_EQ(b.object()->parent(), placer->object());
        EXPECT_TRUE(b.object()->activeInHierarchy());
        // On a roof, lifted by the offset: the house below it tells which.
        const Vector3 p = b.object()->position();
        // Houses stand 20 apart and each is one unit taller than the last, so x gives the house
        // and the house gives the height: x = 40 is house 2, with y = 8 + 2 + 3 = 13.
        const int i = static_cast<int>(std::lround(p.x / 20.0f));
        EXPECT_NEAR(p.y, 8.0f + i + 3.0f, 1e-3f);
        roofs.insert(i);
    }
    // Seven different indices for seven balloons mean that no roof was used twice.
    EXPECT_EQ(roofs.size(), 7u);
}

TEST_F(Placement, the_same_seed_gives_the_same_spots_and_numbers_and_earlier_balloons_go) {
    for (int i = 0; i < 12; ++i)
        house("House" + std::to_string(i), 20.0f * i, 10.0f);
    placer->NumbertoPlace = 5;
    auto place = [&](uint64_t seed) {
        // The draw uses the global generator, so it is seeded again before each placement;
        // otherwise the second call would carry on from where the first stopped.
        engine::Random::global().seed(seed);
        placer->PlaceBalloons();
        // Destroyed balloons are flushed here, so that the child counts below see only the latest
        // placement.
        w.world.clearDestroyedNow();
        std::vector<float> xs;
        // The roofs are equally high and differ only in x, so x alone identifies a spot. The list
        // is in number order, so comparing two of them checks the numbering as well.
        for (const auto& b : placer->ballonScripts)
            xs.push_back(b->object()->position().x);
        return xs;
    };
    const auto first = place(7);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(placer->object()->children().size(), 5u);
    EXPECT_EQ(place(7), first);
    EXPECT_EQ(placer->object()->children().size(), 5u) << "the earlier placement's balloons are gone";
    // Another seed draws another order (twelve roofs, five taken: the same pick is unlikely).
    EXPECT_NE(place(8), first);
}

TEST_F(Placement, each_roof_counts_once_and_objects_that_draw_nothing_or_miss_are_skipped) {
    house("HouseTower", 0, 10);                // two fragments: one spot
    house("House-nodraw", 20, 10, false);      // no renderer
    house("Shed", 40, 10);                     // no fragment
    // Centre at 25 and roof at 50, so the roof lies 25 above the centre, against 5 and 6 for the
    // two houses that are found.
    Object* tall = house("TowerTall", 60, 50); // its roof is beyond the search above its centre
    (void)tall;
    house("House", 80, 12);
    placer->PlaceBalloons();
    ASSERT_TRUE(placer->lastProblem().empty());
    ASSERT_EQ(placer->possiblePositions.size(), 2u);
    std::set<int> xs;
    for (const Vector3& p : placer->possiblePositions)
        xs.insert(static_cast<int>(std::lround(p.x)));
    // Only HouseTower at 0 and House at 80 remain; the other three each fail for a different
    // reason.
    EXPECT_EQ(xs, (std::set<int>{0, 80}));
}

// One good placement first leaves one balloon and one spot. Each refused call must then leave
// exactly that state behind, and give its reason in lastProblem.
TEST_F(Placement, without_templates_or_rooftops_nothing_changes_and_the_reason_is_given) {
    house("House0", 0, 10);
    placer->PlaceBalloons();
    ASSERT_EQ(placer->ballonScripts.size(), 1u);
    w.world.clearDestroyedNow();
    const std::vector<Vector3> spots = placer->possiblePositions;
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* why;
    };
    // Each entry breaks one setting just before the call. The last one uses the balloon already
    // placed as the template, an object that a successful placement would itself remove.
    const Case cases[] = {
        {"no templates", [&] { placer->ballons.clear(); }, "no balloon templates"},
        {"no rooftops", [&] { placer->NameContains = {"Castle"}; }, "no rooftop spots"},
        {"a template below the placer",
         [&] { placer->ballons = {engine::Ref<Object>(placer->object()->children()[0])}; },
         "lies below the placer"},
    };
    for (const Case& c : cases) {
        // The cases share one placer, so both settings are saved here and put back at the end of
        // the loop; otherwise a later case could fail for an earlier one's reason.
        const auto keepTemplates = placer->ballons;
        const auto keepNames = placer->NameContains;
        c.spoil();
        placer->PlaceBalloons();
        // Without this flush, a balloon wrongly destroyed by the refused call could still be
        // counted among the children below.
        w.world.clearDestroyedNow();
        EXPECT_NE(placer->lastProblem().find(c.why), std::string::npos)
            << c.name << ": " << placer->lastProblem();
        EXPECT_EQ(placer->object()->children().size(), 1u) << c.name;
        EXPECT_EQ(placer->ballonScripts.size(), 1u) << c.name;
        EXPECT_EQ(placer->possiblePositions.size(), spots.size()) << c.name;
        placer->ballons = keepTemplates;
        placer->NameContains = keepNames;
    }
}

} // namespace
