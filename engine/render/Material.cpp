/*
 * Keeps a short list of named colours, searched from the front by exact name, and the choice
 * between lit and water drawing. The water flag is derived from the shader name, so a change of
 * name has to go through setShader, which loaded() also calls once the fields are read.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

#include <algorithm>

namespace engine {

void Material::NamedColor::describe(Fields& f) {
    f.field("name", name);
    f.field("color", color);
}

void Material::describe(Fields& f) {
    f.field("colors", colors_);
    f.field("shader", shader_);
    f.field("waveHeight", waveHeight_);
}

void Material::loaded() {
    if (shader_ != "lit" && shader_ != "water")
        Log::write(path(), ": unknown shader '", shader_, "' (lit, water); drawn lit");
    // An unknown name is still stored as given; it only leaves the water flag false.
    setShader(shader_);
}

void Material::setShader(std::string_view name) {
    shader_ = std::string(name);
    water_ = shader_ == "water";
    // The field can be filled without passing setWaveHeight, so a negative height is raised to 0
    // here.
    waveHeight_ = std::max(0.0f, waveHeight_);
}

void Material::setColor(std::string_view name, const Color& color) {
    for (NamedColor& c : colors_)
        if (c.name == name) {
            c.color = color;
            return;
        }
    colors_.push_back({std::string(name), color});
}

Color Material::getColor(std::string_view name) const {
    for (const NamedColor& c : colors_)
        if (c.name == name) return c.color;
    return Color::white();
}

bool Material::hasColor(std::string_view name) const {
    for (const NamedColor& c : colors_)
        if (c.name == name) return true;
    return false;
}

} // namespace engine
