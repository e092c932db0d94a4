// Misuse by the program itself stops at ZV_ASSERT in development builds (and tests), with a message
// that says what went wrong; the destroy queue copes with targets that went before it was flushed.
#include "engine/core/World.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using engine::Object;
using engine::Ref;
using engine::World;
using testsupport::Recorder;

namespace {

#ifdef NDEBUG
#define SKIP_WITHOUT_ASSERTS() GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds"
#else
#define SKIP_WITHOUT_ASSERTS() (void)0
#endif

TEST(MisuseDeathTest, an_empty_handle_used_where_its_target_must_exist_stops_the_program) {
    SKIP_WITHOUT_ASSERTS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "an empty or stale handle was used where its target must exist";
    Ref<Recorder> empty;
    EXPECT_DEATH((void)empty->calls, message);
    EXPECT_DEATH((void)(*empty).calls, message);

    // Stale: the target went at the end of a frame.
    World w;
    Ref<Object> stale(w.create("gone"));
    stale->destroy();
    w.frame(0.016f);
    EXPECT_DEATH((void)stale->name(), message);
}

// A call by name that finds no method says so once per type and name; the quiet form, for callers
// to which a miss is no fault, says nothing; a found method runs either way.
TEST(Misuse, a_call_by_name_that_finds_nothing_is_logged_once_per_type_and_name) {
    testsupport::LogRecorder log;
    World w;
    Recorder* r = w.create("o")->add<Recorder>();
    EXPECT_TRUE(r->call("Ping"));
    EXPECT_TRUE(r->tryCall("Ping"));
    EXPECT_EQ(r->calls, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(r->call("Pong"));
        EXPECT_FALSE(r->call("Pang"));
        EXPECT_FALSE(r->tryCall("Quiet"));
    }
    // Another component of the same type: already reported.
    EXPECT_FALSE(w.create("p")->add<Recorder>()->call("Pong"));
    const std::string type(r->typeName());
    EXPECT_EQ(log.count("call: " + type + " has no method 'Pong'"), 1u);
    EXPECT_EQ(log.count("call: " + type + " has no method 'Pang'"), 1u);
    EXPECT_EQ(log.count("Quiet"), 0u);
    EXPECT_EQ(log.count("'Ping'"), 0u);
}

// Runs another frame of its world from its own frame callback.
class FramesAgain : public engine::ComponentOf<FramesAgain> {
public:
    void onFrame() override { world().frame(0.016f); }
};

TEST(MisuseDeathTest, a_frame_run_inside_a_frame_of_the_same_world_stops_the_program) {
    SKIP_WITHOUT_ASSERTS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World w;
    w.create("again")->add<FramesAgain>();
    EXPECT_FALSE(w.inFrame());
    EXPECT_DEATH(w.frame(0.016f), "World::frame was called inside a frame of the same world");
}

TEST(Misuse, a_frame_is_marked_while_it_runs_also_when_a_callback_throws) {
    World w;
    struct Throws : engine::ComponentOf<Throws> {
        bool sawFrame = false;
        void onFrame() override {
            sawFrame = world().inFrame();
            throw std::runtime_error("out of a callback");
        }
    };
    Throws* t = w.create("t")->add<Throws>();
    EXPECT_THROW(w.frame(0.016f), std::runtime_error);
    EXPECT_TRUE(t->sawFrame);
    EXPECT_FALSE(w.inFrame()) << "the next frame may run";
}

TEST(Misuse, a_checked_handle_resolves_to_nothing_without_stopping) {
    Ref<Recorder> empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty);
}

TEST(DestroyQueue, objects_go_in_the_order_they_were_destroyed_each_once) {
    std::vector<std::string> ev;
    World w;
    std::vector<Recorder*> rs;
    for (const char* tag : {"a", "b", "c"}) {
        Recorder* r = w.create(tag)->add<Recorder>();
        r->tag = tag;
        r->events = &ev;
        rs.push_back(r);
    }
    ev.clear();
    rs[2]->object()->destroy();
    rs[0]->object()->destroy();
    rs[2]->object()->destroy(); // twice: still once
    w.frame(0.016f);
    std::vector<std::string> destroyed;
    for (const std::string& e : ev)
        if (e.ends_with(":destroy")) destroyed.push_back(e);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c:destroy", "a:destroy"}));
    ASSERT_EQ(w.roots().size(), 1u);
    EXPECT_EQ(w.roots()[0]->name(), "b");
}

// A component destroyed on its own and then with its object, or an object destroyed and then its
// parent: the later destroy takes the earlier entry with it, and the queue skips the empty handle.
TEST(DestroyQueue, entries_whose_target_went_with_its_object_or_parent_are_skipped) {
    std::vector<std::string> ev;
    World w;
    Object* parent = w.create("parent");
    Object* child = w.create("child", parent);
    Recorder* own = parent->add<Recorder>();
    own->tag = "own";
    own->events = &ev;
    Recorder* inChild = child->add<Recorder>();
    inChild->tag = "child";
    inChild->events = &ev;
    Ref<Recorder> ownRef(own);

    own->destroy();
    child->destroy();
    parent->destroy();
    w.frame(0.016f);
    EXPECT_FALSE(ownRef);
    EXPECT_TRUE(w.roots().empty());
    int ownDestroys = 0, childDestroys = 0;
    for (const std::string& e : ev) {
        ownDestroys += e == "own:destroy";
        childDestroys += e == "child:destroy";
    }
    EXPECT_EQ(ownDestroys, 1);
    EXPECT_EQ(childDestroys, 1);
}

} // namespace
