// The page "Départs": the start list of the class the document shows, its settings (the
// class's and the day's, each edit a step of the document's history), and its print and exports,
// of the list itself or of each rider's timetable.
#pragma once

#include "engine/model/competition.h"
#include "engine/schedule/startlist.h"
#include "engine/text/format.h"
#include "ui/day_document.h"
#include "ui/seams.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QPainter;
class QSpinBox;
class QTableView;
class QTimeEdit;
class QToolButton;
class TBusyGuard;
class TDocument;
class TPreferences;
class TStartListModel;
struct TDocumentOptions;

class TStartListPage : public QWidget {
    Q_OBJECT
  public:
    // The page reads the window's document, whose settings it edits inside the window's busy
    // guard, and the user's preferences (the separator, the folders, the defaults of a class);
    // all of them, the seams and the number separators outlive it.
    TStartListPage(TDocument& doc, TBusyGuard& busy, TPreferences& prefs,
                   const TMainFormSeams& seams, const TNumberSeparators& seps,
                   QWidget* parent = nullptr);
    ~TStartListPage() override;

    // The window's action that optimises the gaps, as a button under the settings.
    void AddGapButton(QAction* action);
    // A text for the summary line ahead of the list's own summary (an optimisation's progress
    // or outcome), shown while the day the page shows starts everyone as `day` does: the text
    // was computed for it.
    void ShowOutcome(const QString& text, const TShowDay& day);
    // While the gaps are optimised for the settings given, the settings the list is built with
    // (first start, time per start, minimums, breaks) cannot be changed.
    void LockListSettings(bool locked);
    // A setting changed while the window was busy goes into the document now, when the window
    // is free; nothing otherwise.
    void CommitPending();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What "Imprimer…" and the exports give.
    enum class TPrintout { StartList, RiderTimes };

    void BuildSettings(QWidget* panel);
    void BuildTable();
    void BuildChoices(QWidget* parent, class QBoxLayout* row);
    void SetTabOrder();
    // The document changed: the settings shown again when they are others, the list rebuilt.
    void DocumentChanged(TDocChanges what);
    // The order or the settings changed: the table follows at once when the page is shown,
    // else when it is next shown.
    void OrderChanged();
    // The settings of the class shown, taken from the document.
    void TakeSettings();
    // An edit of the settings shown: one step of the document's history, at once or, while the
    // window is busy, once it is free. `defaults`: the interval or a minimum, which the next
    // class starts from.
    void Propose(const char* what, const char* mergeKey, bool defaults = false);
    // Shows the settings in the controls, changing only those that show something else, so
    // that a field being typed in keeps its cursor.
    void ShowSettings();
    void FillBreakList();
    // The day the page shows: the document's, with the settings not taken yet.
    [[nodiscard]] TShowDay ShownDay() const;
    [[nodiscard]] int32_t PassCount() const;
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
    // The day shown: the document's, or today when it has none.
    [[nodiscard]] QDate ShowDate() const;
    [[nodiscard]] TPrintout ChosenDocument() const;
    // Paints the chosen document on a printer's pages.
    void PaintDocument(QPainter& painter, QPagedPaintDevice& device);

    TDocument& Doc;
    TBusyGuard& Busy;
    TPreferences& Prefs;
    const TMainFormSeams& Seams;
    const TNumberSeparators& Seps;
    // The settings the controls show: the document's, or edits not taken yet while the window
    // is busy (Pending).
    TStartListSettings Settings;
    // The show's day as the document has it ("YYYY-MM-DD"; empty: not set, today is shown).
    std::string DateText;
    bool Pending = false;
    const char* PendingWhat = "";
    const char* PendingKey = "";
    bool PendingDefaults = false;
    // The class shown as one running order, which the list is built from.
    std::unique_ptr<TCompetition> Work;
    TStartList List;
    // The order changed while the page was hidden.
    bool Stale = true;
    // The order's length and the breaks when the break list was last filled: breaks past the
    // order's end are marked.
    int32_t BreakListPasses = -1;
    std::vector<TStartBreak> ListedBreaks;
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
    // The text shown ahead of the summary, and the day it was given for.
    QString Outcome;
    std::unique_ptr<TShowDay> OutcomeFor;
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
