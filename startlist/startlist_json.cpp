/*
 * Serialises the start list and the riders' timetable to compact one-line JSON with Qt's JSON
 * classes. Names go through JsonName, and gaps go through JsonGapMinutes, so their numbers match
 * the minutes the other documents print. The timetable reads its rows by index through
 * RiderTimetable.
 */
#include "startlist/startlist_json.h"

#include "engine/schedule/rider_times.h"
#include "engine/schedule/startlist_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <charconv>

namespace {

// A participant is a two-element array: [bib, name].
QJsonArray Participant(int32_t num, std::string_view name) {
    return QJsonArray{num, JsonName(name)};
}

} // namespace

QString JsonName(std::string_view name) {
    // ConvertInitialBom keeps a leading BOM as a character instead of dropping it. Stateless makes
    // each call stand alone, so no partial sequence carries over.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
}

QJsonValue JsonGapMinutes(int32_t seconds) {
    // A first start has no gap and gives JSON null.
    if (seconds == NoGap) return {};
    // The printed text is parsed back so that the number is rounded exactly as the documents show
    // it. from_chars ignores the locale, so '.' is always the separator it reads.
    const std::string text = GapMinutesText(seconds, '.');
    double minutes = 0;
    std::from_chars(text.data(), text.data() + text.size(), minutes);
    return minutes;
}

std::string StartListJson(const TStartList& list, const std::string& date) {
    QJsonArray rows;
    for (const TStartRow& r : list.Rows) {
        QJsonObject row;
        row["line"] = r.Line;
        row["time"] = QString::fromStdString(ClockText(r.Time));
        row["rider"] = Participant(r.JkNum, r.JkName);
        row["horse"] = Participant(r.CvNum, r.CvName);
        row["rider_gap_min"] = JsonGapMinutes(r.JkGap);
        row["horse_gap_min"] = JsonGapMinutes(r.CvGap);
        row["flag_rider"] = r.JkBelow;
        row["flag_horse"] = r.CvBelow;
        // The key is present only for a withdrawn start.
        if (r.Withdrawn) row["withdrawn"] = true;
        rows.append(row);
    }
    QJsonArray breaks;
    for (const TStartBreak& b : list.Settings.Breaks)
        breaks.append(QJsonArray{b.AfterLine, b.Minutes});
    QJsonObject o;
    o["title"] = JsonName(list.Settings.Title);
    o["details"] = JsonName(list.Settings.Details);
    o["date"] = QString::fromStdString(date);
    o["start"] = QString::fromStdString(ClockText(list.Settings.FirstStart));
    o["interval_s"] = list.Settings.Interval;
    o["rows"] = rows;
    o["breaks"] = breaks;
    // A negative LastStart gives null.
    o["last_start"] =
        list.LastStart < 0 ? QJsonValue() : QString::fromStdString(ClockText(list.LastStart));
    o["riders_below"] = list.RidersBelow;
    o["horses_below"] = list.HorsesBelow;
    // The compact form holds no newline, so the added one ends the single line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

std::string RiderTimesJson(const TStartList& list, const std::string& date) {
    QJsonArray riders;
    for (const TRiderTimes& rider : RiderTimetable(list)) {
        QJsonArray starts;
        for (const int32_t r : rider.Rows) {
            // rider.Rows holds indices into list.Rows.
            const TStartRow& row = list.Rows[static_cast<std::size_t>(r)];
            QJsonObject start;
            start["line"] = row.Line;
            start["time"] = QString::fromStdString(ClockText(row.Time));
            start["horse"] = Participant(row.CvNum, row.CvName);
            starts.append(start);
        }
        // The rider's bib and name come from its first row. This relies on every rider in the
        // timetable having at least one start.
        const TStartRow& first = list.Rows[static_cast<std::size_t>(rider.Rows.front())];
        QJsonObject entry;
        entry["rider"] = Participant(first.JkNum, first.JkName);
        entry["starts"] = starts;
        riders.append(entry);
    }
    QJsonObject o;
    o["title"] = JsonName(list.Settings.Title);
    o["details"] = JsonName(list.Settings.Details);
    o["date"] = QString::fromStdString(date);
    o["riders"] = riders;
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
}
