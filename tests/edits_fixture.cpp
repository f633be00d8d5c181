/*
 * Drives the worked window for the edit tests. SetUp loads and shows it, parks the pointer, then
 * finds the passage list, both participant lists, two labels and the spin box by object name, so
 * each test reaches them through the fields. The input helpers work in the passage list's viewport
 * coordinates, taken from LineCentre. Drag leaves the button held, so a test can inspect the drag
 * before Drop releases it. Order and ExpectShown read the form's competition: Order renders it
 * compactly, and ExpectShown recomputes the cost on a copy and checks every list line and figure
 * label against the engine's own text functions.
 */
#include "tests/edits_fixture.h"

#include "engine/neighbour/texts.h"

#include <memory>

void EditsTest::SetUp() {
    FormTest::SetUp();
    Load(WorkedFile);
    Show();
    // Qt sends no move to where the pointer already is, as it may be after another test.
    QTest::mouseMove(Form.get(), QPoint(1, 1));
    // These lookups come after Load and Show; Child reports a missing name as a test failure and
    // then returns null.
    lstPass = Child<TPassListBox>("lstPass");
    lstJks = Child<QListWidget>("lstJks");
    lstCvs = Child<QListWidget>("lstCvs");
    lblCost = Child<QLabel>("lblCost");
    lblPhase = Child<QLabel>("lblPhase");
    sedDeep = Child<QSpinBox>("sedDeep");
}

QPoint EditsTest::LineCentre(int row) const {
    // The result is the centre of the row's rectangle in viewport coordinates, which is the space
    // the mouse helpers send their events in.
    return lstPass->visualItemRect(lstPass->item(row)).center();
}

void EditsTest::Choose(int row) {
    // The click goes to the viewport rather than the list widget, because the item view receives
    // its mouse events there; the assertion stops the test if the click chose another row.
    QTest::mouseClick(lstPass->viewport(), Qt::LeftButton, Qt::NoModifier, LineCentre(row));
    ASSERT_EQ(lstPass->currentRow(), row);
}

void EditsTest::KeyInList(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Focus is set first, so the key reaches the passage list and not whichever widget held focus
    // before.
    lstPass->setFocus();
    QTest::keyClick(lstPass, key, modifiers);
}

void EditsTest::Drag(int from, QPoint to) {
    QWidget* area = lstPass->viewport();
    const QPoint start = LineCentre(from);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
    // The midway move gives the list a motion event between the press and the target, instead of a
    // single jump.
    QTest::mouseMove(area, (start + to) / 2);
    QTest::mouseMove(area, to);
}

void EditsTest::Drop(QPoint at) {
    // The release happens at `at`, which may differ from where Drag ended.
    QTest::mouseRelease(lstPass->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<QString> EditsTest::Order() const {
    const TCompetition& c = Form->Competition();
    std::vector<QString> out;
    // For example, the worked first passage, rider bib 10 on horse bib 5, unpinned, gives "10/5",
    // and pinned it gives "10/5!". Passages hold indices into Jks and Cvs, so the bibs are read
    // through those tables.
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.push_back(QStringLiteral("%1/%2%3").arg(
            QString::number(c.Jks[c.Passes[k].Jk].Num), QString::number(c.Cvs[c.Passes[k].Cv].Num),
            c.Passes[k].Pinned ? QStringLiteral("!") : QString()));
    return out;
}

void EditsTest::ExpectShown(bool loadedLines) const {
    // The copy is made on the heap so that RefreshCost changes only the copy; comparing Cost
    // afterwards checks that the form's figure was already up to date.
    auto c = std::make_unique<TCompetition>(Form->Competition());
    c->RefreshCost();
    // ASSERT ends the check on a count mismatch, so the loop never reads an item that does not
    // exist.
    ASSERT_EQ(lstPass->count(), c->NbPass);
    for (int32_t k = 0; k < c->NbPass; ++k)
        EXPECT_EQ(lstPass->item(k)->text(),
                  (c->Passes[k].Pinned ? QStringLiteral("•") : QString()) +
                      QString::fromStdString(PassLineText(*c, k)))
            << "line " << k + 1;
    EXPECT_EQ(Form->Competition().Cost, c->Cost);
    if (c->NbPass > 0) {
        // The texts are formatted with the form's separators, so the labels must match that
        // formatting exactly.
        const TResultsTexts texts = ResultsTexts(*c, Form->Separators());
        EXPECT_EQ(lblCost->text().toStdString(), texts.Cost);
        EXPECT_EQ(Child<QLabel>("lblCostAvg")->text().toStdString(), texts.CostAvg);
    } else {
        EXPECT_TRUE(lblCost->text().isEmpty());
        EXPECT_TRUE(Child<QLabel>("lblCostAvg")->text().isEmpty());
        EXPECT_TRUE(Child<QLabel>("lblDistAvg")->text().isEmpty());
    }
    ASSERT_EQ(lstJks->count(), c->NbJk);
    ASSERT_EQ(lstCvs->count(), c->NbCv);
    // Loaded and generated competitions format participant lines differently; the flag picks the
    // formatter the two lists are compared with.
    const auto line = loadedLines ? LoadedParticipantLine : GeneratedParticipantLine;
    for (int32_t k = 0; k < c->NbJk; ++k)
        EXPECT_EQ(lstJks->item(k)->text().toStdString(), line(c->Jks[k].Num, c->Jks[k].Count));
    for (int32_t k = 0; k < c->NbCv; ++k)
        EXPECT_EQ(lstCvs->item(k)->text().toStdString(), line(c->Cvs[k].Num, c->Cvs[k].Count));
}

std::pair<QString, QString> EditsTest::Boxes() const {
    return {Child<QLabel>("lblJkName")->text(), Child<QLabel>("lblCvName")->text()};
}
