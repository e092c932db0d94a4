/*
 * Turns a scene into a square top-down picture and saves it as PNG. The command checks its
 * arguments, loads the scene into a world, starts its controllers and then paints in layers: mesh
 * boxes from the lowest top to the highest, then rooftop spots, object marks and finally the scale
 * bar. Canvas owns the pixels and the mapping from world x and z to columns and rows, and the
 * frame it is built with comes from the rooftops. Buildings, balloons and letters are taken from
 * the active objects, while race rings are drawn from inactive ones too.
 */
#include "app/author/MapCommand.h"

#include "app/author/SceneFiles.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

namespace app::author {

namespace {

using engine::Vector3;

constexpr const char* kUsage = "map [--size PIXELS] SCENE OUT.png";
constexpr const char* kSummary =
    "draws a level from above: buildings by height, spots, balloons, letters, rings";

void help(std::ostream& out) {
    out << "usage: zorvek-author " << kUsage << "\n\n"
        << "Draws the level seen from straight above as a PNG picture (1024 pixels a side unless\n"
           "--size says otherwise, 256 to 4096), north (+z) up:\n"
           "  - ground, water, streets and parks in their own colours;\n"
           "  - rooftops by height, from blue (low) through green and yellow to red (high), with\n"
           "    a scale bar of 100 units in the corner;\n"
           "  - rooftop spots as white dots, balloons as red dots, letters as their letter, race\n"
           "    rings as rings in their race's colour with their order number.\n\n"
        << kSceneArgumentHelp
        << "Exit status: 0 when the picture was written, 1 when the scene could not be used or the\n"
           "picture not written, 2 for a bad command line.\n";
}

// Plain ints, so that mixing can form negative differences between channels; Canvas::dot narrows
// them to bytes.
struct Rgb {
    int r, g, b;
};

// Blends between the two nearest of five evenly spaced colours. For t = 0.6, f is 2.4, so i = 2
// and u = 0.4, which mixes green and yellow to (136, 198, 72).
Rgb heightColour(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    static const std::array<Rgb, 5> ramp{
        {{40, 80, 200}, {40, 170, 200}, {70, 190, 80}, {235, 210, 60}, {215, 60, 40}}};
    const float f = t * (ramp.size() - 1);
    // The cap keeps ramp[i + 1] inside the array: t = 1 gives f = 4, which becomes i = 3 with u =
    // 1 and so exactly the last colour.
    const size_t i = std::min(static_cast<size_t>(f), ramp.size() - 2);
    const float u = f - static_cast<float>(i);
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * u)); };
    return {mix(ramp[i].r, ramp[i + 1].r), mix(ramp[i].g, ramp[i + 1].g), mix(ramp[i].b, ramp[i + 1].b)};
}

// 3 x 5 glyphs for numbers and the letters of the word.
const char* glyph(char c) {
    // Each string holds 15 cells, three to a row from the top row down, with '1' for ink: '7'
    // reads 111, 001, 001, 001, 001. A character without a glyph gives nullptr, which callers must
    // test for.
    switch (c) {
    case '0':
        return "111101101101111";
    case '1':
        return "010110010010111";
    case '2':
        return "111001111100111";
    case '3':
        return "111001111001111";
    case '4':
        return "101101111001001";
    case '5':
        return "111100111001111";
    case '6':
        return "111100111101111";
    case '7':
        return "111001001001001";
    case '8':
        return "111101111101111";
    case '9':
        return "111101111001111";
    case 'Z':
        return "111001010100111";
    case 'O':
        return "111101101101111";
    case 'R':
        return "110101110101101";
    case 'V':
        return "101101101101010";
    case 'E':
        return "111100110100111";
    case 'K':
        return "101101110101101";
    default:
        return nullptr;
    }
}

// A square RGBA picture of a square piece of the world, whose south-west corner is (x0, z0) and
// whose side is `span` units. Shapes take world positions, but the radii of discs and rings are in
// pixels, so marks keep their size however large the level is.
class Canvas {
public:
    Canvas(int size, float x0, float z0, float span) : size_(size), x0_(x0), z0_(z0), span_(span) {
        image.width = image.height = size;
        // Filling every byte with 255 makes the background opaque white.
        image.pixels.assign(static_cast<size_t>(size) * size * 4, 255);
    }
    engine::FrameCapture::Image image;

    // Rounding down rather than towards zero keeps points just outside the left edge outside. With
    // x0 = -100, span = 200 and size = 1024, x = 0 gives column 512 and x = -100.1 gives -1, where
    // truncation would give 0.
    int px(float x) const { return static_cast<int>(std::floor((x - x0_) / span_ * size_)); }
    // North (+z) at the top.
    int py(float z) const { return static_cast<int>(std::floor((1.0f - (z - z0_) / span_) * size_)); }
    // The other drawing methods set their pixels through here, and it drops positions outside the
    // image, so shapes and text may hang over an edge.
    void dot(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
        uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size_ + x) * 4];
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = 255;
    }
    // Clamps the ranges before looping, so a huge ground plane costs no more than the picture's
    // own pixels and a box wholly outside gives an empty loop. Both ends are inclusive, so a box
    // thinner than a pixel still shows.
    void rect(float xa, float za, float xb, float zb, Rgb c) {
        const int x0 = std::max(0, px(xa)), x1 = std::min(size_ - 1, px(xb));
        // Rows grow southwards, so the larger z, zb, gives the first row and za the last.
        const int y0 = std::max(0, py(zb)), y1 = std::min(size_ - 1, py(za));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }
    // Fills the circle and surrounds it with an edge one pixel wide. With radius 3, offset (3, 0)
    // has d2 = 9 and is filled, (3, 1) has 10 and is edge, and (3, 3) has 18 and stays untouched.
    void disc(float x, float z, int radius, Rgb fill, Rgb edge) {
        const int cx = px(x), cy = py(z);
        for (int dy = -radius - 1; dy <= radius + 1; ++dy)
            for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                const int d2 = dx * dx + dy * dy;
                if (d2 <= radius * radius)
                    dot(cx + dx, cy + dy, fill);
                else if (d2 <= (radius + 1) * (radius + 1))
                    dot(cx + dx, cy + dy, edge);
            }
    }
    // Paints only the band within one pixel of the radius, so whatever lies under the middle stays
    // visible.
    void ring(float x, float z, int radius, Rgb c) {
        const int cx = px(x), cy = py(z);
        for (int dy = -radius - 2; dy <= radius + 2; ++dy)
            for (int dx = -radius - 2; dx <= radius + 2; ++dx) {
                const int d2 = dx * dx + dy * dy;
                if (d2 >= (radius - 1) * (radius - 1) && d2 <= (radius + 1) * (radius + 1))
                    dot(cx + dx, cy + dy, c);
            }
    }
    // Text at a pixel position, `scale` pixels a glyph cell, on a white backing.
    void text(int x, int y, const std::string& s, int scale, Rgb c) {
        // Every character takes four cells, three of glyph and one of gap, so "10" at scale 3 is
        // 24 pixels wide. The last gap serves as the right margin; the loops add one cell on the
        // other three sides.
        const int w = static_cast<int>(s.size()) * 4 * scale;
        for (int yy = y - scale; yy < y + 6 * scale; ++yy)
            for (int xx = x - scale; xx < x + w; ++xx)
                dot(xx, yy, {255, 255, 255});
        for (size_t i = 0; i < s.size(); ++i) {
            const char* g = glyph(s[i]);
            // An unknown character leaves a blank cell, because positions come from i and not from
            // the number of glyphs drawn.
            if (!g) continue;
            // Each inked cell is blown up to a block of `scale` by `scale` pixels.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g[row * 3 + col] == '1')
                        for (int a = 0; a < scale; ++a)
                            for (int b = 0; b < scale; ++b)
                                dot(x + static_cast<int>(i) * 4 * scale + col * scale + b,
                                    y + row * scale + a, c);
        }
    }
    int size() const { return size_; }
    float span() const { return span_; }

private:
    int size_;
    float x0_, z0_, span_;
};

// Shades first and clamps afterwards, so a channel brighter than 1 still fits in a byte. Alpha is
// not used.
Rgb fromColour(const engine::Color& c, float shade) {
    auto ch = [&](float v) { return static_cast<int>(std::lround(std::clamp(v * shade, 0.0f, 1.0f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// Objects below `o`; `all` takes inactive ones too (a race's rings wait inactive for their turn).
// The generator's region meshes hold many houses each: the map draws the rooftops and the rest by
// their own boxes instead.
bool isTownMesh(const engine::MeshRenderer& m) {
    // Searching backwards from position 0 can only match at the start, so this tests the path's
    // prefix. A renderer without a mesh does not count as a town mesh.
    const engine::Mesh* mesh = m.mesh();
    return mesh && mesh->path().rfind("Assets/Data/Meshes/Levels/", 0) == 0;
}

// Appends to `out` with parents before their children. Without `all`, an inactive object cuts off
// its whole subtree, even children that are active themselves.
void allObjects(engine::Object* o, std::vector<engine::Object*>& out, bool all = false) {
    if (!all && !o->activeSelf()) return;
    out.push_back(o);
    for (engine::Object* c : o->children())
        allObjects(c, out, all);
}

// Matches by type name, so the script classes need not be included here. Gives the first match,
// which the object still owns, or nullptr.
const engine::Component* componentNamed(const engine::Object& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->typeName() == type) return c.get();
    return nullptr;
}

int run(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    int size = 1024;
    for (size_t i = 0; i < args.size(); ++i) {
        // A "--size" without a value falls through to `rest`, where splitArguments refuses it as
        // an unknown option.
        if (args[i] == "--size" && i + 1 < args.size()) {
            try {
                size = std::stoi(args[++i]);
            } catch (...) {
                // Text that is no number, or one too large for an int, becomes 0 and meets the
                // range refusal below. The index has already moved on to the value, so the message
                // quotes it.
                size = 0;
            }
            if (size < 256 || size > 4096) {
                std::cerr << "zorvek-author map: --size needs 256 to 4096 pixels, not '" << args[i] << "'\n";
                return 2;
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    const CommandLine line = splitArguments(rest, {});
    if (auto code = answerOrRefuse(line, "map", &help)) return *code;
    // The output path is counted among the scenes as well, so exactly two are needed;
    // answerOrRefuse has only dealt with none at all.
    if (line.scenes.size() != 2) {
        std::cerr << "zorvek-author map: needs SCENE and OUT.png\n";
        help(std::cerr);
        return 2;
    }
    prepareForScenes();
    std::string error;
    auto file = resolveSceneArgument(line.scenes[0], error);
    if (!file) {
        std::cerr << error << "\n";
        return 1;
    }
    // Has to come before the scene is read, so that its assets are looked up in its own folder.
    useAssetsOf(*file);
    try {
        engine::World world;
        engine::SceneLoader::build(world, engine::SceneLoader::readScene(file->path), file->path);
        // No frames run here, so onStart is called by hand. The object list and the spots are read
        // after it and so show the started level.
        std::vector<game::perchScript*> games;
        world.findAll(games, true);
        for (game::perchScript* g : games)
            g->onStart();

        std::vector<engine::Object*> objects;
        for (engine::Object* r : world.roots())
            allObjects(r, objects);
        // The picture frames the rooftops (or everything drawn) with a margin.
        std::vector<const engine::MeshRenderer*> drawn;
        for (engine::Object* o : objects)
            if (auto* m = o->get<engine::MeshRenderer>(); m && !isTownMesh(*m)) drawn.push_back(m);
        // The limits start inside out so that the first roof replaces them. maxTop starts at 1,
        // which keeps the later divisions by it away from zero.
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, maxTop = 1;
        // A roof is a mesh whose object name contains one of the first controller's NameContains
        // strings. Without a controller nothing is a roof.
        auto isRoof = [&](const engine::MeshRenderer* m) {
            return !games.empty() && std::any_of(games[0]->NameContains.begin(), games[0]->NameContains.end(),
                                                 [&](const std::string& s) {
                                                     return m->object()->name().find(s) != std::string::npos;
                                                 });
        };
        for (const auto* m : drawn) {
            const auto b = m->bounds();
            if (!isRoof(m)) continue;
            minX = std::min(minX, b.center.x - b.extents.x);
            maxX = std::max(maxX, b.center.x + b.extents.x);
            minZ = std::min(minZ, b.center.z - b.extents.z);
            maxZ = std::max(maxZ, b.center.z + b.extents.z);
            maxTop = std::max(maxTop, b.center.y + b.extents.y);
        }
        // Limits that are still inside out mean no roof was found; the frame is then a 200 unit
        // square around the origin, which the margin widens to 224.
        if (minX > maxX) minX = minZ = -100, maxX = maxZ = 100;
        // The longer side sets the scale and the shorter one is centred. Roofs over x 0 to 300 and
        // z 0 to 100 give a span of 336 and a corner at (-18, -118).
        const float span = std::max(maxX - minX, maxZ - minZ) * 1.12f;
        Canvas canvas(size, (minX + maxX - span) / 2, (minZ + maxZ - span) / 2, span);

        // Lowest first, so higher things cover lower ones.
        std::sort(drawn.begin(), drawn.end(), [](const auto* a, const auto* b) {
            // The top of the box decides, not its centre. Boxes with equal tops may come in either
            // order, since std::sort is not stable.
            const auto ba = a->bounds(), bb = b->bounds();
            return ba.center.y + ba.extents.y < bb.center.y + bb.extents.y;
        });
        for (const auto* m : drawn) {
            const auto b = m->bounds();
            const float top = b.center.y + b.extents.y;
            Rgb c;
            if (isRoof(m)) {
                // Heights are relative to the highest roof: with maxTop = 50, a top at 25 gives
                // 0.5, the ramp's green.
                c = heightColour(top / maxTop);
            } else {
                const engine::Color base =
                    m->materials().empty() ? engine::Color::white() : m->materials()[0]->mainColor();
                // Other things keep their material's colour, slightly darker the lower they are: a
                // top at half of maxTop is shaded by 0.925.
                c = fromColour(base, 0.85f + 0.15f * std::clamp(top / maxTop, 0.0f, 1.0f));
            }
            canvas.rect(b.center.x - b.extents.x, b.center.z - b.extents.z, b.center.x + b.extents.x,
                        b.center.z + b.extents.z, c);
        }
        if (!games.empty())
            for (const Vector3& p : games[0]->possiblePositions)
                canvas.disc(p.x, p.z, std::max(2, size / 300), {255, 255, 255}, {20, 20, 20});
        // Marks grow with the picture but stay readable in small ones: 5 pixels at size 1024, 3 at
        // 256.
        const int mark = std::max(3, size / 200);
        std::vector<engine::Object*> everything;
        for (engine::Object* r : world.roots())
            allObjects(r, everything, true);
        for (engine::Object* o : everything) {
            const Vector3 p = o->position();
            // True only for objects that are active along with all their parents. Balloons and
            // letters need it; rings are drawn regardless.
            const bool inPlay = std::find(objects.begin(), objects.end(), o) != objects.end();
            if (inPlay && componentNamed(*o, "ballonScript"))
                canvas.disc(p.x, p.z, mark, {230, 40, 50}, {60, 0, 0});
            // The label is the last character of the object's name. The empty case is handled
            // apart because size() - 1 would wrap round and make substr throw.
            if (inPlay && componentNamed(*o, "letterScript")) {
                // Letter objects are named after their letter ("LetterZ").
                const std::string letter = o->name().empty() ? "" : o->name().substr(o->name().size() - 1);
                canvas.text(canvas.px(p.x) - mark, canvas.py(p.z) - mark, letter, std::max(2, size / 340),
                            {120, 0, 160});
            }
            if (componentNamed(*o, "raceSpotScript")) {
                // Climbs to the nearest ancestor with "Race" in its name, whose leading word picks
                // the colour. If there is none, the name stays empty and the ring is purple.
                const engine::Object* race = o->parent();
                while (race && race->name().find("Race") == std::string::npos)
                    race = race->parent();
                const std::string rn = race ? race->name() : "";
                const Rgb c = rn.rfind("Blue", 0) == 0     ? Rgb{30, 80, 230}
                              : rn.rfind("Yellow", 0) == 0 ? Rgb{240, 200, 0}
                                                           : Rgb{150, 40, 200};
                canvas.ring(p.x, p.z, mark + 2, c);
                // The number is the ring's place among all children of its direct parent, counted
                // from 0, so the third child shows "2". Moving siblings in the scene changes it,
                // and a root object gets 0.
                int index = 0;
                if (o->parent()) {
                    const auto& sib = o->parent()->children();
                    index = static_cast<int>(std::find(sib.begin(), sib.end(), o) - sib.begin());
                }
                canvas.text(canvas.px(p.x) + mark + 4, canvas.py(p.z) - mark, std::to_string(index),
                            std::max(1, size / 500), c);
            }
        }
        // Scale bar: 100 units.
        const int bar = static_cast<int>(100.0f / canvas.span() * size);
        // With a span of 336 at size 1024, 100 units come to 304 pixels. In a span below 100 the
        // bar runs past the right edge and dot cuts it off.
        for (int y = size - 24; y < size - 18; ++y)
            for (int x = 16; x < 16 + bar; ++x)
                canvas.dot(x, y, {20, 20, 20});
        // The label's white backing ends at size - 28, just above the bar, which starts at size -
        // 24.
        canvas.text(16, size - 40, "100", 2, {20, 20, 20});
        if (!engine::FrameCapture::writePng(line.scenes[1], canvas.image)) {
            std::cerr << line.scenes[1] << ": cannot be written\n";
            return 1;
        }
        std::cout << line.scenes[1] << ": map of " << file->path << " written\n";
        return 0;
    } catch (const engine::SceneError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

} // namespace

AuthorCommand mapCommand() {
    return {"map", kUsage, kSummary, &run};
}

} // namespace app::author
