#pragma once
// The game as a player launches it, headless (or drawn into an offscreen window): the loading
// scene (or a level scene opened directly) on a settings store of the test's own, the real
// scene loader, the house adverts, the local review flow and the analytics file in the test's
// folder. Keys, taps and a virtual controller reach the menus through the real input path.
#include "engine/services/LocalAdProvider.h"
#include "tests/game/input_camera/SandboxFlight.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchProgress.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _SDL_Joystick;

namespace engine {
class Button;
class LocalReviewProvider;
class ReviewProvider;
class Object;
class Text;
} // namespace engine

namespace game {
class levelbuttonScript;
class menuScript;
class optionMenuScript;
class pauseScript;
class perchScript;
} // namespace game

namespace menutest {

class LevelWorld {
public:
    struct Options {
        // The house adverts' behaviour; none: no provider (no advert ever loads).
        std::optional<engine::LocalAdProvider::Behaviour> adverts = engine::LocalAdProvider::Behaviour::Fill;
        // The local review flow; false: no review provider.
        bool review = true;
        // Makes the review service's provider instead of the local flow, when set.
        std::function<std::unique_ptr<engine::ReviewProvider>()> makeReview;
        // Drawn into an offscreen window of this size; 0: headless.
        int width = 0, height = 0;
    };

    LevelWorld();
    explicit LevelWorld(Options options);
    ~LevelWorld();

    // Starts the game as its executable does without --scene (the loading scene), and runs until
    // a level scene is up with its first frame done.
    void launch();
    // Opens a scene of the game directly and runs its first frame.
    void open(const std::string& scene);
    // Closes the game and launches it again on the same stored data (DB back at its start values).
    void relaunch();

    // Frames of 1/60 s for at least this long.
    void run(float seconds);
    // Runs frames until `done` holds or `seconds` pass; false if it never held.
    bool runUntil(const std::function<bool()>& done, float seconds);
    // A key goes down, stays for a frame and comes up again, then `after` seconds run.
    void key(const std::string& name, float after = 0.1f);
    // The mouse pressed and released over an object.
    void tap(const engine::Object& o);
    // Starts the clock if nothing has, runs the game to its end and its hand-off to the results
    // screen; true if it came.
    bool endTheGame();

    const std::string& currentScene() const;
    engine::World& world() const { return scene->world; }
    engine::Object& object(const std::string& path) const;
    game::menuScript& menu() const;
    game::perchScript& game() const;
    game::pauseScript& pause() const;
    game::optionMenuScript& options() const;
    game::levelbuttonScript& levelButton(int level) const;
    engine::Text& text(const std::string& path) const;
    // Shown: active in the hierarchy.
    bool shown(const std::string& path) const;
    bool pressable(const std::string& path) const;
    // The Level_Played events of the analytics file, by their level texts.
    std::vector<std::string> levelsPlayed() const;
    engine::LocalAdProvider* adverts() const { return ads_; }
    engine::LocalReviewProvider* review() const { return review_; }

    testsupport::ScratchProgress progress;
    testsupport::LogRecorder log;
    std::unique_ptr<inputtest::SandboxFlight> scene;

private:
    void start(const std::string& sceneName);
    Options options_;
    engine::LocalAdProvider* ads_ = nullptr;
    engine::LocalReviewProvider* review_ = nullptr;
};

// A virtual game controller, plugged in for the life of the object.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    bool ok() const { return pad_ != nullptr; }
    // A button goes down for 0.1 s and up again; then `after` seconds run.
    void press(LevelWorld& w, int button, float after = 0.1f);
    void hold(int button, bool down);

private:
    _SDL_Joystick* pad_ = nullptr;
    int index_ = -1;
};

} // namespace menutest
