#include "csv/save_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> StopSignals{SIGINT, SIGTERM, SIGHUP};
// Saves under way at once in one process: the order, the window's settings, an export.
constexpr std::size_t MaxTemporaries = 16;

struct TTemporarySlot {
    std::atomic<bool> Used{false};
    char Name[PATH_MAX];
};

// A signal's handler belongs to the process, and may read only lock-free atomics and fixed
// buffers: what it needs lives here rather than in the saves' objects.
std::mutex SignalLock; // the count of users and the installation of the handler
int SignalUsers = 0;   // holds and temporary names alive
std::array<std::atomic<bool>, StopSignals.size()> HandlerSet{};
std::atomic<int> HoldCount{0};
std::atomic<int> PendingSignal{0};
std::array<TTemporarySlot, MaxTemporaries> Temporaries;

void RemoveTemporaries() {
    for (TTemporarySlot& t : Temporaries)
        if (t.Used.load()) ::unlink(t.Name);
}

void RestoreDefaults() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        if (HandlerSet[i].load()) ::sigaction(StopSignals[i], &byDefault, nullptr);
}

// Ends the program as the signal would have, once the temporary files are gone. Sent to the
// process rather than the thread, which may be one that blocks it.
void Deliver(int signal) {
    RemoveTemporaries();
    RestoreDefaults();
    ::kill(::getpid(), signal);
}

void OnStopSignal(int signal) {
    const int saved = errno;
    PendingSignal.store(signal);
    // A write over a file is under way: its hold delivers the signal when the write ends.
    if (HoldCount.load() == 0) Deliver(signal);
    errno = saved;
}

// The handler goes in with the first user, for the signals still left to their default action.
void EnterSignals() {
    const std::lock_guard guard(SignalLock);
    if (SignalUsers++ > 0) return;
    // A signal held by earlier saves has been delivered: no save was left to hold it.
    PendingSignal.store(0);
    for (std::size_t i = 0; i < StopSignals.size(); ++i) {
        struct sigaction old {};
        ::sigaction(StopSignals[i], nullptr, &old);
        const bool byDefault = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
        HandlerSet[i].store(byDefault);
        if (!byDefault) continue;
        struct sigaction held {};
        held.sa_handler = OnStopSignal;
        sigemptyset(&held.sa_mask);
        for (const int s : StopSignals)
            sigaddset(&held.sa_mask, s);
        held.sa_flags = SA_RESTART;
        ::sigaction(StopSignals[i], &held, nullptr);
    }
}

void LeaveSignals() {
    const std::lock_guard guard(SignalLock);
    if (--SignalUsers > 0) return;
    RestoreDefaults();
    for (std::atomic<bool>& set : HandlerSet)
        set.store(false);
}

} // namespace

TSignalHold::TSignalHold() {
    EnterSignals();
    HoldCount.fetch_add(1);
    Ok = PendingSignal.load() == 0;
}

TSignalHold::~TSignalHold() {
    if (HoldCount.fetch_sub(1) == 1) {
        if (const int signal = PendingSignal.load(); signal != 0) Deliver(signal);
    }
    LeaveSignals();
}

TTemporaryName::TTemporaryName(const std::string& name) : Slot(-1) {
    EnterSignals();
    if (name.size() >= PATH_MAX) return;
    const std::lock_guard guard(SignalLock);
    for (std::size_t i = 0; i < Temporaries.size(); ++i) {
        TTemporarySlot& t = Temporaries[i];
        if (t.Used.load()) continue;
        std::memcpy(t.Name, name.c_str(), name.size() + 1);
        t.Used.store(true);
        Slot = static_cast<int>(i);
        return;
    }
}

TTemporaryName::~TTemporaryName() {
    if (Slot >= 0) Temporaries[static_cast<std::size_t>(Slot)].Used.store(false);
    LeaveSignals();
}
