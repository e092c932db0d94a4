// Scene files create the physics components by name and set their fields by name.
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the names a component passes to its describe call, in the order they come, and ignores
// the values.
class FieldNames final : public engine::Fields {
public:
    std::vector<std::string> names;

protected:
    // The name arrives as a view, so it is copied into a string that can outlive the call.
    void visit(std::string_view name, const engine::FieldRef&) override { names.emplace_back(name); }
};

// One component type and the full list of its field names, in the order it describes them.
struct TypeCase {
    const char* type;
    std::vector<std::string> fields;
};

// GoogleTest finds this by argument-dependent lookup and shows the type name when a case fails.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.type;
}

class PhysicsTypes : public testing::TestWithParam<TypeCase> {};

// Registration runs again for each case, so within one process it has to bear being repeated.
// Whole lists are compared, so a field added, dropped, renamed or moved fails the case.
TEST_P(PhysicsTypes, are_made_by_name_and_describe_their_fields) {
    engine::registerPhysicsTypes();
    const TypeCase& t = GetParam();
    auto c = engine::TypeRegistry::instance().createComponent(t.type);
    // Must stop the test here, since the lines below use the component.
    ASSERT_NE(c, nullptr) << t.type;
    EXPECT_EQ(c->typeName(), t.type);
    FieldNames f;
    c->describe(f);
    EXPECT_EQ(f.names, t.fields);
}

// The colliders share their first two fields and the joints their first four, followed by their
// own. A new field needs its name added here at the place where it is described.
INSTANTIATE_TEST_SUITE_P(All, PhysicsTypes,
                         testing::Values(TypeCase{"RigidBody",
                                                  {"mass", "linearDrag", "angularDrag", "useGravity",
                                                   "isKinematic", "collisionDetection"}},
                                         TypeCase{"BoxCollider", {"isTrigger", "center", "size"}},
                                         TypeCase{"SphereCollider", {"isTrigger", "center", "radius"}},
                                         TypeCase{"CapsuleCollider",
                                                  {"isTrigger", "center", "radius", "height", "direction"}},
                                         TypeCase{"ConeTwistJoint",
                                                  {"connectedBody", "anchor", "axis", "enableCollision",
                                                   "swingAxis", "swingLimit1", "swingLimit2", "twistLimit"}},
                                         TypeCase{"HingeJoint",
                                                  {"connectedBody", "anchor", "axis", "enableCollision",
                                                   "useLimits", "minAngle", "maxAngle"}}));

} // namespace
