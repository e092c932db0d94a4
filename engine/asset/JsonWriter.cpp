#include "engine/asset/JsonWriter.h"

#include "engine/asset/SceneError.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void appendLine(const Json& v, std::string& out) {
    switch (v.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += quoted(it.key());
            out += ": ";
            appendLine(*it, out);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            appendLine(v[i], out);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        out += quoted(v.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float:
        out += JsonWriter::number(v.get<double>());
        return;
    default:
        out += v.dump();
        return;
    }
}

// Writes `v` starting at column `column` (the indent and key already written); `indent` is the
// indent of the line it starts on and `tail` the characters that follow it on its last line.
void appendSpread(const Json& v, size_t indent, size_t column, size_t tail, bool mustSpread,
                  std::string& out) {
    const bool container = (v.is_object() || v.is_array()) && !v.empty();
    if (!mustSpread || !container) {
        std::string one = JsonWriter::line(v);
        if (!container || column + one.size() + tail <= JsonWriter::kLineWidth) {
            out += one;
            return;
        }
    }
    const std::string inner(indent + 2, ' ');
    out += v.is_object() ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        const bool last = i + 1 == v.size();
        out += inner;
        size_t col = inner.size();
        if (v.is_object()) {
            std::string key = quoted(it.key()) + ": ";
            out += key;
            col += key.size();
        }
        appendSpread(*it, indent + 2, col, last ? 0 : 1, false, out);
        out += last ? "\n" : ",\n";
    }
    out += std::string(indent, ' ');
    out += v.is_object() ? '}' : ']';
}

} // namespace

std::string JsonWriter::number(double value) {
    char buf[64];
    const float f = static_cast<float>(value);
    if (std::isfinite(value) && static_cast<double>(f) == value) {
        if (f == 0.0f && std::signbit(f)) return "-0.0";
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        // The reader takes the decimal to the nearest double and that to the nearest float; the
        // shortest text for the float nearly always survives both steps. When it does not, the
        // double's own shortest text does, since that double is exactly the float.
        double back = 0.0;
        std::from_chars(buf, r.ptr, back);
        if (static_cast<float>(back) == f) return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string JsonWriter::line(const Json& value) {
    std::string out;
    appendLine(value, out);
    return out;
}

std::string JsonWriter::text(const Json& value) {
    std::string out;
    appendSpread(value, 0, 0, 0, true, out);
    out += '\n';
    return out;
}

void JsonWriter::save(const std::string& fullPath, const std::string& text, const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path target(fullPath);
    // Appended, not "." + text: GCC 12 takes that for an overlapping copy (-Wrestrict), wrongly.
    std::string tempName(1, '.');
    tempName.append(target.filename().string()).append(".").append(std::to_string(::getpid())).append(".tmp");
    const fs::path temp = target.parent_path() / tempName;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw SceneError(file + ": cannot be written");
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw SceneError(file + ": cannot be written: " + ec.message());
    }
}

} // namespace engine
