#pragma once
// Turns a table case's description into a test name: "pressed inside, released outside" becomes
// pressed_inside__released_outside.
#include <cctype>
#include <string>

namespace testsupport {

inline std::string caseName(std::string what) {
    for (char& c : what)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return what;
}

} // namespace testsupport
