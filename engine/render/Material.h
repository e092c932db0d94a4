#pragma once
// A material: named colour properties shared by everything drawn with it, so recolouring the
// material recolours every model that uses it. "_ColorMain" is the surface colour the renderer
// shades; other names are kept for whoever reads them. `shader` picks how its surfaces are drawn:
// "lit" (the default: flat faces lit by the sun) or "water" (moving waves, sky reflected in them,
// the sun's glint; `waveHeight` is the swell's height in units, scaled per vertex by the mesh's
// vertex colour alpha).
//
//     {"type": "Material", "fields": {"colors": [{"name": "_ColorMain", "color": "FF8800"}]}}
//     {"type": "Material", "fields": {"colors": [...], "shader": "water", "waveHeight": 0.3}}
#include "engine/core/Color.h"
#include "engine/reflect/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material : public Asset {
public:
    static constexpr std::string_view kMainColor = "_ColorMain";

    struct NamedColor {
        std::string name;
        Color color = Color::white();
        void describe(Fields& f);
    };

    void describe(Fields& f) override;
    // An unknown shader name is logged with the file's name; the material is then drawn lit.
    void loaded() override;

    // Adds the property when the material has none of that name.
    void setColor(std::string_view name, const Color& color);
    // White when the material has no such property.
    Color getColor(std::string_view name) const;
    bool hasColor(std::string_view name) const;
    const std::vector<NamedColor>& colors() const { return colors_; }

    // The surface colour: "_ColorMain", white without one.
    Color mainColor() const { return getColor(kMainColor); }

    bool isWater() const { return water_; }
    float waveHeight() const { return water_ ? waveHeight_ : 0.0f; }
    // "lit" or "water"; anything else draws lit.
    void setShader(std::string_view name);
    void setWaveHeight(float units) { waveHeight_ = units > 0.0f ? units : 0.0f; }

private:
    std::vector<NamedColor> colors_;
    std::string shader_ = "lit";
    float waveHeight_ = 0.0f;
    bool water_ = false;
};

} // namespace engine
