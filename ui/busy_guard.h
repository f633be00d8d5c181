// The window's one guard against re-entry. Its event loop runs inside an operation (the display
// of each step lets input through, the step-by-step pause, a run beside the window), so a
// request arriving then would start a second operation inside the first. Every handler that
// may change the order, the tables, the depth or the history enters the guard first and goes
// no further when another operation holds it.
#pragma once

#include <functional>
#include <utility>

class TBusyGuard;

// The guard held: the window is busy while a hold lives. Moved into a member, it keeps the
// window busy until a run beside the window has ended. An empty hold holds nothing.
class [[nodiscard]] TBusyHold {
  public:
    TBusyHold() = default;
    TBusyHold(TBusyHold&& other) noexcept : Guard(std::exchange(other.Guard, nullptr)) {}
    TBusyHold& operator=(TBusyHold&& other) noexcept {
        if (this != &other) {
            Release();
            Guard = std::exchange(other.Guard, nullptr);
        }
        return *this;
    }
    TBusyHold(const TBusyHold&) = delete;
    TBusyHold& operator=(const TBusyHold&) = delete;
    ~TBusyHold() { Release(); }

    // True when this hold is the one that makes the window busy.
    explicit operator bool() const { return Guard != nullptr; }
    // Frees the window (nothing when the hold is empty).
    inline void Release();

  private:
    friend class TBusyGuard;
    explicit TBusyHold(TBusyGuard* guard) : Guard(guard) {}
    TBusyGuard* Guard = nullptr;
};

class TBusyGuard {
  public:
    TBusyGuard() = default;
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

    // True from the start to the end of an operation.
    [[nodiscard]] bool Held() const { return IsHeld; }
    // The guard for a new operation, or an empty hold when an operation is already under way:
    //     const TBusyHold busy = Busy.Enter();
    //     if (!busy) return;
    [[nodiscard]] TBusyHold Enter() {
        if (IsHeld) return {};
        IsHeld = true;
        return TBusyHold(this);
    }
    // Called each time the guard is let go, once free: what was asked meanwhile and kept for
    // later is done then.
    void SetOnFree(std::function<void()> onFree) { OnFree = std::move(onFree); }

  private:
    friend class TBusyHold;
    bool IsHeld = false;
    std::function<void()> OnFree;
};

inline void TBusyHold::Release() {
    if (Guard == nullptr) return;
    TBusyGuard* guard = std::exchange(Guard, nullptr);
    guard->IsHeld = false;
    if (guard->OnFree) guard->OnFree();
}
