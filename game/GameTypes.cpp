/*
 * Fills the shared TypeRegistry with the game's own classes, so that data can refer to them by a
 * text name. It all happens in one plain function: nothing is registered by including a header, so
 * registerGameTypes has to run before anything looks these names up. Assets, components and
 * animator state hooks each go in by a different call, and the collectibles are handed to a
 * function of their own. The engine's UI classes enter the same registry through registerUiTypes,
 * so the two lists share one set of names.
 */
#include "game/GameTypes.h"

#include "engine/anim/AnimatorStateHook.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/audio_anim/WingSoundHooks.h"
#include "game/audio_anim/musicScript.h"
#include "game/audio_anim/ragdollSound.h"
#include "game/audio_anim/soarSoundScript.h"
#include "game/audio_anim/soundScript.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/PropagateAnimatorEvents.h"
#include "game/gameplay/CollectibleTypes.h"
#include "game/gameplay/arrowDistanceScript.h"
#include "game/gameplay/arrowPlacementScript.h"
#include "game/gameplay/arrowScript.h"
#include "game/gameplay/buttonKeyScript.h"
#include "game/gameplay/followScript.h"
#include "game/gameplay/landingHintScript.h"
#include "game/gameplay/landingRingScript.h"
#include "game/gameplay/messageMarkersScript.h"
#include "game/gameplay/messageScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/playScript.h"
#include "game/gameplay/pressStartScript.h"
#include "game/input_camera/CameraCollision.h"
#include "game/input_camera/CameraFade.h"
#include "game/input_camera/CameraReset.h"
#include "game/input_camera/ControllerInputMapping.h"
#include "game/input_camera/FlightCam.h"
#include "game/input_camera/InputMapping.h"
#include "game/input_camera/InputMerge.h"
#include "game/input_camera/mobileInputMapping.h"
#include "game/levels/boundaryScript.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/SaveNotice.h"
#include "game/menus/birdColorSelectorScript.h"
#include "game/menus/colorsetButtonScript.h"
#include "game/menus/colorsetScript.h"
#include "game/menus/editor/birdEditorScript.h"
#include "game/menus/levelSelectScript.h"
#include "game/menus/levelbuttonScript.h"
#include "game/menus/loadingScript.h"
#include "game/menus/menuCamScript.h"
#include "game/menus/menuScript.h"
#include "game/menus/optionMenuScript.h"
#include "game/menus/pauseScript.h"
#include "game/menus/setBirdColorScript.h"
#include "game/scene_utils/bobScript.h"
#include "game/scene_utils/markerScripts.h"
#include "game/scene_utils/rotateScript.h"
#include "game/scene_utils/screenshotScript.h"

namespace game {

void registerGameTypes() {
    engine::TypeRegistry& types = engine::TypeRegistry::instance();
    // Flight model.
    types.addAsset<FlightProfile>("FlightProfile");
    // The call decides the kind of the entry: FlightProfile and FloatValue are entered as assets,
    // while the classes registered on `types` after them are components. A new class needs the
    // call that fits its kind as well as its header above.
    types.addAsset<FloatValue>("FloatValue");
    // Class and text are given separately and the compiler doesn't compare them. A copied line
    // with only one half changed, say <followScript> beside "playScript", still builds but ties
    // the wrong class to the name.
    types.addComponent<BirdController>("BirdController");
    types.addComponent<PropagateAnimatorEvents>("PropagateAnimatorEvents");
    // Gameplay.
    types.addComponent<perchScript>("perchScript");
    types.addComponent<messageScript>("messageScript");
    types.addComponent<arrowScript>("arrowScript");
    types.addComponent<pressStartScript>("pressStartScript");
    types.addComponent<buttonKeyScript>("buttonKeyScript");
    types.addComponent<followScript>("followScript");
    types.addComponent<playScript>("playScript");
    types.addComponent<landingRingScript>("landingRingScript");
    types.addComponent<messageMarkersScript>("messageMarkersScript");
    types.addComponent<arrowDistanceScript>("arrowDistanceScript");
    types.addComponent<arrowPlacementScript>("arrowPlacementScript");
    types.addComponent<landingHintScript>("landingHintScript");
    // The collectibles' names are entered inside this call, so the list here isn't the full set of
    // game names; look there too before choosing a new one.
    registerCollectibleTypes();
    // Levels.
    types.addComponent<boundaryScript>("boundaryScript");
    // Menus.
    types.addComponent<menuScript>("menuScript");
    // Capitals follow the class names, which aren't uniform: "levelbuttonScript" has a small b,
    // while "levelSelectScript" has a capital S. Copy the spelling from the class rather than from
    // a neighbouring line.
    types.addComponent<levelbuttonScript>("levelbuttonScript");
    types.addComponent<levelSelectScript>("levelSelectScript");
    types.addComponent<loadingScript>("loadingScript");
    types.addComponent<optionMenuScript>("optionMenuScript");
    types.addComponent<pauseScript>("pauseScript");
    types.addComponent<menuCamScript>("menuCamScript");
    types.addComponent<SaveNotice>("SaveNotice");
    // Sound.
    types.addComponent<soundScript>("soundScript");
    types.addComponent<soarSoundScript>("soarSoundScript");
    types.addComponent<musicScript>("musicScript");
    types.addComponent<ragdollSound>("ragdollSound");
    // Hooks on the wing animator's states that start and stop the wing sounds.
    engine::AnimatorStateHook::registerType<flapBehaviorScript>("flapBehaviorScript");
    // The hooks are entered through AnimatorStateHook's own static function, not through `types`,
    // because they belong to animator states and aren't components placed on an object. Another
    // hook of this sort has to go in the same way.
    engine::AnimatorStateHook::registerType<slowBehaviorScript>("slowBehaviorScript");
    engine::AnimatorStateHook::registerType<takeOffBehaviorScript>("takeOffBehaviorScript");
    // Input and camera.
    types.addComponent<InputMapping>("InputMapping");
    types.addComponent<ControllerInputMapping>("ControllerInputMapping");
    types.addComponent<mobileInputMapping>("mobileInputMapping");
    types.addComponent<InputMerge>("InputMerge");
    types.addComponent<FlightCam>("FlightCam");
    types.addComponent<CameraCollision>("CameraCollision");
    types.addComponent<CameraFade>("CameraFade");
    types.addComponent<CameraReset>("CameraReset");
    // Small scene scripts.
    types.addComponent<rotateScript>("rotateScript");
    types.addComponent<bobScript>("bobScript");
    types.addComponent<screenshotScript>("screenshotScript");
    types.addComponent<dataScript>("dataScript");
    // A class of its own, separate from landingRingScript and landingHintScript above; the names
    // are close, so check which one is meant before editing an entry.
    types.addComponent<landingScript>("landingScript");
    // Bird colour sets and their editor.
    types.addComponent<colorsetScript>("colorsetScript");
    types.addComponent<colorsetButtonScript>("colorsetButtonScript");
    types.addComponent<setBirdColorScript>("setBirdColorScript");
    types.addComponent<birdColorSelectorScript>("birdColorSelectorScript");
    types.addComponent<birdEditorScript>("birdEditorScript");
    // Registered like the other menu components; its place at the end of the bird colour group has
    // no bearing on the name or kind it gets.
    types.addComponent<MenuNavigation>("MenuNavigation");
}

} // namespace game
