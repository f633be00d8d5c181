/*
 * Links a show day's registry and classes to the single-class TCompetition the optimisers work on.
 * Each registry table stays sorted by bib, searched by binary search in Find and Put.
 * ClassCompetition builds a competition from a class. StoreClassOrder writes an edited one back
 * and refreshes registry names, then calls PruneRegistry. PruneRegistry drops every bib that
 * neither a class nor a posted version refers to.
 */
#include "engine/model/show_day.h"

#include "engine/model/participants.h"

#include <algorithm>

namespace {

// The first person whose bib is not below num, or end(); the table must be sorted by Num.
template <typename TTable> auto ByNum(TTable& table, int32_t num) {
    return std::lower_bound(table.begin(), table.end(), num,
                            [](const TPerson& p, int32_t n) { return p.Num < n; });
}

} // namespace

const TPerson* TRegistry::Find(TRole role, int32_t num) const {
    const auto& table = Of(role);
    const auto at = ByNum(table, num);
    return at != table.end() && at->Num == num ? &*at : nullptr;
}

TPerson& TRegistry::Put(TRole role, int32_t num, std::string_view name) {
    auto& table = Of(role);
    const auto at = ByNum(table, num);
    if (at != table.end() && at->Num == num) return *at;
    TPerson p;
    p.Num = num;
    p.Name = name;
    // Inserting at the lower bound keeps the table sorted; later persons shift, so a reference
    // returned by an earlier Put or Find is not to be kept across this call.
    return *table.insert(at, std::move(p));
}

std::string_view TRegistry::NameOf(TRole role, int32_t num) const {
    const TPerson* p = Find(role, num);
    return p != nullptr ? std::string_view(p->Name) : std::string_view();
}

void TRegistry::Prune(const std::vector<std::pair<TRole, int32_t>>& used) {
    for (const TRole role : {TRole::Rider, TRole::Horse}) {
        std::vector<int32_t> nums;
        for (const auto& [r, num] : used)
            if (r == role) nums.push_back(num);
        // A sorted bib list per role lets each person be checked by one binary search; a bib
        // listed several times in `used` changes nothing.
        std::sort(nums.begin(), nums.end());
        auto& table = Of(role);
        std::erase_if(table, [&](const TPerson& p) {
            return !std::binary_search(nums.begin(), nums.end(), p.Num);
        });
    }
}

int32_t FindClass(const TShowDay& day, std::string_view name) {
    for (std::size_t k = 0; k < day.Classes.size(); ++k)
        if (day.Classes[k].Name == name) return static_cast<int32_t>(k);
    return -1;
}

int32_t FindArena(const TShowDay& day, std::string_view name) {
    for (std::size_t k = 0; k < day.Arenas.size(); ++k)
        if (day.Arenas[k] == name) return static_cast<int32_t>(k);
    return -1;
}

int32_t DayStartCount(const TShowDay& day) {
    std::size_t n = 0;
    for (const TDayClass& c : day.Classes)
        n += c.Entries.size();
    return static_cast<int32_t>(n);
}

bool ClassCompetition(const TShowDay& day, int32_t k, TCompetition& out) {
    if (k < 0 || k >= static_cast<int32_t>(day.Classes.size())) return false;
    const TDayClass& cls = day.Classes[k];
    // Both size checks come before out is touched, so a refusal leaves out as it was.
    if (static_cast<int32_t>(cls.Entries.size()) > MaxPass) return false;
    std::vector<int32_t> riders;
    std::vector<int32_t> horses;
    for (const TEntry& e : cls.Entries) {
        riders.push_back(e.Rider);
        horses.push_back(e.Horse);
    }
    // Sorting and removing duplicates gives each role's distinct bibs in ascending order, the
    // order the participant tables need.
    for (auto* nums : {&riders, &horses}) {
        std::sort(nums->begin(), nums->end());
        nums->erase(std::unique(nums->begin(), nums->end()), nums->end());
    }
    if (static_cast<int32_t>(riders.size()) > MaxJk || static_cast<int32_t>(horses.size()) > MaxCv)
        return false;

    // Sep is the one setting carried over from the old out; everything else starts from a fresh
    // competition.
    const char sep = out.Sep;
    out = TCompetition{};
    out.Sep = sep;
    out.SetDeep(std::clamp(cls.Deep, MinDeep, MaxDeep));
    const auto fill = [&](TParticipantTable& table, int32_t& count,
                          const std::vector<int32_t>& nums, TRole role) {
        count = static_cast<int32_t>(nums.size());
        for (int32_t i = 0; i < count; ++i) {
            table[i].Num = nums[i];
            // Counts start at 0 and rise once per entry below, so each ends at that participant's
            // number of starts.
            table[i].Count = 0;
            table[i].Name.Assign(day.Registry.NameOf(role, nums[i]));
        }
    };
    fill(out.Jks, out.NbJk, riders, TRole::Rider);
    fill(out.Cvs, out.NbCv, horses, TRole::Horse);
    out.NbPass = static_cast<int32_t>(cls.Entries.size());
    for (int32_t i = 0; i < out.NbPass; ++i) {
        const TEntry& e = cls.Entries[i];
        TPassage& p = out.Passes[i];
        // Every bib of the class was put in the tables above, so neither lookup returns -1 here.
        p.Jk = FindParticipant(out.Jks, out.NbJk, e.Rider);
        p.Cv = FindParticipant(out.Cvs, out.NbCv, e.Horse);
        p.Pinned = e.Pinned;
        ++out.Jks[p.Jk].Count;
        ++out.Cvs[p.Cv].Count;
    }
    out.CostRef = out.CalcAllCosts();
    out.RefreshCost();
    return true;
}

void StoreClassOrder(TShowDay& day, int32_t k, const TCompetition& c) {
    if (k < 0 || k >= static_cast<int32_t>(day.Classes.size())) return;
    TDayClass& cls = day.Classes[k];
    cls.Deep = c.Deep;
    // A running order knows no withdrawn start: each keeps its flag by its rider and horse.
    std::vector<std::pair<int32_t, int32_t>> withdrawn;
    for (const TEntry& e : cls.Entries)
        if (e.Withdrawn) withdrawn.emplace_back(e.Rider, e.Horse);
    // The max keeps a negative NbPass from turning into a huge size.
    cls.Entries.resize(static_cast<std::size_t>(std::max(0, c.NbPass)));
    for (int32_t i = 0; i < c.NbPass; ++i) {
        const TPassage& p = c.Passes[i];
        TEntry e{c.Jks[p.Jk].Num, c.Cvs[p.Cv].Num, p.Pinned, false};
        // A matched pair is erased, so each withdrawn start marks one new entry: with the same
        // rider and horse starting twice and one start withdrawn, only the first of them in
        // running order gets the flag.
        const auto at = std::find(withdrawn.begin(), withdrawn.end(), std::pair(e.Rider, e.Horse));
        if (at != withdrawn.end()) {
            e.Withdrawn = true;
            withdrawn.erase(at);
        }
        cls.Entries[i] = e;
    }
    const auto names = [&](const TParticipantTable& table, int32_t count, TRole role) {
        for (int32_t i = 0; i < count; ++i) {
            TPerson& person = day.Registry.Put(role, table[i].Num, table[i].Name.View());
            if (person.Name != table[i].Name.View()) {
                person.Name = table[i].Name.View();
                // The parts given apart no longer say the name shown.
                person.FamilyName.clear();
                person.FirstName.clear();
            }
        }
    };
    names(c.Jks, c.NbJk, TRole::Rider);
    names(c.Cvs, c.NbCv, TRole::Horse);
    // Runs after the names are put, so bibs this class no longer uses go, unless another class or
    // a posted version still has them.
    PruneRegistry(day);
}

void PruneRegistry(TShowDay& day) {
    std::vector<std::pair<TRole, int32_t>> used;
    const auto use = [&](const std::vector<TDayClass>& classes) {
        for (const TDayClass& cls : classes)
            for (const TEntry& e : cls.Entries) {
                used.emplace_back(TRole::Rider, e.Rider);
                used.emplace_back(TRole::Horse, e.Horse);
            }
    };
    use(day.Classes);
    for (const TPostedVersion& v : day.Posted)
        use(v.Classes);
    day.Registry.Prune(used);
}
