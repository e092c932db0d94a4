/*
 * Turns progress records, and lists of them, into JSON text and back by passing a visitor to each
 * record's describe(): Writer copies the members into an ordered object, Reader looks each one up
 * in the parsed object. Records and lists recurse into each other, because a record may hold a
 * list of items. While reading, a problem string travels down with the path and doubles as the
 * stop signal, since describe() returns nothing. Results are built apart and handed to the caller
 * once the whole text has been accepted.
 */
#include "game/data/RecordJson.h"

#include "game/data/BirdColor.h"
#include "game/data/CollectItem.h"
#include "game/data/LevelLock.h"
#include "game/data/LevelModel.h"
#include "game/data/RecordFields.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace Assets::Data {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Declared ahead because the two writers call each other: listJson writes its items through
// recordJson, whose Writer sends list members back to listJson.
template <class Record> ordered_json recordJson(Record& record);

// Where a problem is, for the log line: a member path such as "Ballons[3].id".
std::string where(const std::string& path) {
    return path.empty() ? std::string("the text") : path;
}

// No list gives null while a list without items gives [], so the two stay distinct when read back.
template <class Record> ordered_json listJson(const RecordList<Record>& list) {
    if (!list) return nullptr;
    ordered_json array = ordered_json::array();
    for (const std::shared_ptr<Record>& item : *list)
        array.push_back(item ? recordJson(*item) : ordered_json());
    return array;
}

// Appends each member to a JSON object in the order the record lists them.
class Writer final : public RecordFields {
public:
    void field(std::string_view name, int32_t& value) override { object[std::string(name)] = value; }
    void field(std::string_view name, bool& value) override { object[std::string(name)] = value; }
    void field(std::string_view name, std::optional<std::string>& value) override {
        object[std::string(name)] = value ? ordered_json(*value) : ordered_json();
    }
    void field(std::string_view name, RecordList<CollectItem>& value) override {
        object[std::string(name)] = listJson(value);
    }

    // An ordered_json keeps its keys in the order of insertion; a plain json would sort them by
    // name and lose the order of describe().
    ordered_json object = ordered_json::object();
};

// Takes a non-const record because describe() hands out mutable references; Writer only reads
// through them, so the record stays as it was.
template <class Record> ordered_json recordJson(Record& record) {
    Writer writer;
    record.describe(writer);
    // A member of a local is not moved implicitly on return; without the move the whole tree would
    // be copied.
    return std::move(writer.object);
}

// Where a member of the wrong shape is noted when the reading mends (takes the member's default and
// goes on); null when such a member makes the whole text unreadable.
using Mended = std::vector<std::string>*;

template <class Record>
bool readRecord(const json& value, Record& record, const std::string& path, std::string& problem,
                Mended mended);

// Replaces `list` only after every element has been read, so a failure at any index leaves it
// untouched. The index goes into the path: element 3 of "Ballons" is read under "Ballons[3]",
// element 2 of a top-level list under "[2]".
template <class Record>
bool readList(const json& value, RecordList<Record>& list, const std::string& path, std::string& problem,
              Mended mended) {
    if (value.is_null()) {
        list.reset();
        return true;
    }
    if (!value.is_array()) {
        problem = where(path) + ": expected a list or null";
        return false;
    }
    std::vector<std::shared_ptr<Record>> items;
    items.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        auto item = std::make_shared<Record>();
        if (!readRecord(value[i], *item, path + "[" + std::to_string(i) + "]", problem, mended)) return false;
        items.push_back(std::move(item));
    }
    list = std::move(items);
    return true;
}

// Fills each member that the JSON object has. A member of the wrong shape either stops the reading
// or, when mending, keeps its default and is noted.
class Reader final : public RecordFields {
public:
    Reader(const json& object, const std::string& path, std::string& problem, Mended mended)
        : object_(object), path_(path), problem_(problem), mended_(mended) {}

    void field(std::string_view name, int32_t& value) override {
        const json* member = find(name);
        if (!member) return;
        // The parser stores non-negative integers as unsigned and negative ones as signed, and
        // is_number_integer() is true for both, hence the two branches. The range is checked in 64
        // bits before the cast: 2147483647 is taken, 2147483648 fails. A number written as 5.0 is
        // a float and fails too.
        if (member->is_number_unsigned() &&
            member->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max()))
            value = static_cast<int32_t>(member->get<uint64_t>());
        else if (member->is_number_integer() && !member->is_number_unsigned() &&
                 member->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                 member->get<int64_t>() <= std::numeric_limits<int32_t>::max())
            value = static_cast<int32_t>(member->get<int64_t>());
        else
            fail(name, "expected a 32-bit integer");
    }
    void field(std::string_view name, bool& value) override {
        const json* member = find(name);
        if (!member) return;
        if (member->is_boolean())
            value = member->get<bool>();
        else
            fail(name, "expected true or false");
    }
    void field(std::string_view name, std::optional<std::string>& value) override {
        const json* member = find(name);
        if (!member) return;
        if (member->is_string())
            value = member->get<std::string>();
        else if (member->is_null())
            value.reset();
        else
            fail(name, "expected a text or null");
    }
    void field(std::string_view name, RecordList<CollectItem>& value) override {
        const json* member = find(name);
        if (!member) return;
        RecordList<CollectItem> list;
        // The list gets its own problem string because text in `problem_` would end the reading of
        // the whole record. When mending, the failure becomes a note and `value` keeps its
        // default; notes already made for earlier items of the dropped list remain. In strict mode
        // the text moves to `problem_` and stops the rest.
        std::string problem;
        if (readList(*member, list, memberPath(name), problem, mended_))
            value = std::move(list);
        else if (mended_)
            mended_->push_back(std::move(problem));
        else
            problem_ = std::move(problem);
    }

private:
    // Gives null for an absent member and also once a problem is recorded, so the remaining
    // field() calls of describe() do nothing and the first problem is the one reported. A member
    // that is present but null is still returned, and each field() decides whether null is
    // allowed.
    const json* find(std::string_view name) const {
        if (!problem_.empty()) return nullptr;
        auto it = object_.find(std::string(name));
        return it == object_.end() ? nullptr : &*it;
    }
    std::string memberPath(std::string_view name) const {
        return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    }
    // Noting a mended member leaves `problem_` empty, which is what lets the following members
    // still be read.
    void fail(std::string_view name, std::string_view expected) {
        std::string problem = memberPath(name) + ": " + std::string(expected);
        if (mended_)
            mended_->push_back(std::move(problem));
        else
            problem_ = std::move(problem);
    }

    // These refer to the arguments of readRecord, so a Reader must not outlive that call.
    const json& object_;
    const std::string& path_;
    std::string& problem_;
    Mended mended_;
};

template <class Record>
bool readRecord(const json& value, Record& record, const std::string& path, std::string& problem,
                Mended mended) {
    if (!value.is_object()) {
        problem = where(path) + ": expected an object";
        return false;
    }
    Reader reader(value, path, problem, mended);
    record.describe(reader);
    // The string is the only sign of failure that comes back through describe(), so it must be
    // empty on entry. After a false result the record may be partly filled, which is why callers
    // pass a new one.
    return problem.empty();
}

bool parse(std::string_view text, json& value, std::string& problem) {
    // parse_error derives from json::exception, so it has to be caught first or the byte position
    // would not be reported.
    try {
        value = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        problem = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
    } catch (const json::exception& e) {
        // For instance a number too large for any number type.
        problem = std::string("not valid JSON (") + e.what() + ")";
    }
    return false;
}

// Texts that a member holds may be any bytes; bytes that are not UTF-8 are written as U+FFFD
// rather than failing the whole save.
std::string dump(const ordered_json& value) {
    // An indent of -1 puts everything on one line without spaces; false leaves valid non-ASCII
    // characters as UTF-8 instead of escaping them.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

template <class Record> std::string RecordJson::write(const std::shared_ptr<Record>& record) {
    return record ? dump(recordJson(*record)) : "null";
}

template <class Record> std::string RecordJson::write(const RecordList<Record>& list) {
    return dump(listJson(list));
}

namespace {

// The members noted while mending, as one text: "TimesPlayed: expected a 32-bit integer; …".
std::string joined(const std::vector<std::string>& mended) {
    std::string text;
    for (const std::string& one : mended)
        text += (text.empty() ? "" : "; ") + one;
    return text;
}

} // namespace

template <class Record>
bool RecordJson::read(std::string_view text, std::shared_ptr<Record>& record, std::string& problem,
                      Mode mode) {
    json value;
    if (!parse(text, value, problem)) return false;
    if (value.is_null()) {
        record.reset();
        return true;
    }
    // Filling a new object rather than the old one keeps `record` intact when the text is refused,
    // and anyone else sharing the old record does not see it change.
    auto fresh = std::make_shared<Record>();
    std::vector<std::string> mended;
    if (!readRecord(value, *fresh, std::string(), problem, mode == Mode::Mend ? &mended : nullptr))
        return false;
    record = std::move(fresh);
    // Reached with `problem` still empty, so it can now carry the notes; in strict mode there are
    // none and it stays empty.
    problem = joined(mended);
    return true;
}

template <class Record>
bool RecordJson::read(std::string_view text, RecordList<Record>& list, std::string& problem, Mode mode) {
    json value;
    if (!parse(text, value, problem)) return false;
    // A null text leaves this without a value, so the move below clears the caller's list, whereas
    // [] gives it an empty one.
    RecordList<Record> fresh;
    std::vector<std::string> mended;
    if (!readList(value, fresh, std::string(), problem, mode == Mode::Mend ? &mended : nullptr)) return false;
    list = std::move(fresh);
    problem = joined(mended);
    return true;
}

// The template bodies are in this source file, so other sources can link only against the record
// types instantiated here. A further type needs a describe(), its full definition included above
// and its own line below.
#define ZORVEK_RECORD_JSON(Record)                                                                           \
    template std::string RecordJson::write(const std::shared_ptr<Record>&);                                  \
    template std::string RecordJson::write(const RecordList<Record>&);                                       \
    template bool RecordJson::read(std::string_view, std::shared_ptr<Record>&, std::string&, Mode);          \
    template bool RecordJson::read(std::string_view, RecordList<Record>&, std::string&, Mode);
ZORVEK_RECORD_JSON(BirdColor)
ZORVEK_RECORD_JSON(CollectItem)
ZORVEK_RECORD_JSON(LevelLock)
ZORVEK_RECORD_JSON(LevelModel)
#undef ZORVEK_RECORD_JSON

} // namespace Assets::Data
