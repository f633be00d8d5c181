// The start list on paper: painted on any paged device (a QPrinter from the window's print
// dialog, or a QPdfWriter). Needs a QGuiApplication (fonts); the offscreen platform will do
// where there is no display.
#pragma once

#include "engine/startlist.h"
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
// "Départs"), the date and the summary at the top, the table's header row, as many rows as fit
// (breaks are rows too, "Pause 15 min" across the six last columns) and "page n / N" centred at
// the foot. Times in the list's display form; a gap below its threshold is written bold with
// " !" beside its minutes, which survives black-and-white printing. Names too long for their
// column end with "…". An empty list gives one page with the header row.
int PaintStartList(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                   const QString& date, char decimal);

// The pages of PaintStartList on A4 portrait with 15 mm margins, as PDF bytes (fonts embedded,
// the title in the document's properties).
[[nodiscard]] std::string StartListPdf(const TStartList& list, const QString& date, char decimal);
// StartListPdf written to path (UTF-8) with SaveDocument.
TFileResult WriteStartListPdf(const std::string& path, const TStartList& list, const QString& date,
                              char decimal);
