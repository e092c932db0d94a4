#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A refused scene or asset file. The message names the file, the object path and the field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one part of a file. Without a list for problems a refusal goes on to the caller (the file
// is refused); with one, its message is noted there and the part is left out, so that a check can
// read the file to its end and name every fault.
template <class Part> void readPart(std::vector<std::string>* problems, Part&& part) {
    if (!problems) return part();
    try {
        part();
    } catch (const SceneError& e) {
        problems->push_back(e.what());
    }
}

} // namespace engine
