/*
 * Builds a class's start list from its running order. Each passage's time runs from FirstStart,
 * stepped by Interval plus any break after the line before. Each rider and horse gets the gap
 * since its own previous start in the class, flagged against the rule that GapRule makes from the
 * settings. BreakMinutesByLine turns the organiser's breaks into minutes per line and is shared by
 * BuildStartList and StartTimes, so the optimisers' times match the printed ones. Settings are
 * clamped before use, and the list keeps that clamped copy with only the breaks it applied.
 */
#include "engine/schedule/startlist.h"

#include <algorithm>
#include <array>

namespace {

// Break minutes after each line (index Line - 1), only for breaks that fit the order: the last
// line has nothing to pause before.
std::array<int32_t, MaxPass> BreakMinutesByLine(const std::vector<TStartBreak>& breaks,
                                                int32_t nbPass) {
    // byLine[k] holds the break after line k + 1; lines without a break stay 0.
    std::array<int32_t, MaxPass> byLine{};
    for (const TStartBreak& b : breaks) {
        if (b.AfterLine < 1 || b.AfterLine >= nbPass) continue;
        // A length out of range is dropped, not clamped.
        if (b.Minutes < MinBreakMinutes || b.Minutes > MaxBreakMinutes) continue;
        int32_t& m = byLine[b.AfterLine - 1];
        m = std::min(m + b.Minutes, MaxBreakMinutes);
    }
    return byLine;
}

// The settings brought into their ranges, but for the breaks, which the build puts in.
void CopySettings(const TStartListSettings& s, TStartListSettings& out) {
    out.Title = s.Title;
    out.Details = s.Details;
    out.FirstStart = std::clamp(s.FirstStart, 0, MaxFirstStart);
    out.Interval = std::clamp(s.Interval, MinStartInterval, MaxStartInterval);
    out.RiderGapMinutes = std::clamp(s.RiderGapMinutes, 0, MaxGapMinutes);
    out.HorseGapMinutes = std::clamp(s.HorseGapMinutes, 0, MaxGapMinutes);
    out.RiderGapUnit = s.RiderGapUnit;
    out.HorseGapUnit = s.HorseGapUnit;
    out.RiderGapStarts = std::clamp(s.RiderGapStarts, 0, MaxGapStarts);
    out.HorseGapStarts = std::clamp(s.HorseGapStarts, 0, MaxGapStarts);
}

// Whether a start on line `line`, `gap` seconds after the previous one of its participant on
// line `lastLine`, is below the minimum. A first start (lastLine < 0) never is.
bool Below(const TGapRule& rule, int32_t gap, int32_t line, int32_t lastLine) {
    // line - lastLine - 1 counts the other passages in between: indices 2 and 5 have 2 passages
    // between them.
    return lastLine >= 0 && rule.Short(gap, line - lastLine - 1);
}

// Time since the participant's previous start, and records this one. lastStart holds -1 for a
// participant not seen yet.
int32_t GapSince(int32_t& lastStart, int32_t time) {
    // lastStart moves to this time either way, so the next gap is measured from this start.
    const int32_t gap = lastStart < 0 ? NoGap : time - lastStart;
    lastStart = time;
    return gap;
}

} // namespace

// Takes the raw settings; the TGapRule constructor clamps on its own, so raw and clamped settings
// give the same rule.
TGapRule GapRule(const TStartListSettings& s, TRole role) {
    if (role == TRole::Rider)
        return {s.RiderGapUnit, s.RiderGapMinutes, s.RiderGapStarts, s.Interval};
    return {s.HorseGapUnit, s.HorseGapMinutes, s.HorseGapStarts, s.Interval};
}

void PutStartBreak(std::vector<TStartBreak>& breaks, const TStartBreak& brk) {
    // The binary search relies on breaks already being sorted by AfterLine, which this function
    // keeps. A break on a line that already has one replaces its minutes; BreakMinutesByLine, by
    // contrast, sums them.
    const auto at = std::lower_bound(
        breaks.begin(), breaks.end(), brk.AfterLine,
        [](const TStartBreak& b, int32_t afterLine) { return b.AfterLine < afterLine; });
    if (at != breaks.end() && at->AfterLine == brk.AfterLine)
        at->Minutes = brk.Minutes;
    else
        breaks.insert(at, brk);
}

void BuildStartList(const TCompetition& c, const TStartListSettings& s, TStartList& out) {
    // Copies the settings first, so the loop reads the clamped FirstStart and Interval from
    // out.Settings.
    CopySettings(s, out.Settings);
    const int32_t nbPass = std::clamp(c.NbPass, 0, MaxPass);
    const auto breakAfter = BreakMinutesByLine(s.Breaks, nbPass);
    // State for each participant, indexed by Jk and Cv, holding the last start time and last line
    // (-1 until seen). Each passage's Jk and Cv must be below MaxJk and MaxCv and valid in Jks and
    // Cvs.
    std::array<int32_t, MaxJk> jkLast;
    std::array<int32_t, MaxCv> cvLast;
    jkLast.fill(-1);
    cvLast.fill(-1);
    std::array<int32_t, MaxJk> jkLastLine;
    std::array<int32_t, MaxCv> cvLastLine;
    jkLastLine.fill(-1);
    cvLastLine.fill(-1);
    std::array<bool, MaxJk> jkBelow{};
    const TGapRule riderRule = GapRule(s, TRole::Rider);
    const TGapRule horseRule = GapRule(s, TRole::Horse);
    std::array<bool, MaxCv> cvBelow{};

    // resize keeps the existing rows and their strings' capacity on a rebuild. Breaks is cleared
    // so that it ends up with only the breaks applied in this build.
    out.Rows.resize(static_cast<std::size_t>(nbPass));
    out.Settings.Breaks.clear();
    out.RidersBelow = 0;
    out.HorsesBelow = 0;
    out.WholeMinutes = true;
    int32_t time = out.Settings.FirstStart;
    for (int32_t i = 0; i < nbPass; ++i) {
        const TPassage& p = c.Passes[i];
        TStartRow& row = out.Rows[i];
        row.Line = i + 1;
        row.Time = time;
        row.Jk = p.Jk;
        row.Cv = p.Cv;
        row.JkNum = c.Jks[p.Jk].Num;
        row.CvNum = c.Cvs[p.Cv].Num;
        row.JkName.assign(c.Jks[p.Jk].Name.View());
        row.CvName.assign(c.Cvs[p.Cv].Name.View());
        row.JkGap = GapSince(jkLast[p.Jk], time);
        row.CvGap = GapSince(cvLast[p.Cv], time);
        // Below reads the previous line before the two lines below overwrite it; in the other
        // order, each passage would be its own previous one and no gap would be short.
        row.JkBelow = Below(riderRule, row.JkGap, i, jkLastLine[p.Jk]);
        row.CvBelow = Below(horseRule, row.CvGap, i, cvLastLine[p.Cv]);
        jkLastLine[p.Jk] = i;
        cvLastLine[p.Cv] = i;
        // Count each participant once, however many of its gaps are short.
        if (row.JkBelow && !jkBelow[p.Jk]) {
            jkBelow[p.Jk] = true;
            ++out.RidersBelow;
        }
        if (row.CvBelow && !cvBelow[p.Cv]) {
            cvBelow[p.Cv] = true;
            ++out.HorsesBelow;
        }
        if (time % SecondsPerMinute != 0) out.WholeMinutes = false;
        row.BreakAfter = breakAfter[i];
        // Records each applied break once per line, with its merged minutes, in line order.
        if (row.BreakAfter > 0) out.Settings.Breaks.push_back({row.Line, row.BreakAfter});
        time += out.Settings.Interval + row.BreakAfter * SecondsPerMinute;
    }
    // An empty order gives -1, which StartSummaryText never prints because it returns early on no
    // rows.
    out.LastStart = nbPass > 0 ? out.Rows.back().Time : -1;
}

std::vector<int32_t> StartTimes(int32_t nbPass, int32_t firstStart, int32_t interval,
                                const std::vector<TStartBreak>& breaks) {
    // Clamps into the same ranges as CopySettings, so for one order and one set of settings these
    // times equal BuildStartList's Time, line by line.
    nbPass = std::clamp(nbPass, 0, MaxPass);
    const auto breakAfter = BreakMinutesByLine(breaks, nbPass);
    interval = std::clamp(interval, MinStartInterval, MaxStartInterval);
    std::vector<int32_t> times(static_cast<std::size_t>(nbPass));
    int32_t time = std::clamp(firstStart, 0, MaxFirstStart);
    for (int32_t i = 0; i < nbPass; ++i) {
        times[i] = time;
        time += interval + breakAfter[i] * SecondsPerMinute;
    }
    return times;
}

std::vector<int32_t> StartTimes(int32_t nbPass, const TStartListSettings& s) {
    return StartTimes(nbPass, s.FirstStart, s.Interval, s.Breaks);
}

TStartList BuildStartList(const TCompetition& c, const TStartListSettings& s) {
    TStartList out;
    BuildStartList(c, s, out);
    return out;
}
