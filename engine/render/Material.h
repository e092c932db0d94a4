#pragma once
// A material: named colour properties shared by everything drawn with it, so recolouring the
// material recolours every model that uses it. "_ColorMain" is the surface colour the renderer
// shades; other names are kept for whoever reads them.
//
//     {"type": "Material", "fields": {"colors": [{"name": "_ColorMain", "color": "FF8800"}]}}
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

    // Adds the property when the material has none of that name.
    void setColor(std::string_view name, const Color& color);
    // White when the material has no such property.
    Color getColor(std::string_view name) const;
    bool hasColor(std::string_view name) const;
    const std::vector<NamedColor>& colors() const { return colors_; }

    // The surface colour: "_ColorMain", white without one.
    Color mainColor() const { return getColor(kMainColor); }

private:
    std::vector<NamedColor> colors_;
};

} // namespace engine
