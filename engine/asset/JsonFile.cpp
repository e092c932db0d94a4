#include "engine/asset/JsonFile.h"

#include "engine/asset/SceneError.h"

#include "engine/core/Quoted.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// "line 3, column 14" of the byte at `offset` (counted from 0) in `text`.
std::string positionOf(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the bracket that opens nesting level `limit + 1`, skipping texts.
size_t firstTooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the document like the library's own reader, but stops at the nesting limit and keeps
// every error (bad syntax, bad UTF-8, a number beyond a double) with its position instead of
// throwing the library's exception types at the caller.
class Reader : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit Reader(json& root) : json_sax_dom_parser(root, false) {}

    bool start_object(std::size_t n) {
        keys_.emplace_back();
        return deeper() && json_sax_dom_parser::start_object(n);
    }
    // A key written twice in one object would silently lose its first value.
    bool key(std::string& name) {
        if (!keys_.back().insert(name).second) {
            duplicate_ = name;
            return false;
        }
        return json_sax_dom_parser::key(name);
    }
    bool start_array(std::size_t n) { return deeper() && json_sax_dom_parser::start_array(n); }
    bool end_object() {
        keys_.pop_back();
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& e) {
        // The library gives the count of bytes read, the offending one last. A number beyond a
        // double is only known once the whole number is read: point at its first digit instead.
        errorAt_ = position > 0 ? position - 1 : 0;
        if constexpr (std::is_same_v<Exception, json::out_of_range>)
            errorAt_ = position >= lastToken.size() ? position - lastToken.size() : 0;
        message_ = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix and its own position: the
        // rest is the useful part, and the position is given in lines and columns.
        if (auto p = message_.find("] "); p != std::string::npos) message_ = message_.substr(p + 2);
        if (message_.rfind("parse error at line", 0) == 0)
            if (auto p = message_.find(": "); p != std::string::npos) message_ = message_.substr(p + 2);
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::optional<std::string>& duplicate() const { return duplicate_; }
    std::size_t errorAt() const { return errorAt_; }
    const std::string& message() const { return message_; }

private:
    bool deeper() {
        if (++depth_ > JsonFile::kMaxDepth) tooDeep_ = true;
        return !tooDeep_;
    }

    int depth_ = 0;
    bool tooDeep_ = false;
    std::vector<std::set<std::string>> keys_;
    std::optional<std::string> duplicate_;
    std::size_t errorAt_ = 0;
    std::string message_;
};

} // namespace

json JsonFile::parse(std::string_view text, const std::string& file) {
    json j;
    Reader reader(j);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const json::exception& e) {
        // The reader reports its errors itself; this is for anything the library throws regardless.
        throw SceneError(file + ": not valid JSON: " + e.what());
    }
    if (reader.tooDeep())
        throw SceneError(file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels (at " +
                         positionOf(text, firstTooDeep(text, kMaxDepth)) + ")");
    if (reader.duplicate())
        throw SceneError(file + ": the key " + quoteName(*reader.duplicate()) +
                         " is written twice in one object");
    if (!ok) {
        throw SceneError(file + ": not valid JSON at " + positionOf(text, reader.errorAt()) + ": " +
                         reader.message());
    }
    return j;
}

json JsonFile::read(const std::string& fullPath, const std::string& file) {
    std::error_code ec;
    if (uint64_t size = std::filesystem::file_size(fullPath, ec); !ec && size > kMaxFileBytes)
        throw SceneError(file + ": " + std::to_string(size) + " bytes is too large (files over " +
                         std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB are refused)");
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw SceneError(file + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), file);
}

} // namespace engine
