// Hand edits of the order in the window: moves by key, menu and mouse, pins kept by both
// optimisers, withdrawals and additions, each shown as the figures and lists of the new order.
#include "tests/edits_fixture.h"

#include "ui/add_passage_dialog.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using Texts = std::vector<QString>;

namespace {

// The worked order: Alice on Xanthos and Yéti, Bruno on Xanthos, Chloé on Zorro, Alice on
// Zorro, Bruno on Yéti.
const Texts Worked{"10/5", "10/7", "20/5", "30/9", "10/9", "20/7"};

} // namespace

TEST_F(EditsTest, TheListsMenuOffersTheEditsWithTheirShortcuts) {
    struct Case {
        const char* Name;
        const char* Text;
        QList<QKeySequence> Keys;
    };
    const Case cases[] = {
        {"actMoveUp", "Monter", {QKeySequence("Alt+Up")}},
        {"actMoveDown", "Descendre", {QKeySequence("Alt+Down")}},
        {"actPin", "Fixer à sa place", {QKeySequence("Ctrl+F")}},
        {"actAdd", "Ajouter…", {QKeySequence("Ins")}},
        {"actWithdraw", "Retirer…", {QKeySequence("Del")}},
        {"actUndo", "Annuler", {QKeySequence("Ctrl+Z")}},
        {"actRedo", "Rétablir", {QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}},
    };
    Choose(2);
    // The request is sent directly at the chosen line, with both the viewport position and its
    // global counterpart, so the list's own context-menu handling pops the menu up.
    QContextMenuEvent request(QContextMenuEvent::Mouse, LineCentre(2),
                              lstPass->viewport()->mapToGlobal(LineCentre(2)));
    QApplication::sendEvent(lstPass->viewport(), &request);
    auto* menu = Child<QMenu>("mnuPass");
    ASSERT_TRUE(menu->isVisible()) << "the menu pops up and the test goes on";
    QList<QAction*> shown = menu->actions();
    // Separators are dropped so the menu entries can be compared in order with the table of cases.
    shown.removeIf([](const QAction* a) { return a->isSeparator(); });
    ASSERT_EQ(shown.size(), std::ssize(cases));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Case& c = cases[i];
        // Each entry must be the very action found by name, so the menu shares that action's
        // shortcuts and enabled state.
        EXPECT_EQ(shown[i], Action(c.Name)) << c.Name;
        EXPECT_EQ(shown[i]->text(), QString::fromUtf8(c.Text));
        EXPECT_EQ(shown[i]->shortcuts(), c.Keys) << c.Name;
        EXPECT_TRUE(shown[i]->isShortcutVisibleInContextMenu()) << c.Name;
    }
    EXPECT_TRUE(Action("actPin")->isCheckable());
    EXPECT_TRUE(Action("actUndo")->isEnabled()) << "the load can be undone";
    EXPECT_FALSE(Action("actRedo")->isEnabled());
    // Closing the popup ends the test with no menu left open.
    menu->hide();
}

TEST_F(EditsTest, MovesKeepTheMovedPassageChosenAndTheReference) {
    struct Case {
        const char* How;
        int From;
        std::function<void()> Move;
        int To;
        Texts After;
    };
    const Case cases[] = {
        {"Alt+Down",
         2,
         [&] { KeyInList(Qt::Key_Down, Qt::AltModifier); },
         3,
         {"10/5", "10/7", "30/9", "20/5", "10/9", "20/7"}},
        {"Alt+Up",
         2,
         [&] { KeyInList(Qt::Key_Up, Qt::AltModifier); },
         1,
         {"10/5", "20/5", "10/7", "30/9", "10/9", "20/7"}},
        {"Descendre",
         4,
         [&] { Action("actMoveDown")->trigger(); },
         5,
         {"10/5", "10/7", "20/5", "30/9", "20/7", "10/9"}},
        {"Alt+Up on the first line", 0, [&] { KeyInList(Qt::Key_Up, Qt::AltModifier); }, 0, Worked},
        {"Alt+Down on the last line", 5, [&] { KeyInList(Qt::Key_Down, Qt::AltModifier); }, 5,
         Worked},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh load, so the cases do not build on one another.
        Load(WorkedFile);
        // A phase text is set before the edit; it must be cleared when the order changes and left
        // as it is when the move does nothing.
        lblPhase->setText("Passe : 2\nPermutation : 3");
        Choose(c.From);
        c.Move();
        EXPECT_EQ(Order(), c.After) << c.How;
        EXPECT_EQ(lstPass->currentRow(), c.To) << c.How;
        // The moved passage must be the only selected row, not just the current one.
        EXPECT_EQ((std::vector<int>{c.To}), SelectedRows(lstPass)) << c.How;
        const TCompetition& comp = Form->Competition();
        const TPassage& moved = comp.Passes[c.To];
        // The boxes must show the moved passage's rider and horse, converted from the stored UTF-8
        // bytes using their explicit size.
        EXPECT_EQ(Boxes(), std::pair(QString::fromUtf8(comp.Jks[moved.Jk].Name.View().data(),
                                                       comp.Jks[moved.Jk].Name.Size()),
                                     QString::fromUtf8(comp.Cvs[moved.Cv].Name.View().data(),
                                                       comp.Cvs[moved.Cv].Name.Size())))
            << c.How;
        // CostRef must keep its loaded value of 90 after every edit.
        EXPECT_EQ(comp.CostRef, 90) << c.How << ": the reference stays";
        EXPECT_EQ(lblPhase->text().isEmpty(), c.After != Worked) << c.How;
        ExpectShown();
    }
}

TEST_F(EditsTest, ALineDraggedOntoAnotherMovesThere) {
    struct Case {
        const char* How;
        int From;
        std::function<QPoint()> Target;
        int To; // the line marked while dragging, and the moved passage's line
        Texts After;
    };
    // The point lies 3 pixels above the viewport's bottom, past the six lines; that case expects
    // the last line to be marked.
    const QPoint below(20, lstPass->viewport()->height() - 3);
    const Case cases[] = {
        {"down",
         0,
         [&] { return LineCentre(3); },
         3,
         {"10/7", "20/5", "30/9", "10/5", "10/9", "20/7"}},
        {"up",
         5,
         [&] { return LineCentre(1); },
         1,
         {"10/5", "20/7", "10/7", "20/5", "30/9", "10/9"}},
        {"below the last line",
         1,
         [&] { return below; },
         5,
         {"10/5", "20/5", "30/9", "10/9", "20/7", "10/7"}},
        {"back onto its own line", 2, [&] { return LineCentre(2) + QPoint(30, 0); }, 2, Worked},
        {"within the drag distance", 2, [&] { return LineCentre(2) + QPoint(6, 0); }, -1, Worked},
    };
    for (const Case& c : cases) {
        Load(WorkedFile);
        Choose(c.From);
        Drag(c.From, c.Target());
        // DropRow is read before the release to see which line is marked; -1 means no drag began.
        EXPECT_EQ(lstPass->DropRow(), c.To) << c.How;
        EXPECT_EQ(lstPass->currentRow(), c.From) << c.How << ": the drag chooses no other line";
        Drop(c.Target());
        EXPECT_EQ(Order(), c.After) << c.How;
        // When no drag began, the click keeps its line chosen; otherwise the moved passage's new
        // line is chosen.
        EXPECT_EQ(lstPass->currentRow(), c.To < 0 ? c.From : c.To) << c.How;
        // The mark must be cleared once the drop is done.
        EXPECT_EQ(lstPass->DropRow(), -1) << c.How;
        EXPECT_EQ(Form->Competition().CostRef, 90) << c.How;
        ExpectShown();
    }
}

TEST_F(EditsTest, ALineDraggedToTheListsEdgeScrollsTheList) {
    // With 256 passages the list is taller than its viewport, so some rows lie below the visible
    // ones.
    Load(ManyPassages(256));
    Choose(0);
    // The point is 2 pixels above the viewport's lower edge, where a resting pointer scrolls the
    // list.
    const QPoint edge(20, lstPass->viewport()->height() - 2);
    const int lastInView = lstPass->indexAt(edge).row();
    ASSERT_GT(lastInView, 0);
    Drag(0, edge);
    // qWaitFor keeps the event loop running so the scrolling can proceed; within 20 seconds the
    // drop row must pass the last visible row by more than 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lstPass->DropRow() > lastInView + 5; }, 20000))
        << "the list scrolls while the pointer rests near its lower edge";
    const int to = lstPass->DropRow();
    Drop(edge);
    EXPECT_EQ(lstPass->currentRow(), to);
    // The moved passage is the first one, which reads "0/0" in this order.
    EXPECT_EQ(Order()[static_cast<std::size_t>(to)], "0/0");
}

TEST_F(EditsTest, APressThatEndsADoubleClickStartsADragToo) {
    // A click, then at once a press on the same line: the press comes as a double click.
    Choose(0);
    QWidget* area = lstPass->viewport();
    // The events are built by hand so the press can arrive as MouseButtonDblClick, and the moves
    // carry the held left button in their button state.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent event(type, at, area->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonDblClick, LineCentre(0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, LineCentre(2), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, LineCentre(3), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, LineCentre(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Order(), (Texts{"10/7", "20/5", "30/9", "10/5", "10/9", "20/7"}));
    EXPECT_EQ(lstPass->currentRow(), 3);
}

TEST_F(EditsTest, APinnedLineIsMarkedAndBothOptimisersLeaveItInPlace) {
    Choose(0);
    const QString line = lstPass->item(0)->text();
    // Ctrl+F in the list toggles the pin of the chosen line, and the pinned line gains a bullet
    // before its text.
    KeyInList(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(lstPass->item(0)->text(), QStringLiteral("•") + line);
    EXPECT_TRUE(Action("actPin")->isChecked());
    EXPECT_EQ(lstPass->currentRow(), 0);
    ExpectShown();

    // The pin goes with its passage.
    KeyInList(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Order(), (Texts{"10/7", "10/5!", "20/5", "30/9", "10/9", "20/7"}));
    EXPECT_TRUE(Action("actPin")->isChecked());
    KeyInList(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Order().front(), "10/5!");

    // Without the pin the optimiser's first exchange takes line 1 away (see the other tests).
    Action("actOptim")->trigger();
    EXPECT_EQ(Order().front(), "10/5!") << "Optimiser";
    EXPECT_EQ(lstPass->item(0)->text().front(), QChar(u'•'));
    // seSearchSecs is set to 1 before Approfondir, and the test then waits up to 20 seconds for
    // the form to stop being busy.
    Child<QSpinBox>("seSearchSecs")->setValue(1);
    Action("actDeepOptim")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));
    EXPECT_EQ(Order().front(), "10/5!") << "Approfondir";
    // Every order that keeps line 1 was weighed: the best of those, not of all orders.
    EXPECT_EQ(Text("lblPhase"),
              QStringLiteral("Optimum, passages fixés gardés\nConflits inévitables"));
    ExpectShown();

    // Ctrl+F again unpins.
    Choose(0);
    KeyInList(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Order().front(), "10/5");
    EXPECT_FALSE(Action("actPin")->isChecked());
    ExpectShown();
}

TEST_F(EditsTest, WithdrawingAsksNamingRiderAndHorseThenTheNextLineIsChosen) {
    Choose(3);
    // The confirmation is answered no here, and the question's text is recorded in Confirmations.
    ConfirmAnswer = false;
    KeyInList(Qt::Key_Delete);
    ASSERT_EQ(Confirmations.size(), 1);
    EXPECT_EQ(Confirmations[0],
              QStringLiteral("Retirer le passage de la ligne 4 ?\nCavalier 30 : Chloé\n"
                             "Cheval 9 : Zorro"));
    EXPECT_EQ(Order(), Worked) << "answered no";

    ConfirmAnswer = true;
    KeyInList(Qt::Key_Delete);
    EXPECT_EQ(Order(), (Texts{"10/5", "10/7", "20/5", "10/9", "20/7"}));
    // Rider 30 had only that passage, so it leaves the rider list; horse 9 keeps 10/9, and its
    // count drops to 1.
    EXPECT_EQ(Lines(lstJks), (Texts{" 10 : 3  ", " 20 : 2  "})) << "Chloé had no other passage";
    EXPECT_EQ(Lines(lstCvs), (Texts{"  5 : 2  ", "  7 : 2  ", "  9 : 1  "}));
    EXPECT_EQ(lstPass->currentRow(), 3) << "the passage now on that line";
    EXPECT_EQ(Boxes(), std::pair(QStringLiteral("Alice"), QStringLiteral("Zorro")));
    EXPECT_EQ(Form->Competition().CostRef, 90);
    ExpectShown();

    // The last line withdrawn, the new last one is chosen.
    Choose(4);
    Action("actWithdraw")->trigger();
    // After the withdrawal the order is 10/5, 10/7, 20/5, 10/9, so row 3 (Alice on Zorro) is
    // chosen.
    EXPECT_EQ(lstPass->currentRow(), 3);
    EXPECT_EQ(Boxes(), std::pair(QStringLiteral("Alice"), QStringLiteral("Zorro")));

    // Down to no passage: no list, no figures, as after a load without passages.
    while (Form->Competition().NbPass > 0) {
        Choose(0);
        KeyInList(Qt::Key_Delete);
    }
    // The seven questions are the refused one, the key withdrawal, the menu withdrawal, and one
    // for each of the last four lines.
    EXPECT_EQ(Confirmations.size(), 7);
    for (const QListWidget* list : {static_cast<QListWidget*>(lstPass), lstJks, lstCvs})
        EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Boxes(), std::pair(QStringLiteral("---"), QStringLiteral("---")));
    ExpectShown();
    // Withdraw is disabled when there is nothing to withdraw.
    EXPECT_FALSE(Action("actWithdraw")->isEnabled());
}

TEST_F(EditsTest, AnAddedPassageGoesAfterTheChosenLineOrAtTheEnd) {
    struct Case {
        const char* How;
        int Chosen; // -1: none
        TNewPassageInput Entry;
        Texts After;
        int Line;
        Texts Riders;
        Texts Horses;
        std::pair<QString, QString> Names;
    };
    const Case cases[] = {
        {"known rider and horse",
         1,
         {20, "Bruno", 9, "Zorro"},
         {"10/5", "10/7", "20/9", "20/5", "30/9", "10/9", "20/7"},
         2,
         {" 10 : 3  ", " 20 : 3  ", " 30 : 1  "},
         {"  5 : 2  ", "  7 : 2  ", "  9 : 3  "},
         {"Bruno", "Zorro"}},
        // A bib met again is the same horse; its longer name is kept, as in the file.
        {"a new rider on a known horse",
         5,
         {15, "Denis", 7, "Yéti II"},
         {"10/5", "10/7", "20/5", "30/9", "10/9", "20/7", "15/7"},
         6,
         {" 10 : 3  ", " 15 : 1  ", " 20 : 2  ", " 30 : 1  "},
         {"  5 : 2  ", "  7 : 3  ", "  9 : 2  "},
         {"Denis", "Yéti II"}},
        {"no line chosen",
         -1,
         {-5, "", 9, "Z"},
         {"10/5", "10/7", "20/5", "30/9", "10/9", "20/7", "-5/9"},
         6,
         {" -5 : 1  ", " 10 : 3  ", " 20 : 2  ", " 30 : 1  "},
         {"  5 : 2  ", "  7 : 2  ", "  9 : 3  "},
         {"", "Zorro"}},
    };
    for (const Case& c : cases) {
        Load(WorkedFile);
        if (c.Chosen >= 0) Choose(c.Chosen);
        lstPass->setFocus();
        // NextPassage is the entry handed back to the next request, and PassageRequests records
        // each time the dialog is asked; both are reset for each case.
        NextPassage = c.Entry;
        PassageRequests.clear();
        KeyInList(Qt::Key_Insert);
        // Each press of Insert must ask exactly once.
        ASSERT_EQ(PassageRequests.size(), 1u) << c.How;
        EXPECT_EQ(Order(), c.After) << c.How;
        EXPECT_EQ(lstPass->currentRow(), c.Line) << c.How;
        EXPECT_EQ(Lines(lstJks), c.Riders) << c.How;
        EXPECT_EQ(Lines(lstCvs), c.Horses) << c.How;
        EXPECT_EQ(Boxes(), c.Names) << c.How;
        EXPECT_EQ(Form->Competition().CostRef, 90) << c.How;
        ExpectShown();
    }

    // What the dialog is told: the names of known bib numbers, and the separator.
    const TNewPassageRequest& r = PassageRequests.back();
    EXPECT_EQ(r.RiderName(10), std::optional<QString>("Alice"));
    EXPECT_EQ(r.RiderName(11), std::nullopt);
    // The lookups answer for bibs already in the tables and give nullopt for others, such as rider
    // 11 or horse 10.
    EXPECT_EQ(r.HorseName(7), std::optional<QString>(QStringLiteral("Yéti")));
    EXPECT_EQ(r.HorseName(10), std::nullopt);
    EXPECT_EQ(r.Separator, ';');

    // Cancelled: nothing changes.
    NextPassage.reset();
    const Texts before = Order();
    KeyInList(Qt::Key_Insert);
    EXPECT_EQ(Order(), before);
}

TEST_F(EditsTest, NoPassageIsAddedPast256) {
    Load(ManyPassages(256));
    Choose(0);
    // The entry is ready but must go unused: at 256 passages the addition is refused before the
    // dialog is asked, with an error that names the limit.
    NextPassage = TNewPassageInput{1, "R", 2, "H"};
    KeyInList(Qt::Key_Insert);
    EXPECT_TRUE(PassageRequests.empty()) << "refused before asking";
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("256")) << Errors[0].toStdString();
    EXPECT_EQ(Form->Competition().NbPass, 256);

    // One withdrawn, one can be added again.
    KeyInList(Qt::Key_Delete);
    KeyInList(Qt::Key_Insert);
    EXPECT_EQ(PassageRequests.size(), 1u);
    EXPECT_EQ(Form->Competition().NbPass, 256);
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(EditsTest, TheEditKeysActInThePassageListOnly) {
    Choose(2);
    // Focus moves to the spin box, where Delete and Insert are the box's own editing keys and must
    // not trigger the list's edits.
    sedDeep->setFocus();
    sedDeep->selectAll();
    QTest::keyClick(sedDeep, Qt::Key_Delete);
    QTest::keyClick(sedDeep, Qt::Key_Insert);
    EXPECT_TRUE(Confirmations.isEmpty()) << "Delete edited the spin box";
    EXPECT_TRUE(PassageRequests.empty());
    EXPECT_EQ(Order(), Worked);
    // The empty box shows that the spin box took Delete and erased its selected text.
    EXPECT_TRUE(sedDeep->text().isEmpty());
}

TEST_F(EditsTest, EditsWaitWhileARunIsUnderWay) {
    Choose(2);
    const char* const edits[] = {"actMoveUp",   "actMoveDown", "actPin", "actAdd",
                                 "actWithdraw", "actUndo",     "actRedo"};
    QStringList enabledDuring;
    std::vector<Texts> orders;
    NextPassage = TNewPassageInput{1, "R", 2, "H"};
    // OnPause runs at each pause of the run and tries every route to an edit (list keys, the
    // form's shortcut, direct triggers and a drag); the order must stay the same.
    OnPause = [&] {
        for (const char* name : edits)
            if (Action(name)->isEnabled()) enabledDuring << name;
        orders.push_back(Order());
        KeyInList(Qt::Key_Down, Qt::AltModifier);
        KeyInList(Qt::Key_Delete);
        KeyInList(Qt::Key_Insert);
        KeyInList(Qt::Key_F, Qt::ControlModifier);
        // Ctrl+Z is sent to the form rather than to the list.
        QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
        // Triggered by the program, they are ignored as well.
        for (const char* name : edits)
            Action(name)->trigger();
        Drag(0, LineCentre(3));
        Drop(LineCentre(3));
        EXPECT_EQ(Order(), orders.back()) << "nothing changed during the pause";
    };
    // A Ctrl+click on the optimise button starts a run that pauses; three pauses are expected.
    QTest::mouseClick(Child<QToolButton>("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Pauses.size(), 3u);
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(' ').toStdString();
    EXPECT_TRUE(Confirmations.isEmpty());
    EXPECT_TRUE(PassageRequests.empty());
    EXPECT_EQ(Form->Competition().NbPass, 6);
    // Once the run ends, the edits are enabled again.
    EXPECT_TRUE(Action("actMoveUp")->isEnabled()) << "the run has ended";
    EXPECT_TRUE(Action("actUndo")->isEnabled());
}

// The dialog of "Ajouter…" alone, never shown: its boxes filled as a user would.
class AddPassageDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TNewPassageRequest r;
        // Only rider 10 and horse 7 are known, so these are the only names the dialog can fill in.
        r.RiderName = [](int32_t num) {
            return num == 10 ? std::optional<QString>("Alice") : std::nullopt;
        };
        r.HorseName = [](int32_t num) {
            return num == 7 ? std::optional<QString>(QStringLiteral("Yéti")) : std::nullopt;
        };
        Dialog = std::make_unique<TAddPassageDialog>(r);
        // Boxes keeps the order that Type fills them in: rider bib, rider name, horse bib, horse
        // name.
        for (const char* name : {"edtJkNum", "edtJkName", "edtCvNum", "edtCvName"}) {
            Boxes.push_back(Dialog->findChild<QLineEdit*>(name));
            ASSERT_NE(Boxes.back(), nullptr) << name;
        }
        // Ok is the dialog's only button box's Ok button, enabled only while the boxes hold an
        // acceptable entry.
        Ok = Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // Types into the boxes, in the order rider bib, rider name, horse bib, horse name; a null
    // text leaves its box alone.
    void Type(std::initializer_list<const char*> texts) {
        auto box = Boxes.begin();
        for (const char* text : texts) {
            if (text != nullptr) {
                (*box)->clear();
                QTest::keyClicks(*box, QString::fromUtf8(text));
            }
            // The iterator advances for null texts too, so each text keeps to its own box.
            ++box;
        }
    }
    [[nodiscard]] std::vector<QString> Texts() const {
        std::vector<QString> out;
        for (const QLineEdit* box : Boxes)
            out.push_back(box->text());
        return out;
    }

    std::unique_ptr<TAddPassageDialog> Dialog;
    std::vector<QLineEdit*> Boxes;
    QPushButton* Ok = nullptr;
};

TEST_F(AddPassageDialogTest, KnownBibNumbersFillTheirNamesAndOnlyValidOnesAreAccepted) {
    EXPECT_EQ(Dialog->windowTitle(), "Ajouter un passage");
    QStringList labels;
    for (const QLabel* label : Dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) labels << label->text();
    // Empty labels, such as lblWhy with no sentence, are left out of the list.
    EXPECT_EQ(labels, (QStringList{"Dossard cavalier", "Cavalier", "Dossard cheval", "Cheval"}));
    EXPECT_EQ(Ok->text(), "Ajouter");
    EXPECT_FALSE(Ok->isEnabled());

    struct Case {
        std::initializer_list<const char*> Typed;
        std::vector<QString> Shown;
        bool Accepted;
        const char* Why; // the dialog's sentence; empty: none
    };
    // The cases run in order on the same dialog, and each one starts from the boxes the previous
    // case left.
    const Case cases[] = {
        {{"10", nullptr, "7", nullptr}, {"10", "Alice", "7", QStringLiteral("Yéti")}, true, ""},
        // An unknown number clears the name it had filled in, not one typed since; a name
        // cannot stay empty.
        {{"103", nullptr, "8", nullptr},
         {"103", "", "8", ""},
         false,
         "Le nom du cavalier est vide."},
        {{"10", "Alicia", "7", nullptr}, {"10", "Alicia", "7", QStringLiteral("Yéti")}, true, ""},
        {{"11", nullptr, nullptr, nullptr},
         {"11", "Alicia", "7", QStringLiteral("Yéti")},
         true,
         ""},
        // The file's number syntax: hexadecimal, a sign, blanks; -1 is no bib number.
        {{" $A", nullptr, "-7", nullptr},
         {" $A", "Alice", "-7", ""},
         false,
         "Le nom du cheval est vide."},
        {{nullptr, nullptr, nullptr, "Quartz"}, {" $A", "Alice", "-7", "Quartz"}, true, ""},
        {{"-1", nullptr, "7", nullptr},
         {"-1", "", "7", QStringLiteral("Yéti")},
         false,
         "Dossard du cavalier « -1 » : -1 ne peut pas être un dossard."},
        {{"12a", "Bob", "7", nullptr},
         {"12a", "Bob", "7", QStringLiteral("Yéti")},
         false,
         "Dossard du cavalier « 12a » : un nombre entier est attendu."},
        {{"12", nullptr, "x", nullptr},
         {"12", "Bob", "x", ""},
         false,
         "Dossard du cheval « x » : un nombre entier est attendu."},
        // A bib number not typed yet is no mistake to point at.
        {{"12", nullptr, "", nullptr}, {"12", "Bob", "", ""}, false, ""},
        {{"2147483648", nullptr, "9", "Zorro"},
         {"2147483648", "Bob", "9", "Zorro"},
         false,
         "Dossard du cavalier « 2147483648 » : trop grand, de -2147483648 à 2147483647."},
        // A rider's name cannot hold the separator: it would end the name in the file.
        {{"12", "Bob;Ray", "9", nullptr},
         {"12", "Bob;Ray", "9", "Zorro"},
         false,
         "Le nom du cavalier ne peut contenir le séparateur « ; »."},
        {{nullptr, "   ", nullptr, nullptr},
         {"12", "   ", "9", "Zorro"},
         false,
         "Le nom du cavalier est vide."},
        {{nullptr, "Bob", nullptr, "Zorro;Zed"}, {"12", "Bob", "9", "Zorro;Zed"}, true, ""},
    };
    auto* why = Dialog->findChild<QLabel*>("lblWhy");
    ASSERT_NE(why, nullptr);
    for (const Case& c : cases) {
        Type(c.Typed);
        EXPECT_EQ(Texts(), c.Shown) << c.Shown[0].toStdString();
        EXPECT_EQ(Ok->isEnabled(), c.Accepted) << c.Shown[0].toStdString();
        EXPECT_EQ(Dialog->Entry().has_value(), c.Accepted) << c.Shown[0].toStdString();
        EXPECT_EQ(why->text(), QString::fromUtf8(c.Why)) << c.Shown[0].toStdString();
        // The sentence label is visible only when there is a sentence; isVisibleTo checks this
        // without the dialog being shown.
        EXPECT_EQ(why->isVisibleTo(Dialog.get()), *c.Why != 0) << c.Shown[0].toStdString();
    }
    // The last case leaves rider 12, Bob, on horse 9, "Zorro;Zed"; the separator is refused only
    // in a rider's name.
    const std::optional<TNewPassageInput> entry = Dialog->Entry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->JkNum, 12);
    EXPECT_EQ(entry->JkName, "Bob");
    EXPECT_EQ(entry->CvNum, 9);
    EXPECT_EQ(entry->CvName, "Zorro;Zed");
}

// The sentence takes its room when it comes and gives it back, spacing included, when it goes:
// the buttons go back to their place and the dialog to its height, no gap under them.
TEST_F(AddPassageDialogTest, TheSentenceLeavesNoGapWhenItGoes) {
    // The dialog is shown so that its layout gives real geometry.
    Dialog->show();
    const auto place = [this] {
        // Pending events are processed and the layout activated before measuring, so any recent
        // show or hide of the sentence is already laid out.
        QCoreApplication::processEvents();
        Dialog->layout()->activate();
        // Measures Ok's vertical position in dialog coordinates and the dialog's height.
        return std::pair{Ok->mapTo(Dialog.get(), QPoint()).y(), Dialog->height()};
    };
    const auto without = place();
    // "12x" is not a number, so the sentence appears.
    Type({"12x", nullptr, nullptr, nullptr});
    ASSERT_TRUE(Dialog->findChild<QLabel*>("lblWhy")->isVisibleTo(Dialog.get()));
    const auto with = place();
    EXPECT_GT(with.first, without.first);
    EXPECT_GT(with.second, without.second);
    // On two lines at the dialog's width: both whole.
    auto* why = Dialog->findChild<QLabel*>("lblWhy");
    // The label must be at least as tall as its text needs at its current width, so a wrapped
    // sentence is not cut off.
    EXPECT_GE(why->height(), why->heightForWidth(why->width())) << why->text().toStdString();
    Type({"12", nullptr, nullptr, nullptr});
    ASSERT_FALSE(Dialog->findChild<QLabel*>("lblWhy")->isVisibleTo(Dialog.get()));
    // Both measures must return exactly to the values taken without the sentence.
    EXPECT_EQ(place(), without);
}
