/*
 * Builds show days for the tests. RealisticDay draws arenas, classes and riders with their horses
 * from one seeded generator, then fills each class's entries, shuffles them and names every rider
 * and horse in the registry. HandDay builds a day from given classes, and CrowdedRiderDay is one
 * such day. Each arena keeps a running clock, so a class's first start depends on the classes
 * dealt to that arena before it.
 */
#include "tests/support/show_days.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace {

// Rider names are picked from these lists by bib, so the same bib always gets the same name.
constexpr std::array FirstNames = {"Léa",     "Hugo",   "Chloé",       "Louis",   "Emma", "Jules",
                                   "Manon",   "Arthur", "Inès",        "Raphaël", "Zoé",  "Nathan",
                                   "Camille", "Lucas",  "Anne-Sophie", "Éloïse",  "Théo", "Jade"};
constexpr std::array FamilyNames = {"Martin",  "Bernard",  "Dubois",  "Thomas", "Robert",
                                    "Richard", "Petit",    "Durand",  "Leroy",  "Moreau",
                                    "Simon",   "Laurent",  "Lefèvre", "Michel", "Garcia",
                                    "Roux",    "Fournier", "Girard",  "Bonnet", "Dupont"};
constexpr std::array HorseFirst = {"Vivaldi", "Quartz", "Tornade", "Ulane", "Cœur",   "Orphée",
                                   "Sirocco", "Prince", "Bella",   "Nuage", "Iris",   "Éclair",
                                   "Lune",    "Tango",  "Océane",  "Rubis", "Safran", "Velours"};
// A horse's name is taken from these two lists by its bib alone.
constexpr std::array HorseLast = {"des Prés", "d'Or",      "de la Roche", "du Bois", "Blanche",
                                  "de Lion",  "du Moulin", "des Vignes",  "Z",       "du Val"};

// Maps a 32-bit draw into 0 to n - 1 by multiplying by n and keeping the top 32 bits: with n = 4,
// a draw of 0x80000000 gives 2.
int32_t Below(std::mt19937& rng, int32_t n) {
    return static_cast<int32_t>((uint64_t{rng()} * static_cast<uint64_t>(n)) >> 32);
}

struct TRider {
    int32_t Num = 0;
    std::vector<int32_t> Horses; // bibs
    bool Coach = false;
};

} // namespace

TShowDay RealisticDay(uint32_t seed, const TDayShape& shape) {
    std::mt19937 rng(seed);
    TShowDay day;
    day.Date = "2025-04-12";
    day.Title = "Concours du club";
    const int32_t arenas = std::clamp(shape.Arenas, 1, 2);
    for (int32_t a = 0; a < arenas; ++a)
        day.Arenas.push_back("Piste " + std::to_string(a + 1));
    day.Rules.Rider = {TGapUnit::Minutes, shape.RiderGap, 0};
    day.Rules.Horse = {TGapUnit::Minutes, shape.HorseGap, 0};

    // Class sizes around the average, the classes dealt to the arenas in turn and run one after
    // the other on each, with a quarter of an hour between two classes.
    const int32_t nbClasses = std::clamp(shape.Classes, 1, MaxDayClasses);
    // The average class size is at least 8: 200 starts over 6 classes give 33.
    const int32_t average = std::max(8, shape.Starts / nbClasses);
    std::vector<int32_t> nextStart(static_cast<std::size_t>(arenas));
    for (int32_t a = 0; a < arenas; ++a)
        nextStart[a] = 8 * 3600 + a * 15 * 60;
    std::vector<int32_t> sizes;
    for (int32_t k = 0; k < nbClasses; ++k) {
        TDayClass cls;
        cls.Name = (k % 3 == 0   ? "Club "
                    : k % 3 == 1 ? "Poney "
                                 : "Amateur ") +
                   std::to_string(k / 3 + 1);
        const int32_t a = k % arenas;
        cls.Arena = day.Arenas[a];
        // 60 to 150 seconds per start, in steps of 15.
        cls.Interval = 60 + 15 * Below(rng, 7);
        cls.FirstStart = nextStart[a];
        // From three quarters of the average to that plus half of it, at least 6: an average of 33
        // gives 24 to 40.
        const int32_t size = std::max(6, average * 3 / 4 + Below(rng, average / 2 + 1));
        sizes.push_back(size);
        // About one class in three gets a 15-minute break halfway, and its length counts those 900
        // seconds.
        if (Below(rng, 3) == 0) cls.Breaks.push_back({size / 2, 15});
        const int32_t length = size * cls.Interval + (cls.Breaks.empty() ? 0 : 15 * 60);
        // The next class on this arena starts 15 minutes after this one ends: 30 starts at 90
        // seconds with no break end 45 minutes after the first start, so the next begins an hour
        // after it.
        nextStart[a] = cls.FirstStart + length + 15 * 60;
        day.Classes.push_back(cls);
    }

    // Riders, each with one to three horses; coaches have three.
    int32_t total = 0;
    for (const int32_t s : sizes)
        total += s;
    // About 10 riders per 23 starts, at least 4: a total of 200 gives 86.
    const int32_t nbRiders = std::max(4, total * 10 / 23);
    std::vector<TRider> riders(static_cast<std::size_t>(nbRiders));
    // Horse bibs are counted up from 1001, and the fill-in horses at the end continue the same
    // count.
    int32_t horseNum = 1000;
    for (int32_t r = 0; r < nbRiders; ++r) {
        TRider& rider = riders[r];
        rider.Num = r + 1;
        rider.Coach = Below(rng, 20) == 0;
        // About one rider in 20 is a coach with three horses; any other rider has one horse, or
        // two one time in four.
        const int32_t horses = rider.Coach ? 3 : 1 + (Below(rng, 4) == 0 ? 1 : 0);
        for (int32_t h = 0; h < horses; ++h)
            rider.Horses.push_back(++horseNum);
    }
    // A few ponies with two riders: a rider takes a horse of another as its own.
    for (int32_t k = 0; k < nbRiders / 15; ++k) {
        TRider& a = riders[Below(rng, nbRiders)];
        const TRider& b = riders[Below(rng, nbRiders)];
        // Only a non-coach's first horse is replaced, by the other rider's first horse; a draw of
        // the same rider twice changes nothing.
        if (&a != &b && !a.Coach) a.Horses[0] = b.Horses[0];
    }

    // Fill the classes: a rider enters two to four classes (one in three only one), with the
    // same horse in classes of one arena, a coach two or three horses in a class and classes on
    // both arenas.
    std::vector<std::vector<TEntry>> entries(static_cast<std::size_t>(nbClasses));
    const auto room = [&](int32_t k) { return static_cast<int32_t>(entries[k].size()) < sizes[k]; };
    for (int32_t round = 0; round < 6 && total > 0; ++round) {
        for (TRider& rider : riders) {
            // The wish is drawn again each round: 3 for a coach, otherwise 1 one time in three,
            // else 2 to 4.
            const int32_t wanted = rider.Coach ? 3 : (Below(rng, 3) == 0 ? 1 : 2 + Below(rng, 3));
            int32_t entered = 0;
            // Counts the classes the rider is already in, stopping once the wish is reached.
            for (int32_t k = 0; k < nbClasses && entered < wanted; ++k)
                for (const TEntry& e : entries[k])
                    if (e.Rider == rider.Num) {
                        ++entered;
                        break;
                    }
            if (entered >= wanted) continue;
            // One drawn class per rider per round: a full class, or one the rider is already in,
            // wastes the round, so after six rounds a rider may be in fewer classes than wished.
            const int32_t k = Below(rng, nbClasses);
            if (!room(k)) continue;
            bool already = false;
            for (const TEntry& e : entries[k])
                already = already || e.Rider == rider.Num;
            if (already) continue;
            // A coach brings all his horses; any other rider brings one, or two one time in three
            // when he has more than one.
            const auto rides = rider.Coach ? static_cast<int32_t>(rider.Horses.size())
                                           : 1 + (rider.Horses.size() > 1 && Below(rng, 3) == 0);
            // Horses are taken in turn from a drawn one, wrapping round: with 3 horses and a start
            // at 2, the rides take horses 2, 0 and 1.
            const int32_t first = Below(rng, static_cast<int32_t>(rider.Horses.size()));
            for (int32_t h = 0; h < rides && room(k); ++h) {
                const int32_t horse =
                    rider.Horses[static_cast<std::size_t>((first + h) % rider.Horses.size())];
                entries[k].push_back({rider.Num, horse, false});
            }
        }
    }
    // Whatever room is left: riders of one ride each, new to the day.
    int32_t riderNum = nbRiders;
    for (int32_t k = 0; k < nbClasses; ++k)
        while (room(k))
            entries[k].push_back({++riderNum, ++horseNum, false});

    for (int32_t k = 0; k < nbClasses; ++k) {
        std::shuffle(entries[k].begin(), entries[k].end(), rng);
        day.Classes[k].Entries = entries[k];
        for (TStartBreak& b : day.Classes[k].Breaks)
            b.AfterLine = std::clamp(b.AfterLine, 1, std::max(1, sizes[k] - 1));
        for (const TEntry& e : entries[k]) {
            // A bib is named only the first time it is seen, so a rider in several classes keeps
            // one name throughout.
            if (day.Registry.Find(TRole::Rider, e.Rider) == nullptr) {
                const char* first = FirstNames[e.Rider % FirstNames.size()];
                // The first name goes by bib modulo 18 and the family name by the quotient modulo
                // 20: bib 20 takes FirstNames[2] and FamilyNames[1].
                const char* family =
                    FamilyNames[(e.Rider / FirstNames.size()) % FamilyNames.size()];
                TPerson& p =
                    day.Registry.Put(TRole::Rider, e.Rider, std::string(first) + " " + family);
                p.FirstName = first;
                p.FamilyName = family;
            }
            if (day.Registry.Find(TRole::Horse, e.Horse) == nullptr)
                day.Registry.Put(TRole::Horse, e.Horse,
                                 std::string(HorseFirst[e.Horse % HorseFirst.size()]) + " " +
                                     HorseLast[(e.Horse / HorseFirst.size()) % HorseLast.size()]);
        }
    }
    return day;
}

TShowDay HandDay(const std::vector<THandClass>& classes, int32_t riderGap, int32_t horseGap) {
    TShowDay day;
    day.Rules.Rider = {TGapUnit::Minutes, riderGap, 0};
    day.Rules.Horse = {TGapUnit::Minutes, horseGap, 0};
    for (const THandClass& h : classes) {
        // Arenas are listed in the order of their first class; the classes get no breaks.
        if (FindArena(day, h.Arena) < 0) day.Arenas.emplace_back(h.Arena);
        TDayClass cls;
        cls.Name = h.Name;
        cls.Arena = h.Arena;
        cls.FirstStart = h.FirstStart;
        cls.Interval = h.Interval;
        for (const auto& [rider, horse] : h.Entries) {
            cls.Entries.push_back({rider, horse, false});
            // Put is called for every entry, including bibs already seen in earlier entries.
            day.Registry.Put(TRole::Rider, rider, "Cavalier " + std::to_string(rider));
            day.Registry.Put(TRole::Horse, horse, "Cheval " + std::to_string(horse));
        }
        day.Classes.push_back(cls);
    }
    return day;
}

// Times are in seconds: 09:00 and 09:40, 360 seconds per start. Rider 12's entries come first in
// both classes and are not shuffled.
TShowDay CrowdedRiderDay() {
    return HandDay(
        {{"Club 2", "Piste 1", 9 * 3600, 6 * 60, {{12, 101}, {12, 102}, {1, 103}, {2, 104}}},
         {"Amateur 3",
          "Piste 2",
          9 * 3600 + 40 * 60,
          6 * 60,
          {{12, 105}, {12, 106}, {3, 107}, {4, 108}}}},
        20, 45);
}
