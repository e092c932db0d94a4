#pragma once
// Reads described fields from scene or asset JSON, with messages that name file, object and field.
#include "engine/reflect/Fields.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace engine {

// Resolves a reference value ({"ref": 3, "path": "Model/Wing", "component": "Type"}) within the
// scope of the file being read; returns nullptr when it names nothing.
using RefResolver =
    std::function<HandleTarget*(const nlohmann::json& value, const FieldRef& field, std::string& error)>;

struct FieldReader {
    // Reads every member of `fields` (a JSON object) into the matching described field of `target`.
    // Members that match no field are refused. `where` prefixes messages ("file: object 'A/B', component
    // 'T'").
    static void read(Component& target, const nlohmann::json& fields, const std::string& where,
                     const RefResolver& refs);
    static void read(Asset& target, const nlohmann::json& fields, const std::string& where);
};

} // namespace engine
