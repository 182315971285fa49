#pragma once
// Weak references to objects and components. A Ref reads as none from the moment its target is
// destroyed, even though the target's memory lives on until the end of the frame. Everything runs
// on the main thread, so the liveness count is a plain integer.

#include <cstddef>
#include <utility>

namespace arbook {

namespace detail {
struct Liveness {
    std::size_t holders = 1;  // the target itself, plus every Ref pointing at it
    bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point at.
class Lifetime {
  public:
    Lifetime() : life_(new detail::Liveness) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() {
        life_->alive = false;
        Release(life_);
    }

    bool Alive() const { return life_->alive; }
    detail::Liveness* Life() const { return life_; }

    static void Release(detail::Liveness* life) {
        if (life != nullptr && --life->holders == 0) delete life;
    }

  protected:
    // Destruction as readers see it; the memory goes later.
    void MarkDestroyed() { life_->alive = false; }

  private:
    detail::Liveness* life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    Ref(const Ref& other) : target_(other.target_), life_(other.life_) {
        if (life_ != nullptr) ++life_->holders;
    }
    Ref(Ref&& other) noexcept : target_(other.target_), life_(other.life_) {
        other.target_ = nullptr;
        other.life_ = nullptr;
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(target_, other.target_);
        std::swap(life_, other.life_);
        return *this;
    }
    ~Ref() { Lifetime::Release(life_); }

    T* Get() const { return life_ != nullptr && life_->alive ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

  private:
    void Reset(T* target) {
        if (target == nullptr) return;
        target_ = target;
        life_ = target->Life();
        ++life_->holders;
    }

    T* target_ = nullptr;
    detail::Liveness* life_ = nullptr;
};

// A handler that runs `method` on `target` while the target lives and does nothing once it is
// destroyed: for handlers registered on objects that may outlive the one registering them.
template <class T, class... Args>
auto WhileAlive(T* target, void (T::*method)(Args...)) {
    return [ref = Ref<T>(target), method](Args... args) {
        if (T* live = ref.Get()) (live->*method)(args...);
    };
}

}  // namespace arbook
