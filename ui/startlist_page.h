// The page "Départs": the start list of the window's running order, its settings (remembered
// between runs), and its print and exports.
#pragma once

#include "engine/competition.h"
#include "engine/format.h"
#include "engine/startlist.h"
#include "ui/seams.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class TSettingsFile;
class QSpinBox;
class QTableView;
class QTimeEdit;
class QToolButton;
class TStartListModel;

class TStartListPage : public QWidget {
    Q_OBJECT
  public:
    // The page reads the window's competition, seams and number separators, which outlive it.
    TStartListPage(const TCompetition& comp, const TMainFormSeams& seams,
                   const TNumberSeparators& seps, QWidget* parent = nullptr);
    ~TStartListPage() override;

    // The running order changed, or became empty: the table follows at once when the page is
    // shown, else when it is next shown.
    void OrderChanged();

  protected:
    bool event(QEvent* event) override;

  private:
    void BuildSettings(QWidget* panel);
    void BuildTable();
    void ReadSettings();
    void WriteSetting(const char* key, const QVariant& value);
    void WriteBreaks();
    void ShowSettings();
    void FillBreakList();
    // Rebuilds the list from the order and the settings and shows it.
    void Refresh();
    // The list up to date, for a document.
    const TStartList& Current();

    void edtTitleChange(const QString& text);
    void tedFirstStartChange();
    void seIntervalChange();
    void btnBreakAddClick();
    void btnBreakRemoveClick();
    void seGapChange();
    void btnPrintClick();
    void btnExportPdfClick();
    void btnExportCsvClick();
    void btnExportHtmlClick();
    // Asks for a file name, then writes the document there as the running order is saved.
    void Export(const QString& kind, const QString& suffix,
                const std::function<std::string()>& document);
    [[nodiscard]] QString DateText() const;

    const TCompetition& Comp;
    const TMainFormSeams& Seams;
    const TNumberSeparators& Seps;
    std::unique_ptr<TSettingsFile> Store;
    // The settings could not be saved, and the window said so: it says it once.
    bool StoreFailed = false;
    TStartListSettings Settings;
    TStartList List;
    // The order changed while the page was hidden.
    bool Stale = true;
    // The order's length when the break list was last filled: breaks past it are marked.
    int32_t BreakListPasses = -1;

    QLineEdit* edtTitle = nullptr;
    QTimeEdit* tedFirstStart = nullptr;
    QSpinBox* seIntervalMin = nullptr;
    QSpinBox* seIntervalSec = nullptr;
    QListWidget* lstBreaks = nullptr;
    QSpinBox* seBreakAfter = nullptr;
    QSpinBox* seBreakMinutes = nullptr;
    QToolButton* btnBreakAdd = nullptr;
    QToolButton* btnBreakRemove = nullptr;
    QSpinBox* seRiderGap = nullptr;
    QSpinBox* seHorseGap = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExportPdf = nullptr;
    QToolButton* btnExportCsv = nullptr;
    QToolButton* btnExportHtml = nullptr;
    QLabel* lblStartSummary = nullptr;
    QTableView* tblStart = nullptr;
    TStartListModel* Model = nullptr;
};
