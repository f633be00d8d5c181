/*
 * Builds each rider's timetable as a TGroupedTable whose columns are RiderTimesColumns from
 * RiderFirstStartColumn on, one group per rider of RiderTimetable with a row per start. The
 * rider's name and bib are cut from each row's cells and become the group's heading, and also its
 * CSV GroupColumns.
 */
#include "startlist/grouped_table.h"

#include "engine/schedule/rider_times.h"

#include <utility>

TGroupedTable RiderTimesGroups(const TStartList& list, const TDocumentOptions& doc,
                               TCellForm form) {
    static constexpr std::array<std::string_view, RiderTimesColumns.size()> Kinds = {
        "", "", "time", "line", "bib horse", "name horse"};
    TGroupedTable table;
    table.Heading = StartListHeading(list);
    table.Subtitle = RiderTimesTitle;
    table.Details = OneLine(list.Settings.Details);
    table.Doc.Date = doc.Date;
    table.Doc.Links = doc.Links;
    // Of the four columns built ("Heure", "N°", "Dossard cheval", "Cheval"), only "Cheval" is Wide
    // and only "Cheval" is Text: "Heure" is not a number column but is a time, so it is excluded.
    for (std::size_t col = RiderFirstStartColumn; col < RiderTimesColumns.size(); ++col)
        table.Columns.push_back({RiderTimesColumns[col],
                                 RiderTimesNumberColumns[col],
                                 Kinds[col],
                                 col + 1 == RiderTimesColumns.size(),
                                 !RiderTimesNumberColumns[col] && col != RiderFirstStartColumn,
                                 {}});
    table.GroupColumns.assign(RiderTimesColumns.begin(),
                              RiderTimesColumns.begin() + RiderFirstStartColumn);
    table.TableClass = "riders";
    table.GroupClass = "rider";
    table.Search = true;
    for (const TRiderTimes& rider : RiderTimetable(list)) {
        // The heading's name and bib come from the rider's first start; rider.Rows holds indices
        // into list.Rows.
        const TStartRow& first = list.Rows[static_cast<std::size_t>(rider.Rows.front())];
        TGroup group;
        group.Name = form == TCellForm::Data ? ValidUtf8(first.JkName) : OneLine(first.JkName);
        group.Bib = std::to_string(first.JkNum);
        group.Bibs = group.Bib;
        for (const int32_t r : rider.Rows) {
            const TStartRow& row = list.Rows[static_cast<std::size_t>(r)];
            // Bibs lists the rider's bib, then each start's horse bib, e.g. "12 301 305", so the
            // search finds the rider by any of them.
            group.Bibs.append(" ").append(std::to_string(row.CvNum));
            const TRiderTimesCells cells = RiderStartCells(list, row, form);
            // The cells before RiderFirstStartColumn (name and rider bib) are dropped, as the
            // group heading already shows them.
            group.Rows.push_back({{cells.begin() + RiderFirstStartColumn, cells.end()}, {}, {}});
        }
        table.Groups.push_back(std::move(group));
    }
    return table;
}
