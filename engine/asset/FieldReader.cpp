/*
 * Fills the described fields of a component or an asset from a JSON object. The target's
 * describe() hands each field to a Reader, which looks up its key, checks the kind of the value
 * and writes it through the field's pointer; structs and lists recurse. finish() has to run after
 * describe(), since only then is it known which keys no field asked for. Failures are SceneErrors
 * that carry the place in the file, and each field is read through readPart together with the
 * optional problem list.
 */
#include "engine/asset/FieldReader.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Quoted.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

class Reader final : public Fields {
public:
    Reader(const json& object, std::string where, const RefResolver* refs, std::vector<std::string>* problems)
        : object_(object), where_(std::move(where)), refs_(refs), problems_(problems) {}

    void finish() {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.contains(it.key())) guarded([&] { fail(it.key(), "no such field"); });
    }

protected:
    void visit(std::string_view name, const FieldRef& ref) override {
        std::string key(name);
        auto it = object_.find(key);
        // An absent key leaves the member as it was, so defaults survive.
        if (it == object_.end()) return;
        // Marked before the read, so that finish() does not also report a key with a bad value as
        // unknown.
        seen_.insert(key);
        guarded([&] { readValue(key, *it, ref); });
    }

private:
    template <class F> void guarded(F&& read) { readPart(problems_, std::forward<F>(read)); }

    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw SceneError(where_ + ", field " + quoteName(field) + ": " + what);
    }

    float number(const std::string& field, const json& v) const {
        if (!v.is_number()) fail(field, "expected a number");
        double d = v.get<double>();
        // Checked on the double, because casting a value beyond float's range, such as 1e39, is
        // undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(field, "number out of range");
        return static_cast<float>(d);
    }

    void numbers(const std::string& field, const json& v, float* out, size_t minCount,
                 size_t maxCount) const {
        // The size is checked before anything is written, as `out` has room for maxCount values
        // only. A shorter list leaves the rest as the caller preset it.
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
            fail(field, "expected a list of " + std::to_string(minCount) +
                            (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = number(field, v[i]);
    }

    void readValue(const std::string& field, const json& v, const FieldRef& ref) {
        switch (ref.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) fail(field, "expected true or false");
            *static_cast<bool*>(ref.ptr) = v.get<bool>();
            return;
        case FieldKind::Int: {
            // A number written with a decimal point, such as 2.0, is held as a float by the JSON
            // library and refused here.
            if (!v.is_number_integer()) fail(field, "expected a whole number");
            auto i = v.get<int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                fail(field, "number out of range");
            *static_cast<int*>(ref.ptr) = static_cast<int>(i);
            return;
        }
        case FieldKind::Float:
            *static_cast<float*>(ref.ptr) = number(field, v);
            return;
        case FieldKind::String:
            if (!v.is_string()) fail(field, "expected a text");
            *static_cast<std::string*>(ref.ptr) = v.get<std::string>();
            return;
        case FieldKind::Vector2: {
            float f[2];
            numbers(field, v, f, 2, 2);
            *static_cast<Vector2*>(ref.ptr) = {f[0], f[1]};
            return;
        }
        case FieldKind::Vector3: {
            float f[3];
            numbers(field, v, f, 3, 3);
            *static_cast<Vector3*>(ref.ptr) = {f[0], f[1], f[2]};
            return;
        }
        case FieldKind::Quaternion: {
            float f[4] = {0, 0, 0, 1};
            numbers(field, v, f, 3, 4);
            *static_cast<Quaternion*>(ref.ptr) = v.size() == 3
                                                     ? Quaternion::euler(f[0], f[1], f[2])
                                                     : FieldReader::unitRotation({f[0], f[1], f[2], f[3]});
            return;
        }
        case FieldKind::Color: {
            if (v.is_string()) {
                auto c = Color::fromHex(v.get<std::string>());
                if (!c) fail(field, "expected a colour RRGGBB or RRGGBBAA");
                *static_cast<Color*>(ref.ptr) = *c;
                return;
            }
            // The preset fourth value makes a colour of three numbers opaque: [1, 0.5, 0] is
            // stored as 1, 0.5, 0, 1.
            float f[4] = {0, 0, 0, 1};
            numbers(field, v, f, 3, 4);
            *static_cast<Color*>(ref.ptr) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case FieldKind::Ref: {
            // Null is handled before the resolver check, so an asset file may hold an empty
            // reference though it cannot hold a real one.
            if (v.is_null()) {
                ref.asRef().reset();
                return;
            }
            if (!refs_) fail(field, "assets cannot refer to scene objects");
            if (!v.is_object() || !v.contains("ref")) fail(field, "expected a reference {\"ref\": id}");
            std::string error;
            HandleTarget* t = (*refs_)(v, ref, error);
            if (!error.empty()) fail(field, error);
            ref.asRef().setTarget(t);
            return;
        }
        case FieldKind::Asset: {
            if (v.is_null()) {
                ref.assignAsset(ref.ptr, nullptr);
                return;
            }
            if (!v.is_string()) fail(field, "expected an asset path");
            std::shared_ptr<Asset> a;
            // This load may recurse into further asset files. Its error is raised again under this
            // field, so the message leads from the outer file to the inner one.
            try {
                a = AssetDatabase::instance().load(v.get<std::string>());
            } catch (const SceneError& e) {
                fail(field, e.what());
            }
            if (!ref.assignAsset(ref.ptr, a))
                fail(field, quoteName(v.get<std::string>()) + " is not an asset of the expected type");
            return;
        }
        case FieldKind::Struct: {
            if (!v.is_object()) fail(field, "expected an object of fields");
            // The inner reader keeps its own set of seen keys, as the same key may occur at both
            // levels, but shares the resolver and the problem list.
            Reader inner(v, where_ + ", field " + quoteName(field), refs_, problems_);
            ref.describeStruct(ref.ptr, inner);
            inner.finish();
            return;
        }
        case FieldKind::List: {
            if (!v.is_array()) fail(field, "expected a list");
            // Resized first, then filled in place, so listAt has an element for every index. Each
            // element is a guarded part of its own, named like "keys[2]" in errors.
            ref.listResize(ref.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                guarded(
                    [&] { readValue(field + "[" + std::to_string(i) + "]", v[i], ref.listAt(ref.ptr, i)); });
            return;
        }
        }
    }

    const json& object_;
    // Held by value because a nested reader is built from a temporary string; object_ is only
    // referenced and must outlive the reader.
    std::string where_;
    const RefResolver* refs_;
    std::vector<std::string>* problems_;
    std::set<std::string> seen_;
};

} // namespace

void FieldReader::read(Component& target, const json& fields, const std::string& where,
                       const RefResolver& refs, std::vector<std::string>* problems) {
    readPart(problems, [&] {
        if (!fields.is_object()) throw SceneError(where + ": \"fields\" must be an object");
        Reader r(fields, where, &refs, problems);
        target.describe(r);
        r.finish();
    });
}

void FieldReader::read(Asset& target, const json& fields, const std::string& where) {
    if (!fields.is_object()) throw SceneError(where + ": \"fields\" must be an object");
    Reader r(fields, where, nullptr, nullptr);
    target.describe(r);
    r.finish();
}

Quaternion FieldReader::unitRotation(const Quaternion& q) {
    // A few float roundings off 1 is what any computed unit quaternion carries.
    constexpr float kUnitSlack = 1e-6f;
    // Within the slack q is returned unchanged, so a stored unit rotation does not drift by being
    // read: (0.6, 0, 0, 0.8) gives 0.36 + 0.64 = 1 and stays, while (0, 0, 0, 1.1) gives 1.21 and
    // is normalised.
    const float lengthSquared = Quaternion::dot(q, q);
    return std::fabs(lengthSquared - 1.0f) <= kUnitSlack ? q : q.normalized();
}

} // namespace engine
