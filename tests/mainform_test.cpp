/*
 * Drives the main window through the FormTest fixture: it finds widgets by object name and
 * triggers actions, clicks or keys, then checks labels, lists and the competition state that
 * Form->Competition() exposes. The fixture records each file dialog request in OpenRequests or
 * SaveRequests, and each step pause in Pauses. It answers those dialogs with NextOpen or NextSave,
 * and collects shown errors in Errors. OnPause runs inside every step-by-step pause, so a test can
 * act while a run is in progress. The worked file loads six passages at cost 90; its optimisation
 * makes three exchanges and ends at cost 48.
 */
#include "tests/ui_fixture.h"

#include "csv/runorder.h"
#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/texts.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using Rows = std::vector<int>;

namespace {

// The engine's "\n\r" shows as one line break.
const QString WorkedPhase = QStringLiteral("Passe : 2\nPermutation : 3");

} // namespace

// A fresh window has empty lists and figures, "---" in the participant labels, and the defaults of
// depth, separator and size.
TEST_F(FormTest, StartsWithEmptyListsAndDefaultSettings) {
    for (const QListWidget* l : {List("lstJks"), List("lstCvs"), List("lstPass")})
        EXPECT_EQ(l->count(), 0);
    for (const QLabel* l :
         {Label("lblCost"), Label("lblCostAvg"), Label("lblDistAvg"), Label("lblPhase")})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    for (const QLabel* l :
         {Label("lblJk_no"), Label("lblJkName"), Label("lblCv_no"), Label("lblCvName")})
        EXPECT_EQ(l->text(), "---");
    EXPECT_EQ(Spin("sedDeep")->value(), 4);
    EXPECT_EQ(Spin("sedDeep")->minimum(), 2);
    EXPECT_EQ(Spin("sedDeep")->maximum(), 48);
    EXPECT_TRUE(Button("btnSepPV")->isChecked());
    EXPECT_EQ(Find<QTabWidget>("Pages")->currentWidget(), Find<QWidget>("tabOrdre"));
    EXPECT_EQ(Label("lblLxVal")->text(), "0");
    EXPECT_EQ(Label("lblLyVal")->text(), "0");
    const TCompetition& c = Form->Competition();
    EXPECT_EQ(c.Deep, 4);
    // Both checks in these tests fit Mask = 2^Deep − 1: a depth of 4 gives 15 here, and a depth of
    // 6 gives 63 in the depth test.
    EXPECT_EQ(c.Mask, 15);
    EXPECT_EQ(c.Sep, ';');
    EXPECT_EQ(c.NbPass, 0);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Concours équestre"));
    EXPECT_EQ(Form->size(), QSize(800, 600));
    // Lower than it opens: it fits a screen of 800 x 600 with a panel and a title bar.
    EXPECT_EQ(Form->minimumSize(), QSize(780, 500));
    EXPECT_EQ(Form->maximumWidth(), 1024);
    EXPECT_FALSE(Form->windowIcon().isNull());
}

// Tab texts and widths, action captions, shortcuts and tool tips, and the toolbar buttons that
// mirror those actions.
TEST_F(FormTest, PagesActionsAndHintsCarryTheirTexts) {
    const QStringList tabs{"Ordre", QStringLiteral("Calculs"), QStringLiteral("Régler")};
    Show();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Find<QTabWidget>("Pages")->tabText(i), tabs[i]);
        // Each of the three tabs is laid out 120 pixels wide; the check needs Show() so that the
        // tab bar has a geometry.
        EXPECT_EQ(Find<QTabWidget>("Pages")->tabBar()->tabRect(i).width(), 120);
    }
    struct Case {
        QAction* action;
        const char* caption;
        const char* hint;
        QList<QKeySequence> keys;
        QToolButton* button;
    };
    // The keypad's plus is read by the window itself, not through Qt's shortcut map (see
    // KeypadPlusShortcutsGenerateAndTheMainPlusDoesNothing); the hints show "\r\n" as one break.
    for (const auto& c : {
             Case{Action("actRun"), "&Générer", "Générer un jeu d'essai\n ", {}, Button("btnRun")},
             Case{Action("actLoad"),
                  "&Ouvrir",
                  "Ouvrir un fichier CSV\n ",
                  {QKeySequence("Ctrl+O")},
                  Button("btnLoad")},
             Case{Action("actSave"),
                  "&Sauvegarder",
                  "Sauvegarder en CSV\n ",
                  {QKeySequence("Ctrl+S")},
                  Button("btnSave")},
             Case{Action("actOptim"),
                  "&Optimiser",
                  "Optimiser\nCtrl+clic => Pas à pas\n ",
                  {QKeySequence("Ctrl+Space"), QKeySequence("Ctrl+Shift+Space")},
                  Button("btnOptim")},
             Case{Action("actRunOpt"), "Générer optimiser", "Générer et optimiser\n ", {}, nullptr},
         }) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->toolTip(), QString::fromUtf8(c.hint));
        // actRun and actRunOpt expect an empty shortcut list, because the keypad plus never passes
        // through a QAction shortcut.
        EXPECT_EQ(c.action->shortcuts(), c.keys);
        // actRunOpt has no toolbar button, so its case carries nullptr and skips the button
        // checks.
        if (c.button) {
            EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint));
            // A button shows the action caption without its mnemonic ampersand: "&Optimiser"
            // becomes "Optimiser".
            EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption).remove('&'));
        }
    }
    EXPECT_EQ(Spin("sedDeep")->toolTip(),
              QStringLiteral("Sensibilite aux n voisins\nde part et d'autre"));
    EXPECT_EQ(Label("lblPass")->text(), QStringLiteral("N° cavalier /  n° cheval -> Coût"));
    EXPECT_EQ(Label("lblPhase")->toolTip(), QStringLiteral("Progression"));
    EXPECT_EQ(Button("btnSepPV")->text(), QStringLiteral("Point-virgule \";\""));
    EXPECT_EQ(Button("btnSep2pt")->text(), QStringLiteral("Deux points \":\""));
    // The search's time bounds the optimisation of the gaps too: the page says so.
    EXPECT_EQ(Label("lbl_SearchSecs")->text(),
              QStringLiteral("Durée de la recherche approfondie (s)"));
    EXPECT_EQ(Label("lbl_SearchSecsUse")->text(),
              QStringLiteral("Vaut aussi pour « Optimiser les écarts »"));
    EXPECT_EQ(Spin("seSearchSecs")->toolTip(),
              QStringLiteral("Temps accordé à « Approfondir » et à « Optimiser les écarts », en "
                             "secondes"));
}

// Optimising the worked file first fills the phase label, so the test can show that generating
// clears it again.
TEST_F(FormTest, GenerateFillsTheListsAndTheFigures) {
    Load(WorkedFile);
    Action("actOptim")->trigger();
    ASSERT_EQ(Text("lblPhase"), WorkedPhase);
    Action("actRun")->trigger();
    const TCompetition& c = Form->Competition();
    // Generation always makes 48 passages, whatever was loaded before.
    ASSERT_EQ(c.NbPass, 48);
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
    ASSERT_EQ(List("lstJks")->count(), c.NbJk);
    ASSERT_EQ(List("lstCvs")->count(), c.NbCv);
    for (int i = 0; i < c.NbJk; ++i)
        EXPECT_EQ(List("lstJks")->item(i)->text().toStdString(),
                  GeneratedParticipantLine(i + 1, c.Jks[i].Count));
    for (int i = 0; i < c.NbCv; ++i)
        EXPECT_EQ(List("lstCvs")->item(i)->text().toStdString(),
                  GeneratedParticipantLine(i + 1, c.Cvs[i].Count));
    ASSERT_EQ(List("lstPass")->count(), 48);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(List("lstPass")->item(i)->text().toStdString(), PassLineText(c, i));
    // A freshly generated order has its reference cost set to its own cost.
    EXPECT_EQ(c.Cost, c.CostRef);
    // The expected texts use '.' as the decimal mark and ',' for thousands, the separators of the
    // tests' C locale. The engine's "\n\r" is folded into a single "\n" before the distance label
    // is compared.
    const auto texts = ResultsTexts(c, {'.', ','});
    EXPECT_EQ(Label("lblCost")->text().toStdString(), texts.Cost);
    EXPECT_EQ(Label("lblCostAvg")->text().toStdString(), texts.CostAvg);
    EXPECT_EQ(Label("lblDistAvg")->text(),
              QString::fromStdString(texts.DistAvg).replace("\n\r", "\n"));
}

// Run-and-optimise fills the phase first, so the test can check that loading a file clears it.
TEST_F(FormTest, LoadedWorkedOrderOptimisesFrom90To48) {
    Action("actRunOpt")->trigger();
    ASSERT_TRUE(Text("lblPhase").startsWith("Passe : "));
    Load(WorkedFile);
    // Load answers the open dialog, so exactly one request is recorded, titled after the current
    // ';' separator.
    ASSERT_EQ(OpenRequests.size(), 1u);
    EXPECT_EQ(OpenRequests[0].Title, QStringLiteral("Charger un CSV - Séparateur \";\""));
    EXPECT_EQ(OpenRequests[0].Filter,
              QStringLiteral("Journée ou fichier CSV (*.json *.csv);;Journée (*.json);;Fichier "
                             "CSV (*.csv)"));
    EXPECT_EQ(Lines(List("lstJks")), (std::vector<QString>{" 10 : 3  ", " 20 : 2  ", " 30 : 1  "}));
    EXPECT_EQ(Lines(List("lstCvs")), (std::vector<QString>{"  5 : 2  ", "  7 : 2  ", "  9 : 2  "}));
    // Row 0 shows rider 10 with horse 5 at a stored cost of 23.
    EXPECT_EQ(List("lstPass")->item(0)->text(), " 10 /   5 -> 23 ");
    EXPECT_EQ(Label("lblCost")->text(), "90");
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty()) << "a load clears the old progress text";

    Show();
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton);
    EXPECT_TRUE(Pauses.empty()) << "a plain click runs in one go";
    EXPECT_EQ(Label("lblCost")->text(), "48");
    // The average is the total cost over the passages: 48 / 6 = 8.000.
    EXPECT_EQ(Label("lblCostAvg")->text(), "8.000");
    EXPECT_EQ(Label("lblDistAvg")->text(), QStringLiteral("0 OK  vs  6 KO\n2.50 dans [1...4]"));
    EXPECT_EQ(Label("lblPhase")->text(), WorkedPhase);
    // After the run, row 2 is current and alone selected. In the engine's stored costs {10, 4, 17,
    // 3, 10, 4}, row 2 holds the highest, 17.
    EXPECT_EQ(List("lstPass")->currentRow(), 2);
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{2});
    EXPECT_EQ(Form->Competition().CostRef, 90);
}

// Ctrl+click, Ctrl+Space and Ctrl+Shift+Space each start a step-by-step run. Every run must show
// the same three exchanges with a pause after each.
TEST_F(FormTest, CtrlClickAndCtrlSpaceRunStepByStep) {
    Show();
    const Rows expectedSwaps[] = {{0, 4}, {1, 2}, {4, 5}};
    for (int run = 0; run < 3; ++run) {
        Load(WorkedFile);
        Pauses.clear();
        std::vector<Rows> shown;
        QStringList disabledDuring;
        // The hook runs inside each pause. It records the selected rows and names each of the four
        // buttons found disabled at that moment.
        OnPause = [&] {
            shown.push_back(SelectedRows(List("lstPass")));
            for (QToolButton* b :
                 {Button("btnOptim"), Button("btnRun"), Button("btnLoad"), Button("btnSave")})
                if (!b->isEnabled()) disabledDuring << b->objectName();
        };
        TEnabledLog log{Button("btnOptim"), Button("btnRun"), Button("btnLoad"), Button("btnSave")};
        if (run == 0) QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
        if (run == 1) QTest::keyClick(Form.get(), Qt::Key_Space, Qt::ControlModifier);
        if (run == 2)
            QTest::keyClick(Form.get(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
        // Each exchange gives one pause of 1500, and the worked order has three exchanges.
        EXPECT_EQ(Pauses, (std::vector<int>{1500, 1500, 1500})) << "run " << run;
        EXPECT_EQ(shown, (std::vector<Rows>(std::begin(expectedSwaps), std::end(expectedSwaps))));
        // Four buttons are disabled in each of the three pauses: 3 × 4 = 12.
        EXPECT_EQ(disabledDuring.size(), 12);
        // The enabled log shows each button disabled once before the run and enabled once after
        // it, in the same button order.
        EXPECT_EQ(log.Log, (QStringList{"btnOptim-", "btnRun-", "btnLoad-", "btnSave-", "btnOptim+",
                                        "btnRun+", "btnLoad+", "btnSave+"}));
        EXPECT_EQ(Label("lblPhase")->text(), WorkedPhase);
        EXPECT_EQ(List("lstPass")->currentRow(), 2);
        EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(Spin("sedDeep")->isEnabled());
    }
    // Shift is no step-by-step key: a click with it optimises at once.
    Load(WorkedFile);
    Pauses.clear();
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(Pauses.empty());
    EXPECT_EQ(Form->Competition().Cost, 48);
}

// Ctrl+plus from the main keyboard, with or without Shift, does nothing. The same keys with the
// keypad modifier generate, or generate and then optimise.
TEST_F(FormTest, KeypadPlusShortcutsGenerateAndTheMainPlusDoesNothing) {
    Show();
    int runs = 0;
    int runOpts = 0;
    QObject::connect(Action("actRun"), &QAction::triggered, [&] { ++runs; });
    QObject::connect(Action("actRunOpt"), &QAction::triggered, [&] { ++runOpts; });
    QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Form->Competition().NbPass, 0) << "the main keyboard's plus triggers nothing";

    // Aimed at a control of the window, as a key press is.
    Spin("sedDeep")->setFocus();
    // The key is sent to the focused spin box: the window takes it first, so the spin box value
    // stays at 4.
    QTest::keyClick(Spin("sedDeep"), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Form->Competition().NbPass, 48);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Spin("sedDeep")->value(), 4) << "the key reaches no control";
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
    EXPECT_EQ(Form->Competition().CostRef, Form->Competition().Cost);

    // Shift+Ctrl+keypad plus generates then optimises in one go, although Ctrl is down.
    QTest::keyClick(Form.get(), Qt::Key_Plus,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    const TCompetition& c = Form->Competition();
    EXPECT_TRUE(Pauses.empty());
    // The combined action optimised at once, without pauses, so the cost falls below the reference
    // set by generation.
    EXPECT_LT(c.Cost, c.CostRef);
    EXPECT_TRUE(Label("lblPhase")->text().startsWith("Passe : "));
    EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
    // runs stays at 1: run-and-optimise generates without triggering actRun.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runOpts, 1);

    QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(OpenRequests.size(), 1u);
    EXPECT_EQ(SaveRequests.size(), 1u);
}

// A depth change recomputes Deep and Mask and resets CostRef. With no passages, the figure labels
// stay empty.
TEST_F(FormTest, DepthChangeResetsTheReferenceAndClearsThePhase) {
    // Without passages: Deep, Mask and CostRef change, the figures stay empty.
    Spin("sedDeep")->setValue(6);
    EXPECT_EQ(Form->Competition().Deep, 6);
    EXPECT_EQ(Form->Competition().Mask, 63);
    EXPECT_EQ(Form->Competition().CostRef, 0);
    EXPECT_TRUE(Label("lblCost")->text().isEmpty());

    Spin("sedDeep")->setValue(4);
    Load(WorkedFile);
    Action("actOptim")->trigger();
    ASSERT_EQ(Label("lblPhase")->text(), WorkedPhase);
    // Setting the depth during an idle phase resets the reference to the current cost, clears the
    // progress text and shortens the range to [1...2].
    Spin("sedDeep")->setValue(2);
    const TCompetition& c = Form->Competition();
    EXPECT_EQ(c.Deep, 2);
    EXPECT_EQ(c.CostRef, c.Cost);
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
    EXPECT_FALSE(Label("lblCost")->text().contains("(/"));
    EXPECT_TRUE(Label("lblDistAvg")->text().endsWith("[1...2]"));
}

// The separator buttons act as an exclusive group on the setup tab. The chosen separator sets
// Competition().Sep and appears in the load dialog's title.
TEST_F(FormTest, SeparatorButtonsChooseTheFileSeparator) {
    Show();
    QTabBar* tabs = Find<QTabWidget>("Pages")->tabBar();
    // Clicks the centre of the third tab, index 2, to bring up the setup page.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    ASSERT_EQ(Find<QTabWidget>("Pages")->currentWidget(), Find<QWidget>("tabSetup"));
    const QToolButton* all[] = {Button("btnSepPV"), Button("btnSepTab"), Button("btnSepV"),
                                Button("btnSep2pt")};
    struct Case {
        QToolButton* button;
        char sep;
        const char* title;
    };
    // btnSepTab is listed twice: clicking the checked button again leaves it the only checked one.
    for (const auto& [button, sep, title] :
         {Case{Button("btnSepTab"), '\t', "Charger un CSV - Séparateur \"Tab\""},
          Case{Button("btnSepTab"), '\t', "Charger un CSV - Séparateur \"Tab\""},
          Case{Button("btnSepV"), ',', "Charger un CSV - Séparateur \",\""},
          Case{Button("btnSep2pt"), ':', "Charger un CSV - Séparateur \":\""},
          Case{Button("btnSepPV"), ';', "Charger un CSV - Séparateur \";\""}}) {
        QTest::mouseClick(button, Qt::LeftButton);
        for (const QToolButton* b : all)
            EXPECT_EQ(b->isChecked(), b == button) << b->objectName().toStdString();
        EXPECT_EQ(Form->Competition().Sep, sep);
        Action("actLoad")->trigger();
        EXPECT_EQ(OpenRequests.back().Title, QString::fromUtf8(title));
    }
}

// Saving asks for a name with the csv suffix and writes the order using the separator chosen at
// that moment.
TEST_F(FormTest, SaveWritesTheOrderUnderTheProposedName) {
    Load(WorkedFile);
    Button("btnSepTab")->click();
    NextSave = Dir.filePath("saved.csv");
    Action("actSave")->trigger();
    ASSERT_EQ(SaveRequests.size(), 1u);
    EXPECT_EQ(SaveRequests[0].Title, QStringLiteral("Sauvegarder en CSV - Séparateur \"Tab\""));
    EXPECT_EQ(SaveRequests[0].DefaultSuffix, "csv");
    EXPECT_EQ(SaveRequests[0].ProposedName, "2024-03-07-09h05.csv");
    QFile f(NextSave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The written file is the loaded worked file with each ';' replaced by a tab.
    EXPECT_EQ(f.readAll(), QByteArray(WorkedFile).replace(';', '\t'));
    EXPECT_TRUE(Errors.isEmpty());

    Button("btnSepPV")->click();
    Action("actSave")->trigger();
    EXPECT_EQ(SaveRequests[1].Title, QStringLiteral("Sauvegarder en CSV - Séparateur \";\""));
    // A cancelled dialog still records its request, so three saves give three requests.
    NextSave.clear(); // cancelled: nothing is written
    Action("actSave")->trigger();
    EXPECT_EQ(SaveRequests.size(), 3u);
}

// A failing load or save reports the path and the system's message. The passages, labels and busy
// state stay as they were before.
TEST_F(FormTest, FailedLoadOrSaveShowsTheErrorAndChangesNothing) {
    Load(WorkedFile);
    Action("actOptim")->trigger();
    const auto before = Lines(List("lstPass"));
    const QString cost = Label("lblCost")->text();
    const QString phase = Label("lblPhase")->text();

    NextOpen = Dir.filePath("missing.csv");
    Action("actLoad")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("missing.csv")) << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains("No such file or directory")) << Errors[0].toStdString();
    EXPECT_EQ(Lines(List("lstPass")), before);
    EXPECT_EQ(List("lstJks")->count(), 3);
    EXPECT_EQ(Label("lblCost")->text(), cost);
    EXPECT_EQ(Label("lblPhase")->text(), phase);
    // The six worked passages survive the failed load.
    EXPECT_EQ(Form->Competition().NbPass, 6);

    NextSave = Dir.filePath("no-such-folder/order.csv");
    Action("actSave")->trigger();
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[1].contains("order.csv")) << Errors[1].toStdString();
    EXPECT_EQ(Lines(List("lstPass")), before);
    EXPECT_FALSE(Form->IsBusy());
}

TEST_F(FormTest, LocaleSeparatorsAreReadAgainOnALocaleChange) {
    EXPECT_EQ(Form->Separators().Decimal, '.');
    // The fixture's locale gives ',' as the decimal mark and a narrow no-break space for
    // thousands. The window reads both again only on a LocaleChange event, and keeps thousands as
    // the plain space ' '.
    Locale = {",", QStringLiteral("\u202F")};
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Form.get(), &change);
    EXPECT_EQ(Form->Separators().Decimal, ',');
    EXPECT_EQ(Form->Separators().Thousands, ' ');
    // "%N" prints two decimals with grouping: 1234.5 becomes "1 234,50".
    EXPECT_EQ(FormatText("%N", {1234.5}, Form->Separators()), "1 234,50");
    Load(WorkedFile);
    // Before any optimisation the average is 90 / 6 = 15, shown with the decimal comma.
    EXPECT_EQ(Label("lblCostAvg")->text(), "15,000");
    EXPECT_EQ(Label("lblDistAvg")->text(), QStringLiteral("0 OK  vs  6 KO\n1,50 dans [1...4]"));
}

// During a step pause, run-and-optimise is ignored and the load action is disabled. A depth change
// waits until the run ends.
TEST_F(FormTest, RequestsDuringAStepByStepRunWaitForItsEnd) {
    Load(WorkedFile);
    Show();
    OnPause = [&] {
        Action("actRunOpt")->trigger(); // ignored: an operation is under way
        Action("actLoad")->trigger();   // disabled with its button
        Spin("sedDeep")->setValue(5);   // applied after the run
        QCoreApplication::processEvents();
    };
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
    // The worked order's three exchanges each pause once, although the hook fired requests in
    // every pause.
    EXPECT_EQ(Pauses.size(), 3u);
    EXPECT_EQ(Form->Competition().NbJk, 3) << "nothing was generated during the run";
    EXPECT_EQ(OpenRequests.size(), 1u);
    EXPECT_EQ(Label("lblPhase")->text(), WorkedPhase);
    // Only this later round of events applies the deferred depth of 5, which then clears the
    // phase.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->Competition().Deep, 5);
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
}

// Escape in a pause stops the run after the current exchange. While a step run lasts, the Optimise
// and deep search hints gain "Échap : arrêter", and they lose it after the run.
TEST_F(FormTest, EscapeStopsAStepByStepRunAndTheHintsSaySoMeanwhile) {
    Load(WorkedFile);
    Show();
    QStringList hints;
    OnPause = [&] {
        hints << Button("btnOptim")->toolTip() << Button("btnDeepOptim")->toolTip();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    };
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Pauses.size(), 1u) << "Escape in the first pause: no further exchange";
    EXPECT_EQ(Label("lblPhase")->text(), QStringLiteral("Passe : 1\nPermutation : 1"));
    // Only the first exchange, (0, 4), was made, so the cost is 66, as in the engine's stop test.
    EXPECT_EQ(Form->Competition().Cost, 66);
    EXPECT_EQ(List("lstPass")->currentRow(), HighestCostPassage(Form->Competition()));
    EXPECT_EQ(hints,
              (QStringList{QStringLiteral("Optimiser\nCtrl+clic => Pas à pas\n \nÉchap : arrêter"),
                           QStringLiteral("Recherche approfondie\nd'un meilleur ordre\n"
                                          "Échap : arrêter")}));
    EXPECT_EQ(Button("btnOptim")->toolTip(),
              QStringLiteral("Optimiser\nCtrl+clic => Pas à pas\n "));
    EXPECT_FALSE(Button("btnDeepOptim")->toolTip().contains(QStringLiteral("Échap")));
    EXPECT_TRUE(Button("btnOptim")->isEnabled());

    // In one go nothing can be stopped, and the hint does not offer it.
    hints.clear();
    Load(WorkedFile);
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton);
    // A plain click makes no pause, so Escape has no chance to act and the run reaches the full
    // worked result.
    EXPECT_EQ(Label("lblPhase")->text(), QStringLiteral("Passe : 2\nPermutation : 3"));
}

// Closing the window from a pause ends the run after the current exchange and frees the window.
TEST_F(FormTest, ClosingDuringAStepByStepRunStopsAfterTheCurrentExchange) {
    Load(WorkedFile);
    Show();
    OnPause = [&] { Form->close(); };
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Pauses.size(), 1u) << "the first pause closed the window; no further step";
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->IsBusy());
    // One exchange took place before the close, so the cost is 66.
    EXPECT_EQ(Form->Competition().Cost, 66);
    EXPECT_TRUE(Button("btnOptim")->isEnabled());
}

// Runs twice: with the tests' LC_ALL=C and, by its own CTest entry, with LC_ALL=fr_FR.UTF-8.
TEST(SystemLocale, SeparatorsComeFromTheEnvironment) {
    // LC_ALL decides which separators the desktop locale should give: French uses a decimal comma
    // and a space, C uses '.' and ','.
    const bool french = qEnvironmentVariable("LC_ALL").startsWith("fr_FR");
    TMainFormSeams seams = TMainFormSeams::Desktop();
    seams.TickCount = [] { return 1u; };
    TMainForm form(seams);
    EXPECT_EQ(form.Separators().Decimal, french ? ',' : '.');
    EXPECT_EQ(form.Separators().Thousands, french ? ' ' : ',');
    // "%.1N" keeps one decimal, so 1234.5 becomes "1 234,5" or "1,234.5".
    EXPECT_EQ(FormatText("%.1N", {1234.5}, form.Separators()), french ? "1 234,5" : "1,234.5");
}
