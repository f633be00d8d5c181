// Each rider's timetable: names in French alphabetical order, each rider's starts in running
// order.
#include "engine/schedule/rider_times.h"
#include "engine/text/collation.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(CompareNames, AccentsAndCaseDoNotSplitTheOrder) {
    // A byte order would put every capital before "arthur" and "Élodie" after "Zoé".
    std::vector<std::string> names = {"Zoé",     "émile", "Eric",   "Élodie",   "arthur",
                                      "Bernard", "Œdipe", "Oscar",  "Ødegaard", "ozanne",
                                      "Çelik",   "Cyril", "Straße", "Strasse",  "Ştefan"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
    const std::vector<std::string> expected = {"arthur", "Bernard", "Çelik",    "Cyril",  "Élodie",
                                               "émile",  "Eric",    "Ødegaard", "Œdipe",  "Oscar",
                                               "ozanne", "Ştefan",  "Strasse",  "Straße", "Zoé"};
    EXPECT_EQ(names, expected);
}

TEST(CompareNames, TiesAreBrokenByAccentThenCaseThenBytes) {
    struct Case {
        const char* first;
        const char* second;
    };
    for (const auto& [a, b] : {
             Case{"lea", "léa"},    // no accent first
             Case{"léa", "Léa"},    // then lower case first
             Case{"Léa", "LÉA"},    //
             Case{"LÉA", "Léon"},   // the base letters first of all
             Case{"Marc", "Marc "}, // a prefix first
             Case{"Marc Dupont", "Marc-Antoine"},
             Case{"de La Tour", "Delage"}, // a space before a letter
             Case{"Anne 2", "Anne B"},     // digits before letters
             Case{"Cafe", "Caf\xE9"},      // not UTF-8: U+FFFD, after every letter
         }) {
        EXPECT_LT(CompareNames(a, b), 0) << a << " < " << b;
        EXPECT_GT(CompareNames(b, a), 0) << b << " > " << a;
    }
    EXPECT_EQ(CompareNames("Léa", "Léa"), 0);
    EXPECT_EQ(CompareNames("", ""), 0);
    EXPECT_LT(CompareNames("", "a"), 0);
}

TEST(RiderTimetable, EachRiderOnceInNameOrderWithItsStartsInRunningOrder) {
    // Riders 1 "Zoé", 2 "émile", 3 "Arthur", 4 "Émile" (another rider of the same name but
    // for its case: lower case first), on seven passages.
    auto c = MakeOrder({{2, 1}, {1, 2}, {3, 3}, {2, 4}, {4, 5}, {1, 6}, {3, 7}});
    c->Jks[0].Name.Assign("Zoé");
    c->Jks[1].Name.Assign("émile");
    c->Jks[2].Name.Assign("Arthur");
    c->Jks[3].Name.Assign("Émile");
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    const std::vector<TRiderTimes> riders = RiderTimetable(list);
    std::vector<std::pair<std::string, std::vector<int32_t>>> got;
    for (const TRiderTimes& r : riders) {
        std::vector<int32_t> lines;
        for (const int32_t row : r.Rows)
            lines.push_back(list.Rows[static_cast<std::size_t>(row)].Line);
        got.emplace_back(list.Rows[static_cast<std::size_t>(r.Rows[0])].JkName, lines);
        EXPECT_EQ(r.Jk, list.Rows[static_cast<std::size_t>(r.Rows[0])].Jk);
    }
    const std::vector<std::pair<std::string, std::vector<int32_t>>> expected = {
        {"Arthur", {3, 7}}, {"émile", {1, 4}}, {"Émile", {5}}, {"Zoé", {2, 6}}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(RiderTimetable(BuildStartList(TCompetition{}, TStartListSettings{})).empty());
}

TEST(RiderTimetable, RidersOfTheSameNameGoByBibNumber) {
    auto c = MakeOrder({{9, 1}, {4, 2}, {7, 3}});
    for (int32_t i = 0; i < c->NbJk; ++i)
        c->Jks[i].Name.Assign("Martin");
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    std::vector<int32_t> bibs;
    for (const TRiderTimes& r : RiderTimetable(list))
        bibs.push_back(list.Rows[static_cast<std::size_t>(r.Rows[0])].JkNum);
    EXPECT_EQ(bibs, (std::vector<int32_t>{4, 7, 9}));
}

// Where the family name is known the riders go by it, French order, then by the whole name;
// where it is not, by the whole name as written, which is not split.
TEST(RiderTimetable, FamilyNamesWhereKnownSetTheOrder) {
    struct Rider {
        const char* name;
        const char* family; // "" when not known
    };
    const Rider riders[] = {
        {"Zoé Aubert", "Aubert"},   {"Arthur Zidane", "Zidane"},
        {"Marie Martin", "Martin"}, {"Anne Martin", "Martin"},
        {"Léa Dupont", ""},         {"émile Éluard", "Éluard"},
        {"Eric Eluard", "Eluard"},  {"Marie Claire de La Tour", "de La Tour"},
    };
    const std::size_t n = std::size(riders);
    std::vector<std::pair<int32_t, int32_t>> passes;
    for (std::size_t i = 0; i < n; ++i)
        passes.emplace_back(static_cast<int32_t>(i + 1), static_cast<int32_t>(i + 1));
    auto c = MakeOrder(passes);
    std::vector<std::string> families(static_cast<std::size_t>(c->NbJk));
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t jk = c->Passes[i].Jk;
        c->Jks[jk].Name.Assign(riders[i].name);
        families[static_cast<std::size_t>(jk)] = riders[i].family;
    }
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    const auto names = [&](std::span<const std::string> family) {
        std::vector<std::string> out;
        for (const TRiderTimes& r : RiderTimetable(list, family))
            out.push_back(list.Rows[static_cast<std::size_t>(r.Rows[0])].JkName);
        return out;
    };
    EXPECT_EQ(names(families),
              (std::vector<std::string>{"Zoé Aubert", "Marie Claire de La Tour", "Eric Eluard",
                                        "émile Éluard", "Léa Dupont", "Anne Martin", "Marie Martin",
                                        "Arthur Zidane"}));
    // No family name known: the whole names, as before.
    const std::vector<std::string> whole = {
        "Anne Martin", "Arthur Zidane",           "émile Éluard", "Eric Eluard",
        "Léa Dupont",  "Marie Claire de La Tour", "Marie Martin", "Zoé Aubert"};
    EXPECT_EQ(names({}), whole);
    // Only the first rider's family name: the riders past the end go by their whole names.
    EXPECT_EQ(names(std::span(families).first(1)),
              (std::vector<std::string>{"Anne Martin", "Arthur Zidane", "Zoé Aubert",
                                        "émile Éluard", "Eric Eluard", "Léa Dupont",
                                        "Marie Claire de La Tour", "Marie Martin"}));
    EXPECT_LT(RiderSortKey("Léa Martin", "", 4), RiderSortKey("Léa Martin", "", 5));
    EXPECT_LT(RiderSortKey("Zoé Martin", "Martin", 1), RiderSortKey("Anne Noël", "Noël", 2));
}
