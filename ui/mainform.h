// The program's one window: the running order, the Segment calculator and the settings.
#pragma once

#include "engine/competition.h"
#include "engine/format.h"
#include "ui/seams.h"

#include <QWidget>

#include <memory>
#include <random>
#include <string>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QSpinBox;
class QShortcut;
class QTabWidget;
class QTimer;
class QToolButton;
class TListBox;
class TStartListPage;

class TMainForm : public QWidget, public TCompetitionHost {
    Q_OBJECT
  public:
    explicit TMainForm(TMainFormSeams seams = TMainFormSeams::Desktop(), QWidget* parent = nullptr);
    ~TMainForm() override;

    [[nodiscard]] TCompetition& Competition() { return *Comp; }
    [[nodiscard]] const TNumberSeparators& Separators() const { return Seps; }
    // True from the start to the end of an operation on the competition.
    [[nodiscard]] bool IsBusy() const { return Busy; }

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
    void seLxyChange();
    void lstJksSelect(int row);
    void lstCvsSelect(int row);
    void lstPassSelect(int row);
    void lstJksMsMove(const QPoint& pos);
    void lstCvsMsMove(const QPoint& pos);
    void lstPassMsMove(const QPoint& pos);

    // Operations started by the actions.
    void Generate(int32_t n);
    void LoadCsv();
    void SaveCsv();

    TMainFormSeams Seams;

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
    QLabel* lbl_DeepSecs = nullptr;
    QSpinBox* seDeepSecs = nullptr;

    QAction* actRun = nullptr;
    QAction* actLoad = nullptr;
    QAction* actSave = nullptr;
    QAction* actOptim = nullptr;
    QAction* actRunOpt = nullptr;
    QAction* actDeepOptim = nullptr;
    // Escape, while a deep search or a step-by-step optimisation runs: stop it, keeping the best
    // order found so far (the step-by-step run after its current exchange).
    QShortcut* DeepCancelKey = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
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
    void ChooseParticipant(TListBox* list, int row, bool rider);
    // Follows the deep search running on its thread; applies its order once it has ended.
    void DeepSearchPoll();
    // Asks a running deep search to stop; waits for its thread when `wait`.
    void StopDeepSearch(bool wait);
    // Reads the file on a thread of its own; waits for it a moment, then follows it by a timer.
    void StartLoad(const std::string& path);
    void LoadPoll();
    // Applies the order read, or reports why there is none.
    void EndLoad();
    // Shows the hint of line k of a list at the pointer, replacing one already shown.
    void Hint(TListBox* list, int32_t& memory, const QPoint& pos,
              const std::function<QString(int32_t)>& text);

    std::unique_ptr<TCompetition> Comp;
    std::mt19937 Rng;
    TNumberSeparators Seps;
    bool Busy = false;
    bool StopRequest = false;
    // A step-by-step optimisation is under way: the passage list keeps its place between steps.
    bool Stepping = false;

    // The deep search works on a copy of the competition, on a thread of its own; the window
    // reads its progress from these atomics and takes the copy's order back when it is done.
    struct TDeepRun;
    std::unique_ptr<TDeepRun> Deep;
    QTimer* DeepTimer = nullptr;

    // A load that takes long, read on a thread of its own; Escape stops it.
    struct TLoadRun;
    std::unique_ptr<TLoadRun> Load;
    QTimer* LoadTimer = nullptr;
    QShortcut* LoadCancelKey = nullptr;

    // The page "Départs": the start list of the order, told by ShowResults of every change.
    TStartListPage* StartList = nullptr;
};
