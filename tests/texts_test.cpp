/*
 * Checks the texts the engine builds for costs, averages, list lines and search summaries, string
 * for string, in English and French number formats. Each test calls a text function with set
 * numbers and compares its exact output, spaces and line breaks included. One test builds the
 * worked order, refreshes its cost and reads its result texts and pass lines.
 */
#include "engine/neighbour/texts.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

TEST(Texts, TotalCostWithItsImprovementFactor) {
    EXPECT_EQ(CostText(48, 90, English), "48") << "90 < 2 x 48";
    // The factor shows once the second cost reaches twice the first: 96 = 2 x 48 gives "/2", while
    // 95 (next line) gives none.
    EXPECT_EQ(CostText(48, 96, English), "48 (/2)");
    EXPECT_EQ(CostText(48, 95, English), "48");
    // 100 / 3 = 33.3, shown as its whole part 33.
    EXPECT_EQ(CostText(3, 100, English), "3 (/33)");
    // A zero cost shows no factor, whatever the second cost.
    EXPECT_EQ(CostText(0, 90, English), "0");
    EXPECT_EQ(CostText(0, 0, English), "0");
    EXPECT_EQ(CostText(1234567, 0, French), "1 234 567");
    // Beyond 2^53 a double would lose the last digits.
    EXPECT_EQ(CostText(576460752303423487, 576460752303423487, English), "576,460,752,303,423,487");
}

TEST(Texts, AverageAndProximity) {
    // Three decimals, rounded: 7 / 80 = 0.0875 reads "0.088".
    EXPECT_EQ(CostAvgText(48, 6, English), "8.000");
    EXPECT_EQ(CostAvgText(90, 6, French), "15,000");
    EXPECT_EQ(CostAvgText(7, 80, English), "0.088");
    // KO is the count less the OK ones, and the third value is averaged over the KO: 15 / 6 = 2.50
    // here, 6 / 5 = 1.20 below.
    EXPECT_EQ(DistAvgText(0, 6, 15, 4, English), "0 OK  vs  6 KO\n\r2.50 dans [1...4]");
    EXPECT_EQ(DistAvgText(1, 6, 6, 2, French), "1 OK  vs  5 KO\n\r1,20 dans [1...2]");
    EXPECT_EQ(DistAvgText(6, 6, 0, 4, English), "Ojectif atteint");
}

TEST(Texts, ListLines) {
    // Both numbers are right-aligned on three places; a zero third value drops the arrow part.
    EXPECT_EQ(PassLineText(1, 2, 10), "  1 /   2 -> 10 ");
    EXPECT_EQ(PassLineText(1, 2, 0), "  1 /   2");
    EXPECT_EQ(PassLineText(1234, -5, 12345), "1234 /  -5 -> 12345");
    EXPECT_EQ(GeneratedParticipantLine(1, 3), "  1 :   3");
    EXPECT_EQ(GeneratedParticipantLine(12, 1), " 12 :   1");
    EXPECT_EQ(LoadedParticipantLine(12, 1), " 12 : 1  ");
    EXPECT_EQ(LoadedParticipantLine(1000, 1234), "1000 : 1234");
    EXPECT_EQ(PhaseText(2, 3), "Passe : 2\n\rPermutation : 3");
}

TEST(Texts, ResultsOfTheWorkedOrder) {
    auto c = WorkedOrder();
    c->RefreshCost();
    auto t = ResultsTexts(*c, English);
    EXPECT_EQ(t.Cost, "90");
    EXPECT_EQ(t.CostAvg, "15.000");
    EXPECT_EQ(t.DistAvg, "0 OK  vs  6 KO\n\r1.50 dans [1...4]");
    EXPECT_EQ(PassLineText(*c, 0), "  1 /   1 -> 23 ");
    EXPECT_EQ(PassLineText(*c, 5), "  2 /   2 -> 4  ");
}

TEST(Texts, SearchProgressAndSummary) {
    EXPECT_EQ(SearchProgressText(45, 1234567, French), "Recherche : 45 %\n\rMeilleur : 1 234 567");
    struct Case {
        bool optimal;
        bool cancelled;
        int64_t bound;
        const char* expected;
        bool pinned = false;
    };
    for (const auto& [optimal, cancelled, bound, expected, pinned] : {
             Case{true, false, 0, "Optimum atteint"},
             Case{true, false, 20, "Optimum atteint\n\rConflits inévitables"},
             Case{false, false, 0, "1,234,567 essais"},
             Case{false, false, 20, "1,234,567 essais\n\rConflits inévitables"},
             Case{false, true, 20, "1,234,567 essais\n\rRecherche interrompue"},
             // With pins an order is proven best only among those that keep them.
             Case{true, false, 0, "Optimum, passages fixés gardés", true},
             Case{true, false, 20, "Optimum, passages fixés gardés\n\rConflits inévitables", true},
             Case{false, false, 0, "1,234,567 essais", true},
         }) {
        TSearchResult r;
        r.ProvenOptimal = optimal;
        r.Cancelled = cancelled;
        r.LowerBound = bound;
        r.Moves = 1234567;
        // The locale sets only the separators: 1234567 reads "1,234,567" in English, the words
        // staying French.
        EXPECT_EQ(SearchSummaryText(r, English, pinned), expected);
    }
}
