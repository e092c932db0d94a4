#include "engine/scene/SceneLoader.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/asset/FieldReader.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/SceneError.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

// Prefabs may contain prefab instances, but not endlessly.
constexpr int kMaxPrefabNesting = 16;

// A number that fits a float; a pose or setting beyond that would put NaN into the world.
bool finiteNumber(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

SceneSettings readSettings(const json& scene, const std::string& file);

struct Scope {
    std::map<int64_t, HandleTarget*> ids;
};

struct PendingFields {
    Component* component;
    const json* fields;
    std::string where;
    Scope* scope;
};

class Builder {
public:
    Builder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    std::vector<Object*> buildScene(const json& scene) {
        if (!scene.is_object()) throw SceneError(file_ + ": a scene file holds one JSON object");
        for (auto it = scene.begin(); it != scene.end(); ++it)
            if (it.key() != "settings" && it.key() != "objects")
                throw SceneError(file_ + ": unknown member '" + it.key() +
                                 "' (a scene has \"settings\" and \"objects\")");
        std::vector<Object*> roots;
        auto objects = scene.find("objects");
        if (objects == scene.end()) return roots;
        if (!objects->is_array()) throw SceneError(file_ + ": \"objects\" must be a list");
        Scope& scope = newScope();
        for (const json& o : *objects)
            roots.push_back(buildObject(o, nullptr, scope, file_, 0));
        applyFields();
        return roots;
    }

    Object* buildPrefab(const std::string& path, Object* parent) {
        Scope& scope = newScope();
        Object* root = instancePrefab(path, parent, scope, 0, file_);
        applyFields();
        return root;
    }

private:
    Scope& newScope() {
        scopes_.push_back(std::make_unique<Scope>());
        return *scopes_.back();
    }

    static std::string describeObject(const std::string& file, const Object* o) {
        return file + ": object '" + o->path() + "'";
    }

    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw SceneError(where + ": " + what);
    }

    static void checkKeys(const json& o, const std::set<std::string>& allowed, const std::string& where) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key())) fail(where, "unknown member '" + it.key() + "'");
    }

    static Vector3 vec3(const json& v, const std::string& where, const char* what) {
        if (!v.is_array() || v.size() != 3)
            fail(where, std::string("\"") + what + "\" must be a list of 3 numbers");
        Vector3 r;
        for (int i = 0; i < 3; ++i)
            if (!finiteNumber(v[i], r[i]))
                fail(where, std::string("\"") + what + "\" must be a list of 3 numbers within range");
        return r;
    }

    static void applyPose(Object* o, const json& j, const std::string& where) {
        if (auto p = j.find("position"); p != j.end()) o->setLocalPosition(vec3(*p, where, "position"));
        if (auto r = j.find("rotation"); r != j.end()) {
            if (r->is_array() && r->size() == 4) {
                Quaternion q;
                float* f[4] = {&q.x, &q.y, &q.z, &q.w};
                for (int i = 0; i < 4; ++i)
                    if (!finiteNumber((*r)[i], *f[i]))
                        fail(where, "\"rotation\" must be 3 Euler angles or 4 quaternion numbers within range");
                o->setLocalRotation(q);
            } else {
                o->setLocalRotation(Quaternion::euler(vec3(*r, where, "rotation")));
            }
        }
        if (auto s = j.find("scale"); s != j.end()) {
            if (s->is_number()) {
                float k = 0;
                if (!finiteNumber(*s, k)) fail(where, "\"scale\" is out of range");
                o->setLocalScale({k, k, k});
            } else {
                o->setLocalScale(vec3(*s, where, "scale"));
            }
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) fail(where, "\"active\" must be true or false");
            o->setActive(a->get<bool>());
        }
    }

    void registerId(Scope& scope, const json& j, HandleTarget* target, const std::string& where) {
        auto id = j.find("id");
        if (id == j.end()) return;
        if (!id->is_number_integer()) fail(where, "\"id\" must be a whole number");
        if (!scope.ids.emplace(id->get<int64_t>(), target).second)
            fail(where, "id " + std::to_string(id->get<int64_t>()) + " is used twice");
    }

    void addComponents(Object* o, const json& list, Scope& scope, const std::string& file) {
        const std::string where = describeObject(file, o);
        if (!list.is_array()) fail(where, "\"components\" must be a list");
        for (const json& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(where, "each component needs a \"type\" text");
            const std::string type = c["type"].get<std::string>();
            const std::string cwhere = where + ", component '" + type + "'";
            checkKeys(c, {"type", "id", "enabled", "fields"}, cwhere);
            auto made = TypeRegistry::instance().createComponent(type);
            if (!made) fail(cwhere, "unknown component type");
            Component* comp = o->addComponent(std::move(made));
            registerId(scope, c, comp, cwhere);
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean()) fail(cwhere, "\"enabled\" must be true or false");
                comp->setEnabled(e->get<bool>());
            }
            if (auto f = c.find("fields"); f != c.end()) pending_.push_back({comp, &*f, cwhere, &scope});
        }
    }

    Object* buildObject(const json& j, Object* parent, Scope& scope, const std::string& file, int nesting) {
        if (!j.is_object()) fail(file, "each object must be a JSON object");
        if (j.contains("prefab")) return buildInstance(j, parent, scope, file, nesting);
        std::string name = "Object";
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) fail(file, "an object's \"name\" must be a text");
            name = n->get<std::string>();
        }
        Object* o = world_.create(name, parent);
        const std::string where = describeObject(file, o);
        checkKeys(j,
                  {"name", "id", "active", "position", "rotation", "scale", "components", "children", "keep"},
                  where);
        place(o, j, scope, where);
        fill(o, j, scope, file, where, nesting);
        return o;
    }

    // The members an object and a prefab instance share: id, pose, active flag, keep.
    void place(Object* o, const json& j, Scope& scope, const std::string& where) {
        registerId(scope, j, o, where);
        applyPose(o, j, where);
        if (auto k = j.find("keep"); k != j.end() && k->is_boolean() && k->get<bool>() && !o->parent())
            o->keepAcrossLoads();
    }

    // Components and children, written on an object or added to a prefab instance.
    void fill(Object* o, const json& j, Scope& scope, const std::string& file, const std::string& where,
              int nesting) {
        if (auto c = j.find("components"); c != j.end()) addComponents(o, *c, scope, file);
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) fail(where, "\"children\" must be a list");
            for (const json& child : *ch)
                buildObject(child, o, scope, file, nesting);
        }
    }

    Object* instancePrefab(const std::string& path, Object* parent, Scope& prefabScope, int nesting,
                           const std::string& from) {
        if (nesting >= kMaxPrefabNesting)
            fail(from, "prefabs nested deeper than " + std::to_string(kMaxPrefabNesting));
        auto key = AssetDatabase::canonical(path);
        if (!key) fail(from, "'" + path + "' is not a valid prefab path");
        prefabDocs_.push_back(JsonFile::read(AssetDatabase::instance().fullPath(*key), *key));
        const json& doc = prefabDocs_.back();
        if (!doc.is_object() || doc.contains("prefab"))
            fail(*key, "a prefab file holds one object (not itself a prefab instance)");
        return buildObject(doc, parent, prefabScope, *key, nesting + 1);
    }

    Object* buildInstance(const json& j, Object* parent, Scope& scope, const std::string& file, int nesting) {
        if (!j["prefab"].is_string()) fail(file, "\"prefab\" must be a path");
        Scope& inner = newScope();
        Object* root = instancePrefab(j["prefab"].get<std::string>(), parent, inner, nesting, file);
        std::string where = describeObject(file, root);
        checkKeys(j,
                  {"prefab", "name", "id", "active", "position", "rotation", "scale", "overrides",
                   "components", "children", "keep"},
                  where);
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) fail(where, "\"name\" must be a text");
            root->setName(n->get<std::string>());
            where = describeObject(file, root);
        }
        place(root, j, scope, where);
        if (auto ov = j.find("overrides"); ov != j.end()) {
            if (!ov->is_array()) fail(where, "\"overrides\" must be a list");
            for (const json& o : *ov)
                applyOverride(root, o, scope, file);
        }
        fill(root, j, scope, file, where, nesting);
        return root;
    }

    void applyOverride(Object* root, const json& o, Scope& scope, const std::string& file) {
        const std::string rootWhere = describeObject(file, root);
        if (!o.is_object()) fail(rootWhere, "each override must be an object");
        std::string path;
        if (auto p = o.find("path"); p != o.end()) {
            if (!p->is_string()) fail(rootWhere, "an override's \"path\" must be a text");
            path = p->get<std::string>();
        }
        Object* target = path.empty() ? root : root->find(path);
        if (!target) fail(rootWhere, "override path '" + path + "' names no object of the prefab");
        const std::string where = describeObject(file, target);
        checkKeys(o, {"path", "active", "position", "rotation", "scale", "components"}, where);
        applyPose(target, o, where);
        auto comps = o.find("components");
        if (comps == o.end()) return;
        if (!comps->is_object())
            fail(where, "an override's \"components\" maps type names to {\"fields\": ...}");
        for (auto it = comps->begin(); it != comps->end(); ++it) {
            const std::string cwhere = where + ", component '" + it.key() + "'";
            Component* found = componentNamed(*target, it.key());
            if (!found) fail(cwhere, "the prefab has no such component here");
            if (!it->is_object()) fail(cwhere, "expected {\"fields\": ..., \"enabled\": ...}");
            checkKeys(*it, {"fields", "enabled"}, cwhere);
            if (auto e = it->find("enabled"); e != it->end() && e->is_boolean())
                found->setEnabled(e->get<bool>());
            if (auto f = it->find("fields"); f != it->end()) pending_.push_back({found, &*f, cwhere, &scope});
        }
    }

    // The first component of the object whose registered type has this name.
    static Component* componentNamed(const Object& o, std::string_view type) {
        for (auto& c : o.components())
            if (c->typeName() == type) return c.get();
        return nullptr;
    }

    static HandleTarget* resolve(const Scope& scope, const json& v, const FieldRef& field,
                                 std::string& error) {
        const json& id = v["ref"];
        if (!id.is_number_integer()) {
            error = "\"ref\" must be a whole number";
            return nullptr;
        }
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
                error = "no object at path '" + p->get<std::string>() + "' below '" + o->path() + "'";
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
                error = "object '" + o->path() + "' has no component '" + c->get<std::string>() + "'";
                return nullptr;
            }
            t = picked;
        }
        if (field.refersToObject) {
            if (auto* comp = dynamic_cast<Component*>(t)) t = comp->object();
        } else if (auto* o = dynamic_cast<Object*>(t)) {
            HandleTarget* picked = field.pickFromObject(o);
            if (!picked) {
                error = "object '" + o->path() + "' has no component of the expected type";
                return nullptr;
            }
            t = picked;
        }
        if (!field.accepts(t)) {
            error = "the reference is not of the expected type";
            return nullptr;
        }
        return t;
    }

    void applyFields() {
        for (size_t i = 0; i < pending_.size(); ++i) {
            const PendingFields& p = pending_[i];
            const Scope* scope = p.scope;
            FieldReader::read(*p.component, *p.fields, p.where,
                              [scope](const json& v, const FieldRef& f, std::string& err) {
                                  return resolve(*scope, v, f, err);
                              });
        }
        pending_.clear();
    }

    World& world_;
    std::string file_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
    std::deque<json> prefabDocs_;
};

} // namespace

json SceneLoader::readScene(const std::string& canonicalPath) {
    return JsonFile::read(AssetDatabase::instance().fullPath(canonicalPath), canonicalPath);
}

SceneSettings SceneLoader::settings(const json& scene, const std::string& file) {
    return JsonFile::refuseLibraryErrors(file, [&] { return readSettings(scene, file); });
}

namespace {

SceneSettings readSettings(const json& scene, const std::string& file) {
    SceneSettings s;
    if (!scene.is_object()) return s;
    auto it = scene.find("settings");
    if (it == scene.end()) return s;
    const std::string where = file + ": settings";
    if (!it->is_object()) throw SceneError(where + ": must be an object");
    for (auto m = it->begin(); m != it->end(); ++m) {
        if (m.key() == "fixedDeltaTime") {
            float seconds = 0;
            if (!finiteNumber(*m, seconds) || seconds <= 0.0f || seconds > 1.0f)
                throw SceneError(where + ", 'fixedDeltaTime': expected seconds between 0 and 1");
            s.fixedDeltaTime = seconds;
        } else if (m.key() == "gravity") {
            if (!m->is_array() || m->size() != 3 || !finiteNumber((*m)[0], s.gravity.x) ||
                !finiteNumber((*m)[1], s.gravity.y) || !finiteNumber((*m)[2], s.gravity.z))
                throw SceneError(where + ", 'gravity': expected a list of 3 numbers within range");
        } else {
            throw SceneError(where + ": unknown setting '" + m.key() + "'");
        }
    }
    return s;
}

} // namespace

void SceneLoader::build(World& world, const json& scene, const std::string& file) {
    world.beginConstruction();
    size_t before = world.roots().size();
    try {
        Builder b(world, file);
        JsonFile::refuseLibraryErrors(file, [&] { return b.buildScene(scene); });
    } catch (...) {
        std::vector<Object*> made(world.roots().begin() + static_cast<std::ptrdiff_t>(before),
                                  world.roots().end());
        world.endConstruction(std::vector<Object*>{});
        for (Object* o : made)
            o->destroy();
        world.clearDestroyedNow();
        throw;
    }
    std::vector<Object*> made(world.roots().begin() + static_cast<std::ptrdiff_t>(before),
                              world.roots().end());
    world.endConstruction(made);
}

Object* SceneLoader::instantiatePrefab(World& world, const std::string& prefabPath, Object* parent) {
    world.beginConstruction();
    Object* root = nullptr;
    try {
        Builder b(world, prefabPath);
        root = JsonFile::refuseLibraryErrors(prefabPath, [&] { return b.buildPrefab(prefabPath, parent); });
    } catch (...) {
        world.endConstruction(std::vector<Object*>{});
        if (parent) {
            // Whatever was built went under the parent: its newest child.
            if (!parent->children().empty()) parent->children().back()->destroy();
        } else if (!world.roots().empty()) {
            world.roots().back()->destroy();
        }
        throw;
    }
    world.endConstruction(root);
    return root;
}

} // namespace engine
