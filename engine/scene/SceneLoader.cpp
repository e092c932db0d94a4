/*
 * Turns the parsed JSON of scenes and prefabs into objects and components of a World. A Builder
 * works in two passes: the first creates the objects and components, registers their ids and
 * queues the "fields" blocks; the second reads those blocks, so a reference may name something
 * written further down. The entry points put beginConstruction() and endConstruction() around
 * this, check the composed world values in between, and destroy what was added when an exception
 * comes out. Loading and checking share the code: with a problem list most refusals are noted and
 * building goes on, without one the first refusal throws.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/asset/FieldReader.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Object.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneProvenance.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

// Prefabs may contain prefab instances, but not endlessly.
constexpr int kMaxPrefabNesting = 16;

// "(1e+07, 0, 0)": a vector for a message.
std::string shown(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

// The bound itself still passes; a NaN or an infinity does not.
bool withinBound(float x) {
    return std::isfinite(x) && std::fabs(x) <= SceneLoader::kMaxCoordinate;
}

bool withinBound(const Vector3& v) {
    return withinBound(v.x) && withinBound(v.y) && withinBound(v.z);
}

// Every object below `o` (itself included) must have a world pose, and every collider a world
// centre and size, within ±kMaxCoordinate: values the physics and the renderer can work with.
// The file's own numbers are bounded as they are read; this catches what nesting makes of them.
void checkWorldValues(Object& o, const std::string& file, std::vector<std::string>* problems) {
    const std::string where = file + ": object " + quoteName(o.path());
    // When loading, the first value out of range throws and ends the walk. When checking, the walk
    // goes on, so one object can add several messages.
    auto refuse = [&](const std::string& what) {
        readPart(problems, [&] { throw SceneError(where + ": " + what); });
    };
    const std::string beyond = " is not finite or beyond ±" +
                               std::to_string(int(SceneLoader::kMaxCoordinate)) +
                               " units once composed with its parents";
    if (Vector3 p = o.position(); !withinBound(p)) refuse("world \"position\" " + shown(p) + beyond);
    if (Vector3 s = o.lossyScale(); !withinBound(s)) refuse("world \"scale\" " + shown(s) + beyond);
    for (const auto& c : o.components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider) continue;
        const std::string cwhere = "component " + quoteName(c->typeName()) + ", field ";
        if (Vector3 centre = collider->worldCenter(); !withinBound(centre))
            refuse(cwhere + "\"center\" in the world " + shown(centre) + beyond);
        // All the dimensions are tested whatever the shape is; its kind only decides which field
        // the message names.
        ColliderShape shape = collider->shape();
        const char* sizeField = shape.kind == ColliderShape::Kind::Box ? "size" : "radius";
        if (!withinBound(shape.halfExtents) || !withinBound(shape.radius))
            refuse(cwhere + "\"" + sizeField + "\" in the world" + beyond);
        if (!withinBound(shape.halfHeight)) refuse(cwhere + "\"height\" in the world" + beyond);
    }
    for (Object* child : o.children())
        checkWorldValues(*child, file, problems);
}

// A number that fits a float; a scene setting beyond that would put infinities into the world.
bool finiteNumber(const json& v, float& out) {
    // On refusal `out` keeps its old value.
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Compared as a double, before the cast: 1e39 is a finite double but lies above the largest
    // float, about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// One namespace of ids. The loaded file has one and each prefab instance gets another, so id 3 in
// a prefab that is used twice means a different object in each instance.
struct Scope {
    std::map<int64_t, HandleTarget*> ids;
    // Ids of things a check left out: references to them read as null without a second message.
    std::set<int64_t> leftOut;
};

// A "fields" block waiting for applyFields(). It holds bare pointers to the component, the JSON
// and the scope, so all three must stay in place until the queue has been read.
struct PendingFields {
    Component* component;
    const json* fields;
    std::string where;
    Scope* scope;
};

// The members of an object that a file can write for it, as provenance records them.
const char* const kWrittenMembers[] = {"name", "active", "position", "rotation", "scale"};

// Its public functions share one shape: open a scope, create the objects, then call applyFields()
// once. A prefab met on the way opens its own scope but adds its fields to the same queue.
class Builder {
public:
    // With `problems`, the builder checks: each refused part adds its message there and is left out,
    // and building goes on. Without, the first refusal throws SceneError.
    Builder(World& world, std::string file, std::vector<std::string>* problems)
        : world_(world), file_(std::move(file)), problems_(problems),
          provenance_(world.system<SceneProvenance>()) {}

    void buildScene(const json& scene) {
        // fail() throws when checking too: without an object there is nothing to go on with. The
        // unknown members below use report(), after which a check continues.
        if (!scene.is_object()) fail(file_, "a scene file holds one JSON object");
        for (auto it = scene.begin(); it != scene.end(); ++it)
            if (it.key() != "settings" && it.key() != "objects")
                report(file_, "unknown member " + quoteName(it.key()) +
                                  " (a scene has \"settings\" and \"objects\")");
        auto objects = scene.find("objects");
        // A scene without "objects" is valid and adds nothing.
        if (objects == scene.end()) return;
        if (!objects->is_array()) fail(file_, "\"objects\" must be a list");
        Scope& scope = newScope();
        // Each object is attempted by itself, so a refused one does not keep a check from reaching
        // those after it.
        for (const json& o : *objects)
            attempt([&] { buildObject(o, nullptr, scope, file_, 0); });
        applyFields();
    }

    // A prefab instanced by the game: its root is an instance of the prefab.
    Object* buildInstanceOf(const std::string& path, Object* parent) {
        Scope& scope = newScope();
        Object* root = instancePrefab(path, parent, scope, 0, AssetDatabase::canonical(path).value_or(path));
        // instancePrefab() has built the root one nesting level down, marked as coming from a
        // prefab. This resets it to what it is here: an instance made at the top level.
        markInstance(*root, path, 0);
        applyFields();
        return root;
    }

    // A prefab file's own object, as the file loaded (an authoring command working on the prefab).
    Object* buildPrefabFile(const json& doc) {
        if (!doc.is_object() || doc.contains("prefab"))
            fail(file_, "a prefab file holds one object (not itself a prefab instance)");
        Scope& scope = newScope();
        // Nesting 0 makes these objects the file's own, so their ids and written members go into
        // the provenance. The same file instanced by a scene is built at 1 or deeper and has only
        // its prefab origin noted.
        Object* root = buildObject(doc, nullptr, scope, file_, 0);
        applyFields();
        return root;
    }

private:
    Scope& newScope() {
        // Held by pointer, because queued fields keep the scope's address while later prefabs make
        // the vector grow.
        scopes_.push_back(std::make_unique<Scope>());
        return *scopes_.back();
    }

    static std::string describeObject(const std::string& file, const Object* o) {
        return file + ": object " + quoteName(o->path());
    }

    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw SceneError(where + ": " + what);
    }

    // A refusal that leaves the rest of the part buildable: thrown when loading, noted when checking.
    void report(const std::string& where, const std::string& what) {
        readPart(problems_, [&] { fail(where, what); });
    }

    // Builds one part; when checking, a refused part is noted and left out.
    template <class F> void attempt(F&& part) { readPart(problems_, std::forward<F>(part)); }

    // Reports every unknown member separately, so when checking, one misspelt name hides neither
    // the next one nor the known members beside it.
    void checkKeys(const json& o, const std::set<std::string>& allowed, const std::string& where) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key())) report(where, "unknown member " + quoteName(it.key()));
    }

    static float coordinate(const json& v, const std::string& where, const char* what) {
        if (!v.is_number()) fail(where, std::string("\"") + what + "\" must be a list of 3 numbers");
        const double d = v.get<double>();
        // The range is tested on the double, before the cast can round it. Finiteness needs its
        // own test because a NaN would pass the comparison.
        if (!std::isfinite(static_cast<float>(d)) || std::fabs(d) > SceneLoader::kMaxCoordinate)
            fail(where, std::string("\"") + what + "\": " + number(d) + " is beyond ±" +
                            std::to_string(int(SceneLoader::kMaxCoordinate)));
        return static_cast<float>(d);
    }

    static std::string number(double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return text;
    }

    static Vector3 vec3(const json& v, const std::string& where, const char* what) {
        if (!v.is_array() || v.size() != 3)
            fail(where, std::string("\"") + what + "\" must be a list of 3 numbers");
        // Filled completely before the caller sets anything: a bad third number throws, and the
        // object keeps the value it had.
        Vector3 r;
        for (size_t i = 0; i < 3; ++i)
            r[static_cast<int>(i)] = coordinate(v[i], where, what);
        return r;
    }

    static bool isEuler(const json& r) { return r.is_array() && r.size() == 3; }

    // Members that are absent leave the object as it is. That lets the same function serve new
    // objects, instances and overrides: a pose from the prefab stands wherever the instancing file
    // writes nothing. Position, rotation and scale are attempted one by one, so a check that
    // refuses one still reads the others.
    void applyPose(Object* o, const json& j, const std::string& where) {
        if (auto p = j.find("position"); p != j.end())
            attempt([&] { o->setLocalPosition(vec3(*p, where, "position")); });
        if (auto r = j.find("rotation"); r != j.end()) {
            attempt([&] {
                // Four entries are a quaternion, passed on in the order written. Everything else
                // goes to vec3(), which refuses all but a list of three numbers.
                if (r->is_array() && r->size() == 4) {
                    float f[4];
                    for (size_t i = 0; i < 4; ++i) {
                        // Tested before coordinate(), whose own message would ask for a list of 3
                        // numbers.
                        if (!(*r)[i].is_number())
                            fail(where, "\"rotation\" must be 3 Euler angles or 4 quaternion numbers");
                        f[i] = coordinate((*r)[i], where, "rotation");
                    }
                    o->setLocalRotation({f[0], f[1], f[2], f[3]});
                } else {
                    o->setLocalRotation(Quaternion::euler(vec3(*r, where, "rotation")));
                }
            });
        }
        if (auto s = j.find("scale"); s != j.end()) {
            attempt([&] {
                // A single number scales all axes alike: 2 becomes (2, 2, 2).
                if (s->is_number()) {
                    float k = coordinate(*s, where, "scale");
                    o->setLocalScale({k, k, k});
                } else {
                    o->setLocalScale(vec3(*s, where, "scale"));
                }
            });
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean())
                report(where, "\"active\" must be true or false");
            else
                o->setActive(a->get<bool>());
        }
    }

    // The members of `j` the loaded file wrote for an object (top-level file only).
    static void noteWritten(SceneProvenance::ObjectOrigin& origin, const json& j) {
        // Notes that a member is present, not that its value was accepted, and adds to what is
        // already noted.
        for (const char* m : kWrittenMembers)
            if (j.contains(m)) origin.written.insert(m);
        // The angles are kept as written, because different angles can give the same rotation and
        // the quaternion alone does not tell which were used. The number tests are needed because
        // a check also comes here after refusing a bad rotation.
        if (auto r = j.find("rotation");
            r != j.end() && isEuler(*r) && (*r)[0].is_number() && (*r)[1].is_number() && (*r)[2].is_number())
            origin.euler = Vector3{(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>()};
    }

    // Returns the id only if it now stands for `target`; a missing, malformed or repeated one
    // gives nothing, and the part itself is still built when checking.
    std::optional<int64_t> registerId(Scope& scope, const json& j, HandleTarget* target,
                                      const std::string& where) {
        auto id = j.find("id");
        if (id == j.end()) return std::nullopt;
        if (!id->is_number_integer()) {
            report(where, "\"id\" must be a whole number");
            return std::nullopt;
        }
        // emplace() does not replace an entry: if two parts have id 7, references in a check go on
        // meaning the first.
        if (!scope.ids.emplace(id->get<int64_t>(), target).second) {
            report(where, "id " + std::to_string(id->get<int64_t>()) + " is used twice");
            return std::nullopt;
        }
        return id->get<int64_t>();
    }

    // The id of a part that is left out, so that references to it stay quiet.
    static void leaveOut(Scope& scope, const json& j) {
        // An id that a built part already holds is not added. resolve() looks at leftOut first, so
        // adding it would turn good references to that part into null.
        if (auto id = j.find("id");
            id != j.end() && id->is_number_integer() && !scope.ids.contains(id->get<int64_t>()))
            scope.leftOut.insert(id->get<int64_t>());
    }

    void addComponent(Object* o, const json& c, Scope& scope, const std::string& where, int nesting) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(where, "each component needs a \"type\" text");
        const std::string type = c["type"].get<std::string>();
        const std::string cwhere = where + ", component " + quoteName(type);
        checkKeys(c, {"type", "id", "enabled", "fields"}, cwhere);
        auto made = TypeRegistry::instance().createComponent(type);
        if (!made) {
            // Noted before the throw, so that references to this component do not each add a
            // message of their own.
            leaveOut(scope, c);
            fail(cwhere, "unknown component type");
        }
        // The object takes the component over here; the bare pointer is what the id table and the
        // field queue use from now on.
        Component* comp = o->addComponent(std::move(made));
        SceneProvenance::ComponentOrigin& origin = provenance_.at(*comp);
        origin.fromPrefab = nesting > 0;
        std::optional<int64_t> id = registerId(scope, c, comp, cwhere);
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean())
                report(cwhere, "\"enabled\" must be true or false");
            else
                comp->setEnabled(e->get<bool>());
        }
        auto f = c.find("fields");
        // Only the file being loaded has its ids and written members recorded; a component from
        // inside a prefab gets nothing but the fromPrefab mark.
        if (nesting == 0) {
            origin.id = id;
            if (c.contains("enabled")) origin.written.insert("enabled");
            if (f != c.end() && f->is_object())
                for (auto it = f->begin(); it != f->end(); ++it)
                    origin.written.insert(it.key());
        }
        // Queued rather than read at once, since a reference in it may name an id that is
        // registered later. The scope goes along because by then many may exist.
        if (f != c.end()) pending_.push_back({comp, &*f, cwhere, &scope});
    }

    // Builds one object with everything below it, or passes it to buildInstance() if it names a
    // prefab. The two call each other through fill() and instancePrefab(). `nesting` counts the
    // prefab files entered, not the depth of the children: a grandchild written in the scene
    // itself is still at 0.
    Object* buildObject(const json& j, Object* parent, Scope& scope, const std::string& file, int nesting) {
        if (!j.is_object()) fail(file, "each object must be a JSON object");
        if (j.contains("prefab")) return buildInstance(j, parent, scope, file, nesting);
        // Also the name an object keeps in a check that refused the one written.
        std::string name = "Object";
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string())
                report(file, "an object's \"name\" must be a text");
            else
                name = n->get<std::string>();
        }
        // Created before its members are checked, because the messages from here on give its full
        // path.
        Object* o = world_.create(name, parent);
        provenance_.at(*o).fromPrefab = nesting > 0;
        const std::string where = describeObject(file, o);
        checkKeys(j,
                  {"name", "id", "active", "position", "rotation", "scale", "components", "children", "keep"},
                  where);
        // Registers the object's id before fill() registers those below it, so if a child repeats
        // the id, the child is the one reported.
        place(o, j, scope, where, nesting);
        fill(o, j, scope, file, where, nesting);
        return o;
    }

    // The members an object and a prefab instance share: id, pose, active flag, keep.
    void place(Object* o, const json& j, Scope& scope, const std::string& where, int nesting) {
        std::optional<int64_t> id = registerId(scope, j, o, where);
        applyPose(o, j, where);
        // Only an object without a parent is kept across loads; on a child the member changes
        // nothing.
        if (auto k = j.find("keep"); k != j.end() && k->is_boolean() && k->get<bool>() && !o->parent())
            o->keepAcrossLoads();
        if (nesting == 0) {
            SceneProvenance::ObjectOrigin& origin = provenance_.at(*o);
            origin.id = id;
            noteWritten(origin, j);
        }
    }

    // Components and children, written on an object or added to a prefab instance.
    void fill(Object* o, const json& j, Scope& scope, const std::string& file, const std::string& where,
              int nesting) {
        // Adds to what the object already has, so on an instance the components and children of
        // the prefab stay and these come after them.
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array())
                report(where, "\"components\" must be a list");
            else
                for (const json& one : *c)
                    attempt([&] { addComponent(o, one, scope, where, nesting); });
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array())
                report(where, "\"children\" must be a list");
            else
                for (const json& child : *ch)
                    attempt([&] { buildObject(child, o, scope, file, nesting); });
        }
    }

    // `where` names the instance ("file: object 'Park/Bench'"), or is the prefab's own path when the
    // game instances it.
    Object* instancePrefab(const std::string& path, Object* parent, Scope& prefabScope, int nesting,
                           const std::string& where) {
        // The scene's own instances arrive with 0 and each prefab file adds 1, so sixteen files
        // can be nested and the seventeenth is refused. This also ends a prefab that contains
        // itself, directly or through another.
        if (nesting >= kMaxPrefabNesting)
            fail(where, "prefabs nested deeper than " + std::to_string(kMaxPrefabNesting));
        // The canonical path is both the key of the parsed copy and the file name used in messages
        // about the prefab's content.
        auto key = AssetDatabase::canonical(path);
        if (!key) fail(where, quoteName(path) + " is not a valid prefab path");
        // The prefab file's own faults name the file; an instance's also say where it was wanted.
        const std::string prefix = where == *key ? std::string() : where + ": prefab ";
        // Each prefab file is read and parsed once per load; every instance is built from that copy.
        auto cached = prefabDocs_.find(*key);
        if (cached == prefabDocs_.end()) {
            try {
                json parsed = JsonFile::read(AssetDatabase::instance().fullPath(*key), *key);
                cached = prefabDocs_.emplace(*key, std::move(parsed)).first;
            } catch (const SceneError& e) {
                // Nothing is cached after a failed read, so each instance of a broken file tries
                // again and reports with its own prefix.
                throw SceneError(prefix + e.what());
            }
        }
        const json& doc = cached->second;
        if (!doc.is_object() || doc.contains("prefab"))
            throw SceneError(prefix + *key +
                             ": a prefab file holds one object (not itself a prefab instance)");
        // From here on the prefab file is the one being built: messages name it, ids go into its
        // scope, and the raised nesting marks its objects as a prefab's.
        return buildObject(doc, parent, prefabScope, *key, nesting + 1);
    }

    // How messages name an instance before it is built: its parent's path and its name.
    static std::string describeInstance(const std::string& file, const Object* parent, const json& j) {
        // Reads "prefab" as a text without testing it; buildInstance() has done so before calling.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (name.empty()) {
            // Until it is built, an unnamed instance goes by its prefab's file name.
            std::string p = j["prefab"].get<std::string>();
            // "Assets/Prefabs/Bench.json" gives "Bench.json" and then "Bench". Without a slash
            // find_last_of() returns npos, and adding 1 wraps to 0, which keeps the whole text.
            name = p.substr(p.find_last_of('/') + 1);
            if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
        }
        return file + ": object " + quoteName((parent ? parent->path() + "/" : std::string()) + name);
    }

    // The root of an instance written at `nesting`: built from the prefab, but the instancing file's.
    void markInstance(Object& root, const std::string& path, int nesting) {
        // Wipes what was recorded while the root was built as part of the prefab. It must run
        // before place(), which records the id and members the instancing file wrote; the other
        // way round they would be lost.
        SceneProvenance::ObjectOrigin& origin = provenance_.at(root);
        origin = {};
        origin.fromPrefab = nesting > 0;
        origin.prefab = AssetDatabase::canonical(path).value_or(path);
    }

    // Builds the prefab first and then lays the instance's own members over it: name, id and pose,
    // overrides, and added components and children. Ids inside the prefab file go into a new
    // scope, while those written on the instance belong to `scope`, that of the file containing
    // it.
    Object* buildInstance(const json& j, Object* parent, Scope& scope, const std::string& file, int nesting) {
        if (!j["prefab"].is_string()) {
            leaveOut(scope, j);
            fail(file + ": object " + quoteName((parent ? parent->path() + "/" : std::string()) + "?"),
                 "\"prefab\" must be a path");
        }
        Scope& inner = newScope();
        Object* root = nullptr;
        try {
            root = instancePrefab(j["prefab"].get<std::string>(), parent, inner, nesting,
                                  describeInstance(file, parent, j));
        } catch (const SceneError&) {
            // Caught only to note the id, so that references to the missing instance stay quiet;
            // the refusal then goes on to the caller.
            leaveOut(scope, j);
            throw;
        }
        markInstance(*root, j["prefab"].get<std::string>(), nesting);
        std::string where = describeObject(file, root);
        checkKeys(j,
                  {"prefab", "name", "id", "active", "position", "rotation", "scale", "overrides",
                   "components", "children", "keep"},
                  where);
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) {
                report(where, "\"name\" must be a text");
            } else {
                // Renamed before the later steps, and `where` is made again, because their
                // messages give the object's path and that contains the name.
                root->setName(n->get<std::string>());
                where = describeObject(file, root);
            }
        }
        place(root, j, scope, where, nesting);
        // Runs before fill(), so an override path can reach only what the prefab brought, not the
        // children this instance adds.
        if (auto ov = j.find("overrides"); ov != j.end()) {
            if (!ov->is_array())
                report(where, "\"overrides\" must be a list");
            else
                for (const json& o : *ov)
                    attempt([&] { applyOverride(root, o, scope, file, nesting); });
        }
        fill(root, j, scope, file, where, nesting);
        return root;
    }

    void applyOverride(Object* root, const json& o, Scope& scope, const std::string& file, int nesting) {
        const std::string rootWhere = describeObject(file, root);
        if (!o.is_object()) fail(rootWhere, "each override must be an object");
        std::string path;
        if (auto p = o.find("path"); p != o.end()) {
            if (!p->is_string()) fail(rootWhere, "an override's \"path\" must be a text");
            path = p->get<std::string>();
        }
        // A missing or empty path means the root of the instance; others are looked up from that
        // root.
        Object* target = path.empty() ? root : root->find(path);
        if (!target) fail(rootWhere, "override path " + quoteName(path) + " names no object of the prefab");
        const std::string where = describeObject(file, target);
        checkKeys(o, {"path", "active", "position", "rotation", "scale", "components"}, where);
        applyPose(target, o, where);
        // Only overrides in the loaded file itself are recorded; those a prefab applies to an
        // instance within it are part of that prefab.
        if (nesting == 0) noteWritten(provenance_.at(*target), o);
        auto comps = o.find("components");
        if (comps == o.end()) return;
        if (!comps->is_object())
            fail(where, "an override's \"components\" maps type names to {\"fields\": ...}");
        for (auto it = comps->begin(); it != comps->end(); ++it) {
            attempt([&] {
                const std::string cwhere = where + ", component " + quoteName(it.key());
                // Components are matched by type name and the first match wins, so a second one of
                // the same type cannot be overridden.
                Component* found = componentNamed(*target, it.key());
                if (!found) fail(cwhere, "the prefab has no such component here");
                if (!it->is_object()) fail(cwhere, "expected {\"fields\": ..., \"enabled\": ...}");
                checkKeys(*it, {"fields", "enabled"}, cwhere);
                SceneProvenance::ComponentOrigin& origin = provenance_.at(*found);
                if (auto e = it->find("enabled"); e != it->end()) {
                    if (!e->is_boolean()) {
                        report(cwhere, "\"enabled\" must be true or false");
                    } else {
                        found->setEnabled(e->get<bool>());
                        if (nesting == 0) origin.written.insert("enabled");
                    }
                }
                if (auto f = it->find("fields"); f != it->end()) {
                    if (nesting == 0 && f->is_object())
                        for (auto m = f->begin(); m != f->end(); ++m)
                            origin.written.insert(m.key());
                    // The prefab's own block for this component was queued when the instance was
                    // built, so this one is read after it. It carries the instancing file's scope:
                    // a reference in an override uses the ids of the file that wrote it, not those
                    // of the prefab.
                    pending_.push_back({found, &*f, cwhere, &scope});
                }
            });
        }
    }

    // The first component of the object whose registered type has this name.
    static Component* componentNamed(const Object& o, std::string_view type) {
        for (auto& c : o.components())
            if (c->typeName() == type) return c.get();
        return nullptr;
    }

    // Follows a reference in steps: the id gives a target, "path" moves to an object below it,
    // "component" picks a component there, and the result is then fitted to the field. With
    // {"ref": 4, "path": "Wheel"}, object 4 is looked up first and "Wheel" is searched from it.
    // `v` must have a "ref" member. A null result with `error` left untouched means null is the
    // intended value.
    static HandleTarget* resolve(const Scope& scope, const json& v, const FieldRef& field,
                                 std::string& error) {
        const json& id = v["ref"];
        if (!id.is_number_integer()) {
            error = "\"ref\" must be a whole number";
            return nullptr;
        }
        // The part with this id has already been reported as refused, so the reference is null
        // without an error.
        if (scope.leftOut.contains(id.get<int64_t>())) return nullptr;
        auto it = scope.ids.find(id.get<int64_t>());
        if (it == scope.ids.end()) {
            error = "no object or component with id " + std::to_string(id.get<int64_t>());
            return nullptr;
        }
        HandleTarget* t = it->second;
        if (auto p = v.find("path"); p != v.end()) {
            auto* o = dynamic_cast<Object*>(t);
            if (!o || !p->is_string()) {
                error = "\"path\" needs an object reference and a text";
                return nullptr;
            }
            t = o->find(p->get<std::string>());
            if (!t) {
                error = "no object at path " + quoteName(p->get<std::string>()) + " below " +
                        quoteName(o->path());
                return nullptr;
            }
        }
        if (auto c = v.find("component"); c != v.end()) {
            auto* o = dynamic_cast<Object*>(t);
            if (!o || !c->is_string()) {
                error = "\"component\" needs an object reference and a type name";
                return nullptr;
            }
            HandleTarget* picked = componentNamed(*o, c->get<std::string>());
            if (!picked) {
                error = "object " + quoteName(o->path()) + " has no component " +
                        quoteName(c->get<std::string>());
                return nullptr;
            }
            t = picked;
        }
        // Bridges objects and components both ways: a field for an object takes the owner of a
        // referenced component, and a field for a component lets pickFromObject() choose one from
        // a referenced object.
        if (field.refersToObject) {
            if (auto* comp = dynamic_cast<Component*>(t)) t = comp->object();
        } else if (auto* o = dynamic_cast<Object*>(t)) {
            HandleTarget* picked = field.pickFromObject(o);
            if (!picked) {
                error = "object " + quoteName(o->path()) + " has no component of the expected type";
                return nullptr;
            }
            t = picked;
        }
        // Still needed after the steps above, since an id or "component" can name a component of
        // another type than the field holds.
        if (!field.accepts(t)) {
            error = "the reference is not of the expected type";
            return nullptr;
        }
        return t;
    }

    void applyFields() {
        // Runs in the order of queueing, after every object exists and every id is registered.
        // That order is what puts an override after the prefab's own values.
        for (size_t i = 0; i < pending_.size(); ++i) {
            const PendingFields& p = pending_[i];
            const Scope* scope = p.scope;
            FieldReader::read(
                *p.component, *p.fields, p.where,
                [scope](const json& v, const FieldRef& f, std::string& err) {
                    return resolve(*scope, v, f, err);
                },
                problems_);
        }
        pending_.clear();
    }

    World& world_;
    std::string file_;
    std::vector<std::string>* problems_;
    SceneProvenance& provenance_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
    // Parsed prefab files by asset path (a map: objects being built keep references into them).
    std::map<std::string, json, std::less<>> prefabDocs_;
};

// The "settings" member of a scene.
SceneSettings readSettings(const json& scene, const std::string& file) {
    // A scene without settings gets the defaults. A scene that is no object does too, and is left
    // for buildScene() to refuse. The first bad setting throws in a check as well, since no
    // problem list is passed in.
    SceneSettings s;
    if (!scene.is_object()) return s;
    auto it = scene.find("settings");
    if (it == scene.end()) return s;
    const std::string where = file + ": settings";
    if (!it->is_object()) throw SceneError(where + ": must be an object");
    for (auto m = it->begin(); m != it->end(); ++m) {
        if (m.key() == "fixedDeltaTime") {
            float seconds = 0;
            // Zero is refused and one is allowed: 0.02 and 1 pass, 0 and 1.5 do not.
            if (!finiteNumber(*m, seconds) || seconds <= 0.0f || seconds > 1.0f)
                throw SceneError(where + ", 'fixedDeltaTime': expected seconds between 0 and 1");
            s.fixedDeltaTime = seconds;
        } else if (m.key() == "gravity") {
            if (!m->is_array() || m->size() != 3 || !finiteNumber((*m)[0], s.gravity.x) ||
                !finiteNumber((*m)[1], s.gravity.y) || !finiteNumber((*m)[2], s.gravity.z))
                throw SceneError(where + ", 'gravity': expected a list of 3 numbers within range");
        } else {
            // Refused rather than skipped, so that a misspelt setting does not quietly leave its
            // default in force.
            throw SceneError(where + ": unknown setting " + quoteName(m.key()));
        }
    }
    return s;
}

// Runs a build of new top-level objects. When it is refused, what it built is destroyed at once
// (a scene load happens between frames) and the refusal goes on to the caller.
template <class Build>
void buildTopLevel(World& world, const std::string& file, std::vector<std::string>* problems, Build&& build) {
    world.system<SceneProvenance>().forgetGone();
    world.beginConstruction();
    // New roots land at the end of the list, so those from this index on are what the build added:
    // with 3 roots before and 5 after, they are numbers 3 and 4.
    const size_t before = world.roots().size();
    auto made = [&] {
        return std::vector<Object*>(world.roots().begin() + static_cast<std::ptrdiff_t>(before),
                                    world.roots().end());
    };
    try {
        build();
        // Needs the finished hierarchy, because world values depend on all the parents. It stays
        // inside the try, so when loading, a value out of range undoes the build like any other
        // refusal.
        for (Object* o : made())
            checkWorldValues(*o, file, problems);
    } catch (...) {
        // Copied before anything is destroyed, so that the loop does not walk the world's own list
        // while it may change. The empty list given to endConstruction() closes the construction
        // without presenting these objects as built.
        std::vector<Object*> partial = made();
        world.endConstruction(std::vector<Object*>{});
        for (Object* o : partial)
            o->destroy();
        world.clearDestroyedNow();
        throw;
    }
    world.endConstruction(made());
}

} // namespace

json SceneLoader::readScene(const std::string& canonicalPath) {
    return JsonFile::read(AssetDatabase::instance().fullPath(canonicalPath), canonicalPath);
}

SceneSettings SceneLoader::settings(const json& scene, const std::string& file) {
    return JsonFile::refuseLibraryErrors(file, [&] { return readSettings(scene, file); });
}

void SceneLoader::build(World& world, const json& scene, const std::string& file,
                        std::vector<std::string>* problems) {
    buildTopLevel(world, file, problems, [&] {
        // The Builder lasts only for this call. The queued fields have been read before its scopes
        // and parsed prefabs go away with it.
        JsonFile::refuseLibraryErrors(file, [&] { Builder(world, file, problems).buildScene(scene); });
    });
}

Object* SceneLoader::buildPrefabFile(World& world, const json& doc, const std::string& file,
                                     std::vector<std::string>* problems) {
    Object* root = nullptr;
    buildTopLevel(world, file, problems, [&] {
        root = JsonFile::refuseLibraryErrors(
            file, [&] { return Builder(world, file, problems).buildPrefabFile(doc); });
    });
    return root;
}

// The game's way to add one prefab instance to a world that may be running. No problem list is
// used, so it either returns a complete instance or throws with the new objects destroyed.
Object* SceneLoader::instantiatePrefab(World& world, const std::string& prefabPath, Object* parent) {
    world.system<SceneProvenance>().forgetGone();
    world.beginConstruction();
    // What this call adds lands after these; nothing before them is this call's to undo.
    const size_t before = parent ? parent->children().size() : world.roots().size();
    Object* root = nullptr;
    try {
        Builder b(world, prefabPath, nullptr);
        root =
            JsonFile::refuseLibraryErrors(prefabPath, [&] { return b.buildInstanceOf(prefabPath, parent); });
        // The prefab may have been built below a parent that is moved or scaled, so values that
        // are fine in the file can still be out of range here.
        checkWorldValues(*root, prefabPath, nullptr);
    } catch (...) {
        world.endConstruction(std::vector<Object*>{});
        // A prefab refused before anything was built leaves nothing to undo.
        const std::vector<Object*>& list = parent ? parent->children() : world.roots();
        // A copy, because destroy() may alter the list it came from. With 2 children before the
        // call, those from index 2 on are destroyed. Unlike buildTopLevel() this does not clear
        // them at once, as that relies on running between frames.
        std::vector<Object*> made(list.begin() + static_cast<std::ptrdiff_t>(before), list.end());
        for (Object* o : made)
            o->destroy();
        throw;
    }
    world.endConstruction(root);
    return root;
}

} // namespace engine
