// A show day: several classes on one or two arenas, sharing one registry of riders and horses.
// Plain values, cheap to copy (a day of 4,096 starts is a few hundred kilobytes): the window keeps
// whole days as the steps of its history and hands a copy to a search. One class alone is a day
// of one class.
#pragma once

#include "engine/model/competition.h"
#include "engine/model/role.h"
#include "engine/model/timing.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int32_t MaxDayClasses = 64;
inline constexpr int32_t MaxDayStarts = 4096;

// Members of a day file that this version of the program does not know, kept as they were read
// (the key, and the value as JSON text) so that a save writes them back unchanged.
using TExtraKeys = std::vector<std::pair<std::string, std::string>>;

// One rider or one horse of the day. Bib numbers are the identity: riders and horses are two
// series, and a bib stands for the same participant in every class.
struct TPerson {
    int32_t Num = 0;
    std::string Name;       // as printed: "Léa Martin" (UTF-8)
    std::string FamilyName; // "Martin" when the entries gave it apart; empty when unknown
    std::string FirstName;  // "Léa" likewise
    TExtraKeys Extra;

    friend bool operator==(const TPerson&, const TPerson&) = default;
};

// Every rider and horse of the day, each table sorted by bib number, one entry per bib.
class TRegistry {
  public:
    [[nodiscard]] const std::vector<TPerson>& Of(TRole role) const {
        return role == TRole::Rider ? Riders : Horses;
    }
    [[nodiscard]] std::vector<TPerson>& Of(TRole role) {
        return role == TRole::Rider ? Riders : Horses;
    }
    // The participant of that bib, or null.
    [[nodiscard]] const TPerson* Find(TRole role, int32_t num) const;
    // The participant of that bib, added with `name` when absent; an existing one keeps its
    // entry (its name changes only through Rename).
    TPerson& Put(TRole role, int32_t num, std::string_view name);
    // The name shown for a bib: the registry's, or empty when the bib is unknown.
    [[nodiscard]] std::string_view NameOf(TRole role, int32_t num) const;
    // Removes the participants no class refers to.
    void Prune(const std::vector<std::pair<TRole, int32_t>>& used);

    std::vector<TPerson> Riders;
    std::vector<TPerson> Horses;

    friend bool operator==(const TRegistry&, const TRegistry&) = default;
};

// One start of a class, by bib numbers.
struct TEntry {
    int32_t Rider = 0;
    int32_t Horse = 0;
    // Kept at its place by every optimiser.
    bool Pinned = false;
    // Withdrawn after the lists were posted ("Forfait"): the start keeps its slot, so that every
    // later time holds, but has no participant for the gaps, the limits or the requests.
    bool Withdrawn = false;

    // The rider's or the horse's bib.
    [[nodiscard]] int32_t Of(TRole role) const { return role == TRole::Rider ? Rider : Horse; }
    friend bool operator==(const TEntry&, const TEntry&) = default;
};

// One class ("épreuve"): where and when it runs, and its running order.
struct TDayClass {
    std::string Name;                       // unique in the day
    std::string Arena;                      // one of the day's arenas
    int32_t FirstStart = DefaultFirstStart; // seconds since midnight
    int32_t Interval = DefaultStartInterval;
    // After the K-th start, MIN minutes; one per line, in the order of their lines.
    std::vector<TStartBreak> Breaks;
    int32_t Deep = DefaultDeep; // the neighbourhood depth of the class's own cost
    std::string Title;          // the start list's heading; the class's name when empty
    std::string Details;
    std::vector<TEntry> Entries; // in running order
    // The order as the day's draw gave it (empty when the class was not drawn): spacing that
    // keeps the draw moves as few entries from it as it can.
    std::vector<TEntry> Drawn;
    TExtraKeys Extra;

    friend bool operator==(const TDayClass&, const TDayClass&) = default;
};

// A minimum between two starts of the same rider (horse): minutes, or other passages between
// them within a class. 0 flags nothing but two starts at the same time.
struct TGapMinimum {
    TGapUnit Unit = TGapUnit::Minutes;
    int32_t Minutes = 0;
    int32_t Starts = 0;

    friend bool operator==(const TGapMinimum&, const TGapMinimum&) = default;
};

inline constexpr int32_t SameAsRiders = -1;

// What the day asks of every rider and horse.
struct TDayRules {
    TGapMinimum Rider{TGapUnit::Minutes, DefaultRiderGapMinutes, 0};
    TGapMinimum Horse{TGapUnit::Minutes, DefaultHorseGapMinutes, 0};
    // A rider's minimum between starts on two different arenas ("changement de piste"), in
    // minutes; SameAsRiders: the riders' minimum.
    int32_t ArenaChangeMinutes = SameAsRiders;
    // Starts of one rider (horse) in the day at most; 0 for no limit.
    int32_t MaxRiderStarts = 0;
    int32_t MaxHorseStarts = 0;
    TExtraKeys Extra;

    [[nodiscard]] const TGapMinimum& Of(TRole role) const {
        return role == TRole::Rider ? Rider : Horse;
    }
    friend bool operator==(const TDayRules&, const TDayRules&) = default;
};

// What organisers otherwise arrange by hand, asked of the day's orders: a rider not before or
// not after a time (a rider coming from far, a pony rider at school), two riders apart by at
// least some minutes, or together within some minutes (a family sharing a horse box, a coach).
// An unmet request counts as a short gap.
enum class TRequestKind : uint8_t { NotBefore, NotAfter, Apart, Together };

struct TRequest {
    TRequestKind Kind = TRequestKind::NotBefore;
    int32_t Rider = 0;   // bib
    int32_t Other = 0;   // the other rider's bib, for Apart and Together
    int32_t Time = 0;    // seconds since midnight, for NotBefore and NotAfter
    int32_t Minutes = 0; // for Apart and Together
    TExtraKeys Extra;

    friend bool operator==(const TRequest&, const TRequest&) = default;
};

// One posting of the day's lists: its number (1, 2, ...), the clock time it was posted at, and
// what was posted of each class: its name, arena, timing and order (the other members of a
// TDayClass are left empty). What changed since is read against it.
struct TPostedVersion {
    int32_t Number = 0;
    int32_t Time = 0; // seconds since midnight
    std::vector<TDayClass> Classes;
    TExtraKeys Extra;

    friend bool operator==(const TPostedVersion&, const TPostedVersion&) = default;
};

struct TShowDay {
    std::string Date;  // "YYYY-MM-DD", empty when not set
    std::string Title; // the show's name, may be empty
    // In the order the timeline shows them; every class's arena is one of them.
    std::vector<std::string> Arenas;
    TRegistry Registry;
    std::vector<TDayClass> Classes;
    TDayRules Rules;
    std::vector<TRequest> Requests;
    // The seed of the day's draw, shown on the stewards' list; 0 when the day was not drawn.
    uint32_t DrawSeed = 0;
    // Every posting of the lists, oldest first; empty until the day is first posted.
    std::vector<TPostedVersion> Posted;
    TExtraKeys Extra;

    friend bool operator==(const TShowDay&, const TShowDay&) = default;
};

// The index of the class of that name, or -1.
[[nodiscard]] int32_t FindClass(const TShowDay& day, std::string_view name);
// The index of the arena of that name in day.Arenas, or -1.
[[nodiscard]] int32_t FindArena(const TShowDay& day, std::string_view name);
// Starts of every class together.
[[nodiscard]] int32_t DayStartCount(const TShowDay& day);

// The class as one running order, for the pages and optimisers of one class: its riders and
// horses (names from the registry) sorted by bib number, its entries as passages with their
// pins, its depth. Sep, CostRef and the stored costs are left as a fresh competition has them,
// the costs computed. False, with out untouched, when the class has more than MaxPass entries or
// more than MaxJk riders or MaxCv horses.
bool ClassCompetition(const TShowDay& day, int32_t k, TCompetition& out);
// Stores c's order, pins and depth as class k's; names c holds for bibs the registry does not
// know yet are added to it, and a different name for a known bib renames that participant for
// the whole day. Participants that no class uses any more leave the registry.
void StoreClassOrder(TShowDay& day, int32_t k, const TCompetition& c);
// Removes the riders and horses no class refers to, in its order or in a posted one (a rider
// withdrawn since still has a name on the posted lists).
void PruneRegistry(TShowDay& day);
