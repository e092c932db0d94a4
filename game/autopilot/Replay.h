#pragma once
// A replay: everything from outside that went into one headless game, so the game can be played
// again bit for bit in the same build. The header names the game version, the scene, the seed and
// the frame time; then, frame by frame, the bird's four shared input values as they stood before
// the frame (only their changes are stored), the key presses handed straight to the world's input
// (the autopilot's) and the events the platform delivered during the frame (a player's keys, mouse
// and touches); at the end the JSON line the game came to, and a checksum over the whole file.
//
// A file of another game version, another format, cut short or damaged is refused with one line
// that says which; nothing of it is played.
#include "engine/platform/PlatformEventListener.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
} // namespace engine

namespace game {

class FloatValue;

// One input event, in the fields its kind carries.
struct ReplayEvent {
    uint32_t type = 0;
    std::array<int64_t, 7> ints{};
    std::array<float, 5> floats{};

    // Events of kinds a replay does not keep (window events, for one) give nullopt.
    static std::optional<ReplayEvent> of(const SDL_Event& e);
    void toSdl(SDL_Event& out) const;
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayFrame {
    // Roll, pitch, flap and rush, as the frame's steps found them.
    std::array<float, 4> values{};
    // Handed to the world's input before the frame.
    std::vector<ReplayEvent> toInput;
    // Delivered by the platform during the frame.
    std::vector<ReplayEvent> platform;
    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    static constexpr std::string_view kMagic = "ZVKREPLY";
    static constexpr uint16_t kFormat = 1;
    // No replay is longer than this (over four hours at 60 frames a second).
    static constexpr uint32_t kMostFrames = 1'000'000;
    // Longest game version, scene name and result line a file may hold; a scene name must also
    // be plain (letters, digits, '-', '_').
    static constexpr size_t kMostVersionBytes = 64;
    static constexpr size_t kMostSceneBytes = 64;
    static constexpr size_t kMostResultBytes = 4096;
    // Most events one frame may carry in either list (a player cannot press more in a frame).
    static constexpr size_t kMostEventsPerFrame = 256;
    // The names of the four values, as the file lists them.
    static constexpr std::array<std::string_view, 4> kValueNames = {"roll", "pitch", "flap", "rush"};

    std::string gameVersion;
    std::string scene;
    uint64_t seed = 0;
    float frameSeconds = 0;
    std::vector<ReplayFrame> frames;
    // The game's JSON line, without the wall time.
    std::string result;

    bool operator==(const Replay&) const = default;

    // The file's bytes.
    std::string encode() const;
    // Reads the bytes of a file; on refusal nullopt and `error` says why in one line. Every value
    // must lie in the range the game can produce: the four values in [-1, 1], names and counts
    // within the bounds above, every event field within its kind's range.
    static std::optional<Replay> decode(std::string_view bytes, std::string& error);
    // The checksum that ends a file: CRC-32 (the common polynomial, reflected) of every byte before it.
    static uint32_t checksum(std::string_view bytes);

    // Writes through a temporary file renamed into place: a failed write leaves no half file.
    bool save(const std::string& path, std::string& error) const;
    // Reads and checks a file; the version it must come from is `thisVersion`.
    static std::optional<Replay> load(const std::string& path, std::string_view thisVersion,
                                      std::string& error);
};

// Records a game into a replay: hand it the pilot's key presses, call beforeFrame just before
// every frame; the platform's events it hears itself.
class ReplayRecorder : public engine::PlatformEventListener {
public:
    ReplayRecorder(engine::World& world, Replay& into);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // A key press for the world's input: noted, then handed on.
    void toInput(const SDL_Event& e);
    // Notes the values the coming frame starts from.
    void beforeFrame();
    void onPlatformEvent(const SDL_Event& e) override;

private:
    engine::World& world_;
    Replay& replay_;
    // The bird's four values, shared with it (they outlive a bird destroyed mid-game).
    std::array<std::shared_ptr<FloatValue>, 4> values_{};
    std::vector<ReplayEvent> pending_;
};

// Plays a replay back into a world: call beforeFrame just before every frame until done.
class ReplayPlayer {
public:
    ReplayPlayer(engine::World& world, const Replay& replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    bool done() const { return next_ >= replay_.frames.size(); }
    // Hands the next frame's input over.
    void beforeFrame();

private:
    engine::World& world_;
    const Replay& replay_;
    // The bird's four values, shared with it (they outlive a bird destroyed mid-game).
    std::array<std::shared_ptr<FloatValue>, 4> values_{};
    size_t next_ = 0;
    bool sdlEvents_ = false;
};

} // namespace game
