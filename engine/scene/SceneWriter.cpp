/*
 * Builds the JSON of a scene or prefab file from live objects. A walk down the tree first settles
 * whether each object is an entry of its own or part of a prefab instance's contents, and collects
 * the recorded ids. The JSON is then built twice: the first pass finds which referenced targets
 * lack an id, the second writes with those ids given out. Plain objects are compared with default
 * values and new components, instances with their prefab loaded into a separate world. A change
 * inside an instance that no override can express throws SceneError.
 */
#include "engine/scene/SceneWriter.h"

#include "engine/asset/FieldWriter.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneProvenance.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;
using ObjectOrigin = SceneProvenance::ObjectOrigin;
using ComponentOrigin = SceneProvenance::ComponentOrigin;

// Under == a change from 0 to -0 would count as no change and be lost, hence the comparison by
// bits.
bool samePosition(const Vector3& a, const Vector3& b) {
    return FieldWriter::sameBits(a.x, b.x) && FieldWriter::sameBits(a.y, b.y) &&
           FieldWriter::sameBits(a.z, b.z);
}

// Compares the four numbers, not the turn they describe: q and -q rotate alike but count as
// different here.
bool sameRotation(const Quaternion& a, const Quaternion& b) {
    return FieldWriter::sameBits(a.x, b.x) && FieldWriter::sameBits(a.y, b.y) &&
           FieldWriter::sameBits(a.z, b.z) && FieldWriter::sameBits(a.w, b.w);
}

// Keeps the order of children(), which diffContents() relies on to pair an instance's objects with
// the prefab's by index.
std::vector<Object*> liveChildren(const Object& o) {
    std::vector<Object*> out;
    for (Object* c : o.children())
        if (!c->isDestroyed()) out.push_back(c);
    return out;
}

std::vector<Component*> liveComponents(const Object& o) {
    std::vector<Component*> out;
    for (const auto& c : o.components())
        if (!c->isDestroyed()) out.push_back(c.get());
    return out;
}

// The first live component of the object whose registered type has this name.
Component* componentNamed(const Object& o, std::string_view type) {
    for (const auto& c : o.components())
        if (!c->isDestroyed() && c->typeName() == type) return c.get();
    return nullptr;
}

// The pose and active flag of an object that its file does not need to write.
struct PoseBaseline {
    // Left as it is, this is the baseline of a plain object; for instances the values are filled
    // in from the matching object of the prefab.
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
};

// A prefab built on its own, to see what an instance of it changes.
struct Baseline {
    // Owns the object that root points to, so root is valid only as long as this world is.
    std::unique_ptr<World> world;
    Object* root = nullptr;
};

// Serves one file and is used once: the tables of placements and ids are filled along the way and
// not cleared between calls.
class Writer {
public:
    // A world may have no SceneProvenance. origin() then finds no record for anything, so every
    // object is written as a plain one and no earlier ids are kept.
    Writer(World& world, std::string file)
        : provenance_(world.findSystem<SceneProvenance>()), file_(std::move(file)) {}

    Json scene(World& world, const SceneSettings& settings) {
        std::vector<Object*> tops;
        for (Object* r : world.roots())
            if (!r->isDestroyed()) tops.push_back(r);
        // All trees are placed before any is written, so a reference from the first to an object
        // in the last finds its placement, and new ids can avoid every id already taken.
        for (Object* t : tops)
            place(*t, false);
        return twoPasses([&] {
            Json objects = Json::array();
            for (Object* t : tops)
                objects.push_back(writeObject(*t));
            Json out = Json::object();
            out["settings"] = Json::object();
            out["settings"]["fixedDeltaTime"] = settings.fixedDeltaTime;
            out["settings"]["gravity"] = FieldWriter::vector(settings.gravity);
            out["objects"] = std::move(objects);
            return out;
        });
    }

    Json prefab(Object& root) {
        // Forced plain, so that a root which is itself a prefab instance is written out with its
        // contents instead of as a mere mention of its prefab. Its children from that prefab then
        // become entries of their own.
        place(root, true);
        return twoPasses([&] { return writeObject(root); });
    }

private:
    // How an object is written: as an entry of its own (a plain object, a prefab instance, or an
    // object added to an instance) or as part of the contents of the prefab instance `instance`.
    struct Placement {
        // Null for an entry of its own, which includes the root of an instance; set only for
        // objects below such a root.
        Object* instance = nullptr;
    };

    const ObjectOrigin* origin(const Object& o) const { return provenance_ ? provenance_->find(o) : nullptr; }
    const ComponentOrigin* origin(const Component& c) const {
        return provenance_ ? provenance_->find(c) : nullptr;
    }

    bool fromPrefab(const Object& o) const {
        const ObjectOrigin* r = origin(o);
        return r && r->fromPrefab;
    }
    bool fromPrefab(const Component& c) const {
        const ComponentOrigin* r = origin(c);
        return r && r->fromPrefab;
    }
    // An object built from a prefab's contents does not count, even if its record names a prefab:
    // it belongs to the instance around it. The answer also depends on forcedPlain_, so place()
    // must fill that set before it asks.
    bool isInstance(const Object& o) const {
        const ObjectOrigin* r = origin(o);
        return r && !r->fromPrefab && !r->prefab.empty() && !forcedPlain_.contains(&o);
    }
    static bool written(const std::set<std::string, std::less<>>* set, std::string_view member) {
        return set && set->contains(member);
    }

    std::string where(const Object& o) const { return file_ + ": object '" + o.path() + "'"; }
    [[noreturn]] void fail(const Object& o, const std::string& what) const {
        throw SceneError(where(o) + ": " + what);
    }

    // Decides, top down, how each object is written, and gathers the ids the file already has.
    void place(Object& o, bool forcePlain) {
        if (forcePlain) forcedPlain_.insert(&o);
        placement_[&o] = {};
        takeId(o, origin(o));
        const bool instance = isInstance(o);
        // Components that came with the prefab are not entries of this file, so their recorded ids
        // are not taken. References reach them through the instance's id and their type name.
        for (Component* c : liveComponents(o))
            if (!instance || !fromPrefab(*c)) takeId(*c, origin(*c));
        for (Object* child : liveChildren(o)) {
            if (instance && fromPrefab(*child))
                placeContents(*child, o);
            else
                place(*child, false);
        }
    }

    void placeContents(Object& o, Object& instance) {
        // Objects at every depth get the same instance root, not their direct parent, and take no
        // id: a reference names them by the root's id and a path.
        placement_[&o] = {&instance};
        for (Object* child : liveChildren(o)) {
            if (fromPrefab(*child))
                placeContents(*child, instance);
            else
                place(*child, false); // added below the root: refused when the instance is written
        }
    }

    template <class T> void takeId(const T& target, const auto* record) {
        // If two targets carry the same recorded id, the one placed first keeps it. The other is
        // written without an id unless a reference needs one, and then gets a new one.
        if (!record || !record->id || usedIds_.contains(*record->id)) return;
        usedIds_.insert(*record->id);
        ids_[&target] = *record->id;
    }

    // Writes everything twice: first to learn which objects and components references need an id
    // for, then, once those have ids, for real.
    template <class F> Json twoPasses(F&& write) {
        collecting_ = true;
        // The JSON of this pass is thrown away. It runs for its effect on needOrder_, and the ids
        // missing so far appear in it as 0.
        write();
        collecting_ = false;
        // New ids continue above the highest one taken and do not fill gaps: with 2 and 7 in use,
        // the first target gets 8 and the next 9. With none in use they start at 1.
        int64_t next = usedIds_.empty() ? 1 : *usedIds_.rbegin() + 1;
        for (const HandleTarget* t : needOrder_)
            if (!ids_.contains(t)) ids_[t] = next++;
        return write();
    }

    std::optional<int64_t> idOf(const HandleTarget& t) const {
        auto it = ids_.find(&t);
        if (it == ids_.end()) return std::nullopt;
        return it->second;
    }

    int64_t needId(const HandleTarget& t) {
        if (auto id = idOf(t)) return *id;
        if (!collecting_) throw SceneError(file_ + ": an id was not given out"); // the passes disagree
        // A target referenced many times is listed once, at its first need. This order decides the
        // numbering, so it follows the order of writing and not the addresses of the objects.
        if (std::find(needOrder_.begin(), needOrder_.end(), &t) == needOrder_.end()) needOrder_.push_back(&t);
        return 0;
    }

    // The path of names from `instance` down to `o`, checked to lead back to `o`.
    std::string pathBelow(const Object& instance, const Object& o) const {
        std::vector<const Object*> chain;
        // The climb has no check for a missing parent, so `o` must lie below `instance`.
        // objectRef() takes the instance from the object's placement, which ensures this.
        for (const Object* x = &o; x != &instance; x = x->parent())
            chain.push_back(x);
        std::string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!path.empty()) path += '/';
            path += (*it)->name();
        }
        // Names need not be unique among siblings. With two children called "Wing", the path
        // "Wing" can lead to only one of them, and a reference to the other would load as the
        // wrong object.
        if (instance.find(path) != &o)
            fail(o, "is named by its path in the prefab instance '" + instance.path() +
                        "', but an earlier object there has the same path");
        return path;
    }

    // References written in the file's own scope.
    Json objectRef(Object& o) {
        auto p = placement_.find(&o);
        if (p == placement_.end())
            throw SceneError(file_ + ": a reference leads to '" + o.path() + "', outside what is written");
        Json r = Json::object();
        // A plain object gives {"ref": 5}; an object inside the instance with id 5 gives {"ref":
        // 5, "path": "Body/Wing"}. In the second case the id is asked for the instance's root,
        // since the contents have none.
        if (!p->second.instance) {
            r["ref"] = needId(o);
        } else {
            r["ref"] = needId(*p->second.instance);
            r["path"] = pathBelow(*p->second.instance, o);
        }
        return r;
    }

    // True if the component is written as an entry that can hold an "id": never inside an
    // instance's contents, and on an instance's root only when it was added there.
    bool ownsId(const Component& c) const {
        auto p = placement_.find(c.object());
        if (p == placement_.end() || p->second.instance) return false;
        return !isInstance(*c.object()) || !fromPrefab(c);
    }

    Json componentRef(Component& c) {
        // An id the component already has comes first. Without one, the first live component of
        // its type is named by its object and type, so at most the object needs a new id. Only a
        // later one of the same type makes needId() number the component itself.
        if (ownsId(c) && idOf(c)) return Json::object({{"ref", *idOf(c)}});
        const std::string type(c.typeName());
        if (componentNamed(*c.object(), type) == &c) {
            Json r = objectRef(*c.object());
            r["component"] = type;
            return r;
        }
        // Not the first of its type on its object: only an id of its own names it.
        if (ownsId(c)) return Json::object({{"ref", needId(c)}});
        throw SceneError(where(*c.object()) + ": a reference leads to its second '" + type +
                         "', which a prefab instance cannot name");
    }

    RefWriter refs() {
        return [this](HandleTarget* t, const FieldRef&) -> Json {
            if (!t) return nullptr;
            if (auto* o = dynamic_cast<Object*>(t)) return o->isDestroyed() ? Json(nullptr) : objectRef(*o);
            auto* c = dynamic_cast<Component*>(t);
            // A destroyed target, or a component whose object is gone, is written like an empty
            // reference. Passing it on would end in an error, as destroyed objects have no
            // placement.
            if (!c || c->isDestroyed() || !c->object() || c->object()->isDestroyed()) return nullptr;
            return componentRef(*c);
        };
    }

    // A reference as the target's own handle: tells set from empty and one target from another.
    static Json identity(const HandleTarget* t) {
        if (!t) return nullptr;
        return Json::array({t->handle().slot, t->handle().generation});
    }

    // References written relative to an instance's root, to compare an instance with its prefab:
    // the same object of the prefab gives the same value on both sides.
    static Json relativeRef(HandleTarget* t, const Object& root,
                            const std::function<bool(const Object&)>& inside) {
        if (!t) return nullptr;
        const Object* o = dynamic_cast<Object*>(t);
        const Component* c = nullptr;
        if (!o) {
            c = dynamic_cast<Component*>(t);
            if (!c) return nullptr;
            o = c->object();
        }
        // Each step is an index among the siblings, from the root down: child 1 of child 0 gives
        // {"at": [0, 1]}, and the root itself gives {"at": []}.
        Json steps = Json::array();
        for (const Object* x = o; x != &root; x = x->parent()) {
            // The climb left the contents that `inside` accepts, so the target has no counterpart
            // in the prefab. Its handle is an array and can never equal an {"at": ...} object, so
            // a field redirected from the prefab's own object to an outside one shows up as
            // changed.
            if (!x || !x->parent() || !inside(*x)) return identity(t);
            const auto& siblings = x->parent()->children();
            int index = 0;
            for (const Object* s : siblings) {
                if (s == x) break;
                // Objects added to the instance's root are not counted. Otherwise an added child
                // in front would turn index 0 into 1 and make unchanged references look different.
                if (!s->isDestroyed() && inside(*s)) ++index;
            }
            steps.insert(steps.begin(), index);
        }
        Json r = Json::object({{"at", steps}});
        if (c) {
            int index = 0;
            for (const auto& k : o->components()) {
                if (k.get() == c) break;
                if (!k->isDestroyed()) ++index;
            }
            r["component"] = index;
        }
        return r;
    }

    void writePose(Json& j, const Object& o, const ObjectOrigin* record, const PoseBaseline& base,
                   bool withActive) {
        // Members the loaded file wrote are written again even when they equal the baseline, so
        // loading and writing a file does not drop them.
        const auto* w = record ? &record->written : nullptr;
        if (withActive && (o.activeSelf() != base.active || written(w, "active")))
            j["active"] = o.activeSelf();
        // Only a top-level object carries the flag into the file; on a child it is left out.
        if (!o.parent() && o.keepsAcrossLoads()) j["keep"] = true;
        if (!samePosition(o.localPosition(), base.position) || written(w, "position"))
            j["position"] = FieldWriter::vector(o.localPosition());
        if (!sameRotation(o.localRotation(), base.rotation) || written(w, "rotation"))
            j["rotation"] =
                FieldWriter::rotation(o.localRotation(), record ? record->euler : std::nullopt, true);
        if (!samePosition(o.localScale(), base.scale) || written(w, "scale"))
            j["scale"] = FieldWriter::vector(o.localScale());
    }

    Json writeObject(Object& o) { return isInstance(o) ? writeInstance(o) : writePlain(o); }

    Json writePlain(Object& o) {
        const ObjectOrigin* record = origin(o);
        Json j = Json::object();
        j["name"] = o.name();
        // Absent when the object has no recorded id and no reference needs one. In the first pass,
        // ids still to be given out are absent too.
        if (auto id = idOf(o)) j["id"] = *id;
        writePose(j, o, record, PoseBaseline{}, true);
        Json components = Json::array();
        for (Component* c : liveComponents(o))
            components.push_back(writeComponent(*c));
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (Object* c : liveChildren(o))
            children.push_back(writeObject(*c));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    // A component of an entry, written against a new component of its type.
    Json writeComponent(Component& c) {
        const std::string type(c.typeName());
        const std::string cwhere = where(*c.object()) + ", component '" + type + "'";
        // Supplies the default values to compare with. It is never attached to an object and is
        // deleted on return.
        std::unique_ptr<Component> fresh = TypeRegistry::instance().createComponent(type);
        if (!fresh) throw SceneError(cwhere + ": the type is not registered and cannot be written");
        const ComponentOrigin* record = origin(c);
        const auto* w = record ? &record->written : nullptr;
        Json j = Json::object();
        j["type"] = type;
        if (auto id = idOf(c); id && ownsId(c)) j["id"] = *id;
        if (!c.enabled() || written(w, "enabled")) j["enabled"] = c.enabled();
        const RefWriter out = refs();
        // For comparing only. Using refs() here would ask for ids, and could throw, on behalf of
        // fields that turn out not to be written.
        const RefWriter handles = [](HandleTarget* t, const FieldRef&) { return identity(t); };
        Json fields = Json::object();
        std::vector<FieldWriter::Field> mine = FieldWriter::fields(c);
        std::vector<FieldWriter::Field> base = FieldWriter::fields(*fresh);
        for (size_t i = 0; i < mine.size(); ++i) {
            const FieldWriter::Field& f = mine[i];
            // Fields are paired by index and the names must agree. One without a partner is
            // written, as there is nothing to compare it with; the size test has to come before
            // base[i] is read.
            const bool keep = written(w, f.name) || i >= base.size() || base[i].name != f.name ||
                              JsonWriter::line(FieldWriter::value(f.ref, handles, cwhere, f.name)) !=
                                  JsonWriter::line(FieldWriter::value(base[i].ref, handles, cwhere, f.name));
            if (keep) fields[f.name] = FieldWriter::value(f.ref, out, cwhere, f.name);
        }
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    const Baseline& baseline(const std::string& prefab, const Object& instance) {
        // Loaded once for each prefab path and shared by all its instances and both passes.
        // Callers may hold the returned reference while nested instances add further baselines,
        // because a std::map does not move its elements on insertion.
        auto it = baselines_.find(prefab);
        if (it != baselines_.end()) return it->second;
        Baseline b;
        b.world = std::make_unique<World>();
        try {
            b.root = SceneLoader::instantiatePrefab(*b.world, prefab);
        } catch (const SceneError& e) {
            fail(instance, std::string("its prefab cannot be loaded: ") + e.what());
        }
        return baselines_.emplace(prefab, std::move(b)).first->second;
    }

    Json writeInstance(Object& root) {
        // Not checked for null: writeObject() comes here only if isInstance() holds, which
        // requires a record with a prefab path.
        const ObjectOrigin* record = origin(root);
        const Baseline& base = baseline(record->prefab, root);
        Json j = Json::object();
        j["prefab"] = record->prefab;
        if (auto id = idOf(root)) j["id"] = *id;
        if (root.name() != base.root->name() || written(&record->written, "name")) j["name"] = root.name();
        const PoseBaseline pose{base.root->activeSelf(), base.root->localPosition(),
                                base.root->localRotation(), base.root->localScale()};
        writePose(j, root, record, pose, true);
        Json overrides = Json::array();
        diffContents(root, *base.root, root, *base.root, "", overrides);
        if (!overrides.empty()) j["overrides"] = std::move(overrides);
        Json components = Json::array();
        // Components and children that came with the prefab are covered by the overrides above.
        // What is left was added to the root and is written in full.
        for (Component* c : liveComponents(root))
            if (!fromPrefab(*c)) components.push_back(writeComponent(*c));
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (Object* c : liveChildren(root))
            if (!placement_.at(c).instance) children.push_back(writeObject(*c));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    // The overrides that make the prefab's object `b` into the instance's object `o` at `path`.
    void diffContents(Object& root, const Object& baseRoot, Object& o, const Object& b,
                      const std::string& path, Json& overrides) {
        const ObjectOrigin* record = origin(o);
        Json entry = Json::object();
        entry["path"] = path;
        // The root's pose is already in the instance's own entry. For the root, whose path is "",
        // an override can therefore hold only components.
        if (&o != &root) {
            const PoseBaseline pose{b.activeSelf(), b.localPosition(), b.localRotation(), b.localScale()};
            writePose(entry, o, record, pose, true);
        }

        std::vector<Component*> mine;
        for (Component* c : liveComponents(o)) {
            if (fromPrefab(*c))
                mine.push_back(c);
            else if (&o != &root)
                fail(o, "has a component added inside a prefab instance ('" + std::string(c->typeName()) +
                            "'); only the instance's root takes added components");
        }
        const std::vector<Component*> theirs = liveComponents(b);
        // The two lists are paired by position, so a removed component would set each later one
        // against the wrong partner.
        if (mine.size() != theirs.size())
            fail(o, "no longer has the components of its prefab, so the instance cannot be written");
        Json components = Json::object();
        for (size_t i = 0; i < mine.size(); ++i) {
            Json c = diffComponent(root, baseRoot, *mine[i], *theirs[i]);
            if (c.empty()) continue;
            const std::string type(mine[i]->typeName());
            // Overrides are keyed by type name, which stands for the first live component of that
            // type. If an object has two of a type, the second may exist but must match the
            // prefab.
            if (componentNamed(o, type) != mine[i] || components.contains(type))
                fail(o, "its second '" + type + "' differs from the prefab, which an override cannot name");
            components[type] = std::move(c);
        }
        if (!components.empty()) entry["components"] = std::move(components);
        // "path" is always there, so a size of 1 means that nothing differs. The check of the path
        // comes after this test, so objects with the same name are accepted as long as the hidden
        // one is unchanged.
        if (entry.size() > 1) {
            if (root.find(path) != &o)
                fail(o, "differs from its prefab, but an earlier object of the instance '" + root.path() +
                            "' has the same path, so an override cannot name it");
            overrides.push_back(std::move(entry));
        }

        std::vector<Object*> children;
        for (Object* c : liveChildren(o)) {
            // Children added to the root are skipped here, as writeInstance() writes them; deeper
            // down they are refused.
            if (placement_.at(c).instance == &root)
                children.push_back(c);
            else if (&o != &root)
                fail(*c, "was added inside a prefab instance; only the instance's root takes added children");
        }
        const std::vector<Object*> baseChildren = liveChildren(b);
        if (children.size() != baseChildren.size())
            fail(o, "no longer has the children of its prefab, so the instance cannot be written");
        for (size_t i = 0; i < children.size(); ++i) {
            // An override finds its object by the prefab's names, so a path with the new name
            // would lead nowhere when loaded. This also catches reordered children with different
            // names.
            if (children[i]->name() != baseChildren[i]->name())
                fail(*children[i], "was renamed inside a prefab instance, which an override cannot say");
            const std::string childPath =
                path.empty() ? children[i]->name() : path + "/" + children[i]->name();
            diffContents(root, baseRoot, *children[i], *baseChildren[i], childPath, overrides);
        }
    }

    // The override of one component: "enabled" and the fields that differ from the prefab's or
    // that the file overrode; empty when there is nothing to say.
    Json diffComponent(Object& root, const Object& baseRoot, Component& c, Component& b) {
        const ComponentOrigin* record = origin(c);
        const auto* w = record ? &record->written : nullptr;
        const std::string cwhere = where(*c.object()) + ", component '" + std::string(c.typeName()) + "'";
        // The two sides live in different worlds, so handles cannot be compared. Each reference is
        // expressed from its own root instead: one to the first child gives {"at": [0]} on both
        // sides and counts as equal.
        const RefWriter mineRel = [&](HandleTarget* t, const FieldRef&) {
            return relativeRef(t, root, [&](const Object& x) {
                auto p = placement_.find(&x);
                return p != placement_.end() && p->second.instance == &root;
            });
        };
        const RefWriter theirsRel = [&](HandleTarget* t, const FieldRef&) {
            return relativeRef(t, baseRoot, [](const Object&) { return true; });
        };
        const RefWriter out = refs();
        Json fields = Json::object();
        std::vector<FieldWriter::Field> mine = FieldWriter::fields(c);
        std::vector<FieldWriter::Field> theirs = FieldWriter::fields(b);
        for (size_t i = 0; i < mine.size(); ++i) {
            const FieldWriter::Field& f = mine[i];
            // Decided first, because the comparison below may read theirs[i] only when there is a
            // partner of the same name.
            bool keep = written(w, f.name) || i >= theirs.size() || theirs[i].name != f.name;
            if (!keep)
                keep = JsonWriter::line(FieldWriter::value(f.ref, mineRel, cwhere, f.name)) !=
                       JsonWriter::line(FieldWriter::value(theirs[i].ref, theirsRel, cwhere, f.name));
            // The relative form served only to compare; the file gets the reference in its own
            // scope, with ids and paths.
            if (keep) fields[f.name] = FieldWriter::value(f.ref, out, cwhere, f.name);
        }
        Json j = Json::object();
        if (c.enabled() != b.enabled() || written(w, "enabled")) j["enabled"] = c.enabled();
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    SceneProvenance* provenance_;
    std::string file_;
    // Complete before the first pass. A missing object means that it lies outside what is written,
    // which objectRef() reports as an error.
    std::map<const Object*, Placement> placement_;
    std::set<const Object*> forcedPlain_;
    std::map<const HandleTarget*, int64_t> ids_;
    // Holds only recorded ids. It is sorted, so twoPasses() can read the highest from its end.
    std::set<int64_t> usedIds_;
    std::vector<const HandleTarget*> needOrder_;
    bool collecting_ = false;
    std::map<std::string, Baseline> baselines_;
};

} // namespace

nlohmann::ordered_json SceneWriter::scene(World& world, const SceneSettings& settings,
                                          const std::string& file) {
    return Writer(world, file).scene(world, settings);
}

nlohmann::ordered_json SceneWriter::prefab(Object& root, const std::string& file) {
    return Writer(root.world(), file).prefab(root);
}

} // namespace engine
