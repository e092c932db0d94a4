/*
 * Turns described fields into JSON by having an object describe itself to a collector, then
 * converting each collected reference according to its kind. Structs and lists call the same
 * conversion again for their members, while references to scene objects go to a callback supplied
 * by the caller. Rotations and colours are first tried in a readable form, which is rebuilt and
 * compared bit for bit, and fall back to raw numbers when it does not match. Assets are also
 * compared with a newly created one of the same type, so that only differing fields are written.
 */
#include "engine/asset/FieldWriter.h"

#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/reflect/TypeRegistry.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Keeps references, not values: value() later reads through their pointers, so the described
// object must outlive the list.
class Collector final : public Fields {
public:
    std::vector<FieldWriter::Field> fields;

protected:
    void visit(std::string_view name, const FieldRef& ref) override {
        fields.push_back({std::string(name), ref});
    }
};

// Stricter than comparing orientations: q and -q turn an object alike but count as different here.
bool sameRotation(const Quaternion& a, const Quaternion& b) {
    return FieldWriter::sameBits(a.x, b.x) && FieldWriter::sameBits(a.y, b.y) &&
           FieldWriter::sameBits(a.z, b.z) && FieldWriter::sameBits(a.w, b.w);
}

bool sameColor(const Color& a, const Color& b) {
    return FieldWriter::sameBits(a.r, b.r) && FieldWriter::sameBits(a.g, b.g) &&
           FieldWriter::sameBits(a.b, b.b) && FieldWriter::sameBits(a.a, b.a);
}

// The angle rounded to `decimals` places, as the float the reader would make of that text.
float rounded(float degrees, int decimals) {
    // Works in double and narrows last, as a reader of the decimal text would. With one decimal,
    // 12.34 becomes 123.4, then 123, then 12.3.
    const double scale = std::pow(10.0, decimals);
    double r = std::round(static_cast<double>(degrees) * scale) / scale;
    if (r == 0.0) r = 0.0; // no "-0" for an angle
    return static_cast<float>(r);
}

int byte(float channel) {
    // The negated test also catches NaN, for which every comparison is false. -1 tells color()
    // that hex cannot hold this channel.
    if (!(channel >= 0.0f) || channel > 1.0f) return -1;
    return static_cast<int>(std::lround(channel * 255.0f));
}

} // namespace

// Unlike ==, this also accepts two NaNs with identical bits.
bool FieldWriter::sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<FieldWriter::Field> FieldWriter::fields(Component& target) {
    Collector c;
    target.describe(c);
    // A member of a local is not moved implicitly; without std::move the whole list would be
    // copied.
    return std::move(c.fields);
}

std::vector<FieldWriter::Field> FieldWriter::fields(Asset& target) {
    Collector c;
    target.describe(c);
    return std::move(c.fields);
}

Json FieldWriter::vector(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json FieldWriter::rotation(const Quaternion& q, const std::optional<Vector3>& hint, bool normalisedOnRead) {
    // Rebuilds the quaternion from candidate angles; only a bit-exact match with q is accepted.
    auto gives = [&](const Vector3& angles) {
        const Quaternion r = Quaternion::euler(angles);
        return sameRotation(normalisedOnRead ? r.normalized() : r, q);
    };
    if (hint && gives(*hint)) return vector(*hint);
    // The angles of the rotation, each both in [0, 360) and in (-180, 180], tried with the fewest
    // decimals first: authors write [50, -35, 0], and a turned object reads best in whole degrees.
    const Vector3 e = q.eulerAngles();
    // forms[0] keeps the angles as they come, forms[1] gets the signed ones: 325 becomes -35,
    // while 180 stays.
    std::array<Vector3, 2> forms{e, e};
    for (int i = 0; i < 3; ++i)
        if (forms[1][i] > 180.0f) forms[1][i] -= 360.0f;
    // At each precision the signed form goes first, so -35 is preferred to 325 when both rebuild
    // q.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        for (const Vector3& f : {forms[1], forms[0]}) {
            const Vector3 c{rounded(f.x, decimals), rounded(f.y, decimals), rounded(f.z, decimals)};
            if (gives(c)) return vector(c);
        }
    }
    return Json::array({q.x, q.y, q.z, q.w});
}

Json FieldWriter::color(const Color& c) {
    const int parts[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    if (parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0 && parts[3] >= 0) {
        char hex[9];
        const bool opaque = parts[3] == 255;
        if (opaque)
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", parts[0], parts[1], parts[2]);
        else
            std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", parts[0], parts[1], parts[2], parts[3]);
        // Rounding to a byte can lose precision: 0.5 gives 128, written 80, and is kept as hex
        // only if fromHex returns exactly 0.5 for it. Otherwise the numbers below are used.
        if (auto back = Color::fromHex(hex); back && sameColor(*back, c)) return std::string(hex);
    }
    if (sameBits(c.a, 1.0f)) return Json::array({c.r, c.g, c.b});
    return Json::array({c.r, c.g, c.b, c.a});
}

// The casts are unchecked, so ref.kind must match the type ref.ptr points to.
Json FieldWriter::value(const FieldRef& ref, const RefWriter& refs, const std::string& where,
                        const std::string& name) {
    auto fail = [&](const std::string& what) -> SceneError {
        return SceneError(where + ", field '" + name + "': " + what);
    };
    // JSON has no NaN or infinity, so they are refused here, before any text is made.
    auto number = [&](float f) -> Json {
        if (!std::isfinite(f)) throw fail("the value is not a finite number");
        return f;
    };
    switch (ref.kind) {
    case FieldKind::Bool:
        return *static_cast<const bool*>(ref.ptr);
    case FieldKind::Int:
        return *static_cast<const int*>(ref.ptr);
    case FieldKind::Float:
        return number(*static_cast<const float*>(ref.ptr));
    case FieldKind::String:
        return *static_cast<const std::string*>(ref.ptr);
    case FieldKind::Vector2: {
        const auto& v = *static_cast<const Vector2*>(ref.ptr);
        return Json::array({number(v.x), number(v.y)});
    }
    case FieldKind::Vector3: {
        const auto& v = *static_cast<const Vector3*>(ref.ptr);
        return Json::array({number(v.x), number(v.y), number(v.z)});
    }
    case FieldKind::Quaternion: {
        const auto& q = *static_cast<const Quaternion*>(ref.ptr);
        // Called only for the check; rotation() does not test for finite values itself.
        for (float f : {q.x, q.y, q.z, q.w})
            number(f);
        return rotation(q);
    }
    case FieldKind::Color: {
        const auto& c = *static_cast<const Color*>(ref.ptr);
        for (float f : {c.r, c.g, c.b, c.a})
            number(f);
        return color(c);
    }
    case FieldKind::Ref:
        // A null target is passed on too, so the callback must handle it.
        return refs(ref.asRef().target(), ref);
    case FieldKind::Asset: {
        std::shared_ptr<Asset> a = ref.getAsset(ref.ptr);
        if (!a) return nullptr;
        if (a->path().empty()) throw fail("the asset was made at run time and has no file to name");
        return a->path();
    }
    case FieldKind::Struct: {
        // The struct's name moves into the prefix, so a bad member reads "field 'outer', field
        // 'inner'".
        Collector members;
        ref.describeStruct(ref.ptr, members);
        Json out = Json::object();
        for (const Field& m : members.fields)
            out[m.name] = value(m.ref, refs, where + ", field '" + name + "'", m.name);
        return out;
    }
    case FieldKind::List: {
        Json out = Json::array();
        const size_t n = ref.listSize(ref.ptr);
        // The index joins the name, so a bad third element is reported as "name[2]".
        for (size_t i = 0; i < n; ++i)
            out.push_back(value(ref.listAt(ref.ptr, i), refs, where, name + "[" + std::to_string(i) + "]"));
        return out;
    }
    }
    return nullptr;
}

Json FieldWriter::asset(Asset& target) {
    const std::string type(TypeRegistry::instance().nameOf(target));
    std::shared_ptr<Asset> fresh = TypeRegistry::instance().createAsset(type);
    const std::string where = target.path().empty() ? std::string("asset") : target.path();
    if (!fresh) throw SceneError(where + ": the asset type is not registered and cannot be written");
    // An empty reference is still allowed and becomes null; only one that points at something is
    // refused.
    const RefWriter noRefs = [&](HandleTarget* t, const FieldRef&) -> Json {
        if (t) throw SceneError(where + ": assets cannot refer to scene objects");
        return nullptr;
    };
    std::vector<Field> mine = fields(target);
    std::vector<Field> base = fields(*fresh);
    Json out = Json::object();
    for (size_t i = 0; i < mine.size(); ++i) {
        Json v = value(mine[i].ref, noRefs, where, mine[i].name);
        // Fields are paired by position and name; one without such a partner is always written.
        // Comparing the written text covers every kind, nested ones included, and keeps -0.0
        // distinct from 0.
        if (i < base.size() && base[i].name == mine[i].name &&
            JsonWriter::line(v) == JsonWriter::line(value(base[i].ref, noRefs, where, base[i].name)))
            continue;
        out[mine[i].name] = std::move(v);
    }
    Json file = Json::object();
    file["type"] = type;
    // An asset equal to a new one gets no "fields" member, just its type.
    if (!out.empty()) file["fields"] = std::move(out);
    return file;
}

} // namespace engine
