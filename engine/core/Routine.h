#pragma once
// Routines: work that runs over several frames with waits in game time.
//
//     engine::Routine reveal() {
//         showStars();
//         co_await engine::Wait{0.5f};
//         playChime();
//     }
//     startRoutine(reveal());
//
// A routine runs at once up to its first wait; the world resumes it after its wait is over, in the
// scheduled-calls phase of the frame. It pauses while its component's object is inactive and ends
// with its component.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { NextFrame, GameTime, RealTime };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::NextFrame;
        double waitSeconds = 0.0;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Waits the given seconds of game time (stands still while the time scale is 0).
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::GameTime;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits the given seconds of real time (runs also while the time scale is 0).
struct WaitRealTime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::RealTime;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

} // namespace engine
