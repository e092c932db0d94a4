#include "engine/audio/ClipCache.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

struct ClipCache::Entry {
    SoundRecipe recipe;
    uint64_t id = 0;
    // A long clip made in time order: its samples are heard while the rest is made.
    bool inPieces = false;
    size_t frames = 0;
    // Made whole: written once, before `ready`. In pieces: sized before the first piece, and each
    // piece written before `available` covers it.
    std::vector<float> samples;
    std::atomic<size_t> available{0};
    std::atomic<bool> ready{false};
    // Under the cache's lock:
    bool queued = false;
    bool making = false;
    // Main thread only: the steps done so far where no worker makes the clips.
    std::unique_ptr<SoundRendering> slicing;
};

struct ClipCache::State {
    std::mutex mutex;
    std::condition_variable wake;    // workers: something was queued, or the cache is going
    std::condition_variable madeOne; // someone waits for a worker's clip
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries;
    std::deque<std::shared_ptr<Entry>> queue;
    std::shared_ptr<Entry> current; // made a step at a time by makeSome()
    // makeSome()'s frames so far and the longest of its calls, for one log line at the end.
    int slices = 0;
    double longestSliceMs = 0.0;
    std::vector<std::thread> workers;
    std::atomic<bool> stopping{false};
};

namespace {

// Hands the finished samples over; every waiter is woken.
void finish(std::mutex& mutex, std::condition_variable& madeOne, ClipCache::Entry& e, SoundRendering& r) {
    {
        std::lock_guard lock(mutex);
        if (r.mode() == SoundRendering::Mode::Whole) {
            e.samples = r.take();
            e.available.store(e.samples.size(), std::memory_order_release);
        }
        e.making = false;
        e.ready.store(true, std::memory_order_release);
    }
    madeOne.notify_all();
}

// The entry's rendering, begun by the thread that makes it.
std::unique_ptr<SoundRendering> begin(ClipCache::Entry& e) {
    auto r = std::make_unique<SoundRendering>(e.recipe);
    if (r->mode() == SoundRendering::Mode::Pieces) e.samples.assign(r->frames(), 0.0f);
    return r;
}

// One step of the entry's rendering; a piece made final is handed over at once. True when done.
bool advance(ClipCache::Entry& e, SoundRendering& r) {
    const bool done = r.step();
    const std::span<const float> piece = r.piece();
    if (r.mode() == SoundRendering::Mode::Pieces && !piece.empty()) {
        std::copy(piece.begin(), piece.end(),
                  e.samples.begin() + static_cast<std::ptrdiff_t>(r.pieceStart()));
        e.available.store(r.pieceStart() + piece.size(), std::memory_order_release);
    }
    return done;
}

} // namespace

ClipCache& ClipCache::instance() {
    static ClipCache cache;
    return cache;
}

ClipCache::State& ClipCache::state() const {
    if (!state_) state_ = std::make_shared<State>();
    return *state_;
}

ClipCache::~ClipCache() {
    if (!state_) return;
    // The process is ending: a worker stops after the step it is in (it holds the state it
    // needs), and nobody waits for it; a step of the music can take a tenth of a second.
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    for (std::thread& t : state_->workers)
        t.detach();
}

uint64_t ClipCache::newContentId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

std::shared_ptr<ClipCache::Entry> ClipCache::entryFor(const std::string& key, const SoundRecipe& recipe) {
    State& st = state();
    std::lock_guard lock(st.mutex);
    if (auto it = st.entries.find(key); it != st.entries.end()) return it->second;
    auto e = std::make_shared<Entry>();
    e->recipe = recipe;
    e->id = newContentId();
    e->inPieces = recipe.madeInPieces();
    e->frames = recipe.frames();
    st.entries.emplace(key, e);
    return e;
}

bool ClipCache::ready(const Entry& entry) {
    return entry.ready.load(std::memory_order_acquire);
}

const std::vector<float>& ClipCache::samples(const Entry& entry) {
    return entry.samples;
}

bool ClipCache::inPieces(const Entry& entry) {
    return entry.inPieces;
}

size_t ClipCache::frames(const Entry& entry) {
    return entry.frames;
}

size_t ClipCache::available(const Entry& entry) {
    return entry.available.load(std::memory_order_acquire);
}

const float* ClipCache::data(const Entry& entry) {
    return available(entry) > 0 ? entry.samples.data() : nullptr;
}

uint64_t ClipCache::contentId(const Entry& entry) {
    return entry.id;
}

void ClipCache::request(const std::shared_ptr<Entry>& entry, bool urgent) {
    if (!entry || ready(*entry)) return;
    State& st = state();
    {
        std::lock_guard lock(st.mutex);
        if (entry->making) return;
        if (entry->queued) {
            if (!urgent || st.queue.front() == entry) return;
            st.queue.erase(std::find(st.queue.begin(), st.queue.end(), entry));
        }
        entry->queued = true;
        if (urgent)
            st.queue.push_front(entry);
        else
            st.queue.push_back(entry);
    }
    st.wake.notify_one();
}

void ClipCache::makeNow(Entry& entry) {
    if (ready(entry)) return;
    State& st = state();
    std::unique_lock lock(st.mutex);
    if (ready(entry)) return;
    if (entry.making && !entry.slicing) {
        st.madeOne.wait(lock, [&] { return ready(entry); });
        return;
    }
    // Taken over here: from the queue, or from the steps makeSome() has done.
    std::unique_ptr<SoundRendering> r = std::move(entry.slicing);
    if (entry.queued) {
        std::erase_if(st.queue, [&](const std::shared_ptr<Entry>& e) { return e.get() == &entry; });
        entry.queued = false;
    }
    if (st.current.get() == &entry) st.current.reset();
    entry.making = true;
    lock.unlock();
    if (!r) r = begin(entry);
    while (!advance(entry, *r)) {
    }
    finish(st.mutex, st.madeOne, entry, *r);
}

int ClipCache::workerCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    // Half the cores, at most three: the main thread and the drivers keep theirs.
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores <= 1) return 0;
    return static_cast<int>(std::clamp(cores / 2, 1u, 3u));
#endif
}

void ClipCache::start(int workers) {
    if (started_) return;
    started_ = true;
    State& st = state();
    for (int i = 0; i < workers; ++i)
        st.workers.emplace_back([shared = state_] { work(*shared); });
}

void ClipCache::work(State& st) {
    for (;;) {
        std::shared_ptr<Entry> e;
        {
            std::unique_lock lock(st.mutex);
            st.wake.wait(lock, [&] { return st.stopping || !st.queue.empty(); });
            if (st.stopping) return;
            e = st.queue.front();
            st.queue.pop_front();
            e->queued = false;
            e->making = true;
        }
        std::unique_ptr<SoundRendering> r = begin(*e);
        while (!advance(*e, *r))
            if (st.stopping) return;
        finish(st.mutex, st.madeOne, *e, *r);
    }
}

void ClipCache::makeSome() {
    if (!started_) return;
    State& st = state();
    if (!st.workers.empty()) return;
    // Steps of a few thousand samples each, while this frame's share of time lasts.
    const auto begun = std::chrono::steady_clock::now();
    const auto until = begun + kSliceTime;
    const auto account = [&] {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        ++st.slices;
        st.longestSliceMs = std::max(st.longestSliceMs, ms);
    };
    do {
        {
            std::lock_guard lock(st.mutex);
            if (!st.current) {
                if (st.queue.empty()) {
                    if (st.slices > 0) {
                        account();
                        char line[160];
                        std::snprintf(line, sizeof line,
                                      "Audio: the clips were made on the main thread over %d frames, at most "
                                      "%.1f ms a frame",
                                      st.slices, st.longestSliceMs);
                        Log::info(line);
                        st.slices = 0;
                        st.longestSliceMs = 0.0;
                    }
                    return;
                }
                st.current = st.queue.front();
                st.queue.pop_front();
                st.current->queued = false;
                st.current->making = true;
                st.current->slicing = begin(*st.current);
            }
        }
        Entry& e = *st.current;
        if (advance(e, *e.slicing)) {
            finish(st.mutex, st.madeOne, e, *e.slicing);
            e.slicing.reset();
            st.current.reset();
        }
    } while (std::chrono::steady_clock::now() < until);
    account();
}

int ClipCache::pending() const {
    State& st = state();
    std::lock_guard lock(st.mutex);
    int n = static_cast<int>(st.queue.size());
    for (const auto& [key, e] : st.entries)
        if (e->making) ++n;
    return n;
}

void ClipCache::makeAll() {
    State& st = state();
    for (;;) {
        std::shared_ptr<Entry> e;
        {
            std::lock_guard lock(st.mutex);
            if (st.current)
                e = st.current;
            else if (!st.queue.empty())
                e = st.queue.front();
            else
                break;
        }
        makeNow(*e);
    }
    // And those the workers are making.
    std::vector<std::shared_ptr<Entry>> making;
    {
        std::lock_guard lock(st.mutex);
        for (const auto& [key, e] : st.entries)
            if (e->making) making.push_back(e);
    }
    for (const auto& e : making)
        makeNow(*e);
}

} // namespace engine
