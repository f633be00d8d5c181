// The page "Départs": the start list of the window's running order, its settings (remembered
// between runs), and its print and exports, of the list itself or of each rider's timetable.
#pragma once

#include "engine/model/competition.h"
#include "engine/schedule/startlist.h"
#include "engine/text/format.h"
#include "ui/seams.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QPainter;
class TSettingsFile;
class QSpinBox;
class QTableView;
class QTimeEdit;
class QToolButton;
class TStartListModel;
struct TDocumentOptions;

class TStartListPage : public QWidget {
    Q_OBJECT
  public:
    // The page reads the window's competition, seams and number separators, which outlive it,
    // and shares the folder where its file dialogs start.
    TStartListPage(const TCompetition& comp, const TMainFormSeams& seams,
                   const TNumberSeparators& seps, QString& lastFolder, QWidget* parent = nullptr);
    ~TStartListPage() override;

    // The running order changed, or became empty: the table follows at once when the page is
    // shown, else when it is next shown.
    void OrderChanged();

    // The settings the list is built with, which the optimisation of the gaps works for.
    [[nodiscard]] const TStartListSettings& CurrentSettings() const { return Settings; }
    // The window's action that optimises the gaps, as a button under the settings.
    void AddGapButton(QAction* action);
    // A text for the summary line ahead of the list's own summary (the optimisation's progress
    // or outcome), shown while the order stays as it is now and the settings are `settings`,
    // those the text was computed for.
    void ShowOutcome(const QString& text, const TStartListSettings& settings);
    // While the gaps are optimised for the settings given, the settings the list is built with
    // (first start, time per start, minimums, breaks) cannot be changed.
    void LockListSettings(bool locked);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What "Imprimer…" and the exports give.
    enum class TDocument { StartList, RiderTimes };

    void BuildSettings(QWidget* panel);
    void BuildTable();
    void BuildChoices(QWidget* parent, class QBoxLayout* row);
    void SetTabOrder();
    void ReadSettings();
    void WriteSetting(const char* key, const QVariant& value);
    void RemoveSetting(const char* key);
    // Says once, in an error box, that the settings cannot be saved.
    void StoreWritten(bool ok);
    void WriteBreaks();
    void ShowSettings();
    void FillBreakList();
    // Rebuilds the list from the order and the settings and shows it.
    void Refresh();
    // The number columns of the table as wide as their widest text; the names share the rest.
    void FitColumns();
    // The list up to date, for a document.
    const TStartList& Current();

    void edtTitleChange(const QString& text);
    void edtDetailsChange(const QString& text);
    void dedDateChange();
    void tedFirstStartChange();
    void seIntervalChange();
    void btnBreakAddClick();
    void btnBreakRemoveClick();
    void seGapChange();
    void cbxGapUnitChange();
    // The minimum of a kind in its unit: the spin's range and value follow the choice.
    void ShowGapMinimum(QSpinBox* spin, QComboBox* unitBox, TGapUnit unit, int32_t minutes,
                        int32_t starts);
    // The order and `settings` in one number.
    [[nodiscard]] uint64_t Fingerprint(const TStartListSettings& settings) const;
    // Each control of the breaks enabled as the order, the choice of a break and the lock allow.
    void EnableBreakControls();
    void grpVersionClick(int id);
    void btnPrintClick();
    void btnExportPdfClick();
    void btnExportCsvClick();
    void btnExportHtmlClick();
    // Asks for a file name, then writes the document there as the running order is saved, and
    // says where. `versioned`: the document differs between the two versions.
    void Export(const QString& kind, const QString& suffix, bool versioned,
                const std::function<std::string()>& document);
    // The show's date and the version chosen, for a document.
    [[nodiscard]] TDocumentOptions DocumentOptions() const;
    [[nodiscard]] TDocument ChosenDocument() const;
    // Paints the chosen document on a printer's pages.
    void PaintDocument(QPainter& painter, QPagedPaintDevice& device);

    const TCompetition& Comp;
    const TMainFormSeams& Seams;
    const TNumberSeparators& Seps;
    QString& LastFolder;
    std::unique_ptr<TSettingsFile> Store;
    // The settings could not be saved, and the window said so: it says it once.
    bool StoreFailed = false;
    TStartListSettings Settings;
    // The show's day; today until the user sets another, then kept between runs.
    QDate ShowDate;
    // The version for the board ("Affichage"), else the stewards' ("Commissaire").
    bool Posted = false;
    TStartList List;
    // The order changed while the page was hidden.
    bool Stale = true;
    // The order's length when the break list was last filled: breaks past it are marked.
    int32_t BreakListPasses = -1;
    // The settings the list is built with are locked during an optimisation of the gaps.
    bool Locked = false;

    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtDetails = nullptr;
    QDateEdit* dedDate = nullptr;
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
    QComboBox* cbxRiderGapUnit = nullptr;
    QComboBox* cbxHorseGapUnit = nullptr;
    QWidget* pnlSettings = nullptr;
    // The text shown ahead of the summary, and the order and settings it was given for.
    QString Outcome;
    uint64_t OutcomeFor = 0;
    QToolButton* btnPosted = nullptr;
    QToolButton* btnStewards = nullptr;
    QButtonGroup* grpVersion = nullptr;
    QToolButton* btnDocStartList = nullptr;
    QToolButton* btnDocRiderTimes = nullptr;
    QButtonGroup* grpDocument = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExportPdf = nullptr;
    QToolButton* btnExportCsv = nullptr;
    QToolButton* btnExportHtml = nullptr;
    // Where the last export was written.
    class TPathLabel* lblExportDone = nullptr;
    QLabel* lblStartSummary = nullptr;
    QTableView* tblStart = nullptr;
    TStartListModel* Model = nullptr;
};
