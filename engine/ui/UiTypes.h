#pragma once
namespace engine {

// Makes "UiCanvas", "UiRect", "Text", "Image", "Button", "Toggle", "Slider", "ScrollList",
// "Joystick" and "PointerEvents" known to scene files.
void registerUiTypes();

} // namespace engine
