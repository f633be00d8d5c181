// Building the window: pages, panels, controls, actions and their shortcuts.
#include "ui/mainform.h"

#include "ui/anchor_layout.h"
#include "ui/controls.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/fit_label.h"
#include "ui/keypad_plus.h"
#include "ui/list_box.h"
#include "ui/load_run.h"
#include "ui/optimise_run.h"
#include "ui/pass_list_box.h"
#include "ui/preferences.h"
#include "ui/startlist_page.h"
#include "ui/style.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The window's smallest size: a screen of 800 x 600 less a panel, a title bar and the window
// manager's borders leaves more.
constexpr int WindowMinWidth = 780;
constexpr int WindowMinHeight = 500;

template <typename TLabel = QLabel>
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                  const QString& hint = {}) {
    auto* label = Named(new TLabel(text, parent), name);
    label->setFont(font);
    label->setAlignment(align);
    label->setToolTip(DisplayText(hint));
    return label;
}

// A label of fixed size whose value may be too wide for it: shown whole in a smaller font, or
// elided with the whole text in its hint.
QLabel* MakeValueLabel(QWidget* parent, const char* name, const QString& text,
                       Qt::Alignment align = Qt::AlignCenter, const QString& hint = {}) {
    return MakeLabel<TFitLabel>(parent, name, text, Style::ValueFont(), align, hint);
}

QToolButton* MakeActionButton(QWidget* parent, const char* name, QAction* action, int height) {
    auto* button = Named(new QToolButton(parent), name);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(Style::ButtonFont(false));
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The window's own shortcuts win over a text or spin box's keys: on X11 Qt's boxes take Ctrl+E
// ("end of line") and Ctrl+D ("delete") for themselves, where the organiser has just typed.
class TShortcutsFirst : public QObject {
  public:
    TShortcutsFirst(QObject* parent, QList<QAction*> actions)
        : QObject(parent), Actions(std::move(actions)) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : Actions)
            if (a->isEnabled() && a->shortcuts().contains(pressed)) {
                // Not taken by the box: the shortcut map then runs the action.
                event->ignore();
                return true;
            }
        return false;
    }

  private:
    QList<QAction*> Actions;
};

} // namespace

TMainForm::TMainForm(TMainFormSeams seams, QWidget* parent)
    : QWidget(parent), Seams(std::move(seams)),
      Prefs(std::make_unique<TPreferences>(Seams.SettingsFile ? Seams.SettingsFile() : QString())),
      Comp(std::make_unique<TCompetition>()) {
    setObjectName("MainForm");
    // The first class starts from the user's defaults, as every class does.
    Doc = new TDocument(Prefs->Defaults(), this);
    Doc->Apply(&TDayDocument::SetPosted, Prefs->Posted());
    Prefs->OnWriteFailed = [this](const QString& why) {
        Seams.ShowError(this, windowTitle(), QStringLiteral("Réglages non enregistrés\n") + why);
    };
    ShowTitle(true);
    setWindowIcon(Style::AppIcon());
    // The window's own background through its palette, which its dialogs do not inherit.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(Style::Background));
    setPalette(background);
    setAutoFillBackground(true);
    setFont(Style::TitleFont());

    Pages = Named(new QTabWidget(this), "Pages");
    // The style sheet goes on the page control, not on the window: a sheet cascades to child
    // windows, and the error box and the file dialogs must keep Qt's readable look.
    Pages->setStyleSheet(Style::SheetOf());
    Pages->setDocumentMode(true);
    Pages->tabBar()->setDrawBase(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);

    BuildActions();
    BuildOrderPage();
    BuildCalcPage();
    BuildSetupPage();
    StartList = new TStartListPage(*Doc, Busy, *Prefs, Seams, Seps);
    Pages->addTab(StartList, QStringLiteral("Départs"));
    StartList->AddGapButton(actGapOptim);
    BuildEdits();
    BuildDay();
    Doc->SetViewSource([this] { return CurrentView(); });
    connect(Doc, &TDocument::Changed, this, &TMainForm::DocumentChanged);
    // Said once the edit is shown, not in the middle of it.
    connect(
        Doc, &TDocument::JournalFailed, this,
        [this](const QString& why) {
            Seams.ShowError(this, windowTitle(),
                            QStringLiteral("Journal des modifications non écrit : une fermeture "
                                           "inattendue perdrait les modifications depuis la "
                                           "dernière sauvegarde.\n") +
                                why);
        },
        Qt::QueuedConnection);
    // A setting of "Départs" changed while the window was busy is taken once it is free.
    Busy.SetOnFree([this] { StartList->CommitPending(); });
    setTabOrder(sedDeep, lstJks);
    setTabOrder(lstJks, lstCvs);
    setTabOrder(lstCvs, lstPass);
    auto* shortcutsFirst = new TShortcutsFirst(
        this, {actLoad, actSave, actOptim, actDeepOptim, actGapOptim, actDayOptim});
    for (QWidget* box : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(box) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(box) != nullptr)
            box->installEventFilter(shortcutsFirst);

    resize(800, 600);
    // Low enough for a screen of 800 x 600 with a panel and a title bar, maximised or not; the
    // settings of "Départs" scroll there.
    setMinimumSize(WindowMinWidth, WindowMinHeight);
    setMaximumSize(1024, QWIDGETSIZE_MAX);
    if (const QScreen* screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        QRect frame(QPoint(), size());
        frame.moveCenter(free.center());
        // On a screen too low for the whole window, its title bar stays in view.
        move(frame.left(), std::max(frame.top(), free.top()));
    }
    FormCreate();
}

// A search or a read still under way stops, and its thread ends, before the window goes.
TMainForm::~TMainForm() {
    // Nothing is taken into a document half gone.
    Busy.SetOnFree(nullptr);
    Doc->blockSignals(true);
    delete Run;
    delete Load;
}

void TMainForm::FormCreate() {
    HoverJk = HoverCv = HoverPass = -1;
    Comp->Sep = Prefs->Sep;
    Comp->SetDeep(DefaultDeep);
    Pages->setCurrentWidget(tabOrdre);
    ReadLocaleSeparators();
    // Each run of the program gives other test sets.
    Rng.seed(Seams.TickCount());
}

void TMainForm::BuildActions() {
    struct TActionDef {
        QAction*& Action;
        const char* Name;
        QString Caption;
        QString Hint;
        QList<QKeySequence> Shortcuts;
        void (TMainForm::*Handler)();
    };
    // The two keypad shortcuts are read by TKeypadPlus below, not by Qt's shortcut map.
    const TActionDef defs[] = {
        {actRun, "actRun", "&Générer", "Générer un jeu d'essai\r\n ", {}, &TMainForm::actRunDo},
        {actLoad,
         "actLoad",
         "&Ouvrir",
         "Ouvrir un fichier CSV\r\n ",
         {QKeySequence(Qt::CTRL | Qt::Key_O)},
         &TMainForm::actLoadDo},
        {actSave,
         "actSave",
         "&Sauvegarder",
         "Sauvegarder en CSV\r\n ",
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         &TMainForm::actSaveDo},
        {actOptim,
         "actOptim",
         "&Optimiser",
         "Optimiser\r\nCtrl+clic => Pas à pas\r\n ",
         {QKeySequence(Qt::CTRL | Qt::Key_Space),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space)},
         &TMainForm::actOptimDo},
        {actRunOpt,
         "actRunOpt",
         "Générer optimiser",
         "Générer et optimiser\r\n ",
         {},
         &TMainForm::actRunOptDo},
        {actDeepOptim,
         "actDeepOptim",
         "&Approfondir",
         "Recherche approfondie\r\nd'un meilleur ordre",
         {QKeySequence(Qt::CTRL | Qt::Key_D)},
         &TMainForm::actDeepOptimDo},
        {actGapOptim,
         "actGapOptim",
         "Optimiser les écarts",
         "Un ordre où chaque cavalier et chaque cheval\r\nrespecte son écart minimal",
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         &TMainForm::actGapOptimDo},
    };
    for (const auto& d : defs) {
        d.Action = Named(new QAction(d.Caption, this), d.Name);
        d.Action->setToolTip(DisplayText(d.Hint));
        d.Action->setShortcuts(d.Shortcuts);
        addAction(d.Action);
        connect(d.Action, &QAction::triggered, this, d.Handler);
    }
    new TKeypadPlus(this, actRun, actRunOpt);
    StopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    StopKey->setEnabled(false);
    connect(StopKey, &QShortcut::activated, this, &TMainForm::StopKeyPress);
}

void TMainForm::StopKeyPress() {
    // A step-by-step run reads the request after its current exchange.
    StopRequest = true;
    if (Run != nullptr) Run->Cancel();
    if (Load != nullptr) Load->Cancel();
}

void TMainForm::BuildOrderPage() {
    tabOrdre = Named(new QWidget, "tabOrdre");
    tabOrdre->setAttribute(Qt::WA_StyledBackground);
    Pages->addTab(tabOrdre, QStringLiteral("Ordre"));
    auto* row = new QHBoxLayout(tabOrdre);
    // With the 4 px around each panel, the left panel has its design width of 578 at 800.
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    BuildLeftPanel();
    BuildRightPanel();
    row->addWidget(pnlL, 1);
    row->addWidget(pnlR, 0);
}

void TMainForm::BuildRightPanel() {
    pnlR = Named(new QWidget(tabOrdre), "pnlR");
    pnlR->setFixedWidth(202);
    const QString hintAvg = QStringLiteral("Coût caractérisant le voisinnage");
    const QString hintDist = QStringLiteral("Plus proche voisin en moyenne");
    const auto centre = Qt::AlignCenter;
    lbl_Cost =
        MakeLabel(pnlR, "lbl_Cost", QStringLiteral("Coût global"), Style::TitleFont(), centre);
    lblCost = MakeValueLabel(pnlR, "lblCost", {});
    lbl_CAvg = MakeLabel(pnlR, "lbl_CAvg", QStringLiteral("Coût moyen"), Style::TitleFont(), centre,
                         hintAvg);
    lblCostAvg = MakeValueLabel(pnlR, "lblCostAvg", {}, centre, hintAvg);
    lbl_DistAvg = MakeLabel(pnlR, "lbl_DistAvg", QStringLiteral("Plus proche voisin"),
                            Style::TitleFont(), centre, hintDist);
    lblDistAvg = MakeValueLabel(pnlR, "lblDistAvg", {}, centre, hintDist);
    lbl_Deep = MakeLabel(pnlR, "lbl_Deep", QStringLiteral("Voisinage pénalisant"),
                         Style::TitleFont(), centre);
    sedDeep = MakeSpin(pnlR, "sedDeep", 2, MaxDeep, DefaultDeep, false);
    sedDeep->setToolTip(
        DisplayText(QStringLiteral("Sensibilite aux n voisins\r\nde part et d'autre")));
    lblPhase = MakeValueLabel(pnlR, "lblPhase", {}, centre, QStringLiteral("Progression"));
    btnOptim = MakeActionButton(pnlR, "btnOptim", actOptim, 34);
    btnDeepOptim = MakeActionButton(pnlR, "btnDeepOptim", actDeepOptim, 34);
    btnSave = MakeActionButton(pnlR, "btnSave", actSave, 33);
    btnLoad = MakeActionButton(pnlR, "btnLoad", actLoad, 33);
    btnRun = MakeActionButton(pnlR, "btnRun", actRun, 33);
    connect(sedDeep, &QSpinBox::valueChanged, this, &TMainForm::sedDeepChange);

    auto* column = new QVBoxLayout(pnlR);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    struct TRow {
        QWidget* Widget;
        int Height;
        int Above;    // the room above it, in a window of the usual height
        int AboveMin; // what is left of that room in the lowest window
    };
    const TRow stack[] = {
        {lbl_Cost, 20, 4, 2},   {lblCost, 24, 4, 2},      {lbl_CAvg, 20, 12, 4},
        {lblCostAvg, 24, 4, 2}, {lbl_DistAvg, 20, 12, 4}, {lblDistAvg, 40, 4, 2},
        {lbl_Deep, 20, 12, 4},  {sedDeep, 23, 2, 2},      {lblPhase, 48, 24, 6},
        {btnOptim, 34, 4, 4},   {btnDeepOptim, 34, 4, 4},
    };
    for (const TRow& r : stack) {
        r.Widget->setFixedHeight(r.Height);
        // On a low window the room above shrinks first, so that every control stays in view.
        column->addSpacing(r.AboveMin);
        if (r.Above > r.AboveMin)
            column->addSpacerItem(new QSpacerItem(0, r.Above - r.AboveMin, QSizePolicy::Minimum,
                                                  QSizePolicy::Preferred));
        column->addWidget(r.Widget);
    }
    // The room between "Optimiser" and the bottom group takes any change of height.
    column->addSpacing(8);
    column->addStretch(1);
    for (QToolButton* b : {btnSave, btnLoad, btnRun}) {
        column->addWidget(b);
        column->addSpacing(4);
    }
}

void TMainForm::BuildLeftPanel() {
    pnlL = Named(new QWidget(tabOrdre), "pnlL");
    pnlL->setAttribute(Qt::WA_StyledBackground);
    auto* anchors = new TAnchorLayout(QSize(578, 561), pnlL);
    const int topLeft = AnchorTop | AnchorLeft;
    const int list = AnchorTop | AnchorLeft | AnchorBottom;
    const int row = AnchorLeft | AnchorBottom;
    const int stretchedRow = AnchorLeft | AnchorRight | AnchorBottom;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto title = Style::TitleFont();

    lblJk = MakeLabel(pnlL, "lblJk", QStringLiteral("Cavalier : passages"), title,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Cavalier : n° de dossard du cavalier\r\nPassages : nombre de "
                                     "participations du cavalier"));
    lblCv = MakeLabel(
        pnlL, "lblCv", QStringLiteral("Cheval : passages"), title, Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral(
            "Cheval : n° de dossard du cheval\r\nPassages : nombre de participations du cheval"));
    lblPass = MakeLabel(pnlL, "lblPass", QStringLiteral("N° cavalier /  n° cheval -> Coût"), title,
                        Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("N° des dossards  cavalier et cheval"));
    anchors->addWidget(lblJk, {5, 4, 124, 20}, topLeft | AutoWidth);
    anchors->addWidget(lblCv, {144, 4, 115, 20}, topLeft | AutoWidth);
    anchors->addWidget(lblPass, {284, 4, 205, 20}, topLeft | AutoWidth);

    lstJks = Named(new TListBox(pnlL), "lstJks");
    lstCvs = Named(new TListBox(pnlL), "lstCvs");
    lstPass = Named(new TPassListBox(pnlL), "lstPass");
    for (TListBox* l : {lstJks, lstCvs, lstPass}) {
        l->setFont(Style::ListFont());
        l->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    anchors->addWidget(lstJks, {4, 32, 132, 461}, list);
    anchors->addWidget(lstCvs, {144, 32, 132, 461}, list);
    anchors->addWidget(lstPass, {284, 32, 284, 461}, list | AnchorRight);
    connect(lstJks, &QListWidget::currentRowChanged, this, &TMainForm::lstJksSelect);
    connect(lstCvs, &QListWidget::currentRowChanged, this, &TMainForm::lstCvsSelect);
    connect(lstPass, &QListWidget::currentRowChanged, this, &TMainForm::lstPassSelect);
    // A click on the current line that changes the selection chooses that line too.
    connect(lstJks, &TListBox::ChosenAgain, this, &TMainForm::lstJksSelect);
    connect(lstCvs, &TListBox::ChosenAgain, this, &TMainForm::lstCvsSelect);
    connect(lstPass, &TListBox::ChosenAgain, this, &TMainForm::lstPassSelect);
    connect(lstJks, &TListBox::MouseMoved, this, &TMainForm::lstJksMsMove);
    connect(lstCvs, &TListBox::MouseMoved, this, &TMainForm::lstCvsMsMove);
    connect(lstPass, &TListBox::MouseMoved, this, &TMainForm::lstPassMsMove);

    const QString none = QStringLiteral("---");
    lbl_Jk_no = MakeLabel(pnlL, "lbl_Jk_no", QStringLiteral("Cavalier : n° liste"), title, right,
                          QStringLiteral("N° cavalier dans la liste"));
    lblJk_no = MakeValueLabel(pnlL, "lblJk_no", none, Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("N° cavalier initial"));
    lbl_JkName = MakeLabel(pnlL, "lbl_JkName", QStringLiteral("Nom"), title, right);
    lblJkName = MakeValueLabel(pnlL, "lblJkName", none, Qt::AlignLeft | Qt::AlignVCenter);
    lbl_Cv_no = MakeLabel(pnlL, "lbl_Cv_no", QStringLiteral("Cheval : n° liste"), title, right,
                          QStringLiteral("N° entrée liste cheval"));
    lblCv_no = MakeValueLabel(pnlL, "lblCv_no", none, Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("N° cheval initial"));
    lbl_CvName = MakeLabel(pnlL, "lbl_CvName", QStringLiteral("Nom"), title, right);
    lblCvName = MakeValueLabel(pnlL, "lblCvName", none, Qt::AlignLeft | Qt::AlignVCenter);
    anchors->addWidget(lbl_Jk_no, {8, 504, 120, 20}, row);
    anchors->addWidget(lblJk_no, {140, 504, 124, 20}, row);
    anchors->addWidget(lbl_JkName, {276, 504, 52, 20}, row);
    anchors->addWidget(lblJkName, {340, 504, 228, 20}, stretchedRow);
    anchors->addWidget(lbl_Cv_no, {4, 534, 124, 20}, row);
    anchors->addWidget(lblCv_no, {140, 534, 124, 20}, row);
    anchors->addWidget(lbl_CvName, {276, 534, 52, 20}, row);
    anchors->addWidget(lblCvName, {340, 534, 228, 20}, stretchedRow);
}

void TMainForm::BuildCalcPage() {
    tabCalc = Named(new QWidget, "tabCalc");
    tabCalc->setAttribute(Qt::WA_StyledBackground);
    Pages->addTab(tabCalc, QStringLiteral("Calculs"));
    gbxSgm = Named(new QGroupBox(QStringLiteral("Segment"), tabCalc), "gbxSgm");
    gbxSgm->setGeometry(12, 12, 260, 169);
    // One row per input: caption, spin edit, and the result under it.
    const auto row = [this](const char* names[3], const QString& caption, int top, int valueTop,
                            QLabel*& label, QSpinBox*& spin, QLabel*& value) {
        label = MakeLabel(gbxSgm, names[0], caption, font());
        label->move(28, top + 4);
        label->adjustSize();
        spin = MakeSpin(gbxSgm, names[1], 0, 255, 0, true);
        spin->setGeometry(71, top, 149, 23);
        value =
            MakeLabel(gbxSgm, names[2], QStringLiteral("0"), Style::ValueFont(), Qt::AlignCenter);
        value->setGeometry(71, valueTop, 133, 15);
    };
    const char* xNames[3] = {"lblLx", "seLx", "lblLxVal"};
    const char* yNames[3] = {"lblLy", "seLy", "lblLyVal"};
    row(xNames, QStringLiteral("Xmax"), 20, 48, lblLx, seLx, lblLxVal);
    row(yNames, QStringLiteral("Ymax"), 84, 116, lblLy, seLy, lblLyVal);
    connect(seLx, &QSpinBox::valueChanged, this, &TMainForm::seLxyChange);
    connect(seLy, &QSpinBox::valueChanged, this, &TMainForm::seLxyChange);
}

void TMainForm::BuildSetupPage() {
    tabSetup = Named(new QWidget, "tabSetup");
    tabSetup->setAttribute(Qt::WA_StyledBackground);
    Pages->addTab(tabSetup, QStringLiteral("Régler"));
    lbl_SepCSV = MakeLabel(tabSetup, "lbl_SepCSV", QStringLiteral("Choix du séparateur CSV"),
                           Style::TitleFont());
    lbl_SepCSV->setGeometry(20, 24, 279, 20);
    grpSep = Named(new QButtonGroup(this), "grpSep");
    grpSep->setExclusive(true);
    struct TSepDef {
        QToolButton*& Button;
        const char* Name;
        QString Caption;
        QRect Rect;
    };
    const TSepDef defs[] = {
        {btnSepPV, "btnSepPV", QStringLiteral("Point-virgule \";\""), {20, 60, 131, 32}},
        {btnSepTab, "btnSepTab", QStringLiteral("Tabulation"), {170, 60, 131, 32}},
        {btnSepV, "btnSepV", QStringLiteral("Virgule \",\""), {20, 108, 131, 32}},
        {btnSep2pt, "btnSep2pt", QStringLiteral("Deux points \":\""), {170, 108, 131, 32}},
    };
    int tag = 0;
    for (const auto& d : defs) {
        d.Button = Named(new QToolButton(tabSetup), d.Name);
        d.Button->setText(d.Caption);
        d.Button->setCheckable(true);
        d.Button->setAutoRaise(true);
        d.Button->setFont(Style::ButtonFont(true));
        d.Button->setGeometry(d.Rect);
        grpSep->addButton(d.Button, tag++);
    }
    btnSepPV->setChecked(true);
    connect(grpSep, &QButtonGroup::idClicked, this, &TMainForm::btnSepClick);

    lbl_SearchSecs =
        MakeLabel(tabSetup, "lbl_SearchSecs",
                  QStringLiteral("Durée de la recherche approfondie (s)"), Style::TitleFont());
    lbl_SearchSecs->setGeometry(20, 164, 281, 20);
    seSearchSecs = MakeSpin(tabSetup, "seSearchSecs", 1, 60, 2, false);
    seSearchSecs->setGeometry(20, 192, 131, 23);
    // The same time bounds the optimisation of the gaps, which the caption does not say.
    const QString searchHint = QStringLiteral(
        "Temps accordé à « Approfondir » et à « Optimiser les écarts », en secondes");
    seSearchSecs->setToolTip(searchHint);
    lbl_SearchSecsUse = MakeLabel(
        tabSetup, "lbl_SearchSecsUse", QStringLiteral("Vaut aussi pour « Optimiser les écarts »"),
        Style::ButtonFont(false), Qt::AlignLeft | Qt::AlignVCenter, searchHint);
    lbl_SearchSecsUse->setGeometry(164, 192, 260, 23);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The offscreen platform (the window's tests, its pictures) frames windows that no one sees,
    // on a screen of 800 x 600: the window keeps its size there.
    if (!Fitted && !event->spontaneous() &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        Fitted = true;
        FitFrameToScreen(20);
    }
}

void TMainForm::FitFrameToScreen(int tries) {
    const QScreen* screen = this->screen();
    if (screen == nullptr || isMaximized() || isFullScreen()) return;
    const QRect frame = frameGeometry();
    if (frame == geometry()) {
        // Not framed yet (or never, without a window manager): look again a little later.
        if (tries > 0) QTimer::singleShot(50, this, [this, tries] { FitFrameToScreen(tries - 1); });
        return;
    }
    const QRect free = screen->availableGeometry();
    if (free.contains(frame)) return;
    const QSize bars = frame.size() - size();
    const QSize fitted(std::clamp(free.width() - bars.width(), minimumWidth(), width()),
                       std::clamp(free.height() - bars.height(), minimumHeight(), height()));
    resize(fitted);
    // The frame moved as little as it takes to lie in the free room.
    const QSize outer = fitted + bars;
    move(std::clamp(frame.left(), free.left(),
                    std::max(free.left(), free.right() + 1 - outer.width())),
         std::clamp(frame.top(), free.top(),
                    std::max(free.top(), free.bottom() + 1 - outer.height())));
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadLocaleSeparators();
    QWidget::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!CloseConfirmed()) {
        event->ignore();
        return;
    }
    // A step-by-step run still under way ends after its current exchange; a search stops at once
    // and its best order is applied before the window goes, as Escape would; the program then
    // ends.
    if (Busy.Held()) StopRequest = true;
    if (Run != nullptr) {
        Run->Cancel();
        Run->Settle();
    }
    event->accept();
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_mainform.cpp"
