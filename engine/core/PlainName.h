#pragma once
// Names that come from outside (scene names, resource names) are used in file paths only when they
// are plain: letters, digits, '-' and '_', not empty and not longer than the caller allows. Such a
// name can never reach outside its folder.
#include <cstddef>
#include <string_view>

namespace engine {

inline bool isPlainName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

} // namespace engine
