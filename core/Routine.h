#pragma once
// Background routines: C++20 coroutines owned by the component that started them. Starting one
// runs it up to its first wait before the starting call returns; the runtime resumes it on the
// main thread when the wait is over. Destroying the owner destroys the routine's frame unresumed.
//
// Only member functions of components are routines: the promise learns its owner from the
// coroutine's implicit object argument, which is how a wait finds the owner's runtime.

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace arbook {

class Component;
class WebRequest;

// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { NextFrame, Seconds, Request };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::shared_ptr<const WebRequest> request;  // for Kind::Request
};

namespace detail {
// Hands a suspended routine to its owner's scheduler (defined by the runtime).
void ScheduleWait(Component& owner, std::coroutine_handle<> routine, WaitCondition wait);
}  // namespace detail

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        template <class Self, class... Args>
        requires std::derived_from<std::remove_cvref_t<Self>, Component>
        explicit promise_type(Self& self, Args&&... /*args*/) : owner(&self) {}

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Components never throw; a routine that does is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }

        Component* owner;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
};

// The waits a routine can co_await.
class Wait {
  public:
    explicit Wait(WaitCondition condition) : condition_(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const {
        detail::ScheduleWait(*routine.promise().owner, routine, condition_);
    }
    void await_resume() const noexcept {}

  private:
    WaitCondition condition_;
};

inline Wait NextFrame() {
    return Wait({WaitCondition::Kind::NextFrame, 0, nullptr});
}
inline Wait Seconds(double seconds) {
    return Wait({WaitCondition::Kind::Seconds, seconds, nullptr});
}
// Ends in the frame in which the request's completion reaches the main thread.
inline Wait WebRequestDone(std::shared_ptr<const WebRequest> request) {
    return Wait({WaitCondition::Kind::Request, 0, std::move(request)});
}

}  // namespace arbook
