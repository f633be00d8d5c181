// The program's one window: the running order, the Segment calculator and the settings. Its
// surface is small: built with the seams to the desk, it shows the competition read-only and
// says when it is busy. Everything else (controls, actions, handlers) is its own; tests find the
// controls by their object names and work them as a user would. What it edits is its document
// (ui/document.h); the competition is the class the document shows, as one running order.
#pragma once

#include "csv/runorder.h"
#include "engine/model/competition.h"
#include "engine/text/format.h"
#include "ui/busy_guard.h"
#include "ui/day_document.h"
#include "ui/seams.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <random>
#include <string>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QShortcut;
class QTabWidget;
class QToolButton;
class TBackgroundJob;
class TDayPage;
class TDocument;
class TListBox;
class TLoadRun;
class TOptimiseRun;
class TPreferences;
class TStartListPage;
struct TOptimisation;

// A name of a day file (".json"); any other is a running order's.
[[nodiscard]] bool IsDayFileName(const QString& path);

class TMainForm : public QWidget, private TCompetitionHost {
    Q_OBJECT
  public:
    explicit TMainForm(TMainFormSeams seams = TMainFormSeams::Desktop(), QWidget* parent = nullptr);
    ~TMainForm() override;

    [[nodiscard]] const TCompetition& Competition() const { return *Comp; }
    // What the window edits: the day, the class shown, the history.
    [[nodiscard]] const TDayDocument& Document() const;
    [[nodiscard]] const TNumberSeparators& Separators() const { return Seps; }
    // True from the start to the end of an operation on the competition.
    [[nodiscard]] bool IsBusy() const { return Busy.Held(); }
    // Reads the running-order file at `path` as "Ouvrir" does once its dialog has given the
    // name: beside the window, the order kept and an error box shown when it cannot be read.
    // Nothing while the window is busy.
    void Open(const QString& path);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // TCompetitionHost
    void ShowPhase(std::string_view text) override;
    void ShowResults() override;
    void OptimizeBegin(bool stepByStep) override;
    void ShowSwap(int32_t a, int32_t b) override;
    void OptimizeEnd(int32_t highest) override;
    void Pause(int32_t ms) override;
    [[nodiscard]] bool StopRequested() const override { return StopRequest; }

    // Event handlers, named after their control and event.
    void sedDeepChange(int value);
    void btnSepClick(int tag);
    void actRunDo();
    void actLoadDo();
    void actSaveDo();
    void actOptimDo();
    void actRunOptDo();
    void actDeepOptimDo();
    void actGapOptimDo();
    void seLxyChange();
    void lstJksSelect(int row);
    void lstCvsSelect(int row);
    void lstPassSelect(int row);
    void lstJksMsMove(const QPoint& pos);
    void lstCvsMsMove(const QPoint& pos);
    void lstPassMsMove(const QPoint& pos);
    // Escape: stops the run under way (a step-by-step optimisation after its current exchange,
    // a search or a long read at once), keeping the order it has.
    void StopKeyPress();

    // Operations started by the actions.
    void Generate(int32_t n);
    void LoadCsv(TBusyHold busy);
    void SaveCsv();

    void FormCreate();
    void BuildOrderPage();
    void BuildRightPanel();
    void BuildLeftPanel();
    void BuildCalcPage();
    void BuildSetupPage();
    void BuildActions();
    void ReadLocaleSeparators();
    void FillParticipantLists(bool loaded);
    void Optimize(bool stepByStep);
    void SetActionButtonsEnabled(bool enabled);
    // The hints of "Optimiser" and "Approfondir" end with "Échap : arrêter" while a run that
    // Escape stops is under way.
    void ShowStopHint(bool running);
    // A rider (or horse) chosen in its list: its boxes, and its passages highlighted.
    void ChooseParticipant(TListBox* list, int row, TRole role);
    // An optimisation beside the window, on a copy of the document's day: its progress, and
    // its proposal applied as one step of the history once it has finished.
    void StartRun(const TOptimisation& how, TBusyHold busy);
    void RunProgress();
    void RunEnd();
    // Starts a run beside the window: it keeps the window busy, through `busy`, until `end`
    // has handled its end.
    void RunBeside(TBackgroundJob* job, TBusyHold busy, void (TMainForm::*progress)(),
                   void (TMainForm::*end)());
    // Reads the file on a thread of its own; waits for it a moment, then shows its progress.
    void StartLoad(const std::string& path, TBusyHold busy);
    void LoadProgress();
    void LoadEnd();
    // Applies the order read, or reports why there is none.
    void ApplyLoad(const TLoadRun& run);
    // A new document in place of this one: one class named `name` holding `order`, its settings
    // the user's defaults, read from `path` (empty: made here).
    void NewDocument(const TCompetition& order, const std::string& name, const std::string& path);
    // The competition written into the document as the class shown; no step by itself.
    void WriteOrder();
    // The document changed: the window follows what others changed (undo, redo).
    void DocumentChanged(TDocChanges what);
    // The class the document shows taken again as the competition, with its reference total.
    void TakeOrder();
    // The same, and shown as undo and redo show a step.
    void ShowDocumentOrder();
    // Shows the hint of line k of a list at the pointer, replacing one already shown.
    void Hint(TListBox* list, int32_t& memory, const QPoint& pos,
              const std::function<QString(int32_t)>& text);

    TMainFormSeams Seams;
    // The user's preferences: the separator, the folders, the defaults of a new class.
    std::unique_ptr<TPreferences> Prefs;
    // What the window edits, and its history.
    TDocument* Doc = nullptr;
    // The class the document shows, as one running order: operations work on it, and each of
    // its changes is written back into the document.
    std::unique_ptr<TCompetition> Comp;
    // The window is writing into the document: it shows what it writes already.
    bool Writing = false;
    std::mt19937 Rng;
    TNumberSeparators Seps;
    // Held by the operation under way; requests that come meanwhile are ignored.
    TBusyGuard Busy;
    // The hold of the run beside the window under way (search, gaps, long read), if any.
    TBusyHold RunBusy;
    bool StopRequest = false;
    // A step-by-step optimisation is under way: the passage list keeps its place between steps.
    bool Stepping = false;
    // The optimisation under way beside the window, on a copy of the document's day.
    TOptimiseRun* Run = nullptr;
    // A load under way, on a thread of its own, and the phase label's text before it.
    TLoadRun* Load = nullptr;
    QString PhaseBeforeLoad;
    // The file last loaded (its name's bytes) and what its reading left behind, which a save
    // over it would lose.
    std::string LoadedPath;
    TReadStats LoadedLeft;

    // Hover memories: the line of each list whose hint was last set; -1 for none.
    int32_t HoverJk = -1;
    int32_t HoverCv = -1;
    int32_t HoverPass = -1;
    // Results of the last Segment calculation.
    int32_t Lx = 0;
    int32_t Ly = 0;

    QTabWidget* Pages = nullptr;
    QWidget* tabOrdre = nullptr;
    QWidget* tabCalc = nullptr;
    QWidget* tabSetup = nullptr;

    QWidget* pnlR = nullptr;
    QLabel* lbl_Cost = nullptr;
    QLabel* lblCost = nullptr;
    QLabel* lbl_CAvg = nullptr;
    QLabel* lblCostAvg = nullptr;
    QLabel* lbl_DistAvg = nullptr;
    QLabel* lblDistAvg = nullptr;
    QLabel* lbl_Deep = nullptr;
    QSpinBox* sedDeep = nullptr;
    QLabel* lblPhase = nullptr;
    QToolButton* btnOptim = nullptr;
    QToolButton* btnDeepOptim = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnLoad = nullptr;
    QToolButton* btnRun = nullptr;

    QWidget* pnlL = nullptr;
    QLabel* lblJk = nullptr;
    QLabel* lblCv = nullptr;
    QLabel* lblPass = nullptr;
    TListBox* lstJks = nullptr;
    TListBox* lstCvs = nullptr;
    TListBox* lstPass = nullptr;
    QLabel* lbl_Jk_no = nullptr;
    QLabel* lblJk_no = nullptr;
    QLabel* lbl_JkName = nullptr;
    QLabel* lblJkName = nullptr;
    QLabel* lbl_Cv_no = nullptr;
    QLabel* lblCv_no = nullptr;
    QLabel* lbl_CvName = nullptr;
    QLabel* lblCvName = nullptr;

    QGroupBox* gbxSgm = nullptr;
    QLabel* lblLx = nullptr;
    QSpinBox* seLx = nullptr;
    QLabel* lblLxVal = nullptr;
    QLabel* lblLy = nullptr;
    QSpinBox* seLy = nullptr;
    QLabel* lblLyVal = nullptr;

    QLabel* lbl_SepCSV = nullptr;
    QToolButton* btnSepPV = nullptr;
    QToolButton* btnSepTab = nullptr;
    QToolButton* btnSepV = nullptr;
    QToolButton* btnSep2pt = nullptr;
    QButtonGroup* grpSep = nullptr;
    QLabel* lbl_SearchSecs = nullptr;
    QSpinBox* seSearchSecs = nullptr;
    QLabel* lbl_SearchSecsUse = nullptr;

    QAction* actRun = nullptr;
    QAction* actLoad = nullptr;
    QAction* actSave = nullptr;
    QAction* actOptim = nullptr;
    QAction* actRunOpt = nullptr;
    QAction* actDeepOptim = nullptr;
    QAction* actGapOptim = nullptr;
    // Escape, while a run that it stops is under way.
    QShortcut* StopKey = nullptr;

    // Hand edits of the order and the history of its changes (mainform_edits.cpp).
    void BuildEdits();
    void actMoveUpDo();
    void actMoveDownDo();
    void actPinDo();
    void actAddDo();
    void actWithdrawDo();
    // Once the day is posted: the start at line p withdrawn as "Forfait" or closed up, as the
    // user answers; a passage entered late goes where the engine places it.
    void WithdrawPosted(int32_t p, const QString& question);
    void AddLatePassage(const TNewPassageInput& input);
    void actUndoDo();
    void actRedoDo();
    // A passage dragged with the mouse from line `from` onto line `to`.
    void lstPassDrop(int from, int to);
    void MovePass(int32_t from, int32_t to, const QString& what);
    // Runs one edit of the order as one step of the history, inside the hold of the handler
    // that asked for it; `change` returns false when it changed nothing.
    void Edit(const QString& what, const std::function<bool()>& change);
    // Shows the order after an edit, the lists refilled when the tables changed, and chooses
    // line `current` (-1: none), the list kept where it was.
    void ShowEditedOrder(int32_t current, bool tablesChanged);
    // The edit actions follow the chosen passage, the history and whether actions are allowed.
    void UpdateEditActions();
    void EnableEdits(bool enabled);
    // A step of the history: BeginChange notes the state before an operation, EndChange records
    // it as a step when the state changed; `clean` marks the state as the file's.
    void BeginChange();
    void EndChange(const QString& what, bool clean = false);
    // What the order page shows, kept with each step of the history.
    [[nodiscard]] TStepView CurrentView() const;
    void ShowTitle(bool clean);
    // Once the window manager has framed the window, a window taller than the screen's free room
    // is made as low as it fits (a small screen with a panel); `tries` more looks until framed.
    void FitFrameToScreen(int tries);
    bool Fitted = false;

    // The figures of an order that is gone, cleared when no passage replaces it.
    void ClearFigures();
    // Closing with changes not saved asks first; false keeps the window open.
    [[nodiscard]] bool CloseConfirmed();
    // Opening another file, or generating a class, over changes not saved asks first; false
    // replaces nothing.
    [[nodiscard]] bool OpenConfirmed();
    // "Sauvegarder" chosen on closing during a run: once the run has stopped, save, and close
    // when the save succeeded.
    void SaveAndClose();

    QAction* actMoveUp = nullptr;
    QAction* actMoveDown = nullptr;
    QAction* actPin = nullptr;
    QAction* actAdd = nullptr;
    QAction* actWithdraw = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QMenu* mnuPass = nullptr;
    // The rider and horse lines were written by a load (else by the generator).
    bool LoadedLines = false;
    bool EditsEnabled = true;
    bool SaveOnStop = false;

    // The page "Départs": the start list of the order, told by ShowResults of every change.
    TStartListPage* StartList = nullptr;

    // The whole day (mainform_day.cpp): its page, its files, the class chooser.
    void BuildDay();
    void actNewDayDo();
    void actImportDo();
    // A class chosen in the chooser (or on the timeline): the pages show it.
    void cbxClassChange(int k);
    void ChooseClass(int32_t k);
    // A conflict opened from the page "Journée": its class chosen, line `position` shown on the
    // order page.
    void OpenStart(int32_t k, int32_t position);
    // Ctrl+E optimises the day on the page "Journée", the start list's gaps elsewhere.
    void PageChange(int index);
    // The chooser lists the day's classes, the one shown chosen.
    void ShowClasses();
    // A day file read in place of the document, or why it cannot be; false when it was not.
    bool OpenDay(const std::string& path);
    // The whole day written to a day file; false, with an error box, when it was not.
    bool SaveDay(const std::string& path);
    // A new day in place of the document, shown from its first class; `phase` on the order page.
    void ShowNewDay(TShowDay day, const QString& phase);
    [[nodiscard]] bool IsDayDocument() const;
    // The name a day's save proposes: its file's, else its date's.
    [[nodiscard]] QString DayFileProposal() const;
    // The reference total of class k: its own total, as a freshly opened class has.
    [[nodiscard]] int64_t ClassCost(int32_t k) const;

    TDayPage* DayPage = nullptr;
    QWidget* pnlClass = nullptr;
    QComboBox* cbxClass = nullptr;
    QAction* actNewDay = nullptr;
    QAction* actImport = nullptr;
    // "Optimiser la journée" (Ctrl+E on the page "Journée") and "Espacer en gardant le tirage".
    void actDayOptimDo();
    void actDayKeepDrawDo();
    void RunDayOptimiser(bool keepDraw);
    QAction* actDayOptim = nullptr;
    QAction* actDayKeepDraw = nullptr;
    // "Replanifier": the short gaps the day's changes brought, removed with the fewest moves from
    // the posted orders.
    void actReplanDo();
    QAction* actReplan = nullptr;
    // A change of the document's day made by the order page (a withdrawal or a late entry once
    // the day is posted): one step, the order page shown from the document with `line` chosen.
    void EditPostedDay(const QString& what, int32_t line,
                       const std::function<bool(TShowDay&)>& change);
};
