// The linked lists of the order page: choosing a rider, a horse or a passage shows the others,
// and hovering a line shows its hint.
#include "ui/mainform.h"

#include "ui/display_text.h"
#include "ui/list_box.h"

#include <QCursor>
#include <QLabel>
#include <QToolTip>

namespace {

// Highlights every passage for which `takesPart` holds, last to first, and brings the first of
// them into view.
template <typename Pred> void SelectPassages(TListBox* lstPass, int32_t nbPass, Pred takesPart) {
    lstPass->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPass->clearSelection();
    QListWidgetItem* first = nullptr;
    for (int32_t i = nbPass - 1; i >= 0; --i)
        if (takesPart(i))
            if (QListWidgetItem* item = lstPass->item(i)) {
                item->setSelected(true);
                first = item;
            }
    if (first != nullptr) lstPass->scrollToItem(first);
}

} // namespace

void TMainForm::ChooseParticipant(TListBox* list, int row, TRole role) {
    const int32_t k = row;
    const int32_t count = Comp->Count(role);
    const bool rider = role == TRole::Rider;
    if (k < 0 || k >= count || list->Tag == 1) return;
    list->Tag = 1;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    (rider ? lblJkName : lblCvName)->setText(Utf8Text(Comp->Table(role)[k].Name.View()));
    (rider ? lblJk_no : lblCv_no)->setText(QString::number(k + 1));
    // While a passage is being chosen, its own list is left alone.
    if (lstPass->Tag != 1) {
        SelectPassages(lstPass, Comp->NbPass,
                       [&](int32_t i) { return Comp->Passes[i].Of(role) == k; });
    }
    list->Tag = 0;
}

void TMainForm::lstJksSelect(int row) {
    ChooseParticipant(lstJks, row, TRole::Rider);
}

void TMainForm::lstCvsSelect(int row) {
    ChooseParticipant(lstCvs, row, TRole::Horse);
}

void TMainForm::lstPassSelect(int row) {
    const int32_t p = row;
    if (p < 0 || p >= Comp->NbPass || lstPass->Tag == 1) return;
    lstPass->Tag = 1;
    // Going back to a single line drops the highlighted passages of a rider or a horse.
    lstPass->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPass->clearSelection();
    if (QListWidgetItem* item = lstPass->item(p)) item->setSelected(true);
    lstCvs->setCurrentRow(Comp->Passes[p].Cv);
    lstJks->setCurrentRow(Comp->Passes[p].Jk);
    lstPass->Tag = 0;
}

void TMainForm::Hint(TListBox* list, int32_t& memory, const QPoint& pos,
                     const std::function<QString(int32_t)>& text) {
    const QModelIndex index = list->indexAt(pos);
    if (!index.isValid() || index.row() == memory) return;
    memory = index.row();
    const QString hint = DisplayText(text(memory));
    list->setToolTip(hint);
    // A hint on the screen changes at once; otherwise Qt shows the list's hint after its delay.
    if (QToolTip::isVisible()) QToolTip::showText(QCursor::pos(), hint, list);
}

void TMainForm::lstJksMsMove(const QPoint& pos) {
    Hint(lstJks, HoverJk, pos,
         [](int32_t k) { return QStringLiteral("Ligne ") + QString::number(k + 1); });
}

void TMainForm::lstCvsMsMove(const QPoint& pos) {
    Hint(lstCvs, HoverCv, pos,
         [](int32_t k) { return QStringLiteral("Ligne ") + QString::number(k + 1); });
}

void TMainForm::lstPassMsMove(const QPoint& pos) {
    Hint(lstPass, HoverPass, pos, [this](int32_t k) {
        if (k >= Comp->NbPass) return QStringLiteral("Ligne ") + QString::number(k + 1);
        const TPassage& p = Comp->Passes[k];
        return QString::fromStdString(
            FormatText("Ligne %D\n\rLigne cavalier %D\n\rLigne cheval %D",
                       {k + 1, Comp->Jks[p.Jk].Num, Comp->Cvs[p.Cv].Num}));
    });
}
