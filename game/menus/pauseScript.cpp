#include "game/menus/pauseScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/LevelScenes.h"

namespace game {

void pauseScript::describe(engine::Fields& f) {
    f.field("ps", ps);
    f.field("panel", panel);
    f.method("Pause", [this] { Pause(); });
    f.method("Resume", [this] { Resume(); });
    f.method("BackToMenu", [this] { BackToMenu(); });
}

void pauseScript::onFrame() {
    const engine::Input& in = engine::Input::of(world());
    static const int startButton = engine::InputSettings::controllerButtonCode("start");
    static const int backButton = engine::InputSettings::controllerButtonCode("b");
    const bool start = in.controllerButton(startButton);
    const bool back = in.controllerButton(backButton);
    bool pressed = in.getKeyDown("Escape") || (start && !startHeld_);
    // B goes back out of the pause, as it does out of every panel.
    if (paused_ && back && !backHeld_) pressed = true;
    startHeld_ = start;
    backHeld_ = back;
    // The window hidden (a page put in the background) or the phone turned: a game in play pauses,
    // so the player comes back to the pause panel rather than to a bird already falling.
    if (const auto* events = world().findSystem<engine::PlatformEvents>())
        if (const engine::Window* w = events->window()) {
            const uint64_t n = w->interruptions();
            if (n != interruptionsSeen_) {
                interruptionsSeen_ = n;
                if (!paused_) Pause();
            }
        }
    // A press that answered the extra-time offer or closed an advert in this frame, or while time
    // stood still for them in the last one, was meant for them.
    const bool busyBefore = busy_;
    busy_ = !paused_ && (world().time().timeScale == 0.0f || engine::Adverts::of(world()).showing());
    if (!pressed) return;
    if (paused_)
        Resume();
    else if (!busyBefore)
        Pause();
    busy_ = !paused_ && (world().time().timeScale == 0.0f || engine::Adverts::of(world()).showing());
}

void pauseScript::Pause() {
    if (paused_) return;
    perchScript* game = ps.get();
    // Only a game in play pauses: not the menu, not the extra-time offer (which has stopped time
    // itself), not an advert on screen.
    if (!game || !game->inGame() || world().time().timeScale == 0.0f ||
        engine::Adverts::of(world()).showing())
        return;
    paused_ = true;
    engine::Log::write("Paused");
    world().time().timeScale = 0.0f;
    if (engine::Object* p = panel.get()) p->setActive(true);
}

void pauseScript::Resume() {
    if (!paused_) return;
    paused_ = false;
    engine::Log::write("Resumed");
    world().time().timeScale = 1.0f;
    if (engine::Object* p = panel.get()) p->setActive(false);
}

void pauseScript::BackToMenu() {
    Resume();
    engine::Log::write("Back to menu: the game is dropped");
    // Nothing of the game counts: the progress goes back to where it stood when the game began,
    // and the scene opens afresh from it (the balloons, letters and races of the game are back).
    Assets::Data::DB::dropGame();
    auto& scenes = world().system<engine::SceneManager>();
    const std::string scene = scenes.currentScene();
    scenes.load(scene.empty() ? levelSceneName(Assets::Data::DB::recordLevelID()) : scene);
}

} // namespace game
