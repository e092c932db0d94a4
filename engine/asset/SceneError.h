#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A refused scene or asset file. The message names the file, the object path and the field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
