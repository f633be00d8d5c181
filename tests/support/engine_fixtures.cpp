/*
 * Builds small competitions from (rider bib, horse bib) pairs and reads them back out. FillTable
 * turns one column of bibs into a participant table with one row per bib and its exact count.
 * MakeOrder fills both tables, links each passage to its two rows and sets the depth last. Bibs,
 * SortedBibs and StoredCosts read an order back for comparison.
 */
#include "tests/support/engine_fixtures.h"

#include <algorithm>
#include <map>

namespace {

// Fills a participant table from the bibs in use and returns bib -> index.
std::map<int, int32_t> FillTable(TParticipantTable& table, int32_t& count,
                                 const std::vector<int>& bibs) {
    // The std::map keeps bibs ascending, so row order follows bib order, and a bib used three
    // times gets one row with Count 3.
    std::map<int, int32_t> counts;
    for (int bib : bibs)
        ++counts[bib];
    std::map<int, int32_t> index;
    count = 0;
    for (auto [bib, n] : counts) {
        table[count].Num = bib;
        table[count].Count = n;
        table[count].Name.Assign(std::string("P").append(std::to_string(bib)));
        // Example: bibs {3, 1, 3} give row 0 = bib 1 (Count 1) and row 1 = bib 3 (Count 2), and
        // the index {1 -> 0, 3 -> 1}.
        index[bib] = count++;
    }
    return index;
}

} // namespace

std::unique_ptr<TCompetition> MakeOrder(const std::vector<std::pair<int, int>>& passes,
                                        int32_t deep) {
    auto c = std::make_unique<TCompetition>();
    std::vector<int> riders;
    std::vector<int> horses;
    for (auto [r, h] : passes) {
        riders.push_back(r);
        horses.push_back(h);
    }
    const auto jk = FillTable(c->Jks, c->NbJk, riders);
    const auto cv = FillTable(c->Cvs, c->NbCv, horses);
    c->NbPass = static_cast<int32_t>(passes.size());
    for (int32_t k = 0; k < c->NbPass; ++k) {
        // at() always finds the bib, since every pair's bibs went through FillTable.
        c->Passes[k].Jk = jk.at(passes[k].first);
        c->Passes[k].Cv = cv.at(passes[k].second);
    }
    c->SetDeep(deep);
    return c;
}

std::unique_ptr<TCompetition> WorkedOrder(int32_t deep) {
    return MakeOrder({{1, 1}, {1, 2}, {2, 1}, {3, 3}, {1, 3}, {2, 2}}, deep);
}

// Horses 2r and 2r + 1 reach 21 at most and the once-riders' horses start at 111, so no horse has
// two riders.
std::vector<std::pair<int, int>> TenRidersRidingTwice() {
    std::vector<std::pair<int, int>> passes;
    for (int r = 1; r <= 10; ++r) {
        passes.emplace_back(r, 2 * r);
        passes.emplace_back(r, 2 * r + 1);
    }
    for (int r = 11; r <= 20; ++r)
        passes.emplace_back(r, 100 + r);
    return passes;
}

std::vector<std::pair<int, int>> Bibs(const TCompetition& c) {
    std::vector<std::pair<int, int>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Jks[c.Passes[k].Jk].Num, c.Cvs[c.Passes[k].Cv].Num);
    return out;
}

std::vector<std::pair<int, int>> SortedBibs(const TCompetition& c) {
    auto out = Bibs(c);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int64_t> StoredCosts(const TCompetition& c) {
    std::vector<int64_t> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.push_back(c.Passes[k].Cost);
    return out;
}
