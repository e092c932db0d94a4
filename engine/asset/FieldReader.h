#pragma once
// Reads described fields from scene or asset JSON, with messages that name file, object and field.
#include "engine/reflect/Fields.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Resolves a reference value ({"ref": 3, "path": "Model/Wing", "component": "Type"}) within the
// scope of the file being read; returns nullptr when it names nothing.
using RefResolver =
    std::function<HandleTarget*(const nlohmann::json& value, const FieldRef& field, std::string& error)>;

struct FieldReader {
    // Reads every member of `fields` (a JSON object) into the matching described field of `target`.
    // Members that match no field are refused. `where` prefixes messages ("file: object 'A/B', component
    // 'T'"). Without `problems` the first bad field throws SceneError; with it, each bad field adds
    // its message there, is left as it was, and reading goes on (the authoring check).
    static void read(Component& target, const nlohmann::json& fields, const std::string& where,
                     const RefResolver& refs, std::vector<std::string>* problems = nullptr);
    static void read(Asset& target, const nlohmann::json& fields, const std::string& where);

    // A quaternion as given when its length is 1 to float precision (so a written rotation reads
    // back bit for bit), else normalised.
    static Quaternion unitRotation(const Quaternion& q);
};

} // namespace engine
