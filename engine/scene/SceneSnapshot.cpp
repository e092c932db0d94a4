/*
 * Turns a world into lines of text, one for each live object and live component, so that two
 * worlds can be compared as strings. A first walk gives every object and component a place built
 * from its indices in the tree; a second writes the lines and looks references up among those
 * places. Both walks run in the constructor, so the text is complete once a Snapshot exists.
 */
#include "engine/scene/SceneSnapshot.h"

#include "engine/asset/FieldWriter.h"
#include "engine/asset/JsonWriter.h"

#include <map>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

class Snapshot {
public:
    explicit Snapshot(World& world) {
        // Places first, so a reference to an object written later still has its place.
        for (size_t i = 0; i < world.roots().size(); ++i)
            number(*world.roots()[i], std::to_string(i));
        for (Object* r : world.roots())
            write(*r);
    }
    std::string text;

private:
    void number(const Object& o, const std::string& place) {
        // Destroyed objects and components are counted too, though write() leaves them out. The
        // second component of the first child of root 2 gets "2/0:1".
        places_[&o] = place;
        int k = 0;
        for (const auto& c : o.components())
            places_[c.get()] = place + ":" + std::to_string(k++);
        for (size_t i = 0; i < o.children().size(); ++i)
            number(*o.children()[i], place + "/" + std::to_string(i));
    }

    void write(Object& o) {
        if (o.isDestroyed()) return;
        const Vector3& p = o.localPosition();
        const Quaternion& q = o.localRotation();
        const Vector3& s = o.localScale();
        Json pose = Json::array({p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
        text += places_[&o] + " " + JsonWriter::line(o.name()) + (o.activeSelf() ? "" : " inactive") +
                (o.keepsAcrossLoads() ? " kept" : "") + " " + JsonWriter::line(pose) + "\n";
        const RefWriter refs = [this](HandleTarget* t, const FieldRef&) -> Json {
            // An empty reference gives null and a target without a place gives "elsewhere", so
            // neither can be mistaken for a place.
            if (!t) return nullptr;
            auto it = places_.find(t);
            return it == places_.end() ? Json("elsewhere") : Json(it->second);
        };
        for (const auto& c : o.components()) {
            if (c->isDestroyed()) continue;
            Json fields = Json::object();
            for (const FieldWriter::Field& f : FieldWriter::fields(*c))
                fields[f.name] = FieldWriter::value(f.ref, refs, o.path(), f.name);
            text += "  " + std::string(c->typeName()) + (c->enabled() ? " " : " disabled ") +
                    JsonWriter::line(fields) + "\n";
        }
        for (Object* child : o.children())
            write(*child);
    }

    std::map<const HandleTarget*, std::string> places_;
};

} // namespace

std::string SceneSnapshot::of(World& world) {
    return Snapshot(world).text;
}

} // namespace engine
