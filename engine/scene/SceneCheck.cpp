/*
 * Loads a file into a temporary world and returns what is wrong with it as a list of messages. The
 * loader adds its own problems first, while it builds. Then the objects that did get built are
 * walked from the roots down, and a visitor passed to each component's describe() notes the names
 * that find no target. A SceneError that escapes the loader becomes one more message and skips the
 * steps after it. Repeated messages are dropped at the end.
 */
#include "engine/scene/SceneCheck.h"

#include "engine/asset/SceneError.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace engine {

namespace {

// Walks one component's description (nested records and lists too) and notes each declared name
// that finds no target, with the field it sits in.
class BindingFinder final : public Fields {
public:
    BindingFinder(std::string where, std::string type, std::vector<std::string>& problems)
        : where_(std::move(where)), type_(std::move(type)), problems_(problems) {}

    bool wantsMethods() const override { return true; }
    bool wantsBindings() const override { return true; }

    // Scheduled calls are checked once the whole description, with all its methods, was seen.
    void finish() {
        // A name scheduled twice gives the same message twice here; check() drops the repeat.
        for (const std::string& m : scheduled_)
            if (!callable_.contains(m))
                problems_.push_back(where_ + ": scheduled call '" + m + "' has no target: '" + type_ +
                                    "' has no method '" + m + "' that takes nothing");
    }

protected:
    void visit(std::string_view name, const FieldRef& ref) override { walk(std::string(name), ref); }

    void onMethod(std::string_view name, MethodRef&& m) override {
        // A method without call0 is not noted, so scheduling it is reported just like scheduling a
        // name that does not exist.
        if (m.call0) callable_.insert(std::string(name));
    }

    void onBinding(std::string_view kind, std::string_view name,
                   const std::function<std::string()>& missing) override {
        // The callback returns the reason why the name has no target, and an empty text when it
        // has one.
        const std::string why = missing();
        if (why.empty()) return;
        std::string at = where_;
        if (!field_.empty()) at += ", field '" + field_ + "'";
        problems_.push_back(at + ": " + std::string(kind) + " '" + std::string(name) +
                            "' has no target: " + why);
    }

    void onSchedules(std::string_view method) override { scheduled_.emplace_back(method); }

private:
    // Keeps field_ as the path to the record being described: element 2 of a list "buttons" sets
    // it to "buttons[2]", and a record "look" inside that element to "buttons[2].look". The outer
    // path is put back afterwards, so a binding declared later is not reported under a record that
    // has ended.
    void walk(const std::string& name, const FieldRef& ref) {
        if (ref.kind == FieldKind::Struct) {
            const std::string outer = field_;
            field_ = outer.empty() ? name : outer + "." + name;
            ref.describeStruct(ref.ptr, *this);
            field_ = outer;
        } else if (ref.kind == FieldKind::List) {
            const size_t n = ref.listSize(ref.ptr);
            for (size_t i = 0; i < n; ++i)
                walk(name + "[" + std::to_string(i) + "]", ref.listAt(ref.ptr, i));
        }
    }

    std::string where_;
    std::string type_;
    std::vector<std::string>& problems_;
    std::string field_;
    std::set<std::string> callable_;
    std::vector<std::string> scheduled_;
};

// Each component gets a finder of its own, so a method of one component cannot stand in for a
// scheduled call that another one lacks.
void checkBindings(const Object& o, const std::string& file, std::vector<std::string>& problems) {
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const std::string type(c->typeName());
        BindingFinder finder(file + ": object " + quoteName(o.path()) + ", component " + quoteName(type),
                             type, problems);
        c->describe(finder);
        finder.finish();
    }
    for (const Object* child : o.children())
        checkBindings(*child, file, problems);
}

} // namespace

// Compares the start of the path only. The closing slash matters: "Assets/Prefabs/Bird.json" is a
// prefab, "Assets/PrefabsOld/Bird.json" is a scene.
bool SceneCheck::isPrefabPath(const std::string& canonicalPath) {
    return canonicalPath.rfind("Assets/Prefabs/", 0) == 0;
}

std::vector<std::string> SceneCheck::check(const std::string& path) {
    std::vector<std::string> problems;
    try {
        nlohmann::json doc = SceneLoader::readScene(path);
        World world;
        if (isPrefabPath(path)) {
            SceneLoader::buildPrefabFile(world, doc, path, &problems);
        } else {
            // Caught here and not by the outer handler, so that a bad setting does not keep the
            // objects from being checked.
            try {
                SceneLoader::settings(doc, path);
            } catch (const SceneError& e) {
                problems.push_back(e.what());
            }
            SceneLoader::build(world, doc, path, &problems);
        }
        for (const Object* r : world.roots())
            checkBindings(*r, path, problems);
    } catch (const SceneError& e) {
        problems.push_back(e.what());
    }
    // A prefab used twice reports its own faults twice: once is enough.
    std::vector<std::string> once;
    std::set<std::string> seen;
    // The set only filters, so the messages stay in the order they were found. It takes its copy
    // before the text is moved into the result.
    for (std::string& p : problems)
        if (seen.insert(p).second) once.push_back(std::move(p));
    return once;
}

} // namespace engine
