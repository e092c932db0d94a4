#pragma once
// Generated meshes for the low-poly look, each centred on its object's origin:
//   "Box"       1 x 1 x 1
//   "Building"  1 x 1 x 1 in two parts: the walls (first material) and the roof (second material):
//               the top face and a band round the top of the walls, the band a shade darker, so
//               that a roof reads apart from the wall below it
//   "Sphere"    diameter 1
//   "Capsule"   diameter 1, height 2 along y
//   "Cylinder"  diameter 1, height 2 along y
//   "Cone"      base diameter 1, height 1 along y, tip up
//   "Plane"     10 x 10 in x and z, facing up (+y), a grid of 10 x 10 cells
#include "engine/render/Mesh.h"

#include <memory>
#include <string_view>

namespace engine {

class Primitives {
public:
    // Few facets on purpose: the town is drawn flat-shaded and faceted.
    static constexpr int kSegments = 12;
    static constexpr int kRings = 8;
    static constexpr int kPlaneCells = 10;
    // Height of the roof band of a "Building", as a part of the building's height.
    static constexpr float kRoofBand = 0.03f;
    // The band's shade of the roof colour.
    static constexpr Color kRoofBandShade{0.72f, 0.72f, 0.72f};

    static Mesh box();
    static Mesh building();
    static Mesh sphere(int segments = kSegments, int rings = kRings);
    static Mesh capsule(int segments = kSegments, int rings = kRings);
    static Mesh cylinder(int segments = kSegments);
    static Mesh cone(int segments = kSegments);
    static Mesh plane();

    // The built-in mesh of this name (above), made once and shared; nullptr for any other name.
    static std::shared_ptr<const Mesh> builtIn(std::string_view name);
};

} // namespace engine
