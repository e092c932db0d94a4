/*
 * Records a game as the bird's four input values and the SDL events of each frame, packs it into a
 * small binary file and plays it back. While recording, `toInput` collects key events,
 * `beforeFrame` opens a frame with them and the current values, and events heard from the platform
 * join that frame. `encode` stores the frames that bring a change; `decode` checks what it reads
 * and fills in the frames between. The player feeds the frames back one by one, so recorder and
 * player are both to be called once before each frame, never inside one.
 */
#include "game/autopilot/Replay.h"

#include "engine/asset/JsonWriter.h"
#include "engine/core/Assert.h"
#include "engine/core/PlainName.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "game/flight/BirdController.h"
#include "game/flight/FloatValue.h"

#include <SDL.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace game {

namespace {

// How many whole-number and fractional fields an event kind keeps; nullopt for kinds not kept.
struct Shape {
    // Counted from the front of `ReplayEvent::ints` and `floats`; the entries past these counts
    // are neither written nor read.
    int ints = 0, floats = 0;
};
// Decides which events a replay keeps. A new kind or field has to be added here, in `intRanges`,
// `floatRanges`, `of` and `toSdl` alike and in the same field order, and a changed count changes
// the file's bytes, since `writeEvents` and `readEvents` both loop by it.
std::optional<Shape> shapeOf(uint32_t type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return Shape{6, 0};
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return Shape{7, 0};
    case SDL_MOUSEWHEEL:
        return Shape{5, 2};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return Shape{3, 5};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        return Shape{3, 0};
    default:
        return std::nullopt;
    }
}

// Appends to `out`. Each method has a counterpart of the same name in Reader, and the two must
// change together.
class Writer {
public:
    void bytes(std::string_view b) { out += b; }
    // Low byte first whatever the machine's own byte order: 0x0102 in 2 bytes becomes 02 01.
    void fixed(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02, and
    // anything below 128 takes one byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out += static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        out += static_cast<char>(v);
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1,
    // -2 become 0, 1, 2, 3. The shift is done unsigned, so it cannot overflow for the largest
    // values.
    void signedVarint(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // Keeps the float's exact bits, so a value comes back without rounding.
    void real(float f) { fixed(std::bit_cast<uint32_t>(f), 4); }
    void text(std::string_view s) {
        varint(s.size());
        out += s;
    }
    std::string out;
};

// Reading past the end throws Short; anything else wrong throws Bad.
struct Short {};
// `why` is put after "it is damaged: " in the message, so it reads as a clause of its own.
struct Bad {
    std::string why;
};

// Walks once through bytes it does not own: they must outlive the reader and the views `bytes`
// hands out. Every read goes through `bytes`, so the one check there guards them all.
class Reader {
public:
    explicit Reader(std::string_view b) : in_(b) {}
    size_t left() const { return in_.size() - at_; }
    size_t at() const { return at_; }
    std::string_view bytes(size_t n) {
        // Compared with what is left rather than by adding to `at_`, which a huge `n` could make
        // wrap round.
        if (n > left()) throw Short{};
        std::string_view v = in_.substr(at_, n);
        at_ += n;
        return v;
    }
    uint64_t fixed(int n) {
        std::string_view b = bytes(static_cast<size_t>(n));
        // Each byte is widened as unsigned; a plain char from 0x80 up could be negative and would
        // fill the higher bytes with ones.
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(b[static_cast<size_t>(i)])) << (8 * i);
        return v;
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes at most (shifts 0 to 63), enough for 64 bits; if the tenth still announces
        // another, the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const auto b = static_cast<unsigned char>(bytes(1)[0]);
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw Bad{"a number runs on too long"};
    }
    int64_t signedVarint() {
        const uint64_t v = varint();
        // Undoes the folding: 3 has its lowest bit set, so 1 is flipped with all ones and gives
        // -2; 4 gives plain 2.
        return static_cast<int64_t>((v >> 1) ^ (0 - (v & 1)));
    }
    float real() {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(fixed(4)));
        // Infinities and NaN stop here, so the range checks of the callers meet ordinary numbers.
        if (!std::isfinite(f)) throw Bad{"a value is not a finite number"};
        return f;
    }
    // A count of things each at least `eachBytes` long: more than the bytes left can hold is damage.
    size_t count(size_t eachBytes) {
        // Checked before the caller reserves memory for the count: with 10 bytes left and 2 bytes
        // each, 5 passes and 6 is refused. `eachBytes` must not be 0.
        const uint64_t n = varint();
        if (n > left() / eachBytes) throw Bad{"a count is larger than the file"};
        return static_cast<size_t>(n);
    }
    std::string text() { return std::string(bytes(count(1))); }
    // A text of at most `most` bytes; `what` names it in the refusal (which never echoes it).
    std::string text(size_t most, const char* what) {
        // A length beyond the remaining bytes is refused by `count` first; the limit `most` is
        // applied to what could really be there.
        const size_t n = count(1);
        if (n > most)
            throw Bad{std::string(what) + " is " + std::to_string(n) + " bytes long (at most " +
                      std::to_string(most) + ")"};
        return std::string(bytes(n));
    }

private:
    std::string_view in_;
    size_t at_ = 0;
};

// Header: magic, format, the file's length in bytes, then the game version.
constexpr size_t kLengthAt = Replay::kMagic.size() + 2;

// Each event's kind must be one `shapeOf` knows, as it is for events made by `ReplayEvent::of` or
// `readEvents`; the shape is taken below without a check.
void writeEvents(Writer& w, const std::vector<ReplayEvent>& events) {
    w.varint(events.size());
    for (const ReplayEvent& e : events) {
        const Shape s = *shapeOf(e.type);
        w.varint(e.type);
        for (int i = 0; i < s.ints; ++i)
            w.signedVarint(e.ints[static_cast<size_t>(i)]);
        for (int i = 0; i < s.floats; ++i)
            w.real(e.floats[static_cast<size_t>(i)]);
    }
}

// The range each whole-number field of an event kind can take in the SDL event it becomes.
struct Range {
    // Both ends belong to the range.
    int64_t low, high;
};
constexpr Range kU32{0, 0xFFFFFFFFll}, kS32{INT32_MIN, INT32_MAX}, kU8{0, 255}, kU16{0, 0xFFFF},
    kS16{INT16_MIN, INT16_MAX}, kS64{INT64_MIN, INT64_MAX}, kState{0, 1}, kNone{0, 0};

// Listed in the order `ReplayEvent::of` fills the fields. `kNone` pads the places past the kind's
// count, which the reading loop does not reach.
std::array<Range, 7> intRanges(uint32_t type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return {kU32, kState, kU8, Range{0, SDL_NUM_SCANCODES - 1}, kS32, kU16, kNone};
    case SDL_MOUSEMOTION:
        return {kU32, kU32, kU32, kS32, kS32, kS32, kS32};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return {kU32, kU32, kU8, kState, kU8, kS32, kS32};
    case SDL_MOUSEWHEEL:
        return {kU32, kU32, kS32, kS32, kU32, kNone, kNone};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return {kS64, kS64, kU32, kNone, kNone, kNone, kNone};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return {kS32, kU8, kState, kNone, kNone, kNone, kNone};
    case SDL_CONTROLLERAXISMOTION:
        return {kS32, kU8, kS16, kNone, kNone, kNone, kNone};
    default:
        return {kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    }
}

// The range of each fractional field: touch positions in [0, 1], their moves in [-1, 1], the
// pressure in [0, 1]; a wheel's precise turn well within what a wheel gives in a frame.
std::array<std::pair<float, float>, 5> floatRanges(uint32_t type) {
    // The two zero-width ranges and the padding after them go unused, as a wheel event keeps two
    // fractional fields. The line below is right for touches, the one other kind that has any.
    if (type == SDL_MOUSEWHEEL) return {{{-1e4f, 1e4f}, {-1e4f, 1e4f}, {0, 0}, {0, 0}, {0, 0}}};
    return {{{0, 1}, {0, 1}, {-1, 1}, {-1, 1}, {0, 1}}};
}

std::vector<ReplayEvent> readEvents(Reader& r) {
    // Two bytes is a lower bound for an event (its kind and at least one field), which caps the
    // list before it is allocated.
    const size_t count = r.count(2);
    if (count > Replay::kMostEventsPerFrame)
        throw Bad{"a frame has " + std::to_string(count) + " events (at most " +
                  std::to_string(Replay::kMostEventsPerFrame) + ")"};
    std::vector<ReplayEvent> events(count);
    for (ReplayEvent& e : events) {
        e.type = static_cast<uint32_t>(r.varint());
        const std::optional<Shape> s = shapeOf(e.type);
        if (!s) throw Bad{"an event of an unknown kind"};
        const std::array<Range, 7> ints = intRanges(e.type);
        for (size_t i = 0; i < static_cast<size_t>(s->ints); ++i) {
            e.ints[i] = r.signedVarint();
            // Held to the width of the SDL field it ends up in, so the narrowing casts in `toSdl`
            // do not change the number.
            if (e.ints[i] < ints[i].low || e.ints[i] > ints[i].high)
                throw Bad{"an event field is out of its range (" + std::to_string(e.ints[i]) + ")"};
        }
        const std::array<std::pair<float, float>, 5> floats = floatRanges(e.type);
        for (size_t i = 0; i < static_cast<size_t>(s->floats); ++i) {
            e.floats[i] = r.real();
            if (!(e.floats[i] >= floats[i].first && e.floats[i] <= floats[i].second))
                throw Bad{"an event field is out of its range"};
        }
    }
    return events;
}

// The bird's four values in the world, in the file's order (missing ones are nullptr).
std::array<std::shared_ptr<FloatValue>, 4> birdValues(engine::World& world) {
    // Takes the first bird found, as GameWatch does. The pointers are shared with the controller,
    // so a value written through them is the one the controller holds.
    std::vector<BirdController*> birds;
    world.findAll(birds);
    if (birds.empty()) return {};
    const BirdController& b = *birds.front();
    return {b.RollAxisInput, b.PitchAxisInput, b.FlapInput, b.RushInput};
}

// Changed values and event lists of a frame entry.
constexpr unsigned kInputEvents = 1u << 4;
// Bits 0 to 3 mark the four values, so this is the highest mark in use, and `decode` refuses a
// mask of 64 or more. A new mark has to move that limit.
constexpr unsigned kPlatformEvents = 1u << 5;

} // namespace

// Gives nullopt for a kind that is not kept. The timestamp is left out, so an event carries
// nothing about when it came except the frame it is filed under.
std::optional<ReplayEvent> ReplayEvent::of(const SDL_Event& e) {
    if (!shapeOf(e.type)) return std::nullopt;
    ReplayEvent r;
    r.type = e.type;
    auto& i = r.ints;
    auto& f = r.floats;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The positions are the file's layout: `toSdl` reads them back by index and `intRanges`
        // checks them by index.
        i = {e.key.windowID,
             e.key.state,
             e.key.repeat,
             e.key.keysym.scancode,
             e.key.keysym.sym,
             e.key.keysym.mod,
             0};
        break;
    case SDL_MOUSEMOTION:
        i = {e.motion.windowID, e.motion.which, e.motion.state, e.motion.x,
             e.motion.y,        e.motion.xrel,  e.motion.yrel};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        i = {e.button.windowID, e.button.which, e.button.button, e.button.state,
             e.button.clicks,   e.button.x,     e.button.y};
        break;
    case SDL_MOUSEWHEEL:
        i = {e.wheel.windowID, e.wheel.which, e.wheel.x, e.wheel.y, e.wheel.direction, 0, 0};
#if SDL_VERSION_ATLEAST(2, 0, 18)
        // SDL before 2.0.18 has no precise turn; the two fields then stay as ReplayEvent starts
        // them, yet are still written, so the layout is the same for either SDL.
        f = {e.wheel.preciseX, e.wheel.preciseY, 0, 0, 0};
#endif
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        i = {e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.windowID, 0, 0, 0, 0};
        f = {e.tfinger.x, e.tfinger.y, e.tfinger.dx, e.tfinger.dy, e.tfinger.pressure};
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        i = {e.cbutton.which, e.cbutton.button, e.cbutton.state, 0, 0, 0, 0};
        break;
    case SDL_CONTROLLERAXISMOTION:
        i = {e.caxis.which, e.caxis.axis, e.caxis.value, 0, 0, 0, 0};
        break;
    default:
        break;
    }
    return r;
}

void ReplayEvent::toSdl(SDL_Event& e) const {
    // The player reuses one SDL_Event for all it sends, so each starts afresh instead of keeping
    // fields of the one before.
    e = SDL_Event{};
    e.type = type;
    const auto u32 = [&](size_t k) { return static_cast<Uint32>(ints[k]); };
    const auto s32 = [&](size_t k) { return static_cast<Sint32>(ints[k]); };
    const auto u8 = [&](size_t k) { return static_cast<Uint8>(ints[k]); };
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.key.windowID = u32(0);
        e.key.state = u8(1);
        e.key.repeat = u8(2);
        e.key.keysym.scancode = static_cast<SDL_Scancode>(ints[3]);
        e.key.keysym.sym = s32(4);
        e.key.keysym.mod = static_cast<Uint16>(ints[5]);
        break;
    case SDL_MOUSEMOTION:
        e.motion.windowID = u32(0);
        e.motion.which = u32(1);
        e.motion.state = u32(2);
        e.motion.x = s32(3);
        e.motion.y = s32(4);
        e.motion.xrel = s32(5);
        e.motion.yrel = s32(6);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.windowID = u32(0);
        e.button.which = u32(1);
        e.button.button = u8(2);
        e.button.state = u8(3);
        e.button.clicks = u8(4);
        e.button.x = s32(5);
        e.button.y = s32(6);
        break;
    case SDL_MOUSEWHEEL:
        e.wheel.windowID = u32(0);
        e.wheel.which = u32(1);
        e.wheel.x = s32(2);
        e.wheel.y = s32(3);
        e.wheel.direction = u32(4);
#if SDL_VERSION_ATLEAST(2, 0, 18)
        e.wheel.preciseX = floats[0];
        e.wheel.preciseY = floats[1];
#endif
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        e.tfinger.touchId = ints[0];
        e.tfinger.fingerId = ints[1];
        e.tfinger.windowID = u32(2);
        e.tfinger.x = floats[0];
        e.tfinger.y = floats[1];
        e.tfinger.dx = floats[2];
        e.tfinger.dy = floats[3];
        e.tfinger.pressure = floats[4];
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        e.cbutton.which = s32(0);
        e.cbutton.button = u8(1);
        e.cbutton.state = u8(2);
        break;
    case SDL_CONTROLLERAXISMOTION:
        e.caxis.which = s32(0);
        e.caxis.axis = u8(1);
        e.caxis.value = static_cast<Sint16>(ints[2]);
        break;
    default:
        break;
    }
}

// The common CRC-32 as zlib and PNG use it, worked out bit by bit without a table. No bytes at all
// give 0.
uint32_t Replay::checksum(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // `0u - (c & 1u)` is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is mixed in just for set bits.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Makes two passes: the first finds the frames with news, because their number is written ahead of
// them; the second writes them. `decode` reads the same parts in the same order.
std::string Replay::encode() const {
    Writer w;
    w.bytes(kMagic);
    w.fixed(kFormat, 2);
    w.fixed(0, 4); // the length, filled in below
    w.text(gameVersion);
    w.text(scene);
    w.fixed(seed, 8);
    w.real(frameSeconds);
    w.varint(kValueNames.size());
    for (std::string_view name : kValueNames)
        w.text(name);
    w.varint(frames.size());
    // Only the frames that bring something new: the gap since the last such frame, which values
    // changed (and their new bits), and the frame's events.
    std::vector<size_t> changed;
    // All zeros stand before the first frame, in `decode` too, so a game that opens with idle
    // hands needs no entry for it.
    std::array<float, 4> last{};
    for (size_t i = 0; i < frames.size(); ++i) {
        const ReplayFrame& f = frames[i];
        // Values are compared by their bits, so -0.0 after 0.0 counts as news and comes back as
        // -0.0.
        bool news = !f.toInput.empty() || !f.platform.empty();
        for (size_t k = 0; k < 4; ++k)
            news = news || std::bit_cast<uint32_t>(f.values[k]) != std::bit_cast<uint32_t>(last[k]);
        if (news) changed.push_back(i);
        last = f.values;
    }
    w.varint(changed.size());
    // Back to zeros for the second pass. Skipped frames had the values of the entry before them,
    // so comparing entry with entry finds the same changes as comparing frame with frame.
    last = {};
    size_t previous = 0;
    for (size_t i : changed) {
        const ReplayFrame& f = frames[i];
        // News in frames 3, 4 and 9 gives gaps of 3, 1 and 5. The first may be 0, for frame 0;
        // later ones cannot be.
        w.varint(i - previous);
        previous = i;
        // A new roll together with platform events gives 1 + 32 = 33, followed by one float and
        // one event list.
        unsigned mask = 0;
        for (size_t k = 0; k < 4; ++k)
            if (std::bit_cast<uint32_t>(f.values[k]) != std::bit_cast<uint32_t>(last[k])) mask |= 1u << k;
        if (!f.toInput.empty()) mask |= kInputEvents;
        if (!f.platform.empty()) mask |= kPlatformEvents;
        w.varint(mask);
        for (size_t k = 0; k < 4; ++k)
            if (mask & (1u << k)) w.real(f.values[k]);
        if (mask & kInputEvents) writeEvents(w, f.toInput);
        if (mask & kPlatformEvents) writeEvents(w, f.platform);
        last = f.values;
    }
    w.text(result);
    // The whole file, with the 4 checksum bytes still to come. It has to be filled in before the
    // checksum is taken, which covers it as well.
    const uint64_t length = w.out.size() + 4;
    for (int b = 0; b < 4; ++b)
        w.out[kLengthAt + static_cast<size_t>(b)] = static_cast<char>((length >> (8 * b)) & 0xFF);
    w.fixed(checksum(w.out), 4);
    return w.out;
}

// Returns the replay or nullopt with the reason in `error`, which is left alone on success. Damage
// is thrown as Short or Bad from any depth and turned into text at the end.
std::optional<Replay> Replay::decode(std::string_view bytes, std::string& error) {
    Replay r;
    Reader in(bytes);
    try {
        if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
            error = "it is not a zorvek replay";
            return std::nullopt;
        }
        in.bytes(kMagic.size());
        // Looked at before the length and checksum, so a file of another format is told apart from
        // a damaged one.
        if (const uint64_t format = in.fixed(2); format != kFormat) {
            error = "its replay format " + std::to_string(format) + " is not the one this game reads (" +
                    std::to_string(kFormat) + ")";
            return std::nullopt;
        }
        const uint64_t length = in.fixed(4);
        r.gameVersion = in.text(kMostVersionBytes, "its game version");
        // The version is read before the checksum is checked, and `load` prints it in a message,
        // so it may not hold control characters.
        for (unsigned char c : r.gameVersion)
            if (c < 0x20 || c == 0x7f) throw Bad{"its game version holds control characters"};
        // Fewer bytes than the header promises means a cut-off file, which gets its own message;
        // more means something was added.
        if (bytes.size() < length) throw Short{};
        if (bytes.size() > length) throw Bad{"there are bytes after its end"};
        const uint32_t stored = static_cast<uint32_t>(Reader(bytes.substr(bytes.size() - 4)).fixed(4));
        if (stored != checksum(bytes.substr(0, bytes.size() - 4))) throw Bad{"its checksum does not match"};

        // A matching checksum shows the bytes are the ones it was made from, not that they make
        // sense, so everything from here on is still checked.
        r.scene = in.text(kMostSceneBytes, "its scene name");
        if (!engine::isPlainName(r.scene, kMostSceneBytes))
            throw Bad{"its scene name is not plain (letters, digits, '-' and '_')"};
        r.seed = in.fixed(8);
        r.frameSeconds = in.real();
        // Written as a negation so that whatever is not clearly above 0 and up to 0.1 seconds is
        // refused.
        if (!(r.frameSeconds > 0.0f && r.frameSeconds <= 0.1f)) throw Bad{"its frame time is out of range"};
        if (in.count(1) != kValueNames.size()) throw Bad{"it keeps other values than the bird's four"};
        for (std::string_view name : kValueNames)
            if (in.text() != name) throw Bad{"it keeps other values than the bird's four"};
        const uint64_t frameCount = in.varint();
        // Frames without news take no bytes, so the file's size cannot bound this number as
        // `count` does elsewhere; the fixed limit keeps the resize below in bounds.
        if (frameCount > kMostFrames) throw Bad{"it has more frames than any game"};
        r.frames.resize(static_cast<size_t>(frameCount));
        // Each entry has at least one byte of gap and one of marks.
        const size_t entries = in.count(2);
        size_t at = 0, next = 0;
        std::array<float, 4> last{};
        for (size_t e = 0; e < entries; ++e) {
            const uint64_t gap = in.varint();
            // A gap of 0 after the first entry would name the same frame twice. The gap is tested
            // alone first so that the sum cannot wrap round: in a game of 10 frames, a gap of 3
            // from frame 7 gives 10 and is refused.
            if ((e > 0 && gap == 0) || gap >= frameCount || at + gap >= frameCount)
                throw Bad{"a frame lies outside the game"};
            at += gap;
            // The frames in between keep the values of the last frame that had news.
            for (size_t i = next; i < at; ++i)
                r.frames[i].values = last;
            ReplayFrame& f = r.frames[at];
            const uint64_t mask = in.varint();
            if (mask >= (kPlatformEvents << 1)) throw Bad{"a frame has marks this format does not know"};
            // Values without a mark carry on from the entry before; the marked ones are replaced
            // below.
            f.values = last;
            for (size_t k = 0; k < 4; ++k) {
                if (!(mask & (1u << k))) continue;
                f.values[k] = in.real();
                // The sticks and buttons the game reads never go beyond full travel.
                if (!(f.values[k] >= -1.0f && f.values[k] <= 1.0f)) {
                    char value[32];
                    std::snprintf(value, sizeof value, "%g", double(f.values[k]));
                    throw Bad{"its " + std::string(kValueNames[k]) + " value " + value +
                              " is outside [-1, 1]"};
                }
            }
            if (mask & kInputEvents) f.toInput = readEvents(in);
            if (mask & kPlatformEvents) f.platform = readEvents(in);
            last = f.values;
            next = at + 1;
        }
        // The frames after the last entry hold its values to the end; with no entries at all,
        // every frame gets zeros.
        for (size_t i = next; i < r.frames.size(); ++i)
            r.frames[i].values = last;
        r.result = in.text(kMostResultBytes, "its result line");
        // Just the checksum may remain. A text length that reached into those last 4 bytes passes
        // `count` but is caught here.
        if (in.left() != 4) throw Bad{"its parts do not add up to its length"};
    } catch (const Short&) {
        error = "it is cut short";
        return std::nullopt;
    } catch (const Bad& bad) {
        error = "it is damaged: " + bad.why;
        return std::nullopt;
    }
    return r;
}

bool Replay::save(const std::string& path, std::string& error) const {
    // Encoding happens inside the try as well, so an exception there is reported like a failed
    // write.
    try {
        engine::JsonWriter::save(path, encode(), path);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::optional<Replay> Replay::load(const std::string& path, std::string_view thisVersion,
                                   std::string& error) {
    // The overloads taking an error code report trouble through it instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot replay " + path + ": " +
                (std::filesystem::exists(path, ec) ? "it is not a file" : "there is no such file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot replay " + path + ": it cannot be read";
        return std::nullopt;
    }
    std::string why;
    std::optional<Replay> r = decode(bytes, why);
    if (!r) {
        error = "cannot replay " + path + ": " + why;
        return std::nullopt;
    }
    // Compared after decoding, so a damaged file is reported as damaged, whichever version it
    // names.
    if (r->gameVersion != thisVersion) {
        error = "cannot replay " + path + ": it was recorded by zorvek " + r->gameVersion +
                " and this is zorvek " + std::string(thisVersion) +
                " (a replay plays only in the version that recorded it)";
        return std::nullopt;
    }
    return r;
}

// Looks up the bird's values once, so the bird has to be in the world already. The world must
// outlive the recorder, whose destructor takes the listener off again.
ReplayRecorder::ReplayRecorder(engine::World& world, Replay& into)
    : world_(world), replay_(into), values_(birdValues(world)) {
    world.system<engine::PlatformEvents>().addListener(this);
}

ReplayRecorder::~ReplayRecorder() {
    world_.system<engine::PlatformEvents>().removeListener(this);
}

// The key reaches the game at once but waits in `pending_` until the next `beforeFrame`, which
// files it under the frame about to run.
void ReplayRecorder::toInput(const SDL_Event& e) {
    if (std::optional<ReplayEvent> r = ReplayEvent::of(e)) pending_.push_back(*r);
    engine::Input::of(world_).onPlatformEvent(e);
}

void ReplayRecorder::beforeFrame() {
    ZV_ASSERT(
        !world_.inFrame(),
        "the autopilot, a watch or a replay looked at its game from inside a frame; they run between frames");
    // Call this after the hands and keys for the coming frame are set: it takes the values as they
    // stand now. A value the world lacks is recorded as 0.
    ReplayFrame& f = replay_.frames.emplace_back();
    for (size_t k = 0; k < 4; ++k)
        f.values[k] = values_[k] ? values_[k]->Value : 0.0f;
    // A moved-from vector need not be empty, so it is cleared; otherwise keys could turn up again
    // in the next frame.
    f.toInput = std::move(pending_);
    pending_.clear();
}

void ReplayRecorder::onPlatformEvent(const SDL_Event& e) {
    // Heard during a frame: it belongs to the frame begun last.
    if (replay_.frames.empty()) return;
    if (std::optional<ReplayEvent> r = ReplayEvent::of(e)) replay_.frames.back().platform.push_back(*r);
}

ReplayPlayer::ReplayPlayer(engine::World& world, const Replay& replay)
    : world_(world), replay_(replay), values_(birdValues(world)) {
    // The platform's events go back through the platform's own queue, as they came.
    for (const ReplayFrame& f : replay.frames)
        if (!f.platform.empty()) {
            // Started when at least one frame has platform events, and remembered if it worked, so
            // the destructor gives back exactly what was taken. SDL counts these starts, so other
            // users of its events are not cut off.
            sdlEvents_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
            break;
        }
}

ReplayPlayer::~ReplayPlayer() {
    if (sdlEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void ReplayPlayer::beforeFrame() {
    ZV_ASSERT(
        !world_.inFrame(),
        "the autopilot, a watch or a replay looked at its game from inside a frame; they run between frames");
    // Past the last frame nothing is sent, and the values stay as that frame left them.
    if (done()) return;
    const ReplayFrame& f = replay_.frames[next_++];
    SDL_Event e;
    for (const ReplayEvent& r : f.toInput) {
        r.toSdl(e);
        engine::Input::of(world_).onPlatformEvent(e);
    }
    // Set after the keys, as the recorder samples them after passing the keys on, so the recorded
    // values are the ones standing when the frame begins.
    for (size_t k = 0; k < 4; ++k)
        if (values_[k]) values_[k]->Value = f.values[k];
    // Queued rather than handed to the input, so they arrive by way of the platform during the
    // frame, where the recorder heard them. SDL copies the event into its queue, so `e` can be
    // reused.
    for (const ReplayEvent& r : f.platform) {
        r.toSdl(e);
        SDL_PushEvent(&e);
    }
}

} // namespace game
