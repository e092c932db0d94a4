/*
 * Enters the UI's component classes in the one shared TypeRegistry, each under a fixed text name,
 * so that scene files using those names can be read once registerUiTypes has run.
 */
#include "engine/ui/UiTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHint.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

void registerUiTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    // The text is the name scene files hold, separate from the class in the angle brackets: if the
    // class is renamed, keep the text, or scenes written with it no longer match.
    r.addComponent<UiCanvas>("UiCanvas");
    r.addComponent<UiRect>("UiRect");
    r.addComponent<Text>("Text");
    r.addComponent<Image>("Image");
    r.addComponent<Button>("Button");
    r.addComponent<Toggle>("Toggle");
    r.addComponent<Slider>("Slider");
    r.addComponent<ScrollList>("ScrollList");
    r.addComponent<Joystick>("Joystick");
    r.addComponent<PointerEvents>("PointerEvents");
    r.addComponent<UiGroup>("UiGroup");
    r.addComponent<TouchControls>("TouchControls");
    r.addComponent<InputHint>("InputHint");
}

} // namespace engine
