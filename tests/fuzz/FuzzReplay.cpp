// A replay file of arbitrary bytes, decoded the way the game reads one. Most inputs are damaged
// and refused by their checksum; so that the fuzzer reaches what lies behind it, every input is
// also decoded once more with its length and checksum made to match. A replay that decodes is
// played for a few frames in its scene, as `zorvek --replay` would: values the decoder lets
// through must keep the game's physics finite.
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/autopilot/Replay.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

namespace {

// How many frames of a decoded replay are played.
constexpr size_t kFramesPlayed = 90;

// The bytes with the length after the magic and format, and the checksum at the end, set right.
std::string withMatchingChecksum(std::string_view input) {
    constexpr size_t kLengthAt = game::Replay::kMagic.size() + 2;
    std::string bytes(input);
    if (bytes.size() < kLengthAt + 8) return bytes;
    const uint64_t length = bytes.size();
    for (size_t b = 0; b < 4; ++b)
        bytes[kLengthAt + b] = static_cast<char>((length >> (8 * b)) & 0xFF);
    const uint32_t crc = game::Replay::checksum(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (size_t b = 0; b < 4; ++b)
        bytes[bytes.size() - 4 + b] = static_cast<char>((crc >> (8 * b)) & 0xFF);
    return bytes;
}

void play(const game::Replay& replay) {
    engine::World world;
    auto& scenes = world.system<engine::SceneManager>();
    if (!scenes.loadNow(world, replay.scene)) return;
    game::ReplayPlayer player(world, replay);
    for (size_t i = 0; i < kFramesPlayed && !player.done(); ++i) {
        player.beforeFrame();
        world.frame(replay.frameSeconds);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string_view input = fuzzsupport::text(data, size);
    std::string error;
    if (std::optional<game::Replay> replay = game::Replay::decode(input, error))
        play(*replay);
    else if (error.size() > 400)
        fuzzsupport::broken("a refusal longer than a line: " + error.substr(0, 200));
    const std::string matched = withMatchingChecksum(input);
    if (matched != input) {
        if (std::optional<game::Replay> replay = game::Replay::decode(matched, error))
            play(*replay);
        else if (error.size() > 400)
            fuzzsupport::broken("a refusal longer than a line: " + error.substr(0, 200));
    }
    return 0;
}
