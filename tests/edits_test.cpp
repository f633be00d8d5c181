/*
 * Checks the engine's order edits (moving, inserting, withdrawing and pinning passages) directly
 * on a TCompetition, with no window. The first tests trace single edits on the worked order and
 * compare bib pairs and pins after each one. The last test runs thousands of random edits against
 * a plain vector of lines with two name maps. After every step it requires the passages, the
 * participant tables and the stored names to match the model, and TablesFault to report nothing.
 * Two helpers read the pins in passage order and the stored name of a bib.
 */
#include "engine/model/edits.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/tables.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using Bibs2 = std::vector<std::pair<int, int>>;

namespace {

std::vector<bool> Pins(const TCompetition& c) {
    std::vector<bool> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.push_back(c.Passes[k].Pinned);
    return out;
}

// FindParticipant gives a negative index for a missing bib; the placeholder shows that case in the
// assertion text instead of indexing with it.
std::string NameOf(const TParticipantTable& table, int32_t count, int32_t num) {
    const int32_t i = FindParticipant(table, count, num);
    return i < 0 ? "<none>" : std::string(table[i].Name.View());
}

} // namespace

TEST(Edits, MoveShiftsThePassagesBetweenAndCarriesThePin) {
    auto c = WorkedOrder(); // A/X, A/Y, B/X, C/Z, A/Z, B/Y
    c->Passes[0].Pinned = true;
    // Moving 0 to 3 shifts passages 1 to 3 up by one and puts A/X at 3 with its pin, so A/Y (1,2)
    // becomes the first line.
    ASSERT_TRUE(MovePassage(*c, 0, 3));
    EXPECT_EQ(Bibs(*c), (Bibs2{{1, 2}, {2, 1}, {3, 3}, {1, 1}, {1, 3}, {2, 2}}));
    EXPECT_EQ(Pins(*c), (std::vector<bool>{false, false, false, true, false, false}));
    // Moving it back restores the worked order, so a move followed by its reverse changes nothing.
    ASSERT_TRUE(MovePassage(*c, 3, 0));
    EXPECT_EQ(Bibs(*c), Bibs(*WorkedOrder()));
    // Moving 5 to 4 swaps the last two lines, which leaves A/Z (1,3) last.
    ASSERT_TRUE(MovePassage(*c, 5, 4));
    EXPECT_EQ(Bibs(*c).back(), (std::pair<int, int>{1, 3}));
    // A move onto its own place still counts as success.
    ASSERT_TRUE(MovePassage(*c, 2, 2));
    // Any index outside 0..NbPass-1 is refused; 6 equals NbPass here, so it is already out of
    // range.
    for (const auto& [from, to] : {std::pair{-1, 0}, {0, 6}, {6, 0}, {0, -1}})
        EXPECT_FALSE(MovePassage(*c, from, to)) << from << " -> " << to;
    EXPECT_EQ(TablesFault(*c), "");
}

TEST(Edits, InsertKnowsTheBibsAndKeepsTheLongestName) {
    auto c = WorkedOrder(); // riders 1 2 3 and horses 1 2 3 named P1, P2, P3
    EXPECT_EQ(InsertPassage(*c, 2, {2, "Bruno", 7, "Tornado"}), TInsertResult::Done);
    EXPECT_EQ(Bibs(*c), (Bibs2{{1, 1}, {1, 2}, {2, 7}, {2, 1}, {3, 3}, {1, 3}, {2, 2}}));
    EXPECT_FALSE(c->Passes[2].Pinned);
    // Bruno (5 bytes) is longer than P2 (2 bytes), so the stored name is replaced.
    EXPECT_EQ(NameOf(c->Jks, c->NbJk, 2), "Bruno") << "longer than P2";
    EXPECT_EQ(NameOf(c->Cvs, c->NbCv, 7), "Tornado");
    // Rider 2 had B/X and B/Y, so the new passage raises its count from 2 to 3.
    EXPECT_EQ(c->Jks[FindParticipant(c->Jks, c->NbJk, 2)].Count, 3);
    // A bib below every other one goes first in its table; the passages are renumbered.
    EXPECT_EQ(InsertPassage(*c, 7, {-5, "Zoé", 0, "X"}), TInsertResult::Done);
    EXPECT_EQ(c->Jks[0].Num, -5);
    EXPECT_EQ(c->Cvs[0].Num, 0);
    // Position 7 equals NbPass after the first insert, so this passage is appended at the end.
    EXPECT_EQ(Bibs(*c).back(), (std::pair<int, int>{-5, 0}));
    EXPECT_EQ(Bibs(*c).front(), (std::pair<int, int>{1, 1}));
    // Shorter names change nothing; one of equal length replaces the stored one.
    EXPECT_EQ(InsertPassage(*c, 0, {2, "Bo", 7, "Tempête"}), TInsertResult::Done);
    EXPECT_EQ(NameOf(c->Jks, c->NbJk, 2), "Bruno");
    EXPECT_EQ(NameOf(c->Cvs, c->NbCv, 7), "Tempête") << "8 bytes against 7";
    // Brian ties Bruno at 5 bytes and replaces it; the empty horse name is shorter than P1, so P1
    // stays.
    EXPECT_EQ(InsertPassage(*c, 0, {2, "Brian", 1, ""}), TInsertResult::Done);
    EXPECT_EQ(NameOf(c->Jks, c->NbJk, 2), "Brian");
    EXPECT_EQ(NameOf(c->Cvs, c->NbCv, 1), "P1");
    EXPECT_EQ(TablesFault(*c), "");
    // The six loaded passages plus four inserts give 10.
    EXPECT_EQ(c->NbPass, 10);
}

TEST(Edits, InsertRefusesWhatAFileCouldNotHold) {
    auto c = WorkedOrder();
    const auto before = Bibs(*c);
    // Position -1 and position 7 (one past NbPass, which is 6) are both out of range.
    EXPECT_EQ(InsertPassage(*c, -1, {4, "D", 4, "W"}), TInsertResult::BadPosition);
    EXPECT_EQ(InsertPassage(*c, 7, {4, "D", 4, "W"}), TInsertResult::BadPosition);
    // Only -1 is refused as a bib, for either table; other negatives such as -5 are accepted
    // elsewhere.
    EXPECT_EQ(InsertPassage(*c, 0, {-1, "D", 4, "W"}), TInsertResult::BadNumber);
    EXPECT_EQ(InsertPassage(*c, 0, {4, "D", -1, "W"}), TInsertResult::BadNumber);
    EXPECT_EQ(Bibs(*c), before);
    EXPECT_EQ(c->NbJk, 3);
    // Each new rider bib equals the current NbPass, which starts at 6, so every insert also adds a
    // rider to the table.
    while (c->NbPass < MaxPass)
        ASSERT_EQ(InsertPassage(*c, c->NbPass, {c->NbPass, "R", 1, "H"}), TInsertResult::Done);
    // Full is decided before the participant is added, so bib 1000 never enters the rider table.
    EXPECT_EQ(InsertPassage(*c, 0, {1000, "R", 1, "H"}), TInsertResult::Full);
    EXPECT_EQ(c->NbPass, MaxPass);
    EXPECT_EQ(FindParticipant(c->Jks, c->NbJk, 1000), -1);
    EXPECT_EQ(TablesFault(*c), "");
}

TEST(Edits, WithdrawDropsParticipantsLeftWithoutPassages) {
    auto c = WorkedOrder(); // A/X, A/Y, B/X, C/Z, A/Z, B/Y
    // A/Z sits after the line about to be withdrawn, so this pin shows that it follows its passage
    // when the lines close up.
    c->Passes[4].Pinned = true;
    ASSERT_TRUE(WithdrawPassage(*c, 3)); // C's only passage
    EXPECT_EQ(Bibs(*c), (Bibs2{{1, 1}, {1, 2}, {2, 1}, {1, 3}, {2, 2}}));
    // Rider C had only that passage, so the rider table shrinks from 3 to 2.
    EXPECT_EQ(c->NbJk, 2);
    EXPECT_EQ(FindParticipant(c->Jks, c->NbJk, 3), -1);
    EXPECT_EQ(c->NbCv, 3) << "horse Z still has A/Z";
    EXPECT_EQ(Pins(*c), (std::vector<bool>{false, false, false, true, false}));
    ASSERT_TRUE(WithdrawPassage(*c, 0)); // horse X keeps B/X
    ASSERT_TRUE(WithdrawPassage(*c, 1)); // X gone: the horses above it move down
    EXPECT_EQ(Bibs(*c), (Bibs2{{1, 2}, {1, 3}, {2, 2}}));
    // Horse 1 has left the table, so horse 2 now sits at index 0.
    EXPECT_EQ(c->Cvs[0].Num, 2);
    EXPECT_EQ(TablesFault(*c), "");
    // Index 3 equals NbPass, which is now 3, so it is out of range, like -1.
    EXPECT_FALSE(WithdrawPassage(*c, 3));
    EXPECT_FALSE(WithdrawPassage(*c, -1));
    // Withdrawing every passage must empty both participant tables.
    while (c->NbPass > 0)
        ASSERT_TRUE(WithdrawPassage(*c, 0));
    EXPECT_EQ(c->NbJk, 0);
    EXPECT_EQ(c->NbCv, 0);
}

// Random edits against a plain model of the order: the tables must always be those a file of
// the same lines would give.
TEST(Edits, AnySequenceOfEditsKeepsTheTablesOfALoad) {
    // Each model line holds bibs, not table indices, plus the pin, so it stays valid while the
    // tables are renumbered.
    struct TLine {
        int Jk;
        int Cv;
        bool Pinned;
    };
    // The fixed seed makes the sequence reproducible, so a reported step number points to the same
    // edit on every run.
    std::mt19937 rng(7);
    auto c = std::make_unique<TCompetition>();
    std::vector<TLine> model;
    std::map<int, std::string> jkNames;
    std::map<int, std::string> cvNames;
    // This mirrors the name rule: a bib's first name is kept until a name at least as long
    // arrives.
    const auto keep = [](std::map<int, std::string>& names, int num, const std::string& name) {
        auto [it, added] = names.emplace(num, name);
        if (!added && name.size() >= it->second.size()) it->second = name;
    };
    for (int step = 0; step < 4000; ++step) {
        const int n = static_cast<int>(model.size());
        // Returns an index in 0..size-1; a size of 0 is treated as 1, so the modulo never divides
        // by zero.
        const auto pos = [&](int size) { return static_cast<int>(rng() % std::max(size, 1)); };
        switch (rng() % 4) {
        case 0: {
            const int at = pos(n + 1);
            // Bibs run from -2 to 9. This includes the refused -1, and the small range makes
            // shared and vanishing participants frequent.
            const int jk = static_cast<int>(rng() % 12) - 2;
            const int cv = static_cast<int>(rng() % 12) - 2;
            // Names of 0 to 3 repeated letters produce ties and growth in length, which exercises
            // the longest-name rule.
            const std::string jkName(rng() % 4, 'r');
            const std::string cvName(rng() % 4, 'h');
            const auto r = InsertPassage(*c, at, {jk, jkName, cv, cvName});
            // A refused insert must change nothing; the model is left as it was, and the checks
            // after the switch confirm the competition matches it.
            if (jk == -1 || cv == -1 || n == MaxPass) {
                ASSERT_NE(r, TInsertResult::Done);
                break;
            }
            ASSERT_EQ(r, TInsertResult::Done);
            model.insert(model.begin() + at, TLine{jk, cv, false});
            keep(jkNames, jk, jkName);
            keep(cvNames, cv, cvName);
            break;
        }
        case 1:
            if (n == 0) break;
            {
                const int at = pos(n);
                ASSERT_TRUE(WithdrawPassage(*c, at));
                const TLine gone = model[at];
                model.erase(model.begin() + at);
                // Tests whether any remaining line still uses the bib, through the given member
                // pointer; a bib with no passage left must vanish from its table and from its name
                // map.
                const auto uses = [&](auto member, int num) {
                    return std::any_of(model.begin(), model.end(),
                                       [&](const TLine& l) { return l.*member == num; });
                };
                if (!uses(&TLine::Jk, gone.Jk)) jkNames.erase(gone.Jk);
                if (!uses(&TLine::Cv, gone.Cv)) cvNames.erase(gone.Cv);
            }
            break;
        case 2:
            if (n == 0) break;
            {
                const int from = pos(n);
                // from and to are drawn independently, so equal values exercise the no-op move.
                const int to = pos(n);
                ASSERT_TRUE(MovePassage(*c, from, to));
                const TLine moved = model[from];
                model.erase(model.begin() + from);
                model.insert(model.begin() + to, moved);
            }
            break;
        default:
            if (n == 0) break;
            {
                const int at = pos(n);
                // The model is toggled first and then the competition is set to the same value,
                // which keeps the two in step.
                model[at].Pinned = !model[at].Pinned;
                ASSERT_TRUE(SetPinned(*c, at, model[at].Pinned));
            }
        }
        // After every step, the passage count, each passage's bibs and pin, both table sizes and
        // every name must match the model.
        ASSERT_EQ(c->NbPass, static_cast<int32_t>(model.size()));
        for (int k = 0; k < c->NbPass; ++k) {
            ASSERT_EQ(c->Jks[c->Passes[k].Jk].Num, model[k].Jk) << "step " << step;
            ASSERT_EQ(c->Cvs[c->Passes[k].Cv].Num, model[k].Cv) << "step " << step;
            ASSERT_EQ(c->Passes[k].Pinned, model[k].Pinned) << "step " << step;
        }
        ASSERT_EQ(c->NbJk, static_cast<int32_t>(jkNames.size()));
        ASSERT_EQ(c->NbCv, static_cast<int32_t>(cvNames.size()));
        for (const auto& [num, name] : jkNames)
            ASSERT_EQ(NameOf(c->Jks, c->NbJk, num), name);
        for (const auto& [num, name] : cvNames)
            ASSERT_EQ(NameOf(c->Cvs, c->NbCv, num), name);
        ASSERT_EQ(TablesFault(*c), "") << "step " << step;
    }
}
