/*
 * Carries the option values between the panel's controls and the static fields of DB: onStart
 * fills the controls, and the two change handlers write them back. The quality choice stays
 * outside DB, in the static qualityMode, and browser builds pass it to the page's script. A
 * control whose reference gives null is skipped.
 */
#include "game/menus/optionMenuScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DB.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace game {

using Assets::Data::DB;

void optionMenuScript::describe(engine::Fields& f) {
    f.field("iv", iv);
    f.field("ih", ih);
    f.field("e", e);
    f.field("m", m);
    f.field("ms", ms);
    f.field("quality", quality);
    f.field("qualityLabel", qualityLabel);
    f.method("MValueChanged", [this] { MValueChanged(); });
    f.method("ToggleValueChanged", [this] { ToggleValueChanged(); });
    f.method("NextQuality", [this] { NextQuality(); });
}

namespace {
// Works on a copy, so qualityMode keeps the lower-case spelling that NextQuality compares; "auto"
// comes back as "AUTO".
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}
} // namespace

void optionMenuScript::onStart() {
    // Setting a control from code raises none of its handlers, so no toggle carries its scene
    // state into the store while the others are still being set.
    if (engine::Slider* s = m.get()) s->setValue(DB::music);
    if (engine::Toggle* t = ih.get()) t->setIsOn(DB::ihorz);
    if (engine::Toggle* t = iv.get()) t->setIsOn(DB::ivert);
    if (engine::Toggle* t = e.get()) t->setIsOn(DB::sound);
#ifdef __EMSCRIPTEN__
    if (engine::Text* t = qualityLabel.get()) t->text = "QUALITY: " + upper(qualityMode);
#else
    if (engine::Object* q = quality.get()) q->setActive(false);
#endif
}

void optionMenuScript::NextQuality() {
    // Any value other than "auto" and "sharp" leads back to "auto".
    qualityMode = qualityMode == "auto" ? "sharp" : qualityMode == "sharp" ? "fast" : "auto";
    if (engine::Text* t = qualityLabel.get()) t->text = "QUALITY: " + upper(qualityMode);
#ifdef __EMSCRIPTEN__
    // The page may not define the function, hence the test before the call.
    EM_ASM(
        {
            if (window.zorvekSetQuality) window.zorvekSetQuality(UTF8ToString($0));
        },
        qualityMode.c_str());
#endif
}

// DB::music is written first, so whatever StartMusic reads from it is already the new volume.
void optionMenuScript::MValueChanged() {
    if (engine::Slider* s = m.get()) DB::music = s->value();
    if (engine::Component* music = ms.get()) music->call("StartMusic");
}

// Copies all the toggles, whichever one changed, so they must already hold the stored values.
void optionMenuScript::ToggleValueChanged() {
    if (engine::Toggle* t = ih.get()) DB::ihorz = t->isOn();
    if (engine::Toggle* t = iv.get()) DB::ivert = t->isOn();
    if (engine::Toggle* t = e.get()) DB::sound = t->isOn();
}

} // namespace game
