#include "app/author/TownGenerator.h"

#include "app/author/TownMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace app::author {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
// Ids the level prefab's overrides refer to: the group of rooftops the game controller scans.
constexpr int kLevelId = 1;
constexpr int kBuildingsId = 50;
constexpr int kRoofsId = 51;
constexpr int kLettersId = 70;
constexpr int kBalloonsId = 71;
constexpr int kBalloonTemplatesId = 72;
constexpr int kRaceIds[] = {100, 200, 300};
constexpr const char* kRaceNames[] = {"BlueRace", "YellowRace", "PurpleRace"};
constexpr const char* kRaceColours[] = {"Blue", "Yellow", "Purple"};
// The trees: faceted models with a quarter of the built-in sphere's and cylinder's triangles (a
// town has hundreds of trees, and on a software renderer their vertices are much of a frame).
constexpr const char* kCrownMesh = "Assets/Data/Meshes/TreeCrown.json";
constexpr const char* kTrunkMesh = "Assets/Data/Meshes/TreeTrunk.json";
constexpr const char* kBoatMesh = "Assets/Data/Meshes/BoatHull.json";
constexpr int kRingsPerRace = 6;
constexpr int kBalloonCount = 50;
constexpr const char* kWord = "ZORVEK";
// How fast a race is flown when it is flown well, units per second (the bird tops out at 11), and
// the seconds a race gives beyond that.
constexpr double kRaceSpeed = 8.5;
constexpr double kRaceSpare = 4;
// The roof slab on every building: the surface the scan finds and the bird lands on.
constexpr double kRoofThickness = 0.5;
// The sea's surface at rest (the swell only rises from it) and the still skirt under and beyond the
// moving grid; the swell's height, the pond's share of it, and the light band's colour where water
// meets a quay or a pond's kerb.
constexpr double kSeaLevel = -0.875;
constexpr double kSkirtLevel = -1.0;
constexpr double kWaveHeight = 0.3;
constexpr double kPondSwell = 0.5;
// A pond is an ellipse, narrower along z by this much.
constexpr double kPondAcross = 0.7;
// The game camera sits this far behind the bird (and a little above it) at the start.
constexpr double kCameraBehind = 1.36;
constexpr double kBirdAboveRoof = 0.25;

// A random stream that gives the same numbers on every machine and compiler (the standard
// distributions do not promise that).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // The state moves on by a constant and the result is mixed from a copy of it. Unsigned
    // arithmetic wraps on overflow, which this relies on, and a seed of 0 works like any other.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // unit() keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the
    // 53rd, so 1.0 is not reached. Equal bounds give that value back but still use up one draw.
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // A probability of 0 is never met and 1 is always met, since unit() stays below 1. Either way
    // one number is drawn, so the stream stays in step.
    bool chance(double p) { return unit() < p; }
    size_t index(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

private:
    uint64_t state_;
};

// Numbers of the scene are kept to halves and quarters: short in the file, exact as floats.
double half(double v) {
    return std::round(v * 2.0) / 2.0;
}
double quarter(double v) {
    return std::round(v * 4.0) / 4.0;
}

// A rectangle on the ground, in x and z; height is kept elsewhere. Users expect x0 <= x1 and z0 <=
// z1, which Reader::area ensures for rectangles from the description.
struct Rect {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    // The edges count as inside, so a point on the border of two districts lies in both and the
    // order of the list decides.
    bool contains(double x, double z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    // The comparisons are strict: two footprints that only touch, such as x 0 to 4 and x 4 to 8,
    // do not overlap and may stand side by side.
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    double cx() const { return (x0 + x1) / 2; }
    double cz() const { return (z0 + z1) / 2; }
    double w() const { return x1 - x0; }
    double d() const { return z1 - z0; }
};

// Reading the description, with messages that name the member.
class Reader {
public:
    // Keeps a reference to the document, which therefore has to outlive the reader; the file name
    // is stored only for messages.
    Reader(const json& doc, std::string file) : doc_(doc), file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw TownError(file_ + ": '" + where + "': " + what);
    }
    const json& member(const json& obj, const std::string& where, const char* name, bool required) const {
        static const json none;
        if (!obj.is_object()) fail(where, "expected an object");
        auto it = obj.find(name);
        if (it == obj.end()) {
            if (required) fail(where.empty() ? name : where + "." + name, "missing");
            return none;
        }
        return *it;
    }
    double number(const json& v, const std::string& where, double fallback, bool required = false) const {
        if (v.is_null()) {
            if (required) fail(where, "missing");
            return fallback;
        }
        if (!v.is_number()) fail(where, "expected a number");
        double d = v.get<double>();
        if (!std::isfinite(d)) fail(where, "expected a finite number");
        return d;
    }
    std::vector<double> numbers(const json& v, const std::string& where, size_t count,
                                std::vector<double> fallback = {}) const {
        if (v.is_null() && !fallback.empty()) return fallback;
        if (!v.is_array() || v.size() != count) fail(where, "expected " + std::to_string(count) + " numbers");
        std::vector<double> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(number(v[i], where + "[" + std::to_string(i) + "]", 0, true));
        return out;
    }
    std::string colour(const json& v, const std::string& where) const {
        if (!v.is_string()) fail(where, "expected a colour RRGGBB");
        std::string s = v.get<std::string>();
        if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            fail(where, "expected a colour RRGGBB, not '" + s + "'");
        return s;
    }
    std::vector<std::string> colours(const json& v, const std::string& where) const {
        if (!v.is_array() || v.empty()) fail(where, "expected a list of colours RRGGBB");
        std::vector<std::string> out;
        for (size_t i = 0; i < v.size(); ++i)
            out.push_back(colour(v[i], where + "[" + std::to_string(i) + "]"));
        return out;
    }
    Rect area(const json& v, const std::string& where) const {
        auto n = numbers(v, where, 4);
        Rect r{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
        if (r.w() <= 0 || r.d() <= 0) fail(where, "the area is empty");
        return r;
    }
    const json& doc() const { return doc_; }

private:
    const json& doc_;
    std::string file_;
};

struct District {
    std::string name;
    Rect area;
    double hlo = 4, hhi = 10;
    double base = 0;
    double fill = 0.85;
    int lotsX = 2, lotsZ = 2;
    double gardens = 0;
    double towerChance = 0;
    double tlo = 0, thi = 0;
    // How its houses look: roof shapes to choose from, its own wall and roof colours (empty: the
    // palette's), the chance of a shopfront or balconies, windows one by one or in bands.
    std::vector<std::string> roofShapes{"flat"};
    std::vector<std::string> wallColours, roofColours;
    double shops = 0, balconies = 0;
    bool bandWindows = false, columnWindows = false;
    double storey = 3;
    std::optional<Rgb> yard; // the ground inside its blocks, when it is not paved
};

// The side of a house its door faces: the street nearest to it.
struct Facing {
    int axis = 2; // 0: along x, 2: along z
    int sign = -1;
    // The sides that look onto a street, along x and along z (0: both); the others face the
    // neighbours across the lot and have no windows.
    int outX = 0, outZ = 0;
};

json vec(double x, double y, double z) {
    return json::array({x, y, z});
}

// The level's game controller, inside the level prefab's instance.
json gameRef() {
    return json{{"ref", kLevelId}, {"path", "Game"}, {"component", "perchScript"}};
}

class Town {
public:
    // The seed of 0 is a placeholder. build() replaces the stream once it has read the seed,
    // before the first draw.
    Town(const json& d, const std::string& file) : r_(d, file), rnd_(0) {}

    GeneratedTown build();

private:
    Reader r_;
    Random rnd_;
    int level_ = 1;
    std::string matFolder_;
    std::map<std::string, std::string> colourOf_; // material name -> colour
    std::vector<std::string> walls_, roofs_, leaves_;
    json buildings_ = json::array(), roofsList_ = json::array(), trees_ = json::array(),
         props_ = json::array(), landmarks_ = json::array(), scenery_ = json::array();
    std::vector<Rect> taken_; // footprints of everything built, streets kept clear of trees
    int roofCount_ = 0, blockCount_ = 0, treeCount_ = 0, propCount_ = 0;
    struct RoofSpot {
        double x, top, z;
    };
    std::vector<RoofSpot> roofSpots_;
    // The looks of the town (roof shapes, colours of each house, windows, shops) come from a
    // stream of their own, so that they never move a house or change a height.
    Random looks_{0};
    std::vector<Rgb> wallRgb_;
    std::vector<std::string> roofHex_;
    Rgb glass_, doorWood_, stoneRgb_, pavementRgb_, kerbRgb_, groundRgb_, metalRgb_;
    std::vector<Rgb> awnings_, doors_;
    RegionMeshes regions_{96};
    MeshPart hillMesh_;
    std::vector<Rect> parks_;
    std::string meshFolder_;
    std::map<std::string, nlohmann::ordered_json> meshes_;

    std::string material(const std::string& name, const std::string& colour) {
        colourOf_[name] = colour;
        return matFolder_ + name + ".json";
    }
    // A built-in mesh by name, or a model by its asset path.
    json renderer(const std::string& mesh, const std::string& mat) {
        const char* key = mesh.rfind("Assets/", 0) == 0 ? "meshAsset" : "mesh";
        return json{{"type", "MeshRenderer"}, {"fields", {{key, mesh}, {"materials", json::array({mat})}}}};
    }
    json solid(const std::string& name, const std::string& mesh, double x, double y, double z, json scale,
               const std::string& mat, bool collider) {
        json o{{"name", name}, {"position", vec(x, y, z)}, {"scale", std::move(scale)}};
        o["components"] = json::array({renderer(mesh, mat)});
        if (collider) o["components"].push_back(json{{"type", "BoxCollider"}});
        return o;
    }
    // A building: its walls (not scanned) and the roof slab on top, which is a rooftop spot unless
    // `spot` is false (the start roof: a message there would be taken before the first press, so
    // its slab stands with the walls, where nothing scans for spots). With a district's `look` its
    // walls, roof, windows and doors are drawn in the region meshes and the wall box keeps only its
    // collider; the colliders are the same either way.
    void building(const std::string& tag, double cx, double cz, double fx, double fz, double base,
                  double height, bool garden, const District* look = nullptr, Facing door = {},
                  bool spot = true) {
        const double body = height - kRoofThickness;
        const size_t wallIndex = rnd_.index(walls_.size());
        const std::string wall = walls_[wallIndex];
        json block = solid("Block_" + tag, "Box", cx, base + body / 2, cz, vec(fx, body, fz), wall, true);
        const size_t roofIndex = garden ? 0 : rnd_.index(roofs_.size());
        std::string roof =
            garden ? material("Garden", colourOf_.count("Garden") ? colourOf_["Garden"] : "6E9E4E")
                   : roofs_[roofIndex];
        json slab = solid(spot ? "Roof_" + tag : "Top_" + tag, "Box", cx, base + height - kRoofThickness / 2,
                          cz, vec(fx + 0.5, kRoofThickness, fz + 0.5), roof, true);
        if (look) {
            block["components"].erase(block["components"].begin());
            House h{cx, cz, fx, fz, base, height, garden, door};
            h.ground = look->yard.value_or(pavementRgb_);
            h.wall = look->wallColours.empty()
                         ? wallRgb_[wallIndex]
                         : Rgb::hex(look->wallColours[looks_.index(look->wallColours.size())]);
            std::string roofHex =
                garden ? (colourOf_.count("Garden") ? colourOf_["Garden"] : "6E9E4E") : roofHex_[roofIndex];
            if (!garden && !look->roofColours.empty())
                roofHex = look->roofColours[looks_.index(look->roofColours.size())];
            h.roof = Rgb::hex(roofHex);
            if (!garden) roof = material("Roof" + roofHex, roofHex);
            const std::string& shape = look->roofShapes[looks_.index(look->roofShapes.size())];
            const double top = house(h, *look, garden || height > 15 ? "flat" : shape);
            // A pitched roof keeps a flat top to land on; the slab is drawn that size, and its
            // collider still covers the whole house, as every roof's does.
            slab["components"][0]["fields"]["materials"] = json::array({roof});
            if (top > 0) {
                const double sx = h.topX, sz = h.topZ;
                slab["scale"] = vec(sx, kRoofThickness, sz);
                slab["components"][1]["fields"] = {{"size", vec((fx + 0.5) / sx, 1, (fz + 0.5) / sz)}};
            }
        }
        buildings_.push_back(std::move(block));
        if (spot) {
            roofsList_.push_back(std::move(slab));
            ++roofCount_;
            roofSpots_.push_back({cx, base + height, cz});
        } else {
            buildings_.push_back(std::move(slab));
        }
        taken_.push_back({cx - fx / 2 - 1, cz - fz / 2 - 1, cx + fx / 2 + 1, cz + fz / 2 + 1});
        if (garden) {
            // A small tree or two at the garden's corners, clear of the landing column in the middle.
            const double sx = fx / 2 - 1.2, sz = fz / 2 - 1.2;
            tree(cx + sx, base + height, cz + sz, 0.6);
            if (rnd_.chance(0.5)) tree(cx - sx, base + height, cz - sz, 0.5);
        }
    }

    struct House {
        double cx, cz, fx, fz, base, height;
        bool garden;
        Facing door;
        Rgb wall, roof, ground;
        double topX = 0, topZ = 0; // the flat top of a pitched roof
    };
    double house(House& h, const District& look, const std::string& shape);
    void walls(MeshPart& m, const House& h, double top, bool eaves, const District& look);
    void facadeSide(MeshPart& m, const House& h, int axis, int sign, double top, const District& look);
    void streetsAndPavements(double gx0, double gz0, int nx, int nz, double px, double pz, double street,
                             const std::vector<District>& districts, std::optional<double> seaEdge);
    void terraceWalls(const std::vector<District>& districts, double gx0, double px, int nx, double street);
    void hills(const json& list);
    void quay(double seaEdge, double x0, double x1);
    void regionObjects();

    // The sections of the build, in the order they run: each reads its part of the description
    // (with messages naming the member) and adds what it makes to the scene being built.
    struct Grid {
        double sizeX = 0, sizeZ = 0, blockX = 0, blockZ = 0, street = 0;
        double low = 0, high = 0; // building heights, unless a district says
        double px = 0, pz = 0;    // a block and its street
        int nx = 0, nz = 0;       // blocks along x and z
        double gx0 = 0, gz0 = 0;  // the grid's first corner
    };
    struct Start {
        double x = 0, z = 0, height = 0, heading = 0, base = 0;
    };
    // The sea south of the quay: a grid that moves with the swell, in chunks the renderer culls,
    // and a still skirt under and beyond it; returns their objects.
    json sea(double edge);
    // A park's pond: a moving disc with a stone kerb round it.
    void pond(const std::string& name, double cx, double y, double cz, double radius);
    // The water's material: plain white (the colours are in the vertices), drawn with the water's shader.
    std::string waterMaterial() {
        waterMaterials_.insert("Waves");
        return material("Waves", "FFFFFF");
    }
    std::set<std::string> waterMaterials_;
    void readLevel();
    void readPalette();
    void readGrid();
    void readDistricts();
    void readTerrain();
    void startRoof();
    void landmarks();
    void terraces();
    void lots();
    void streetTreesAndProps();
    json worldGround();
    json boundaryRing() const;
    json readSky(json& sun) const;
    json levelInstance(const json& camSky) const;
    json letters() const;
    void balloons(json& templatesGroup, json& placer);
    json races();
    std::map<std::string, nlohmann::ordered_json> materialFiles() const;
    Grid grid_;
    Start start_;
    std::vector<District> districts_;
    std::optional<double> seaEdge_;
    const json* palette_ = nullptr;
    const json* terrain_ = nullptr;

    void tree(double x, double y, double z, double size) {
        const std::string leaf = leaves_[rnd_.index(leaves_.size())];
        const double h = quarter(size * rnd_.between(3.0, 4.5));
        const double crown = quarter(size * rnd_.between(2.6, 3.6));
        json t{{"name", "Tree_" + std::to_string(++treeCount_)}, {"position", vec(x, y, z)}};
        t["children"] = json::array({
            solid("Trunk", kTrunkMesh, 0, h / 2, 0, vec(size * 0.35, h / 2, size * 0.35),
                  material("Trunk", colourOf_["Trunk"]), false),
            solid("Crown", kCrownMesh, 0, h + crown * 0.3, 0, vec(crown, crown * 1.1, crown), leaf, false),
        });
        // Each crown turned its own way, so the faceted model does not repeat.
        t["children"][1]["rotation"] = vec(0, (treeCount_ * 47) % 360, 0);
        trees_.push_back(std::move(t));
    }
    // A weather vane on a roof corner: a pole with a turning arrow.
    void vane(double x, double y, double z, double speed) {
        json v{{"name", "Vane_" + std::to_string(++propCount_)}, {"position", vec(x, y, z)}};
        v["components"] = json::array({json{{"type", "rotateScript"}, {"fields", {{"speed", speed}}}}});
        const std::string metal = material("Metal", colourOf_["Metal"]);
        v["children"] = json::array({
            solid("Pole", "Cylinder", 0, 1.25, 0, vec(0.12, 1.25, 0.12), metal, false),
            solid("Arrow", "Box", 0, 2.4, 0.3, vec(0.1, 0.35, 1.8), metal, false),
            solid("Tail", "Box", 0, 2.4, -0.6, vec(0.08, 0.7, 0.5), metal, false),
        });
        props_.push_back(std::move(v));
    }
    void prop(const std::string& kind, double x, double y, double z, double yaw) {
        json p{{"name", kind + "_" + std::to_string(++propCount_)},
               {"position", vec(x, y, z)},
               {"rotation", vec(0, yaw, 0)}};
        const std::string metal = material("Metal", colourOf_["Metal"]);
        const std::string wood = material("Trunk", colourOf_["Trunk"]);
        if (kind == "Lamp") {
            p["children"] = json::array(
                {solid("Post", "Cylinder", 0, 1.75, 0, vec(0.15, 1.75, 0.15), metal, false),
                 solid("Light", "Sphere", 0, 3.6, 0, vec(0.5, 0.5, 0.5), material("Lamp", "FFF2B0"), false)});
        } else if (kind == "Bench") {
            p["children"] =
                json::array({solid("Seat", "Box", 0, 0.45, 0, vec(1.8, 0.12, 0.5), wood, false),
                             solid("Back", "Box", 0, 0.8, -0.22, vec(1.8, 0.5, 0.08), wood, false)});
        } else if (kind == "Boat") {
            const std::string hull = walls_[rnd_.index(walls_.size())];
            // A pointed hull riding at the waterline, a cabin aft and a mast.
            p["components"] = json::array(
                {json{{"type", "bobScript"},
                      {"fields", {{"height", 0.1}, {"roll", 3}, {"pitch", 1.5}, {"period", 3.5}}}}});
            p["children"] = json::array(
                {solid("Hull", kBoatMesh, 0, 0.2, 0, vec(1, 1, 1), hull, false),
                 solid("Cabin", "Box", 0, 1.1, -1.1, vec(1.3, 0.9, 1.6), material("Lamp", "FFF2B0"), false),
                 solid("Mast", "Cylinder", 0, 3.2, 0.8, vec(0.12, 2.6, 0.12), wood, false)});
        } else {
            p["children"] =
                json::array({solid("Crate", "Box", 0, 0.5, 0, vec(1, 1, 1), wood, false),
                             solid("Crate", "Box", 0.3, 1.35, 0.1, vec(0.7, 0.7, 0.7), wood, false)});
        }
        props_.push_back(std::move(p));
    }
    bool free(const Rect& r) const {
        return std::none_of(taken_.begin(), taken_.end(), [&](const Rect& t) { return t.overlaps(r); });
    }

    void landmark(const json& l, const std::string& where,
                  double baseAt(const std::vector<District>&, double, double),
                  const std::vector<District>& districts);
};

// The first district in the list that contains the point decides, so where two overlap the order
// in the description matters. Outside all of them the ground is at 0.
double baseAt(const std::vector<District>& districts, double x, double z) {
    for (const District& d : districts)
        if (d.area.contains(x, z)) return d.base;
    return 0;
}

const District* districtAt(const std::vector<District>& districts, double x, double z) {
    for (const District& d : districts)
        if (d.area.contains(x, z)) return &d;
    return nullptr;
}

void Town::landmark(const json& l, const std::string& where,
                    double (*base)(const std::vector<District>&, double, double),
                    const std::vector<District>& districts) {
    const json& kindV = r_.member(l, where, "kind", true);
    if (!kindV.is_string()) r_.fail(where + ".kind", "expected a text");
    const std::string kind = kindV.get<std::string>();
    const std::string name = l.value("name", kind);
    if (kind == "tower" || kind == "lighthouse" || kind == "church") {
        auto at = r_.numbers(r_.member(l, where, "at", true), where + ".at", 2);
        const double size = r_.number(r_.member(l, where, "size", false), where + ".size", 7);
        const double height = r_.number(r_.member(l, where, "height", true), where + ".height", 0, true);
        if (height <= kRoofThickness * 2 || height > 39)
            r_.fail(where + ".height", "expected a height above 1 and below 39");
        const double b = base(districts, at[0], at[1]);
        // Towers with windows up their sides; the church's nave under a gable roof.
        District look;
        look.storey = 4;
        look.wallColours = {colourOf_["Stone"]};
        look.roofColours = {roofHex_.front()};
        if (kind == "church") {
            // The nave east of the tower, with a roof of its own to land on.
            const double naveH = half(height * 0.45);
            District nave = look;
            nave.roofShapes = {"gable"};
            building(name + "Nave", at[0] + size / 2 + 7, at[1], 14, size + 3, b, naveH, false, &nave,
                     Facing{0, 1});
        }
        building(name, at[0], at[1], size, size, b, height, false, kind == "lighthouse" ? nullptr : &look);
        if (kind == "lighthouse") {
            // A red band and a lamp room near the top, below the roof slab.
            const std::string red = material("Band", colourOf_.count("Band") ? colourOf_["Band"] : "C23B2E");
            landmarks_.push_back(solid(name + "Band", "Box", at[0], b + height * 0.55, at[1],
                                       vec(size + 0.2, 2.5, size + 0.2), red, false));
            landmarks_.push_back(solid(name + "Lamp", "Box", at[0], b + height - 1.5, at[1],
                                       vec(size * 0.7, 2, size * 0.7), material("Lamp", "FFF2B0"), false));
        }
        if (l.value("vane", false))
            vane(at[0] + size / 2 - 0.6, b + height, at[1] + size / 2 - 0.6, l.value("vaneSpeed", 40.0));
    } else if (kind == "bridge") {
        auto from = r_.numbers(r_.member(l, where, "from", true), where + ".from", 2);
        auto to = r_.numbers(r_.member(l, where, "to", true), where + ".to", 2);
        const double deck = r_.number(r_.member(l, where, "height", true), where + ".height", 0, true);
        const double width = r_.number(r_.member(l, where, "width", false), where + ".width", 4);
        const double dx = to[0] - from[0], dz = to[1] - from[1];
        const double len = std::sqrt(dx * dx + dz * dz);
        if (len < 1) r_.fail(where, "the bridge has no length");
        const double yaw = std::atan2(dx, dz) * 180.0 / kPi;
        const std::string stone = material("Stone", colourOf_["Stone"]);
        json b = solid(name, "Box", (from[0] + to[0]) / 2, deck - 0.4, (from[1] + to[1]) / 2,
                       vec(width, 0.8, len), stone, true);
        b["rotation"] = vec(0, half(yaw), 0);
        landmarks_.push_back(std::move(b));
        // Nothing is built under the deck: every roof stays open to the sky.
        const double margin = width / 2 + 1.5;
        taken_.push_back({std::min(from[0], to[0]) - margin, std::min(from[1], to[1]) - margin,
                          std::max(from[0], to[0]) + margin, std::max(from[1], to[1]) + margin});
        // Piers under the deck wherever it stands high above the street.
        const int piers = std::max(1, static_cast<int>(len / 14));
        for (int i = 1; i <= piers; ++i) {
            const double t = static_cast<double>(i) / (piers + 1);
            const double px = from[0] + dx * t, pz = from[1] + dz * t;
            const double foot = base(districts, px, pz);
            if (deck - 0.8 - foot < 1) continue;
            landmarks_.push_back(solid(name + "Pier", "Box", quarter(px), (foot + deck - 0.8) / 2,
                                       quarter(pz), vec(1.2, deck - 0.8 - foot, 1.2), stone, true));
        }
    } else if (kind == "pier") {
        auto from = r_.numbers(r_.member(l, where, "from", true), where + ".from", 2);
        auto to = r_.numbers(r_.member(l, where, "to", true), where + ".to", 2);
        const double width = r_.number(r_.member(l, where, "width", false), where + ".width", 5);
        Rect p{std::min(from[0], to[0]) - width / 2, std::min(from[1], to[1]) - width / 2,
               std::max(from[0], to[0]) + width / 2, std::max(from[1], to[1]) + width / 2};
        const std::string wood = material("Deck", colourOf_.count("Deck") ? colourOf_["Deck"] : "8A6A4A");
        landmarks_.push_back(solid(name, "Box", p.cx(), -0.25, p.cz(), vec(p.w(), 0.5, p.d()), wood, true));
        // Boats moored along the pier.
        const int boats =
            static_cast<int>(r_.number(r_.member(l, where, "boats", false), where + ".boats", 3));
        for (int i = 0; i < boats; ++i) {
            const bool alongZ = p.d() > p.w();
            const double t = (i + 0.5) / boats;
            const double side = (i % 2 ? 1 : -1) * (width / 2 + 2.2);
            const double x = alongZ ? p.cx() + side : p.x0 + p.w() * t;
            const double z = alongZ ? p.z0 + p.d() * t : p.cz() + side;
            prop("Boat", quarter(x), -0.9, quarter(z), alongZ ? 0 : 90);
        }
    } else if (kind == "park") {
        const Rect a = r_.area(r_.member(l, where, "area", true), where + ".area");
        const double b = base(districts, a.cx(), a.cz());
        const std::string grass = material("Park", colourOf_.count("Park") ? colourOf_["Park"] : "6FA35A");
        landmarks_.push_back(
            solid(name, "Box", a.cx(), b + 0.1, a.cz(), vec(a.w(), 0.2, a.d()), grass, false));
        taken_.push_back(a);
        parks_.push_back(a);
        if (l.contains("pond")) {
            auto p = r_.numbers(l["pond"], where + ".pond", 3);
            pond(name + "Pond", p[0], b + 0.24, p[1], p[2]);
        }
        // A tree or bench whose place falls in the pond stands on its bank instead, out along the
        // line from the pond's middle (the random stream is drawn as if the pond were not there).
        std::vector<double> water;
        if (l.contains("pond")) water = r_.numbers(l["pond"], where + ".pond", 3);
        auto onBank = [&](double& x, double& z, double clear) {
            if (water.empty()) return;
            const double rx = water[2], rz = water[2] * kPondAcross;
            const double dx = x - water[0], dz = z - water[1];
            const double t = std::sqrt(dx * dx / (rx * rx) + dz * dz / (rz * rz));
            const double bank = 1 + clear / rz;
            if (t >= bank) return;
            const double ux = t > 1e-6 ? dx / t : rx, uz = t > 1e-6 ? dz / t : 0;
            x = quarter(water[0] + ux * bank);
            z = quarter(water[1] + uz * bank);
        };
        auto parkTree = [&](double x, double y, double z, double size) {
            onBank(x, z, 3);
            tree(x, y, z, size);
        };
        auto parkBench = [&](const std::string& what, double x, double y, double z, double yaw) {
            onBank(x, z, 2);
            prop(what, x, y, z, yaw);
        };
        const int count =
            static_cast<int>(r_.number(r_.member(l, where, "trees", false), where + ".trees", 20));
        for (int i = 0; i < count; ++i)
            parkTree(quarter(rnd_.between(a.x0 + 3, a.x1 - 3)), b + 0.2,
                     quarter(rnd_.between(a.z0 + 3, a.z1 - 3)), rnd_.between(0.8, 1.3));
        for (int i = 0; i < count / 5; ++i)
            parkBench("Bench", quarter(rnd_.between(a.x0 + 2, a.x1 - 2)), b + 0.2,
                      quarter(rnd_.between(a.z0 + 2, a.z1 - 2)), half(rnd_.between(0, 360)));
    } else {
        r_.fail(where + ".kind",
                "unknown landmark kind '" + kind + "' (tower, lighthouse, church, bridge, pier, park)");
    }
}

// Shades baked into the vertex colours: the foot of a wall, the wall under the eaves, the ground
// beside a house.
constexpr double kFootShade = 0.62;
constexpr double kEaveShade = 0.8;
constexpr double kGroundShade = 0.66;
// The pavement round every block stands this high above the road.
constexpr double kKerb = 0.16;
constexpr double kFacadeOut = 0.1; // windows and doors stand this far out of the wall

// A flat panel on one side of a house: u along the wall, y up, `out` in front of it.
void panel(MeshPart& m, double x0, double z0, double x1, double z1, int axis, int sign, double u0, double u1,
           double y0, double y1, double out, const Rgb& c0, const Rgb& c1) {
    if (axis == 2) {
        const double z = (sign > 0 ? z1 : z0) + sign * out;
        m.quad({u0, y0, z}, {u1, y0, z}, {u1, y1, z}, {u0, y1, z}, c0, c0, c1, c1,
               {(u0 + u1) / 2, (y0 + y1) / 2, z + sign});
    } else {
        const double x = (sign > 0 ? x1 : x0) + sign * out;
        m.quad({x, y0, u0}, {x, y0, u1}, {x, y1, u1}, {x, y1, u0}, c0, c0, c1, c1,
               {x + sign, (y0 + y1) / 2, (u0 + u1) / 2});
    }
}

double Town::house(House& h, const District& look, const std::string& shape) {
    MeshPart& m = regions_.at(h.cx, h.cz);
    const double x0 = h.cx - h.fx / 2, x1 = h.cx + h.fx / 2, z0 = h.cz - h.fz / 2, z1 = h.cz + h.fz / 2;
    const double slabBottom = h.base + h.height - kRoofThickness;
    const double over = 0.5;
    const bool gable = shape == "gable";
    const bool alongX = h.fx >= h.fz; // a gable's ridge runs along the longer side
    bool pitched = shape == "gable" || shape == "hipped";
    double inset = 0, pitch = gable ? 1.05 : 0.9;
    if (pitched) {
        const double across = gable ? (alongX ? h.fz : h.fx) : std::min(h.fx, h.fz);
        inset = std::min({across * 0.36, 3.5, (across - 3.5) / 2});
        if (inset < 1.0 || slabBottom - inset * pitch - h.base < 2.4) pitched = false;
    }
    const double eave = pitched ? slabBottom - inset * pitch : slabBottom;

    // The ground darkens beside the walls.
    const double gy = h.base + kKerb + 0.02, spread = 1.2;
    const Rgb& g = h.ground;
    const Rgb dark = g * kGroundShade;
    // Only on the sides that look onto a street: between neighbours the shade of one would lie on
    // the other's.
    auto open = [&](int out, int sign) { return out == 0 || out == sign; };
    if (open(h.door.outZ, -1))
        m.quad({x0, gy, z0}, {x1, gy, z0}, {x1 + spread, gy, z0 - spread}, {x0 - spread, gy, z0 - spread},
               dark, dark, g, g, {h.cx, gy + 1, z0});
    if (open(h.door.outZ, 1))
        m.quad({x0, gy, z1}, {x1, gy, z1}, {x1 + spread, gy, z1 + spread}, {x0 - spread, gy, z1 + spread},
               dark, dark, g, g, {h.cx, gy + 1, z1});
    if (open(h.door.outX, -1))
        m.quad({x0, gy, z0}, {x0, gy, z1}, {x0 - spread, gy, z1 + spread}, {x0 - spread, gy, z0 - spread},
               dark, dark, g, g, {x0, gy + 1, h.cz});
    if (open(h.door.outX, 1))
        m.quad({x1, gy, z0}, {x1, gy, z1}, {x1 + spread, gy, z1 + spread}, {x1 + spread, gy, z0 - spread},
               dark, dark, g, g, {x1, gy + 1, h.cz});

    walls(m, h, eave, pitched, look);
    const Rgb chimney = stoneRgb_.mix(h.wall, 0.3) * 0.82;
    if (!pitched) {
        // A flat roof: a stair hut or a tank in a corner, well clear of the landing spot.
        const double top = h.base + h.height;
        if (h.fx >= 11 && h.fz >= 11 && !h.garden && looks_.chance(0.6)) {
            const double sx = looks_.chance(0.5) ? 1 : -1, sz = looks_.chance(0.5) ? 1 : -1;
            const double ax = h.cx + sx * (h.fx / 2 - 1.5), az = h.cz + sz * (h.fz / 2 - 1.5);
            m.box(ax - 1, top, az - 1, ax + 1, top + 1.4, az + 1, chimney * 1.1, 0.8);
        }
        return 0;
    }
    const Rgb eaveRoof = h.roof * 0.86;
    const Rgb soffit = h.wall * 0.5;
    const double ey = eave - over * pitch; // the roof's lower edge, past the walls
    const double ex0 = x0 - over, ex1 = x1 + over, ez0 = z0 - over, ez1 = z1 + over;
    // The underside of the eaves, all round.
    m.quad({x0, eave, z0}, {x1, eave, z0}, {ex1, ey, ez0}, {ex0, ey, ez0}, soffit, {h.cx, eave - 5, z0 - 2});
    m.quad({x0, eave, z1}, {x1, eave, z1}, {ex1, ey, ez1}, {ex0, ey, ez1}, soffit, {h.cx, eave - 5, z1 + 2});
    m.quad({x0, eave, z0}, {x0, eave, z1}, {ex0, ey, ez1}, {ex0, ey, ez0}, soffit, {x0 - 2, eave - 5, h.cz});
    m.quad({x1, eave, z0}, {x1, eave, z1}, {ex1, ey, ez1}, {ex1, ey, ez0}, soffit, {x1 + 2, eave - 5, h.cz});
    const double ty = slabBottom;
    if (!gable) {
        // Hipped: four slopes up to the flat top.
        const double tx0 = x0 + inset, tx1 = x1 - inset, tz0 = z0 + inset, tz1 = z1 - inset;
        m.quad({ex0, ey, ez0}, {ex1, ey, ez0}, {tx1, ty, tz0}, {tx0, ty, tz0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {h.cx, ty + 5, z0 - 5});
        m.quad({ex0, ey, ez1}, {ex1, ey, ez1}, {tx1, ty, tz1}, {tx0, ty, tz1}, eaveRoof, eaveRoof, h.roof,
               h.roof, {h.cx, ty + 5, z1 + 5});
        m.quad({ex0, ey, ez0}, {ex0, ey, ez1}, {tx0, ty, tz1}, {tx0, ty, tz0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {x0 - 5, ty + 5, h.cz});
        m.quad({ex1, ey, ez0}, {ex1, ey, ez1}, {tx1, ty, tz1}, {tx1, ty, tz0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {x1 + 5, ty + 5, h.cz});
        h.topX = tx1 - tx0;
        h.topZ = tz1 - tz0;
    } else if (alongX) {
        // A gable roof with its ridge along x: two slopes, the gable ends in the wall's colour.
        const double tz0 = z0 + inset, tz1 = z1 - inset;
        m.quad({ex0, ey, ez0}, {ex1, ey, ez0}, {ex1, ty, tz0}, {ex0, ty, tz0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {h.cx, ty + 5, z0 - 5});
        m.quad({ex0, ey, ez1}, {ex1, ey, ez1}, {ex1, ty, tz1}, {ex0, ty, tz1}, eaveRoof, eaveRoof, h.roof,
               h.roof, {h.cx, ty + 5, z1 + 5});
        for (double x : {x0, x1})
            m.quad({x, eave, z0}, {x, eave, z1}, {x, ty, tz1}, {x, ty, tz0}, h.wall * kEaveShade,
                   h.wall * kEaveShade, h.wall, h.wall, {x + (x > h.cx ? 1 : -1), eave, h.cz});
        h.topX = ex1 - ex0;
        h.topZ = tz1 - tz0;
    } else {
        const double tx0 = x0 + inset, tx1 = x1 - inset;
        m.quad({ex0, ey, ez0}, {ex0, ey, ez1}, {tx0, ty, ez1}, {tx0, ty, ez0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {x0 - 5, ty + 5, h.cz});
        m.quad({ex1, ey, ez0}, {ex1, ey, ez1}, {tx1, ty, ez1}, {tx1, ty, ez0}, eaveRoof, eaveRoof, h.roof,
               h.roof, {x1 + 5, ty + 5, h.cz});
        for (double z : {z0, z1})
            m.quad({x0, eave, z}, {x1, eave, z}, {tx1, ty, z}, {tx0, ty, z}, h.wall * kEaveShade,
                   h.wall * kEaveShade, h.wall, h.wall, {h.cx, eave, z + (z > h.cz ? 1 : -1)});
        h.topX = tx1 - tx0;
        h.topZ = ez1 - ez0;
    }
    // A chimney on a slope near a corner.
    if (looks_.chance(0.75)) {
        const double sx = looks_.chance(0.5) ? 1 : -1, sz = looks_.chance(0.5) ? 1 : -1;
        const double ax = h.cx + sx * (h.fx / 2 - inset * 0.6), az = h.cz + sz * (h.fz / 2 - inset * 0.6);
        m.box(ax - 0.5, eave, az - 0.5, ax + 0.5, ty + 1.2, az + 0.5, chimney);
    }
    return eave;
}

void Town::walls(MeshPart& m, const House& h, double top, bool eaves, const District& look) {
    const double x0 = h.cx - h.fx / 2, x1 = h.cx + h.fx / 2, z0 = h.cz - h.fz / 2, z1 = h.cz + h.fz / 2;
    const double foot = h.base + kKerb, band = std::min(1.2, (top - foot) / 3);
    const double under = eaves ? std::min(0.8, (top - foot) / 4) : 0.3;
    const Rgb low = h.wall * kFootShade, high = h.wall * (eaves ? kEaveShade : 0.9);
    for (int axis : {0, 2})
        for (int sign : {-1, 1}) {
            const double u0 = axis == 2 ? x0 : z0, u1 = axis == 2 ? x1 : z1;
            panel(m, x0, z0, x1, z1, axis, sign, u0, u1, h.base, foot + band, 0, low, h.wall);
            // Low houses shade evenly up to the eaves; tall ones keep their walls plain between.
            if (top - foot > 12) {
                panel(m, x0, z0, x1, z1, axis, sign, u0, u1, foot + band, top - under, 0, h.wall, h.wall);
                panel(m, x0, z0, x1, z1, axis, sign, u0, u1, top - under, top, 0, h.wall, high);
            } else {
                panel(m, x0, z0, x1, z1, axis, sign, u0, u1, foot + band, top, 0, h.wall, high);
            }
            facadeSide(m, h, axis, sign, top, look);
        }
}

void Town::facadeSide(MeshPart& m, const House& h, int axis, int sign, double top, const District& look) {
    const double x0 = h.cx - h.fx / 2, x1 = h.cx + h.fx / 2, z0 = h.cz - h.fz / 2, z1 = h.cz + h.fz / 2;
    const double u0 = axis == 2 ? x0 : z0, len = axis == 2 ? h.fx : h.fz, mid = u0 + len / 2;
    const double floor0 = h.base + kKerb;
    const bool front = h.door.axis == axis && h.door.sign == sign;
    const int onStreet = axis == 0 ? h.door.outX : h.door.outZ;
    if (!front && onStreet != 0 && onStreet != sign) return; // a wall onto the neighbour's
    const bool shop = front && looks_.chance(look.shops);
    const bool balcony = front && looks_.chance(look.balconies);
    const int floors = std::max(1, static_cast<int>((top - floor0) / look.storey));
    const Rgb frame = h.wall * 1.12;
    auto face = [&](double a, double b, double y0, double y1, double out, const Rgb& c) {
        panel(m, x0, z0, x1, z1, axis, sign, a, b, y0, y1, out, c, c);
    };
    if (shop && len >= 5) {
        // A shopfront: a wide window, a door, and an awning over both.
        const Rgb awning = awnings_[looks_.index(awnings_.size())];
        face(u0 + 0.5, u0 + len - 0.5, floor0 + 0.4, floor0 + 2.7, kFacadeOut, glass_ * 1.35);
        face(mid - 0.6, mid + 0.6, floor0, floor0 + 2.3, kFacadeOut + 0.02, doorWood_);
        const double ay = floor0 + 3.1, reach = 1.5;
        if (axis == 2) {
            const double z = (sign > 0 ? z1 : z0);
            m.quad({u0 + 0.3, ay, z}, {u0 + len - 0.3, ay, z}, {u0 + len - 0.3, ay - 0.6, z + sign * reach},
                   {u0 + 0.3, ay - 0.6, z + sign * reach}, awning, {mid, ay + 5, z + sign * 3});
            m.quad({u0 + 0.3, ay - 0.6, z + sign * reach}, {u0 + len - 0.3, ay - 0.6, z + sign * reach},
                   {u0 + len - 0.3, ay - 0.95, z + sign * reach}, {u0 + 0.3, ay - 0.95, z + sign * reach},
                   awning * 0.85, {mid, ay, z + sign * 5});
        } else {
            const double x = (sign > 0 ? x1 : x0);
            m.quad({x, ay, u0 + 0.3}, {x, ay, u0 + len - 0.3}, {x + sign * reach, ay - 0.6, u0 + len - 0.3},
                   {x + sign * reach, ay - 0.6, u0 + 0.3}, awning, {x + sign * 3, ay + 5, mid});
            m.quad({x + sign * reach, ay - 0.6, u0 + 0.3}, {x + sign * reach, ay - 0.6, u0 + len - 0.3},
                   {x + sign * reach, ay - 0.95, u0 + len - 0.3}, {x + sign * reach, ay - 0.95, u0 + 0.3},
                   awning * 0.85, {x + sign * 5, ay, mid});
        }
    } else if (front) {
        face(mid - 0.65, mid + 0.65, floor0, floor0 + 2.2, kFacadeOut, doorWood_);
        face(mid - 0.85, mid + 0.85, floor0 + 2.2, floor0 + 2.45, kFacadeOut, frame);
    }
    if (look.columnWindows) {
        // Offices: tall strips of glass from the first floor up, between plain piers.
        const int count = static_cast<int>((len - 1) / 3.2);
        const double step = count > 0 ? len / count : 0;
        const double y0 = floor0 + (shop && len >= 5 ? look.storey : 0) + 0.9;
        for (int i = 0; i < count && y0 < top - 1.5; ++i) {
            const double wc = u0 + step * (i + 0.5);
            if (!shop && front && std::abs(wc - mid) < 1.6) continue;
            face(wc - 0.7, wc + 0.7, y0, top - 0.6, kFacadeOut, glass_);
        }
        return;
    }
    for (int k = (shop && len >= 5) ? 1 : 0; k < floors; ++k) {
        const double fy = floor0 + k * look.storey;
        const double wy0 = fy + 0.9, wy1 = fy + std::min(look.storey - 0.9, 2.2);
        if (wy1 > top - 0.35) break;
        if (look.bandWindows) {
            // Offices: one band of glass a storey, between plain piers at the corners.
            if (len > 3) face(u0 + 0.9, u0 + len - 0.9, fy + 0.8, fy + look.storey - 0.6, kFacadeOut, glass_);
            continue;
        }
        const int count = static_cast<int>((len - 0.8) / 3.0);
        if (count < 1) continue;
        const double step = len / count;
        for (int i = 0; i < count; ++i) {
            const double wc = u0 + step * (i + 0.5);
            if (k == 0 && front && std::abs(wc - mid) < 1.6) continue;
            face(wc - 0.5, wc + 0.5, wy0, wy1, kFacadeOut, glass_);
        }
        if (balcony && k >= 1) {
            // A balcony under the middle window: a slab and a railing.
            const double out = 1.0;
            const double by = fy + 0.75;
            if (axis == 2) {
                const double z = sign > 0 ? z1 : z0, zo = z + sign * out;
                m.box(mid - 1.3, by, std::min(z, zo), mid + 1.3, by + 0.15, std::max(z, zo), stoneRgb_);
                m.box(mid - 1.3, by + 0.15, std::min(zo, zo - sign * 0.08), mid + 1.3, by + 1.05,
                      std::max(zo, zo - sign * 0.08), metalRgb_);
            } else {
                const double x = sign > 0 ? x1 : x0, xo = x + sign * out;
                m.box(std::min(x, xo), by, mid - 1.3, std::max(x, xo), by + 0.15, mid + 1.3, stoneRgb_);
                m.box(std::min(xo, xo - sign * 0.08), by + 0.15, mid - 1.3, std::max(xo, xo - sign * 0.08),
                      by + 1.05, mid + 1.3, metalRgb_);
            }
        }
    }
}

// Every block of the grid stands on a pavement a kerb's height above the road.
void Town::streetsAndPavements(double gx0, double gz0, int nx, int nz, double px, double pz, double street,
                               const std::vector<District>& districts, std::optional<double> seaEdge) {
    const double side = std::min(2.0, street * 0.18);
    for (int bx = 0; bx < nx; ++bx)
        for (int bz = 0; bz < nz; ++bz) {
            Rect b{gx0 + bx * px, gz0 + bz * pz, gx0 + bx * px + (px - street),
                   gz0 + bz * pz + (pz - street)};
            if (seaEdge && b.z0 < *seaEdge + 4) continue;
            if (std::any_of(parks_.begin(), parks_.end(),
                            [&](const Rect& p) { return p.contains(b.cx(), b.cz()); }))
                continue;
            const double y0 = baseAt(districts, b.cx(), b.cz()), y1 = y0 + kKerb;
            const double x0 = b.x0 - side, x1 = b.x1 + side, z0 = b.z0 - side, z1 = b.z1 + side;
            MeshPart& m = regions_.at(b.cx(), b.cz());
            const District* d = districtAt(districts, b.cx(), b.cz());
            if (d && d->yard) {
                // A pavement round the block, gardens inside it.
                const double w = 2.2;
                const double ix0 = x0 + w, ix1 = x1 - w, iz0 = z0 + w, iz1 = z1 - w;
                const P3 up{b.cx(), y1 + 10, b.cz()};
                m.quad({ix0, y1, iz0}, {ix1, y1, iz0}, {ix1, y1, iz1}, {ix0, y1, iz1}, *d->yard, up);
                m.quad({x0, y1, z0}, {x1, y1, z0}, {ix1, y1, iz0}, {ix0, y1, iz0}, pavementRgb_, up);
                m.quad({x0, y1, z1}, {x1, y1, z1}, {ix1, y1, iz1}, {ix0, y1, iz1}, pavementRgb_, up);
                m.quad({x0, y1, z0}, {x0, y1, z1}, {ix0, y1, iz1}, {ix0, y1, iz0}, pavementRgb_, up);
                m.quad({x1, y1, z0}, {x1, y1, z1}, {ix1, y1, iz1}, {ix1, y1, iz0}, pavementRgb_, up);
            } else {
                m.quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, pavementRgb_,
                       {b.cx(), y1 + 1, b.cz()});
            }
            panel(m, x0, z0, x1, z1, 2, -1, x0, x1, y0, y1, 0, kerbRgb_, kerbRgb_);
            panel(m, x0, z0, x1, z1, 2, 1, x0, x1, y0, y1, 0, kerbRgb_, kerbRgb_);
            panel(m, x0, z0, x1, z1, 0, -1, z0, z1, y0, y1, 0, kerbRgb_, kerbRgb_);
            panel(m, x0, z0, x1, z1, 0, 1, z0, z1, y0, y1, 0, kerbRgb_, kerbRgb_);
        }
}

// The raised districts' retaining walls: courses of stone, buttresses and a coping along the top,
// and flights of steps up from the lanes that meet the front wall.
void Town::terraceWalls(const std::vector<District>& districts, double gx0, double px, int nx,
                        double street) {
    const double out = 0.25, segment = 48;
    for (const District& di : districts) {
        if (di.base <= 0) continue;
        const Rect& a = di.area;
        for (int axis : {0, 2})
            for (int sign : {-1, 1}) {
                const double u0 = axis == 2 ? a.x0 : a.z0, u1 = axis == 2 ? a.x1 : a.z1;
                for (double s = u0; s < u1 - 0.01; s += segment) {
                    const double e = std::min(u1, s + segment);
                    const double mu = (s + e) / 2;
                    MeshPart& m = axis == 2 ? regions_.at(mu, sign > 0 ? a.z1 : a.z0)
                                            : regions_.at(sign > 0 ? a.x1 : a.x0, mu);
                    int course = 0;
                    for (double y = 0; y < di.base - 0.6; y += 1.75, ++course) {
                        const double y1 = std::min(y + 1.75, di.base - 0.5);
                        const Rgb c = stoneRgb_ * (course % 2 ? 0.93 : 1.0);
                        panel(m, a.x0, a.z0, a.x1, a.z1, axis, sign, s, e, y, y1, out,
                              course == 0 ? c * kFootShade : c, c);
                    }
                    // The coping, a little proud of the wall.
                    panel(m, a.x0, a.z0, a.x1, a.z1, axis, sign, s, e, di.base - 0.5, di.base + 0.15,
                          out + 0.25, stoneRgb_ * 1.1, stoneRgb_ * 1.12);
                    // Buttresses along the wall.
                    for (double b = s + 8; b < e - 2; b += 16) {
                        const double w0 = b - 0.6, w1 = b + 0.6, d0 = out, d1 = out + 0.7;
                        const double top = di.base - 0.9;
                        if (axis == 2) {
                            const double z = sign > 0 ? a.z1 : a.z0;
                            m.box(w0, 0, std::min(z + sign * d0, z + sign * d1), w1, top,
                                  std::max(z + sign * d0, z + sign * d1), stoneRgb_ * 0.9, 0.7);
                        } else {
                            const double x = sign > 0 ? a.x1 : a.x0;
                            m.box(std::min(x + sign * d0, x + sign * d1), 0, w0,
                                  std::max(x + sign * d0, x + sign * d1), top, w1, stoneRgb_ * 0.9, 0.7);
                        }
                    }
                }
            }
        // Steps up the front wall from every fourth lane that meets it.
        const double lower = baseAt(districts, a.cx(), a.z0 - 3);
        const double rise = di.base - lower;
        if (rise < 1) continue;
        const int steps = static_cast<int>(std::ceil(rise / 0.4));
        const double riser = rise / steps, tread = 0.5, width = std::min(3.0, street - 2);
        for (int i = 1; i <= nx; i += 4) {
            const double lane = gx0 + i * px - street / 2;
            if (lane < a.x0 + 4 || lane > a.x1 - 4) continue;
            MeshPart& m = regions_.at(lane, a.z0);
            const double l0 = lane - width / 2, l1 = lane + width / 2, wall = a.z0 - out,
                         foot = wall - steps * tread;
            const Rgb treadC = stoneRgb_ * 1.06, riserC = stoneRgb_ * 0.86, sideC = stoneRgb_ * 0.95;
            for (int k = 0; k < steps; ++k) {
                // Step k from the top: its tread, and the riser below its front edge.
                const double y = di.base - k * riser, zf = wall - (k + 1) * tread, zb = wall - k * tread;
                m.quad({l0, y, zf}, {l1, y, zf}, {l1, y, zb}, {l0, y, zb}, treadC,
                       {lane, y + 1, (zf + zb) / 2});
                m.quad({l0, y - riser, zf}, {l1, y - riser, zf}, {l1, y, zf}, {l0, y, zf},
                       riserC * kFootShade, riserC * kFootShade, riserC, riserC, {lane, y, zf - 1});
            }
            // The flight's two sides, each one sloping wall.
            for (double x : {l0, l1})
                m.tri({x, lower, foot}, {x, lower, wall}, {x, di.base, wall}, sideC * kFootShade,
                      sideC * kFootShade, sideC, {x + (x > lane ? 1 : -1), lower, wall});
            taken_.push_back(
                {lane - width / 2 - 0.5, a.z0 - out - steps * tread - 0.5, lane + width / 2 + 0.5, a.z0});
        }
    }
}

// Along the quay's edge: the wall's wet foot above the water, and bollards to moor to.
void Town::quay(double seaEdge, double x0, double x1) {
    const double face = seaEdge, top = 0.1;
    for (double s = x0; s < x1 - 0.01; s += 48) {
        const double e = std::min(x1, s + 48);
        MeshPart& m = regions_.at((s + e) / 2, face);
        panel(m, s, face, e, face + 2, 2, -1, s, e, -0.8, top, 0.02, stoneRgb_ * 0.5, stoneRgb_ * 0.95);
        for (double b = s + 5; b < e; b += 10)
            m.box(b - 0.25, top, face + 0.5, b + 0.25, top + 0.7, face + 1.0, metalRgb_, 0.8);
    }
}

// Far hills: low-poly mounds, a ring of facets over a ring, shaded lighter toward the top.
void Town::hills(const json& list) {
    constexpr int kSides = 12;
    const double rings[] = {0.0, 0.3, 0.58, 0.82, 1.0};
    const double lifts[] = {1.0, 0.9, 0.62, 0.28, -0.02};
    const Rgb base = Rgb::hex(colourOf_["Hills"]);
    for (size_t i = 0; i < list.size(); ++i) {
        auto h = r_.numbers(list[i], "terrain.hills[" + std::to_string(i) + "]", 4); // x, z, radius, height
        std::vector<std::vector<P3>> pts;
        std::vector<std::vector<Rgb>> cols;
        for (size_t r = 0; r < std::size(rings); ++r) {
            pts.emplace_back();
            cols.emplace_back();
            const int n = r == 0 ? 1 : kSides;
            for (int k = 0; k < n; ++k) {
                const double a = 2 * kPi * (k + 0.5 * (r % 2)) / kSides;
                const double rr = h[2] * rings[r] * (r == 0 ? 1 : looks_.between(0.86, 1.14));
                const double yy = h[3] * lifts[r] * (r == 0 ? 1 : looks_.between(0.85, 1.12));
                pts.back().push_back({h[0] + rr * std::cos(a), yy, h[1] + rr * std::sin(a)});
                cols.back().push_back(base *
                                      (0.82 + 0.22 * std::max(0.0, lifts[r]) + looks_.between(-0.04, 0.04)));
            }
        }
        auto outward = [&](const P3& p) {
            return P3{p[0] + (p[0] - h[0]), p[1] + h[2], p[2] + (p[2] - h[1])};
        };
        for (int k = 0; k < kSides; ++k) {
            const int k1 = (k + 1) % kSides;
            const P3& a = pts[1][k];
            const P3& b = pts[1][k1];
            hillMesh_.tri(pts[0][0], a, b, cols[0][0], cols[1][k], cols[1][k1],
                          outward({(a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2}));
            for (size_t r = 1; r + 1 < std::size(rings); ++r) {
                const P3& p0 = pts[r][k];
                const P3& p1 = pts[r][k1];
                const P3& q0 = pts[r + 1][k];
                const P3& q1 = pts[r + 1][k1];
                const P3 mid{(p0[0] + q1[0]) / 2, (p0[1] + q1[1]) / 2, (p0[2] + q1[2]) / 2};
                hillMesh_.tri(p0, p1, q1, cols[r][k], cols[r][k1], cols[r + 1][k1], outward(mid));
                hillMesh_.tri(p0, q1, q0, cols[r][k], cols[r + 1][k1], cols[r + 1][k], outward(mid));
            }
        }
    }
}

namespace {

// The light band where water meets the shore: 1 at the edge, fading out over `width`.
double shoreBand(double out, double width) {
    if (out <= 0) return 1;
    if (out >= width) return 0;
    const double t = 1 - out / width;
    return t * t;
}

const Rgb kFoam{0.86, 0.93, 0.94};

} // namespace

json Town::sea(double edge) {
    const Rgb water = Rgb::hex(colourOf_["Water"]);
    // Rows out from the quay's face (the first under the quay): close together at the shore for
    // the band, then every 6 and every 12 units. The swell is calmer against the quay, and dies
    // away toward the last row and the grid's sides, where the still skirt takes over.
    std::vector<double> rows{-1, 0, 1.5, 3.5, 6, 10, 15};
    for (double out = 21; out <= 81; out += 6)
        rows.push_back(out);
    for (double out = 93; out <= 141; out += 12)
        rows.push_back(out);
    constexpr double kHalfWidth = 432, kColumn = 8, kChunk = 144, kSides = 60;
    auto colour = [&](double x, double out) {
        Rgb c = water.mix(kFoam, 0.65 * shoreBand(out, 8));
        const double along = out < 10    ? 0.3 + 0.07 * std::max(0.0, out)
                             : out <= 93 ? 1
                                         : std::max(0.0, 1 - (out - 93) / 48);
        const double across = std::clamp((kHalfWidth - std::abs(x)) / kSides, 0.0, 1.0);
        c.a = std::min(along, across);
        return c;
    };
    json objects = json::array();
    const std::string mat = waterMaterial();
    int chunk = 0;
    for (double c0 = -kHalfWidth; c0 < kHalfWidth - 0.01; c0 += kChunk, ++chunk) {
        MeshPart m;
        for (double x0 = c0; x0 < c0 + kChunk - 0.01; x0 += kColumn) {
            const double x1 = x0 + kColumn;
            for (size_t i = 0; i + 1 < rows.size(); ++i) {
                const double z0 = edge - rows[i], z1 = edge - rows[i + 1];
                m.quad({x0, kSeaLevel, z0}, {x1, kSeaLevel, z0}, {x1, kSeaLevel, z1}, {x0, kSeaLevel, z1},
                       colour(x0, rows[i]), colour(x1, rows[i]), colour(x1, rows[i + 1]),
                       colour(x0, rows[i + 1]), {(x0 + x1) / 2, kSeaLevel + 10, (z0 + z1) / 2});
            }
        }
        const std::string asset = meshFolder_ + "Sea_" + std::to_string(chunk) + ".json";
        meshes_[asset] = m.document();
        objects.push_back(json{{"name", "Sea_" + std::to_string(chunk)},
                               {"components", json::array({renderer(asset, mat)})}});
    }
    // The skirt: out to the horizon, a little lower, so no gap shows where the grid ends.
    MeshPart skirt;
    Rgb still = water;
    still.a = 0;
    const double far = 4000;
    skirt.quad({-far, kSkirtLevel, -far}, {far, kSkirtLevel, -far}, {far, kSkirtLevel, edge + 1},
               {-far, kSkirtLevel, edge + 1}, still, {0, kSkirtLevel + 10, 0});
    const std::string asset = meshFolder_ + "SeaSkirt.json";
    meshes_[asset] = skirt.document();
    objects.push_back(json{{"name", "SeaSkirt"}, {"components", json::array({renderer(asset, mat)})}});
    return objects;
}

void Town::pond(const std::string& name, double cx, double y, double cz, double radius) {
    constexpr int kSides = 32;
    const double rings[] = {0.0, 0.12, 0.24, 0.36, 0.48, 0.6, 0.7, 0.8, 0.88, 0.94, 1.0};
    const double across = kPondAcross;
    const Rgb water = Rgb::hex(colourOf_["Water"]);
    auto at = [&](double t, int k) {
        const double a = 2 * kPi * k / kSides;
        return P3{cx + radius * t * std::cos(a), y, cz + radius * across * t * std::sin(a)};
    };
    auto colour = [&](double t) {
        Rgb c = water.mix(kFoam, 0.6 * shoreBand((1 - t) * radius, 2.5));
        c.a = t >= 1 ? 0 : t >= 0.94 ? kPondSwell * 0.4 : kPondSwell;
        return c;
    };
    MeshPart m;
    const P3 up{cx, y + 10, cz};
    for (int k = 0; k < kSides; ++k) {
        m.tri(at(0, 0), at(rings[1], k), at(rings[1], k + 1), colour(0), colour(rings[1]), colour(rings[1]),
              up);
        for (size_t r = 1; r + 1 < std::size(rings); ++r)
            m.quad(at(rings[r], k), at(rings[r], k + 1), at(rings[r + 1], k + 1), at(rings[r + 1], k),
                   colour(rings[r]), colour(rings[r]), colour(rings[r + 1]), colour(rings[r + 1]), up);
    }
    const std::string asset = meshFolder_ + name + ".json";
    meshes_[asset] = m.document();
    landmarks_.push_back(
        json{{"name", name}, {"components", json::array({renderer(asset, waterMaterial())})}});
    // A stone kerb round it: its inner face over the water's still rim, its top, its outer face.
    MeshPart& kerb = regions_.at(cx, cz);
    const double wide = 1 + 0.6 / radius, top = y + 0.125, foot = y - 0.125;
    for (int k = 0; k < kSides; ++k) {
        const P3 i0 = at(1, k), i1 = at(1, k + 1), o0 = at(wide, k), o1 = at(wide, k + 1);
        auto lift = [](P3 p, double h) { return P3{p[0], h, p[2]}; };
        kerb.quad(lift(i0, top), lift(i1, top), lift(o1, top), lift(o0, top), stoneRgb_, {cx, top + 10, cz});
        kerb.quad(lift(i0, foot), lift(i1, foot), lift(i1, top), lift(i0, top), stoneRgb_ * kFootShade,
                  stoneRgb_ * kFootShade, stoneRgb_, stoneRgb_, {cx, y, cz});
        const P3 out = at(wide * 2, k);
        kerb.quad(lift(o0, foot), lift(o1, foot), lift(o1, top), lift(o0, top), stoneRgb_ * kFootShade,
                  stoneRgb_ * kFootShade, stoneRgb_, stoneRgb_, lift(out, y));
    }
}

// One object a region for the region meshes, in the buildings' group; the hills in the world's.
void Town::regionObjects() {
    const std::string white = material("Town", "FFFFFF");
    for (const auto& [name, part] : regions_.regions()) {
        const std::string asset = meshFolder_ + "Town_" + name + ".json";
        meshes_[asset] = part->document();
        json o{{"name", "Town_" + name}};
        o["components"] = json::array({renderer(asset, white)});
        buildings_.push_back(std::move(o));
    }
}

// The description's level number and seed: where the town's files go and its random streams.
void Town::readLevel() {
    const json& d = r_.doc();
    if (!d.is_object()) r_.fail("", "expected an object");
    level_ = static_cast<int>(r_.number(r_.member(d, "", "level", true), "level", 0, true));
    if (level_ < 1 || level_ > 99) r_.fail("level", "expected a level number 1 to 99");
    matFolder_ = "Assets/Data/Materials/Levels/" + std::to_string(level_) + "/";
    meshFolder_ = "Assets/Data/Meshes/Levels/" + std::to_string(level_) + "/";
    const double seed = r_.number(r_.member(d, "", "seed", true), "seed", 0, true);
    if (seed < 0 || seed != std::floor(seed)) r_.fail("seed", "expected a whole number 0 or more");
    rnd_ = Random(static_cast<uint64_t>(seed));
    looks_ = Random(static_cast<uint64_t>(seed) ^ 0x5DEECE66Dull);
}

// The palette: the materials of walls, roofs, leaves and the named surfaces, and the colours drawn
// into the town's own meshes.
void Town::readPalette() {
    const json& pal = r_.member(r_.doc(), "", "palette", true);
    palette_ = &pal;
    walls_.clear();
    roofs_.clear();
    leaves_.clear();
    auto wallColours = r_.colours(r_.member(pal, "palette", "walls", true), "palette.walls");
    auto roofColours = r_.colours(r_.member(pal, "palette", "roofs", true), "palette.roofs");
    auto leafColours = r_.colours(r_.member(pal, "palette", "leaves", true), "palette.leaves");
    for (size_t i = 0; i < wallColours.size(); ++i) {
        walls_.push_back(material("Wall" + std::to_string(i), wallColours[i]));
        wallRgb_.push_back(Rgb::hex(wallColours[i]));
    }
    for (size_t i = 0; i < roofColours.size(); ++i)
        roofs_.push_back(material("Roof" + std::to_string(i), roofColours[i]));
    roofHex_ = roofColours;
    for (size_t i = 0; i < leafColours.size(); ++i)
        leaves_.push_back(material("Leaf" + std::to_string(i), leafColours[i]));
    for (const char* name : {"ground", "paving", "water", "stone", "trunk", "metal", "hills"}) {
        std::string key = name;
        std::string mat = key;
        mat[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mat[0])));
        colourOf_[mat] = r_.colour(r_.member(pal, "palette", name, true), "palette." + key);
    }
    for (const char* name : {"garden", "park", "band", "deck", "road"})
        if (pal.contains(name)) {
            std::string mat = name;
            mat[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mat[0])));
            colourOf_[mat] = r_.colour(pal[name], std::string("palette.") + name);
        }
    auto optionalColour = [&](const char* name, const char* fallback) {
        return Rgb::hex(pal.contains(name) ? r_.colour(pal[name], std::string("palette.") + name)
                                           : std::string(fallback));
    };
    glass_ = optionalColour("glass", "3E4C5C");
    doorWood_ = optionalColour("door", "5A3A28");
    stoneRgb_ = Rgb::hex(colourOf_["Stone"]);
    kerbRgb_ = stoneRgb_ * 0.92;
    pavementRgb_ = Rgb::hex(colourOf_["Paving"]);
    groundRgb_ = Rgb::hex(colourOf_["Ground"]);
    metalRgb_ = Rgb::hex(colourOf_["Metal"]);
    awnings_.clear();
    for (const std::string& c : pal.contains("awnings")
                                    ? r_.colours(pal["awnings"], "palette.awnings")
                                    : std::vector<std::string>{"C8442F", "2F6FA8", "E0A030", "3E8A5A"})
        awnings_.push_back(Rgb::hex(c));
}

// The town's extent, its street grid and the building heights.
void Town::readGrid() {
    const json& d = r_.doc();
    auto size = r_.numbers(r_.member(d, "", "size", true), "size", 2);
    if (size[0] < 100 || size[1] < 100 || size[0] > 3000 || size[1] > 3000)
        r_.fail("size", "expected 100 to 3000 units a side");
    const json& streets = r_.member(d, "", "streets", true);
    auto block = r_.numbers(r_.member(streets, "streets", "block", true), "streets.block", 2);
    const double street = r_.number(r_.member(streets, "streets", "width", true), "streets.width", 0, true);
    if (block[0] < 8 || block[1] < 8) r_.fail("streets.block", "expected blocks of 8 units or more");
    if (street < 3) r_.fail("streets.width", "expected streets of 3 units or more");
    auto heights = r_.numbers(r_.member(d, "", "heights", true), "heights", 2);
    if (heights[0] < 2 || heights[1] < heights[0] || heights[1] > 39)
        r_.fail("heights", "expected 2 <= low <= high < 40");
    grid_.sizeX = size[0];
    grid_.sizeZ = size[1];
    grid_.blockX = block[0];
    grid_.blockZ = block[1];
    grid_.street = street;
    grid_.low = heights[0];
    grid_.high = heights[1];
    grid_.px = block[0] + street;
    grid_.pz = block[1] + street;
    grid_.nx = std::max(1, static_cast<int>((size[0] + street) / grid_.px));
    grid_.nz = std::max(1, static_cast<int>((size[1] + street) / grid_.pz));
    grid_.gx0 = -(grid_.nx * grid_.px - street) / 2;
    grid_.gz0 = -(grid_.nz * grid_.pz - street) / 2;
}

// The districts: areas with their own heights, lots, terrace and looks.
void Town::readDistricts() {
    districts_.clear();
    const json& ds = r_.member(r_.doc(), "", "districts", false);
    if (!ds.is_null() && !ds.is_array()) r_.fail("districts", "expected a list");
    for (size_t i = 0; ds.is_array() && i < ds.size(); ++i) {
        const std::string w = "districts[" + std::to_string(i) + "]";
        const json& j = ds[i];
        District di;
        di.name = j.value("name", w);
        di.area = r_.area(r_.member(j, w, "area", true), w + ".area");
        auto h = r_.numbers(r_.member(j, w, "heights", false), w + ".heights", 2, {grid_.low, grid_.high});
        di.hlo = h[0];
        di.hhi = h[1];
        if (di.hlo < 2 || di.hhi < di.hlo || di.hhi > 39)
            r_.fail(w + ".heights", "expected 2 <= low <= high < 40");
        di.base = r_.number(r_.member(j, w, "base", false), w + ".base", 0);
        di.fill = r_.number(r_.member(j, w, "fill", false), w + ".fill", 0.85);
        auto lots = r_.numbers(r_.member(j, w, "lots", false), w + ".lots", 2, {2, 2});
        di.lotsX = std::clamp(static_cast<int>(lots[0]), 1, 6);
        di.lotsZ = std::clamp(static_cast<int>(lots[1]), 1, 6);
        di.gardens = r_.number(r_.member(j, w, "gardens", false), w + ".gardens", 0);
        di.towerChance = r_.number(r_.member(j, w, "towers", false), w + ".towers", 0);
        auto th =
            r_.numbers(r_.member(j, w, "towerHeights", false), w + ".towerHeights", 2, {di.hhi, di.hhi});
        di.tlo = th[0];
        di.thi = std::min(th[1], 39.0);
        if (const json& shapes = r_.member(j, w, "roof", false); !shapes.is_null()) {
            if (!shapes.is_array() || shapes.empty())
                r_.fail(w + ".roof", "expected a list of roof shapes (flat, hipped, gable)");
            di.roofShapes.clear();
            for (size_t k = 0; k < shapes.size(); ++k) {
                const std::string where = w + ".roof[" + std::to_string(k) + "]";
                if (!shapes[k].is_string()) r_.fail(where, "expected flat, hipped or gable");
                const std::string shape = shapes[k].get<std::string>();
                if (shape != "flat" && shape != "hipped" && shape != "gable")
                    r_.fail(where, "unknown roof shape '" + shape + "' (flat, hipped, gable)");
                di.roofShapes.push_back(shape);
            }
        }
        if (j.contains("yard")) di.yard = Rgb::hex(r_.colour(j["yard"], w + ".yard"));
        if (j.contains("walls")) di.wallColours = r_.colours(j["walls"], w + ".walls");
        if (j.contains("roofs")) di.roofColours = r_.colours(j["roofs"], w + ".roofs");
        di.shops = r_.number(r_.member(j, w, "shops", false), w + ".shops", 0);
        di.balconies = r_.number(r_.member(j, w, "balconies", false), w + ".balconies", 0);
        di.storey = std::clamp(r_.number(r_.member(j, w, "storey", false), w + ".storey", 3), 2.5, 6.0);
        if (const json& win = r_.member(j, w, "windows", false); !win.is_null()) {
            if (win != "rows" && win != "bands" && win != "columns")
                r_.fail(w + ".windows", "expected rows, bands or columns");
            di.bandWindows = win == "bands";
            di.columnWindows = win == "columns";
        }
        districts_.push_back(di);
    }
}

// The terrain: where the sea begins, and the far hills (read when the world is built).
void Town::readTerrain() {
    const json& terrain = r_.member(r_.doc(), "", "terrain", false);
    terrain_ = &terrain;
    seaEdge_.reset();
    if (terrain.is_object() && terrain.contains("sea"))
        seaEdge_ = r_.number(terrain["sea"], "terrain.sea", 0, true);
}

// The start: the roof the bird stands on when the level opens, drawn as a house of its district
// with a flat roof to stand on.
void Town::startRoof() {
    const json& d = r_.doc();
    auto start = r_.numbers(r_.member(d, "", "start", true), "start", 2);
    start_.x = start[0];
    start_.z = start[1];
    start_.height = r_.number(r_.member(d, "", "startHeight", false), "startHeight", 6);
    start_.heading = r_.number(r_.member(d, "", "heading", false), "heading", 0);
    start_.base = baseAt(districts_, start_.x, start_.z);
    District startLook;
    if (const District* own = districtAt(districts_, start_.x, start_.z)) startLook = *own;
    startLook.roofShapes = {"flat"};
    startLook.shops = startLook.balconies = 0;
    building("Start", start_.x, start_.z, 8, 8, start_.base, start_.height, false, &startLook, {}, false);
}

// Landmarks come first: the street grid builds around them.
void Town::landmarks() {
    const json& lms = r_.member(r_.doc(), "", "landmarks", false);
    if (!lms.is_null() && !lms.is_array()) r_.fail("landmarks", "expected a list");
    for (size_t i = 0; lms.is_array() && i < lms.size(); ++i)
        landmark(lms[i], "landmarks[" + std::to_string(i) + "]", &baseAt, districts_);
}

// The raised ground of districts that stand above the rest.
void Town::terraces() {
    const std::string stone = material("Stone", colourOf_["Stone"]);
    const std::string ground = material("Ground", colourOf_["Ground"]);
    for (const District& di : districts_)
        if (di.base > 0)
            scenery_.push_back(solid("Terrace_" + di.name, "Box", di.area.cx(), di.base / 2, di.area.cz(),
                                     vec(di.area.w(), di.base, di.area.d()), di.base > 6 ? ground : stone,
                                     true));
}

// The blocks of the grid, each split into lots; a lot holds a building or stays open.
void Town::lots() {
    const Grid& g = grid_;
    for (int bx = 0; bx < g.nx; ++bx)
        for (int bz = 0; bz < g.nz; ++bz) {
            Rect b{g.gx0 + bx * g.px, g.gz0 + bz * g.pz, g.gx0 + bx * g.px + g.blockX,
                   g.gz0 + bz * g.pz + g.blockZ};
            if (seaEdge_ && b.z0 < *seaEdge_ + 4) continue;
            District di;
            di.hlo = g.low;
            di.hhi = g.high;
            di.roofShapes = {"flat"};
            for (const District& c : districts_)
                if (c.area.contains(b.cx(), b.cz())) {
                    di = c;
                    break;
                }
            const double lw = g.blockX / di.lotsX, ld = g.blockZ / di.lotsZ;
            for (int lx = 0; lx < di.lotsX; ++lx)
                for (int lz = 0; lz < di.lotsZ; ++lz) {
                    if (!rnd_.chance(di.fill)) continue;
                    const double fx = half(std::max(4.0, lw - 1 - rnd_.between(0, 2)));
                    const double fz = half(std::max(4.0, ld - 1 - rnd_.between(0, 2)));
                    const double cx = quarter(b.x0 + lw * (lx + 0.5)), cz = quarter(b.z0 + ld * (lz + 0.5));
                    Rect foot{cx - fx / 2, cz - fz / 2, cx + fx / 2, cz + fz / 2};
                    if (!free(foot)) continue;
                    const bool tower = rnd_.chance(di.towerChance);
                    const double h =
                        half(tower ? rnd_.between(di.tlo, di.thi) : rnd_.between(di.hlo, di.hhi));
                    const double base = baseAt(districts_, cx, cz);
                    // The door faces the street nearest to the lot.
                    const double ox = (cx - b.cx()) / b.w(), oz = (cz - b.cz()) / b.d();
                    Facing door;
                    if (std::abs(ox) > std::abs(oz))
                        door = {0, ox > 0 ? 1 : -1};
                    else
                        door = {2, oz > 0 ? 1 : -1};
                    door.outX = di.lotsX > 1 ? (ox > 0 ? 1 : -1) : 0;
                    door.outZ = di.lotsZ > 1 ? (oz > 0 ? 1 : -1) : 0;
                    building(std::to_string(++blockCount_), cx, cz, fx, fz, base, std::max(2.0, h),
                             rnd_.chance(di.gardens), &di, door);
                }
        }
}

// Street trees and props along the grid's streets, where nothing stands.
void Town::streetTreesAndProps() {
    const json& d = r_.doc();
    const Grid& g = grid_;
    const int treeCount = static_cast<int>(r_.number(r_.member(d, "", "trees", false), "trees", 40));
    const int propCount = static_cast<int>(r_.number(r_.member(d, "", "props", false), "props", 20));
    auto streetPoint = [&](double& x, double& z) {
        const bool alongX = rnd_.chance(0.5);
        if (alongX) {
            const int line = static_cast<int>(rnd_.index(static_cast<size_t>(g.nz + 1)));
            z = g.gz0 + line * g.pz - g.street / 2 + (rnd_.chance(0.5) ? 1.5 : -1.5);
            x = rnd_.between(g.gx0, g.gx0 + g.nx * g.px - g.street);
        } else {
            const int line = static_cast<int>(rnd_.index(static_cast<size_t>(g.nx + 1)));
            x = g.gx0 + line * g.px - g.street / 2 + (rnd_.chance(0.5) ? 1.5 : -1.5);
            z = rnd_.between(g.gz0, g.gz0 + g.nz * g.pz - g.street);
        }
        x = quarter(x);
        z = quarter(z);
        return free({x - 1.5, z - 1.5, x + 1.5, z + 1.5}) && (!seaEdge_ || z > *seaEdge_ + 2);
    };
    for (int i = 0, tries = 0; i < treeCount && tries < treeCount * 20; ++tries) {
        double x, z;
        if (!streetPoint(x, z)) continue;
        tree(x, baseAt(districts_, x, z), z, rnd_.between(0.7, 1.1));
        taken_.push_back({x - 1, z - 1, x + 1, z + 1});
        ++i;
    }
    static const char* kinds[] = {"Lamp", "Lamp", "Bench", "Crates"};
    for (int i = 0, tries = 0; i < propCount && tries < propCount * 20; ++tries) {
        double x, z;
        if (!streetPoint(x, z)) continue;
        prop(kinds[rnd_.index(4)], x, baseAt(districts_, x, z), z, half(rnd_.between(0, 4)) * 90);
        taken_.push_back({x - 1, z - 1, x + 1, z + 1});
        ++i;
    }
}

// Ground, sea and hills out to the horizon; the paving under the town; the region models and the
// terraces.
json Town::worldGround() {
    const Grid& g = grid_;
    const std::string stone = material("Stone", colourOf_["Stone"]);
    const std::string ground = material("Ground", colourOf_["Ground"]);
    json world = json::array();
    const double far = 4000;
    if (seaEdge_) {
        const double landDepth = far - *seaEdge_;
        world.push_back(
            solid("Land", "Box", 0, -1, *seaEdge_ + landDepth / 2, vec(2 * far, 2, landDepth), ground, true));
        // The sea's collider; what is drawn of it moves with the swell.
        json collider{
            {"name", "Sea"}, {"position", vec(0, -0.8, 0)}, {"scale", vec(2 * far / 10, 1, 2 * far / 10)}};
        collider["components"] = json::array({json{
            {"type", "BoxCollider"}, {"fields", {{"size", vec(10, 1, 10)}, {"center", vec(0, -0.5, 0)}}}}});
        world.push_back(std::move(collider));
        for (json& o : sea(*seaEdge_))
            world.push_back(std::move(o));
        // The quay wall along the water's edge.
        world.push_back(solid("Quay", "Box", 0, -0.5, *seaEdge_ + 1, vec(2 * far, 1.2, 2), stone, false));
        quay(*seaEdge_, g.gx0 - g.street, g.gx0 + g.nx * g.px);
    } else {
        json plane = solid("Ground", "Plane", 0, 0, 0, vec(2 * far / 10, 1, 2 * far / 10), ground, false);
        plane["components"].push_back(json{
            {"type", "BoxCollider"}, {"fields", {{"size", vec(10, 1, 10)}, {"center", vec(0, -0.5, 0)}}}});
        world.push_back(std::move(plane));
    }
    const double pavedZ0 = seaEdge_ ? std::max(g.gz0 - g.street, *seaEdge_ + 2) : g.gz0 - g.street;
    const double pavedZ1 = g.gz0 + g.nz * g.pz;
    world.push_back(solid("Paving", "Box", 0, 0.02, (pavedZ0 + pavedZ1) / 2,
                          vec(g.nx * g.px + g.street, 0.04, pavedZ1 - pavedZ0),
                          colourOf_.count("Road") ? material("Road", colourOf_["Road"])
                                                  : material("Paving", colourOf_["Paving"]),
                          false));
    const json hillList = terrain_->is_object() ? terrain_->value("hills", json::array()) : json::array();
    hills(hillList);
    if (!hillMesh_.empty()) {
        const std::string asset = meshFolder_ + "Hills.json";
        meshes_[asset] = hillMesh_.document();
        json o{{"name", "Hills"}};
        o["components"] = json::array({renderer(asset, material("Town", "FFFFFF"))});
        world.push_back(std::move(o));
    }
    regionObjects();
    for (auto& s : scenery_)
        world.push_back(std::move(s));
    return world;
}

// The soft boundary: beyond its radius a headwind turns the bird back toward the town; far
// beyond, where the wind is at full strength, an invisible ring of walls stops whatever the
// wind did not. Ground reaches the horizon under the fog either way.
json Town::boundaryRing() const {
    const double radius = r_.number(r_.member(r_.doc(), "", "boundary", false), "boundary",
                                    std::max(grid_.sizeX, grid_.sizeZ) * 1.2);
    const double ramp = 60;
    json boundary{{"name", "Boundary"}, {"children", json::array()}};
    boundary["components"] = json::array({json{{"type", "boundaryScript"},
                                               {"fields",
                                                {{"bird", {{"ref", kLevelId}, {"path", "Bird"}}},
                                                 {"centre", vec(0, 0, 0)},
                                                 {"radius", radius},
                                                 {"ramp", ramp},
                                                 {"strength", 14}}}}});
    const double wallRadius = radius + ramp + 140;
    const int segments = 48;
    const double segLen = quarter(2 * kPi * wallRadius / segments * 1.08);
    for (int i = 0; i < segments; ++i) {
        const double a = 360.0 * i / segments;
        const double ar = a * kPi / 180.0;
        json wall{
            {"name", "Wall_" + std::to_string(i + 1)},
            {"position", vec(quarter(wallRadius * std::sin(ar)), 200, quarter(wallRadius * std::cos(ar)))},
            {"rotation", vec(0, a, 0)},
            {"scale", vec(segLen, 400, 2)}};
        wall["components"] = json::array({json{{"type", "BoxCollider"}}});
        boundary["children"].push_back(std::move(wall));
    }
    return boundary;
}

// Sky, fog and sun: the sun object, and the sky and fog both cameras take.
json Town::readSky(json& sun) const {
    const json& sky = r_.member(r_.doc(), "", "sky", true);
    const std::string skyTop = r_.colour(r_.member(sky, "sky", "top", true), "sky.top");
    const std::string skyHorizon = r_.colour(r_.member(sky, "sky", "horizon", true), "sky.horizon");
    const std::string below = r_.colour(r_.member(sky, "sky", "below", true), "sky.below");
    auto fog = r_.numbers(r_.member(sky, "sky", "fog", true), "sky.fog", 2);
    auto sunRot = r_.numbers(r_.member(sky, "sky", "sun", true), "sky.sun", 2);
    const std::string sunColour = r_.colour(r_.member(sky, "sky", "sunColor", true), "sky.sunColor");
    const std::string ambient = r_.colour(r_.member(sky, "sky", "ambient", true), "sky.ambient");
    const double intensity = r_.number(r_.member(sky, "sky", "intensity", false), "sky.intensity", 1.0);
    sun = json{
        {"name", "Sun"},
        {"rotation", vec(sunRot[0], sunRot[1], 0)},
        {"components",
         json::array({json{
             {"type", "Light"},
             {"fields", {{"color", sunColour}, {"intensity", intensity}, {"ambientColor", ambient}}}}})}};
    return json{{"skyTopColor", skyTop}, {"skyHorizonColor", skyHorizon},
                {"groundColor", below},  {"fog", true},
                {"fogStart", fog[0]},    {"fogEnd", fog[1]}};
}

// The level prefab's instance, with the overrides that set it in this town: the game controller's
// rooftops, letters and races, the start pose of bird and camera, both cameras' sky, the menu
// camera's circle and the level's name.
json Town::levelInstance(const json& camSky) const {
    const double startTop = start_.base + start_.height + kBirdAboveRoof;
    const double hr = start_.heading * kPi / 180.0;
    const double camX = quarter(start_.x - std::sin(hr) * kCameraBehind);
    const double camZ = start_.z - std::cos(hr) * kCameraBehind;
    const double span = std::max(grid_.sizeX, grid_.sizeZ);
    const std::string levelName = r_.doc().value("title", "LEVEL " + std::to_string(level_));
    const json lettersRef{{"ref", kLettersId}, {"component", "letterHolderScript"}};
    json overrides = json::array({
        json{{"path", "Game"},
             {"components",
              {{"perchScript",
                {{"fields",
                  {{"parents", json::array({json{{"ref", kRoofsId}}})},
                   {"NameContains", json::array({"Roof"})},
                   {"lhs", lettersRef},
                   {"raceScripts",
                    json::array({json{{"ref", kRaceIds[0] + 10}}, json{{"ref", kRaceIds[1] + 10}},
                                 json{{"ref", kRaceIds[2] + 10}}})}}}}}}}},
        json{{"path", "Bird"},
             {"position", vec(start_.x, startTop, start_.z)},
             {"rotation", vec(0, start_.heading, 0)}},
        json{{"path", "Camera"},
             {"position", vec(camX, startTop + 0.05, camZ)},
             {"rotation", vec(0, start_.heading, 0)},
             {"components", {{"Camera", {{"fields", camSky}}}}}},
        json{{"path", "Menu/MainPanel/LevelName"},
             {"components", {{"Text", {{"fields", {{"text", levelName}}}}}}}},
        json{{"path", "Menu"}, {"components", {{"menuScript", {{"fields", {{"lhs", lettersRef}}}}}}}},
        json{{"path", "MenuCamera"},
             {"components",
              {{"Camera", {{"fields", camSky}}},
               {"menuCamScript",
                {{"fields",
                  {{"centre", vec(0, 0, 0)},
                   {"radius", half(span * 0.55)},
                   {"height", half(std::max(60.0, grid_.high * 3))}}}}}}}},
    });
    return json{{"prefab", "Assets/Prefabs/Level.json"},
                {"id", kLevelId},
                {"name", "Level"},
                {"overrides", overrides}};
}

// The six letters on the hardest roofs to reach: the highest, spread over the town.
json Town::letters() const {
    json children = json::array();
    std::vector<RoofSpot> byHeight = roofSpots_;
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const RoofSpot& a, const RoofSpot& b) { return a.top > b.top; });
    std::vector<RoofSpot> picked;
    for (double spacing : {90.0, 60.0, 30.0, 0.0}) {
        for (const RoofSpot& r : byHeight) {
            if (picked.size() == 6) break;
            const bool apart = std::all_of(picked.begin(), picked.end(), [&](const RoofSpot& q) {
                return std::hypot(q.x - r.x, q.z - r.z) >= spacing && (q.x != r.x || q.z != r.z);
            });
            if (apart) picked.push_back(r);
        }
    }
    if (picked.size() < 6) r_.fail("", "the town has fewer than six roofs for the letters");
    for (int i = 0; i < 6; ++i) {
        const std::string l(1, kWord[i]);
        children.push_back(json{
            {"prefab", "Assets/Prefabs/Letter.json"},
            {"id", kLettersId + 10 + i},
            {"name", "Letter" + l},
            {"position", vec(picked[i].x, picked[i].top + 2.5, picked[i].z)},
            {"overrides",
             json::array(
                 {json{{"path", ""},
                       {"components", {{"letterScript", {{"fields", {{"letter", l}, {"ps", gameRef()}}}}}}}},
                  json{{"path", "Glyph"},
                       {"components",
                        {{"MeshRenderer",
                          {{"fields", {{"meshAsset", "Assets/Data/Meshes/Letter" + l + ".json"}}}}}}}}})}});
    }
    return json{{"name", "Letters"},
                {"id", kLettersId},
                {"components", json::array({json{{"type", "letterHolderScript"}}})},
                {"children", children}};
}

// The balloons: a placer over the rooftops and three templates (the game's red, blue and yellow,
// or the level's own three, `palette.balloons`), kept inactive; `zorvek-author place-balloons`
// (run by the town command after writing) places and numbers them.
void Town::balloons(json& templatesGroup, json& placer) {
    json templates = json::array();
    std::vector<std::string> balloonNames{"Red", "Blue", "Yellow"}, balloonMats;
    for (const std::string& c : balloonNames)
        balloonMats.push_back("Assets/Data/Materials/Balloon" + c + ".json");
    if (const json& own = r_.member(*palette_, "palette", "balloons", false); !own.is_null()) {
        const auto colours = r_.colours(own, "palette.balloons");
        if (colours.size() != 3)
            r_.fail("palette.balloons", "expected three colours, one for each balloon template");
        for (int i = 0; i < 3; ++i) {
            balloonNames[i] = std::to_string(i + 1);
            balloonMats[i] = material("Balloon" + balloonNames[i], colours[i]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const std::string& mat = balloonMats[i];
        templates.push_back(json{
            {"prefab", "Assets/Prefabs/Balloon.json"},
            {"id", kBalloonTemplatesId + 1 + i},
            {"name", "Balloon" + balloonNames[i]},
            {"overrides",
             json::array(
                 {json{{"path", ""}, {"components", {{"ballonScript", {{"fields", {{"ps", gameRef()}}}}}}}},
                  json{{"path", "Body"},
                       {"components",
                        {{"MeshRenderer", {{"fields", {{"materials", json::array({mat})}}}}}}}}})}});
    }
    json balloonRefs = json::array();
    for (int i = 0; i < 3; ++i)
        balloonRefs.push_back(json{{"ref", kBalloonTemplatesId + 1 + i}});
    templatesGroup = json{{"name", "BalloonTemplates"},
                          {"id", kBalloonTemplatesId},
                          {"active", false},
                          {"children", templates}};
    placer = json{{"name", "Balloons"},
                  {"id", kBalloonsId},
                  {"components", json::array({json{{"type", "ballonPlacerScript"},
                                                   {"fields",
                                                    {{"parents", json::array({json{{"ref", kRoofsId}}})},
                                                     {"NameContains", json::array({"Roof"})},
                                                     {"NumbertoPlace", kBalloonCount},
                                                     {"PlacementOffset", vec(0, 3, 0)},
                                                     {"ballons", balloonRefs},
                                                     {"ps", gameRef()}}}}})}};
}

// The races: six rings each along the streets, at a height of their own above the ground, the
// route turning at crossings; the clock is the route flown well plus a few seconds.
json Town::races() {
    const Grid& g = grid_;
    const json& raceDesc = r_.member(r_.doc(), "", "races", false);
    auto raceHeights = r_.numbers(raceDesc.is_object() ? raceDesc.value("heights", json()) : json(),
                                  "races.heights", 3, {12, 16, 20});
    auto raceSteps = r_.numbers(raceDesc.is_object() ? raceDesc.value("blocks", json()) : json(),
                                "races.blocks", 3, {1, 1, 2});
    json out = json::array();
    for (int ri = 0; ri < 3; ++ri) {
        // Crossings of the grid's streets: (i, j) is at the corner before block (i, j).
        auto crossX = [&](int i) { return g.gx0 + i * g.px - g.street / 2; };
        auto crossZ = [&](int j) { return g.gz0 + j * g.pz - g.street / 2; };
        int ci = static_cast<int>(rnd_.index(static_cast<size_t>(g.nx + 1)));
        int cj = static_cast<int>(rnd_.index(static_cast<size_t>(g.nz + 1)));
        int lastDir = -1;
        std::vector<std::pair<double, double>> route{{crossX(ci), crossZ(cj)}};
        const int step = std::max(1, static_cast<int>(raceSteps[ri]));
        while (route.size() < kRingsPerRace) {
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            std::vector<int> options;
            for (int dir = 0; dir < 4; ++dir) {
                if (lastDir >= 0 && dirs[dir][0] == -dirs[lastDir][0] && dirs[dir][1] == -dirs[lastDir][1])
                    continue;
                const int ni = ci + dirs[dir][0] * step, nj = cj + dirs[dir][1] * step;
                if (ni < 0 || nj < 0 || ni > g.nx || nj > g.nz) continue;
                options.push_back(dir);
            }
            if (options.empty()) break;
            const int dir = options[rnd_.index(options.size())];
            ci += dirs[dir][0] * step;
            cj += dirs[dir][1] * step;
            lastDir = dir;
            route.emplace_back(crossX(ci), crossZ(cj));
        }
        double length = 0;
        json rings = json::array();
        json spots = json::array();
        const int raceId = kRaceIds[ri];
        for (size_t k = 0; k < route.size(); ++k) {
            if (k > 0)
                length +=
                    std::hypot(route[k].first - route[k - 1].first, route[k].second - route[k - 1].second);
            const double y = baseAt(districts_, route[k].first, route[k].second) + raceHeights[ri];
            rings.push_back(json{
                {"prefab", std::string("Assets/Prefabs/Ring") + kRaceColours[ri] + ".json"},
                {"id", raceId + 1 + static_cast<int>(k)},
                {"name", "Ring" + std::to_string(k)},
                {"active", k == 0},
                {"position", vec(quarter(route[k].first), y, quarter(route[k].second))},
                {"overrides",
                 json::array({json{
                     {"path", ""},
                     {"components",
                      {{"raceSpotScript",
                        {{"fields", {{"pos", static_cast<int>(k)}, {"rs", {{"ref", raceId + 10}}}}}}}}}}})}});
            spots.push_back(json{{"ref", raceId + 1 + static_cast<int>(k)}});
        }
        const double seconds = std::ceil(length / kRaceSpeed + kRaceSpare);
        out.push_back(json{
            {"name", kRaceNames[ri]},
            {"id", raceId},
            {"components",
             json::array({json{{"type", "AudioSource"}, {"id", raceId + 11}, {"fields", {{"loop", true}}}},
                          json{{"type", "raceScript"},
                               {"id", raceId + 10},
                               {"fields",
                                {{"TimeToFinish", seconds},
                                 {"racespots", spots},
                                 {"ps", gameRef()},
                                 {"asource", {{"ref", raceId + 11}}},
                                 {"win", "Assets/Data/Sounds/Win.json"},
                                 {"tiktok", "Assets/Data/Sounds/RaceTick.json"},
                                 {"over", "Assets/Data/Sounds/RaceOver.json"},
                                 {"polereached", "Assets/Data/Sounds/RingReached.json"}}}}})},
            {"children", rings}});
    }
    return out;
}

// The palette's colours as material files.
std::map<std::string, nlohmann::ordered_json> Town::materialFiles() const {
    std::map<std::string, nlohmann::ordered_json> files;
    for (const auto& [name, colour] : colourOf_) {
        nlohmann::ordered_json m;
        m["type"] = "Material";
        m["fields"]["colors"] = nlohmann::ordered_json::array(
            {nlohmann::ordered_json{{"name", "_ColorMain"}, {"color", colour}}});
        if (waterMaterials_.count(name)) {
            m["fields"]["shader"] = "water";
            m["fields"]["waveHeight"] = kWaveHeight;
        }
        files[matFolder_ + name + ".json"] = std::move(m);
    }
    return files;
}

GeneratedTown Town::build() {
    readLevel();
    readPalette();
    readGrid();
    readDistricts();
    readTerrain();
    startRoof();
    landmarks();
    terraces();
    lots();
    streetsAndPavements(grid_.gx0, grid_.gz0, grid_.nx, grid_.nz, grid_.px, grid_.pz, grid_.street,
                        districts_, seaEdge_);
    terraceWalls(districts_, grid_.gx0, grid_.px, grid_.nx, grid_.street);
    streetTreesAndProps();
    json world = worldGround();
    json boundary = boundaryRing();
    json sun;
    const json camSky = readSky(sun);

    // The scene: sun, world, buildings, rooftops, landmarks, trees, props, boundary, then letters,
    // balloons and races, and the level last, so that the game controller's overrides can name
    // what stands before it.
    json objects = json::array();
    objects.push_back(std::move(sun));
    objects.push_back(json{{"name", "World"}, {"children", std::move(world)}});
    objects.push_back(json{{"name", "Buildings"}, {"id", kBuildingsId}, {"children", std::move(buildings_)}});
    objects.push_back(json{{"name", "Rooftops"}, {"id", kRoofsId}, {"children", std::move(roofsList_)}});
    objects.push_back(json{{"name", "Landmarks"}, {"children", std::move(landmarks_)}});
    objects.push_back(json{{"name", "Trees"}, {"children", std::move(trees_)}});
    objects.push_back(json{{"name", "Props"}, {"children", std::move(props_)}});
    objects.push_back(std::move(boundary));
    json level = levelInstance(camSky);
    objects.push_back(letters());
    json templates, placer;
    balloons(templates, placer);
    objects.push_back(std::move(templates));
    objects.push_back(std::move(placer));
    for (auto& r : races())
        objects.push_back(std::move(r));
    objects.push_back(std::move(level));

    GeneratedTown out;
    out.meshes = std::move(meshes_);
    out.scene = json{{"settings", {{"fixedDeltaTime", 0.02}, {"gravity", vec(0, -9.81, 0)}}},
                     {"objects", std::move(objects)}};
    out.materials = materialFiles();
    return out;
}

} // namespace

// The description has to stay alive during the call, as Town reads it by reference. A description
// that breaks one of the reader's rules leaves here as a TownError carrying the given file name.
GeneratedTown generateTown(const nlohmann::json& description, const std::string& file) {
    Town town(description, file);
    return town.build();
}

} // namespace app::author
