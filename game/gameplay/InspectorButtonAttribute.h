#pragma once
// The marker behind the level-authoring buttons: a flag field of a component that stands for an
// operation the level designer runs on the component while building the level (placing the
// balloons, orienting a race's rings). Nothing in play reads it. The authoring tool finds the
// operation through these markers and runs it on a scene file (zorvek-author place-balloons,
// orient-rings).
#include <string>
#include <string_view>
#include <vector>

namespace game {

class InspectorButtonAttribute {
public:
    // The width of the button an editor draws for the field.
    static constexpr float kDefaultButtonWidth = 80.0f;

    explicit InspectorButtonAttribute(std::string methodName) : MethodName(std::move(methodName)) {}

    // The operation the button runs, called by name on the component.
    std::string MethodName;
    float ButtonWidth = kDefaultButtonWidth;
};

// A marked field: the component type (as scene data names it), the flag field and its marker.
struct InspectorButton {
    std::string_view componentType;
    std::string_view field;
    InspectorButtonAttribute attribute;
};

// Every marked field of the game's components.
const std::vector<InspectorButton>& inspectorButtons();
// The marker of a component type's field; nullptr when that field carries none.
const InspectorButtonAttribute* inspectorButton(std::string_view componentType, std::string_view field);

} // namespace game
