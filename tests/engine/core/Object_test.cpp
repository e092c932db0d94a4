/*
 * Checks the object tree of a world: poses that follow the parent, activity inherited from
 * ancestors, destruction put off to the end of a frame, and copies of a template. Each test builds
 * its own World and works on the objects it creates there through plain pointers. Recorder
 * components serve as probes, noting enable and disable events in a list or holding references
 * that a copy has to remap.
 */
#include "engine/core/World.h"
#include "tests/support/Recorder.h"

#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using engine::World;
using testsupport::expectNear;
using testsupport::Recorder;

namespace {

TEST(Object, world_pose_follows_parents_and_reparenting_keeps_it) {
    World w;
    Object* parent = w.create("parent");
    parent->setLocalPose({10, 0, 0}, Quaternion::angleAxis(90, Vector3::up()));
    parent->setLocalScale({2, 2, 2});
    Object* child = w.create("child", parent);
    child->setLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
    // parent's (10, 0, 0).
    expectNear(child->position(), {12, 0, 0}, 1e-4f);
    expectNear(child->forward(), {1, 0, 0}, 1e-4f);

    parent->setLocalPosition({0, 5, 0});
    expectNear(child->position(), {2, 5, 0}, 1e-4f);

    Object* other = w.create("other");
    other->setLocalPose({-3, 1, 4}, Quaternion::euler(10, 20, 30));
    // Taken before the move, since setParent must work out a new local pose that leaves the world
    // pose unchanged.
    Vector3 before = child->position();
    Quaternion rot = child->rotation();
    child->setParent(other);
    expectNear(child->position(), before, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(child->rotation(), rot), 0, 1e-2f);
    // The new parent was not scaled, so the factor 2 inherited from the old one has to end up in
    // the child's own scale.
    expectNear(child->lossyScale(), {2, 2, 2}, 1e-4f);
    child->setParent(nullptr);
    expectNear(child->position(), before, 1e-4f);
    // Without a parent the child is a root itself, beside parent and other.
    EXPECT_EQ(w.roots().size(), 3u);
}

TEST(Object, activity_is_inherited_and_reported_once_per_change) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    Object* root = w.create("root");
    Object* leaf = w.create("leaf", root);
    auto* r = leaf->add<Recorder>();
    r->events = &ev;
    r->onEnable(); // the recorder was attached before it had a list; record the real enable below
    ev.clear();
    root->setActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    // The leaf is already inactive through its root, so this reports nothing. Turning the root on
    // again reports nothing either, because the leaf is now off by its own flag.
    leaf->setActive(false);
    root->setActive(true);
    EXPECT_EQ(ev, (std::vector<std::string>{"r:disable"}));
    leaf->setActive(true);
    EXPECT_EQ(ev, (std::vector<std::string>{"r:disable", "r:enable"}));
    EXPECT_EQ(root->find("leaf"), leaf);
    EXPECT_EQ(root->find("nope"), nullptr);
    EXPECT_EQ(w.findObject("leaf"), leaf);
}

TEST(Object, destroyed_object_handles_are_empty_from_the_next_frame) {
    World w;
    Object* o = w.create("doomed");
    Object* child = w.create("child", o);
    auto* c = child->add<Recorder>();
    Ref<Object> ref(o);
    Ref<Recorder> cref(c);
    // Destroying marks the object and disables the components below it at once, but handles stay
    // filled until the frame ends. After that frame the plain pointers dangle, so the test looks
    // at the handles alone.
    o->destroy();
    EXPECT_TRUE(ref) << "gone only at the end of the frame";
    EXPECT_TRUE(o->isDestroyed());
    EXPECT_FALSE(c->isActiveAndEnabled());
    w.frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_TRUE(w.roots().empty());
}

TEST(Object, copy_of_a_template_remaps_inner_references_and_keeps_outer_ones) {
    World w;
    Object* outside = w.create("outside");
    Object* tmpl = w.create("template");
    Object* part = w.create("part", tmpl);
    auto* a = tmpl->add<Recorder>();
    auto* b = part->add<Recorder>();
    a->tag = "a";
    // The references to part and b point inside the template and must lead to their counterparts
    // in the copy; the one to outside must stay as it is.
    a->other = part;
    a->peer = b;
    b->other = outside;
    tmpl->setActive(false);

    Object* copy = w.instantiate(*tmpl);
    ASSERT_NE(copy, tmpl);
    EXPECT_FALSE(copy->activeSelf());
    Object* copiedPart = copy->find("part");
    ASSERT_NE(copiedPart, nullptr);
    auto* ca = copy->get<Recorder>();
    auto* cb = copiedPart->get<Recorder>();
    // Stops the test here on a missing component, because the lines below dereference both
    // pointers.
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->tag, "a");
    EXPECT_EQ(ca->other.get(), copiedPart);
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(cb->other.get(), outside);
    EXPECT_EQ(a->other.get(), part) << "the template is untouched";
}

} // namespace
