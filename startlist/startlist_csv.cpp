#include "startlist/startlist_csv.h"

#include "engine/rider_times.h"
#include "startlist/startlist_cells.h"

namespace {

void AppendField(std::string& out, std::string_view field, char sep) {
    const char special[] = {sep, '"', '\r', '\n'};
    if (field.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

template <typename Cells> void AppendLine(std::string& out, const Cells& cells, char sep) {
    bool first = true;
    for (const auto& cell : cells) {
        if (!first) out += sep;
        first = false;
        AppendField(out, cell, sep);
    }
    out += "\r\n";
}

} // namespace

std::string StartListCsv(const TStartList& list, char sep, char decimal) {
    std::string out = "\xEF\xBB\xBF";
    AppendLine(out, StartListColumns, sep);
    for (const TStartRow& row : list.Rows) {
        AppendLine(out, StartRowCells(list, row, TCellForm::Data, decimal), sep);
        if (row.BreakAfter > 0) AppendLine(out, StartBreakCells(list, row, TCellForm::Data), sep);
    }
    return out;
}

std::string RiderTimesCsv(const TStartList& list, char sep) {
    std::string out = "\xEF\xBB\xBF";
    AppendLine(out, RiderTimesColumns, sep);
    for (const TRiderTimes& rider : RiderTimetable(list))
        for (const int32_t r : rider.Rows)
            AppendLine(
                out, RiderStartCells(list, list.Rows[static_cast<std::size_t>(r)], TCellForm::Data),
                sep);
    return out;
}
