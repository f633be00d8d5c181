/*
 * Turns a competition and a run's report into what the tool prints: labelled figures, the phase
 * text, a compact JSON object, or a one-line account of what the reading left behind. The window's
 * "\n\r" breaks are turned into plain "\n" in every text. The JSON names riders and horses by
 * their numbers, counts proximity, and adds the lower bound and the optional swaps and gaps.
 */
#include "cli/report.h"

#include "engine/neighbour/lower_bound.h"
#include "engine/neighbour/texts.h"
#include "engine/schedule/startlist_texts.h"
#include "startlist/startlist_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>

namespace {

// The window breaks its lines with "\n\r"; a terminal wants "\n".
std::string PlainLines(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // Near the end, compare takes a one-character substring, which never equals the pair, so
        // nothing runs past the end. A lone "\n" or "\r" is copied as it is. For "a\n\rb" the
        // result is "a\nb", and ++pos skips the "\r".
        if (text.compare(pos, 2, "\n\r") == 0) {
            out += '\n';
            ++pos;
        } else {
            out += text[pos];
        }
    }
    return out;
}

std::string Figure(std::string_view label, std::string_view value) {
    std::string line(label);
    // An empty value gives " :" with no trailing space.
    line += value.empty() ? " :" : " : " + PlainLines(value);
    return line + "\n";
}

QJsonArray Participants(const TParticipantTable& table, int32_t count) {
    QJsonArray out;
    for (int32_t i = 0; i < count; ++i)
        out.append(QJsonArray{table[i].Num, table[i].Count, JsonName(table[i].Name.View())});
    return out;
}

} // namespace

TNumberSeparators SystemSeparators() {
    const QLocale locale = QLocale::system();
    return {MapSeparator(locale.decimalPoint().toStdU32String(), '.'),
            MapSeparator(locale.groupSeparator().toStdU32String(), ',')};
}

std::string FiguresText(const TCompetition& c, const TNumberSeparators& seps) {
    TResultsTexts texts;
    // Texts are computed only when there is a passage; otherwise the empty defaults leave bare
    // labels.
    if (c.NbPass > 0) texts = ResultsTexts(c, seps);
    return Figure("Coût global", texts.Cost) + Figure("Coût moyen", texts.CostAvg) +
           Figure("Plus proche voisin", texts.DistAvg);
}

std::string PhaseLines(std::string_view phase) {
    return phase.empty() ? std::string() : PlainLines(phase) + "\n";
}

std::string JsonReport(const TCompetition& c, const TRunReport& run) {
    QJsonArray passes;
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const TPassage& p = c.Passes[k];
        passes.append(
            QJsonArray{c.Jks[p.Jk].Num, c.Cvs[p.Cv].Num, static_cast<qint64>(p.Cost), p.Pinned});
    }
    int32_t ok = 0;
    // CalcProximity returns the distance sum and sets ok through its reference. "ko" is the passes
    // not counted in ok.
    const int32_t distSum = c.CalcProximity(ok);
    QJsonObject o;
    o["passes"] = passes;
    o["cost"] = static_cast<qint64>(c.Cost);
    o["cost_ref"] = static_cast<qint64>(c.CostRef);
    o["ok"] = ok;
    o["ko"] = c.NbPass - ok;
    o["dist_sum"] = distSum;
    o["deep"] = c.Deep;
    o["phase"] = QString::fromStdString(run.Phase);
    // "highest" and "swaps" are always present, as null when the run gave none; "gaps" is left out
    // instead.
    o["highest"] = run.Highest ? QJsonValue(*run.Highest) : QJsonValue();
    if (run.Swaps) {
        QJsonArray swaps;
        for (const auto& [a, b] : *run.Swaps)
            swaps.append(QJsonArray{a, b});
        o["swaps"] = swaps;
    } else {
        o["swaps"] = QJsonValue();
    }
    o["riders"] = Participants(c.Jks, c.NbJk);
    o["horses"] = Participants(c.Cvs, c.NbCv);
    const TReadStats& read = run.Read;
    o["skipped_lines"] = static_cast<qint64>(read.Skipped);
    o["skipped_nonempty_lines"] = static_cast<qint64>(read.SkippedText);
    QJsonArray skippedNumbers;
    // Only the first SkippedLinesKept numbers are stored, so this list is capped while
    // "skipped_nonempty_lines" keeps the full count.
    for (int64_t i = 0; i < read.SkippedText && i < static_cast<int64_t>(SkippedLinesKept); ++i)
        skippedNumbers.append(static_cast<qint64>(read.FirstSkipped[static_cast<std::size_t>(i)]));
    o["skipped_line_numbers"] = skippedNumbers;
    o["text_after_ctrl_z"] = read.TextAfterCtrlZ;
    o["unread_passages"] = read.UnreadPassages;
    // The least total any order of these passages can have: reaching it proves the order optimal.
    const int64_t bound = LowerBound(c);
    o["lower_bound"] = static_cast<qint64>(bound);
    // The deep search's verdict wins when given. Otherwise an order with passes is proven when its
    // cost equals the bound, e.g. cost 42 and bound 42 gives true; an empty order never is.
    o["proven_optimal"] = run.ProvenOptimal.value_or(c.NbPass > 0 && c.Cost == bound);
    if (run.Gaps) {
        const TGapsReport& g = *run.Gaps;
        QJsonObject gaps;
        gaps["short"] = g.Short;
        gaps["minutes_missing"] = JsonGapMinutes(static_cast<int32_t>(g.MissingSeconds));
        gaps["lower_bound"] = g.LowerBound;
        gaps["proven"] = g.Proven;
        gaps["riders_below"] = g.RidersBelow;
        gaps["horses_below"] = g.HorsesBelow;
        o["gaps"] = gaps;
    }
    // Compact output keeps the object on one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

std::string LeftText(const TReadStats& stats) {
    std::string text;
    // Parts are joined with "; " only between them, so one part stands alone.
    const auto add = [&text](const std::string& part) {
        if (!text.empty()) text += "; ";
        text += part;
    };
    if (stats.SkippedText > 0) {
        const bool one = stats.SkippedText == 1;
        std::string part = std::to_string(stats.SkippedText) +
                           (one ? " line skipped (line " : " lines skipped (lines ");
        const auto kept = std::min<int64_t>(stats.SkippedText, SkippedLinesKept);
        for (int64_t i = 0; i < kept; ++i)
            part += (i > 0 ? ", " : "") +
                    std::to_string(stats.FirstSkipped[static_cast<std::size_t>(i)]);
        if (stats.SkippedText > kept) part += ", ...";
        add(part + ")");
    }
    if (stats.TextAfterCtrlZ) add("text after a Ctrl-Z was not read");
    if (stats.UnreadPassages) add("only the first 256 passages were read");
    return text;
}
