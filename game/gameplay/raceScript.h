#pragma once
// A timed ring race: a chain of rings of which only the next is shown. Flying through the first
// starts the race clock and its ticking; each ring reached shows the following one and points the
// game's arrow at it; the last ring wins the race once and for all (the level's race flag, and
// 500, 1000 or 2000 points for "BlueRace", "YellowRace", "PurpleRace"), and a won race is gone
// from the level at every later start. When the clock runs out the race starts over from its
// first ring. Its sounds go through its own source while sound is on; the ticking rises in pitch
// over the clock's last ten seconds.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

class perchScript;

class raceScript : public engine::ComponentOf<raceScript> {
public:
    // The race clock's ticking rises in pitch over this many last seconds.
    static constexpr float kRisingPitchSeconds = 10.0f;

    // Not read by any operation.
    float TimeAdded = 1.0f;
    // Seconds from the first ring through the last.
    float TimeToFinish = 20.0f;
    // The rings in race order.
    std::vector<engine::Ref<engine::Object>> racespots;
    // The game controller.
    engine::Ref<perchScript> ps;
    // The race's own sound source.
    engine::Ref<engine::AudioSource> asource;
    // Win, ticking while the clock runs, time-out, ring reached.
    std::shared_ptr<engine::AudioClip> win, tiktok, over, polereached;
    // Carries the authoring button that runs LookATIT; never read.
    bool LookAT = false;

    // Ring i was flown through.
    void PoleReached(int i);
    // Back to the first ring, unless the race is won.
    void ResetRace();
    // The end of a game: silences the race and puts its rings back.
    void GameOver();
    // Turns every ring so that its up axis points at the next ring (level authoring).
    void LookATIT();

    // The points and whether the race has a flag in the level's progress, by the race's name.
    static int pointsFor(std::string_view raceName);
    bool running() const { return started; }
    bool won() const { return finished; }
    float timeLeft() const { return tempTime; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;

private:
    bool sound() const;
    engine::AudioSource* source() const;
    void show(size_t ring, bool on);

    bool started = false;
    float tempTime = 0.0f;
    bool finished = false;
};

} // namespace game
