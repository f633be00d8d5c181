// The day once its lists are posted: each posting recorded as a version, riders who withdraw,
// late entries, an arena running late, a replanning that moves as few posted starts as it can,
// and what changed since the last posting. Every operation changes a TShowDay in place and says
// what it did; the window makes each one step of its history, the command-line tool one run.
#pragma once

#include "engine/day/day_optimise.h"
#include "engine/model/show_day.h"
#include "engine/schedule/day_schedule.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- Postings.

// The last posting, or null when the day was never posted.
[[nodiscard]] const TPostedVersion* LastPosted(const TShowDay& day);
// Records the day as posted at `time` (seconds since midnight, the clock's): the next number,
// and each class's name, arena, timing and order. Returns the posting's number.
int32_t PublishDay(TShowDay& day, int32_t time);
// "Version 2 – 10:42", as every document of a posted day says it; empty for a day never posted.
// " (modifiée)" follows when the day has changed since.
[[nodiscard]] std::string PostedVersionText(const TShowDay& day);
// Sets every class of posting `number` back to its timing and order then, as one change of the
// day: classes posted under another name are left alone, riders and horses entered since leave
// the registry. False, with the day untouched, when there is no such posting.
bool RestorePosted(TShowDay& day, int32_t number);

// --- Withdrawals and late entries.

// The first start of the class with that rider and horse that is not withdrawn, or -1.
[[nodiscard]] int32_t FindStart(const TDayClass& cls, int32_t rider, int32_t horse);

enum class TWithdrawMode : uint8_t {
    KeepSlot, // the start stays as "Forfait" and every later time holds
    CloseUp,  // the start leaves the class and the later ones move up
};
// Once the day is posted a withdrawal keeps its slot; before, the class closes up.
[[nodiscard]] TWithdrawMode DefaultWithdrawMode(const TShowDay& day);
// Withdraws the start at `position` of class k. False when there is no such start or it is
// withdrawn already.
bool WithdrawStart(TShowDay& day, int32_t k, int32_t position, TWithdrawMode mode);

// Where a late entry goes in its class. A place adds no short gap to the day when the day has
// no more short gaps with the entry there than without it.
struct TLatePlace {
    int32_t Position = -1;  // 0-based line; -1 when the class is full
    bool FreedSlot = false; // the slot of a withdrawn start
    int32_t Moved = 0;      // starts of the class whose time changes
    int32_t AddedShort = 0; // short gaps added; 0 when some place adds none
    // The short gaps of the entry's rider and horse at that place when it adds some, each in the
    // day's words (DayConflictText).
    std::vector<std::string> Gaps;
};
// The best place for entry in class k, the day unchanged: among the places that add no short
// gap, a freed slot first, then the end of the class, otherwise the one that moves the fewest
// starts (the latest of those); when every place adds some, the fewest added short gaps, then
// seconds missing, then starts moved.
[[nodiscard]] TLatePlace FindLatePlace(const TShowDay& day, int32_t k, const TEntry& entry);
// Enters the rider on the horse in class k at FindLatePlace's place, adding a bib the registry
// does not know under the name given. Position -1 (the class is full): nothing changes.
TLatePlace AddLateEntry(TShowDay& day, int32_t k, TEntry entry, std::string_view riderName,
                        std::string_view horseName);

// --- Delays.

struct TDelayResult {
    bool Ok = false;
    std::string Error;   // English, when not Ok: what the delay would break
    int32_t Classes = 0; // classes whose times changed
    int32_t Moved = 0;   // starts (not withdrawn) whose time changed
};
// Every start of the arena at or after `from` moves `minutes` later: a class that starts at or
// after it starts later, a class running then gets a break of that many minutes after its last
// start before it. The times stay those of the classes' own timing, so ScheduleDay remains the
// one function of times. Not Ok, the day untouched, for an unknown arena, minutes outside 1 to
// 1440, or a class that would start after 23:59:59 or hold a break of more than a day.
TDelayResult DelayArena(TShowDay& day, std::string_view arena, int32_t minutes, int32_t from);

// --- Replanning.

struct TReplanOptions {
    // Starts before this time (seconds since midnight) are run: they never move. -1: none.
    int32_t Now = -1;
    double Seconds = 5.0;
    uint64_t MaxMoves = 0;
    uint32_t Seed = 1;
    int32_t Threads = 0;
};

struct TReplanResult {
    TDayOptimiseResult Search;
    int32_t Frozen = 0;      // starts before Now, kept
    int32_t ShortBefore = 0; // short gaps of the day before and after
    int32_t ShortAfter = 0;
    int32_t Moved = 0; // starts away from their place in the posted orders (Search.Moved)
};
// The orders of the posted day, withdrawn starts kept in their places and late entries in
// theirs, one per class: what a replanning counts its moves from. A class never posted counts
// from its own order.
[[nodiscard]] std::vector<std::vector<TEntry>> PostedReference(const TShowDay& day);
// Removes the short gaps that changes brought with the fewest changes to the posted orders:
// OptimiseDay keeping PostedReference, starts before Now and withdrawn starts held in place, the
// pins of the day as they were.
TReplanResult ReplanDay(TShowDay& day, const TReplanOptions& options,
                        const TProgressFn& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

// --- What changed since the last posting.

enum class TChangeKind : uint8_t { Moved, Withdrawn, Added };

struct TDayChange {
    TChangeKind Kind = TChangeKind::Moved;
    std::string Class; // its name
    int32_t Rider = 0;
    int32_t Horse = 0;
    int32_t FromTime = -1; // posted; -1 for an entry added
    int32_t ToTime = -1;   // now; -1 for a withdrawal
    int32_t FromLine = 0;  // 1-based, 0 when none
    int32_t ToLine = 0;

    friend bool operator==(const TDayChange&, const TDayChange&) = default;
};

struct TDayChanges {
    int32_t Version = 0; // the posting compared with; 0 when the day was never posted
    int32_t PostedTime = 0;
    std::vector<TDayChange> List; // by class in the day's order, then by time (now, or posted)
    int32_t Moved = 0;
    int32_t Withdrawn = 0;
    int32_t Added = 0;
};
// Every start posted whose time changed, every posted start withdrawn since (kept as "Forfait"
// or removed) and every start entered since, the starts of each class matched by rider and
// horse. A class no longer in the day has all its starts withdrawn; a class new since, all added.
[[nodiscard]] TDayChanges DayChanges(const TShowDay& day);
// One change in the organiser's words:
//   "Club 2 : Léa Martin (12) / Quartz d'Or (cheval 203), 09:03 → 09:18"
//   "Club 2 : Léa Martin (12) / Quartz d'Or (cheval 203), forfait (09:03)"
//   "Club 2 : Léa Martin (12) / Quartz d'Or (cheval 203), engagé à 11:42"
[[nodiscard]] std::string DayChangeText(const TShowDay& day, const TDayChange& c);
// "Changements depuis la version 2 (10:42) : 3 déplacés, 2 forfaits, 3 engagés", or "Aucun
// changement depuis la version 2 (10:42)"; empty for a day never posted.
[[nodiscard]] std::string DayChangesSummary(const TDayChanges& changes);
