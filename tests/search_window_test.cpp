#include "tests/ui_fixture.h"

#include "engine/optimizer.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

std::vector<std::pair<int32_t, int32_t>> Passages(const TCompetition& c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    std::sort(out.begin(), out.end());
    return out;
}

// 256 passages of 20 riders and 20 horses: at depth 48 close repeats cannot be avoided, and no
// search proves its best order optimal in a moment.
QByteArray TightClass() {
    QByteArray file;
    for (int k = 0; k < 256; ++k) {
        const QByteArray jk = QByteArray::number(1 + k * 7 % 20);
        const QByteArray cv = QByteArray::number(1 + k * 11 % 20);
        file += jk + ";R" + jk + ";" + cv + ";H" + cv + "\r\n";
    }
    return file;
}

} // namespace

TEST_F(FormTest, SearchRunsBesideTheWindowAndEndsLikeAnOptimisation) {
    EXPECT_EQ(Form->actDeepOptim->text(), "&Approfondir");
    EXPECT_EQ(Form->btnDeepOptim->toolTip(),
              QStringLiteral("Recherche approfondie\nd'un meilleur ordre"));
    EXPECT_EQ(Form->seSearchSecs->value(), 2);
    EXPECT_EQ(Form->seSearchSecs->minimum(), 1);
    EXPECT_EQ(Form->seSearchSecs->maximum(), 60);
    Load(WorkedFile);
    const auto before = Passages(Form->Competition());
    Show();
    Form->seSearchSecs->setValue(1);
    TEnabledLog log{Form->btnOptim, Form->btnRun, Form->btnLoad, Form->btnSave, Form->btnDeepOptim};
    QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(Form->IsBusy());
    EXPECT_FALSE(Form->sedDeep->isEnabled());
    Form->actRunOpt->trigger(); // ignored while the search runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));

    TCompetition& c = Form->Competition();
    EXPECT_EQ(Passages(c), before);
    EXPECT_EQ(c.NbJk, 3) << "nothing was generated during the search";
    EXPECT_EQ(c.CostRef, 90);
    EXPECT_LE(c.Cost, 48) << "never worse than the greedy";
    const int64_t shown = c.Cost;
    EXPECT_EQ(c.CalcAllCosts(), shown);
    EXPECT_EQ(Form->lblCost->text().toStdString(),
              std::to_string(shown) +
                  (90 >= 2 * shown ? " (/" + std::to_string(90 / shown) + ")" : ""));
    EXPECT_EQ(Form->lstPass->currentRow(), HighestCostPassage(c));
    EXPECT_EQ(Form->lstPass->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_NE(Form->lblJkName->text(), "---") << "the costliest passage is shown as if clicked";
    EXPECT_TRUE(Form->lblPhase->text().contains("Optimum atteint") ||
                Form->lblPhase->text().contains("essais"))
        << Form->lblPhase->text().toStdString();
    EXPECT_EQ(log.Log,
              (QStringList{"btnOptim-", "btnRun-", "btnLoad-", "btnSave-", "btnDeepOptim-",
                           "btnOptim+", "btnRun+", "btnLoad+", "btnSave+", "btnDeepOptim+"}));
    EXPECT_TRUE(Form->sedDeep->isEnabled());
}

TEST_F(FormTest, EscapeStopsTheSearchAndKeepsTheBestOrder) {
    Form->sedDeep->setValue(48);
    Load(TightClass());
    const auto before = Passages(Form->Competition());
    const int64_t start = Form->Competition().CostRef;
    Show();
    Form->seSearchSecs->setValue(60);
    QTest::mouseClick(Form->btnDeepOptim, Qt::LeftButton);
    ASSERT_TRUE(Form->IsBusy());
    EXPECT_TRUE(Form->btnDeepOptim->toolTip().endsWith(QStringLiteral("\nÉchap : arrêter")));
    QTest::qWait(300);
    EXPECT_TRUE(Form->lblPhase->text().startsWith("Recherche : "))
        << Form->lblPhase->text().toStdString();
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 10000));
    const TCompetition& c = Form->Competition();
    EXPECT_TRUE(Form->lblPhase->text().endsWith("Recherche interrompue"))
        << Form->lblPhase->text().toStdString();
    EXPECT_EQ(Passages(c), before);
    EXPECT_EQ(c.CostRef, start);
    EXPECT_LE(c.Cost, start);
    EXPECT_TRUE(Form->btnDeepOptim->isEnabled());
    EXPECT_FALSE(Form->btnDeepOptim->toolTip().contains(QStringLiteral("Échap")));
}

TEST_F(FormTest, ClosingDuringASearchEndsIt) {
    Form->sedDeep->setValue(48);
    Load(TightClass());
    Show();
    Form->seSearchSecs->setValue(60);
    Form->actDeepOptim->trigger();
    ASSERT_TRUE(Form->IsBusy());
    QTest::qWait(100);
    Form->close();
    Form.reset(); // joins the search's thread, which stops at once
    SUCCEED();
}
