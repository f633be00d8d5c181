// The start list and each rider's timetable on paper: painted on any paged device (a QPrinter
// from the window's print dialog, or a QPdfWriter). Needs a QGuiApplication (fonts); the
// offscreen platform will do where there is no display.
#pragma once

#include "engine/schedule/startlist.h"
#include "startlist/grouped_table.h"
#include "startlist/startlist_cells.h"
#include "startlist/startlist_file.h"

#include <QDate>
#include <QString>

#include <string>

class QPagedPaintDevice;
class QPainter;

// The date under the title: "samedi 14 juin 2025" (French, whatever the system's locale).
[[nodiscard]] QString StartListDateText(QDate date);

// Paints the list with `painter`, already active on `device`, from its first page on, calling
// device.newPage() between pages; returns the number of pages. Every page has the title (or
// "Départs", wrapped onto as many lines as it needs) and StartListSubheadings at the top (the
// details a little larger, then the date, and for the stewards the two minimums and the summary),
// the table's header row, as many rows as fit (breaks are rows too, "Pause 15 min – reprise
// 08:20" across the columns after the time) and "page n / N" centred at the foot. A block over
// the table taller than a quarter of the page is printed whole at the top of the first page
// (running on over as many pages as it needs), and each of its lines is then cut to one line
// with "…" on the following pages; every page of the table has at least one row. The posted
// version has no gap columns and a larger type. Times in the list's display form, each column
// as wide as its widest text (times past 99 hours included), the names sharing the rest; a gap
// below its threshold is written bold and dark red with " !" beside it, which survives
// black-and-white printing. A name too long for its column is broken onto as many lines as it
// needs (inside a word when the word alone is too wide), its row as tall as its tallest cell:
// no name is ever cut. An empty list gives one page with the header row.
int PaintStartList(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                   const TDocumentOptions& doc);
// Each rider's timetable the same way: the title, "Horaires par cavalier", the details and the
// date at the top of every page, then each rider in alphabetical order, its heading line
// ("Léa Martin (12)", broken onto lines as the names are) over one row per start (time, N°, the
// horse's bib and name). A rider's lines stay on one page when they fit on one.
int PaintRiderTimes(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                    const TDocumentOptions& doc);

// The pages of PaintStartList (or PaintRiderTimes) on A4 portrait with 15 mm margins, as PDF
// bytes (fonts embedded, the title in the document's properties).
[[nodiscard]] std::string StartListPdf(const TStartList& list, const TDocumentOptions& doc);
[[nodiscard]] std::string RiderTimesPdf(const TStartList& list, const TDocumentOptions& doc);
// A grouped table (a rider's timetable, the programme and the sheets of a show day) the same way,
// as PDF bytes: the heading, subtitle, details and small lines at the top of every page, each
// group's heading line over its rows, flagged cells bold and dark red.
[[nodiscard]] std::string GroupedTablePdf(const TGroupedTable& table);
