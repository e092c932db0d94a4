#pragma once
// The synthesised samples of every sound recipe the process has met, kept for its whole life and
// keyed by the recipe's content: loading a scene again, a new game or AssetDatabase::clear never
// makes a clip twice, and a changed recipe is a new entry.
//
// Where the game asks for it (setDeferred), nothing is made on the way to the first frame: clips
// wait in a queue until start() (after the first frame is shown) hands them to a few worker
// threads, the clips asked to play first at the front. Without threads (a one-core machine, the
// browser build) the main thread makes them instead, in steps of a few thousand samples for a
// few milliseconds per call of makeSome(), once a frame. Elsewhere (tests, the authoring tool) a
// clip is made the moment its samples are needed, as before.
//
// A long clip (the music) is made in pieces in time order: each piece can be heard as soon as
// it is made, while the rest is being made (available(), data()).
#include "engine/audio/SoundRecipe.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ClipCache {
public:
    // One recipe's samples, made once.
    struct Entry;

    static ClipCache& instance();
    ~ClipCache();
    ClipCache(const ClipCache&) = delete;
    ClipCache& operator=(const ClipCache&) = delete;

    // The entry of a checked recipe whose content is `key` (its fields as written): the one made
    // before when there is one, else a new entry waiting to be made.
    std::shared_ptr<Entry> entryFor(const std::string& key, const SoundRecipe& recipe);

    // Whether the entry's samples are complete (never waits).
    static bool ready(const Entry& entry);
    // The samples of a ready entry, mono in [-1, 1].
    static const std::vector<float>& samples(const Entry& entry);
    // Whether the entry is made in pieces, each final as soon as it is made.
    static bool inPieces(const Entry& entry);
    // Frames the finished entry has (known before it is made).
    static size_t frames(const Entry& entry);
    // Frames from the start whose samples are made (all of them once ready); never waits.
    static size_t available(const Entry& entry);
    // The samples, of which available() frames can be read; nullptr while there are none.
    static const float* data(const Entry& entry);
    // Different for every entry; the players' buffers are cached by it.
    static uint64_t contentId(const Entry& entry);
    // A number no set of samples has had (entries and clips made from samples share the count).
    static uint64_t newContentId();

    // Queues the entry to be made; `urgent` (something wants to play it) puts it at the front.
    // Does nothing for an entry that is made or being made.
    void request(const std::shared_ptr<Entry>& entry, bool urgent);
    // Makes the entry on this thread unless it is made already; waits for a worker making it.
    void makeNow(Entry& entry);

    // Whether clips wait for start() rather than being made when first needed.
    void setDeferred(bool deferred) { deferred_ = deferred; }
    bool deferred() const { return deferred_; }
    // Starts making the queued clips: on worker threads where there are some, else through
    // makeSome(). Later requests are made as they come. Called once the first frame is shown.
    void start() { start(workerCount()); }
    // The same with `workers` threads (0: makeSome() makes them on the calling thread).
    void start(int workers);
    bool started() const { return started_; }
    // Main thread, once a frame, where there are no workers: steps of the clips at the front for
    // about kSliceTime.
    void makeSome();
    static constexpr std::chrono::microseconds kSliceTime{3000};
    // Worker threads this machine gets: none on a one-core machine or without threads, else a few.
    static int workerCount();
    // Clips queued or being made.
    int pending() const;
    // Makes every queued clip now, on this thread (tests, and the end of a run that needs them).
    void makeAll();

private:
    ClipCache() = default;
    struct State;
    State& state() const;
    // A worker's loop; the worker keeps the state alive for as long as it runs.
    static void work(State& st);
    mutable std::shared_ptr<State> state_;
    bool deferred_ = false;
    bool started_ = false;
};

} // namespace engine
