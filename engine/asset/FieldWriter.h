#pragma once
// Writes described fields back to scene or asset JSON: the inverse of the field reader. A value
// written and read again is the same value, bit for bit (floats in the fewest digits that read
// back exactly, rotations as Euler angles only when those give exactly the same quaternion).
#include "engine/reflect/Fields.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes a reference field's target ({"ref": 3, "path": "Model"}, null for none) in the scope of the
// file being written; throws SceneError when the target cannot be named from there.
using RefWriter = std::function<nlohmann::ordered_json(HandleTarget* target, const FieldRef& field)>;

struct FieldWriter {
    struct Field {
        std::string name;
        FieldRef ref;
    };
    // Every described field, in the order of the description.
    static std::vector<Field> fields(Component& target);
    static std::vector<Field> fields(Asset& target);

    // One field's value in the form the reader reads. `where` prefixes messages as in the reader.
    static nlohmann::ordered_json value(const FieldRef& field, const RefWriter& refs,
                                        const std::string& where, const std::string& name);

    // An asset file: {"type": T, "fields": {...}} with every field whose value differs from a new
    // asset of the same type. Throws SceneError for a type that is not registered.
    static nlohmann::ordered_json asset(Asset& target);

    // A rotation as the reader reads it: Euler angles [x, y, z] when some angles give exactly this
    // quaternion (`hint` is tried first, then the fewest digits), else [x, y, z, w]. `normalisedOnRead`:
    // the value read is normalised before it is kept (an object's pose), so angles must give exactly
    // this quaternion once normalised.
    static nlohmann::ordered_json rotation(const Quaternion& q,
                                           const std::optional<Vector3>& hint = std::nullopt,
                                           bool normalisedOnRead = false);
    // A colour: "RRGGBB" or "RRGGBBAA" when the hex digits give exactly this colour, else numbers.
    static nlohmann::ordered_json color(const Color& c);
    // [x, y, z].
    static nlohmann::ordered_json vector(const Vector3& v);

    // Whether two floats are the same bits (so -0 differs from 0).
    static bool sameBits(float a, float b);
};

} // namespace engine
