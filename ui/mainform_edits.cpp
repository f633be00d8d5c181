// Hand edits of the order page: move, pin, add and withdraw a passage. Each, like every other
// change of the order, the tables or the depth, is a step of the document's history, which undo
// and redo walk; the title's "*" and the question on closing follow the history.
#include "ui/mainform.h"

#include "engine/day/day_changes.h"
#include "engine/model/edits.h"
#include "engine/schedule/day_texts.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/load_run.h"
#include "ui/pass_list_box.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// "Sauvegarder" chosen on closing during a run waits this long between two looks at the run.
constexpr int SaveWaitMs = 50;

QString WindowName() {
    return QStringLiteral("Concours équestre");
}

// The bytes of a name that the tables keep: at most 255, cut between two characters.
std::string NameBytes(const QString& name) {
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > MaxNameLen) {
        qsizetype end = MaxNameLen;
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    return bytes.toStdString();
}

// The history's keys in the depth box: once the depth typed there is taken (the box shows the
// depth in force), Ctrl+Z and Ctrl+Shift+Z undo and redo the window's changes, the depth's
// among them; while a depth is being typed, they stay the box's own text undo.
class THistoryKeys : public QObject {
  public:
    THistoryKeys(QSpinBox* box, const TCompetition& comp, QList<QKeySequence> keys)
        : QObject(box), Box(box), Comp(comp), Keys(std::move(keys)) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!Keys.contains(QKeySequence(key->keyCombination()))) return false;
        if (Box->cleanText() != QString::number(Comp.Deep)) return false;
        // Not the box's: the window's shortcut takes it.
        event->ignore();
        return true;
    }

  private:
    QSpinBox* Box;
    const TCompetition& Comp;
    QList<QKeySequence> Keys;
};

// Where a late entry went and what it moved, short enough for the phase line; then the short
// gap no place could avoid.
QString LatePlaceText(const TLatePlace& place) {
    QString text = QStringLiteral("Engagé ligne %1").arg(place.Position + 1);
    if (place.FreedSlot)
        text += QStringLiteral(", place d'un forfait");
    else if (place.Moved == 0)
        text += QStringLiteral(", fin d'épreuve");
    else
        text += QStringLiteral(", %1 départ%2 décalé%2")
                    .arg(place.Moved)
                    .arg(place.Moved > 1 ? QStringLiteral("s") : QString());
    if (place.AddedShort > 0 && !place.Gaps.empty())
        // On a line of its own: the phase line elides it, its hint says it whole.
        text += QStringLiteral("\nÉcart court inévitable : ") +
                QString::fromStdString(place.Gaps.front());
    return text;
}

} // namespace

void TMainForm::BuildEdits() {
    struct TEditDef {
        QAction*& Action;
        const char* Name;
        QString Caption;
        QList<QKeySequence> Shortcuts;
        bool OnList;
        void (TMainForm::*Handler)();
    };
    const TEditDef defs[] = {
        {actMoveUp,
         "actMoveUp",
         QStringLiteral("Monter"),
         {QKeySequence(Qt::ALT | Qt::Key_Up)},
         true,
         &TMainForm::actMoveUpDo},
        {actMoveDown,
         "actMoveDown",
         QStringLiteral("Descendre"),
         {QKeySequence(Qt::ALT | Qt::Key_Down)},
         true,
         &TMainForm::actMoveDownDo},
        {actPin,
         "actPin",
         QStringLiteral("Fixer à sa place"),
         {QKeySequence(Qt::CTRL | Qt::Key_F)},
         true,
         &TMainForm::actPinDo},
        {actAdd,
         "actAdd",
         QStringLiteral("Ajouter…"),
         {QKeySequence(Qt::Key_Insert)},
         true,
         &TMainForm::actAddDo},
        {actWithdraw,
         "actWithdraw",
         QStringLiteral("Retirer…"),
         {QKeySequence(Qt::Key_Delete)},
         true,
         &TMainForm::actWithdrawDo},
        {actUndo,
         "actUndo",
         QStringLiteral("Annuler"),
         {QKeySequence(Qt::CTRL | Qt::Key_Z)},
         false,
         &TMainForm::actUndoDo},
        {actRedo,
         "actRedo",
         QStringLiteral("Rétablir"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         false,
         &TMainForm::actRedoDo},
    };
    for (const auto& d : defs) {
        d.Action = new QAction(d.Caption, this);
        d.Action->setObjectName(QString::fromLatin1(d.Name));
        d.Action->setShortcuts(d.Shortcuts);
        d.Action->setShortcutVisibleInContextMenu(true);
        // The edits' keys act in the passage list only: Delete in a spin box edits the spin box.
        d.Action->setShortcutContext(d.OnList ? Qt::WidgetShortcut : Qt::WindowShortcut);
        if (d.OnList)
            lstPass->addAction(d.Action);
        else
            addAction(d.Action);
        connect(d.Action, &QAction::triggered, this, d.Handler);
    }
    actPin->setCheckable(true);
    auto* historyKeys =
        new THistoryKeys(sedDeep, *Comp, actUndo->shortcuts() + actRedo->shortcuts());
    sedDeep->installEventFilter(historyKeys);
    if (auto* text = sedDeep->findChild<QLineEdit*>()) text->installEventFilter(historyKeys);

    // A child of the window, not of the page control, whose style sheet would reach it.
    mnuPass = new QMenu(this);
    mnuPass->setObjectName("mnuPass");
    mnuPass->addActions({actMoveUp, actMoveDown, actPin});
    mnuPass->addSeparator();
    mnuPass->addActions({actAdd, actWithdraw});
    mnuPass->addSeparator();
    mnuPass->addActions({actUndo, actRedo});
    lstPass->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstPass, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateEditActions();
        mnuPass->popup(lstPass->viewport()->mapToGlobal(pos));
    });
    connect(lstPass, &QListWidget::currentRowChanged, this, &TMainForm::UpdateEditActions);
    connect(qobject_cast<TPassListBox*>(lstPass), &TPassListBox::MoveRequested, this,
            &TMainForm::lstPassDrop);
    UpdateEditActions();
}

void TMainForm::UpdateEditActions() {
    const int32_t p = lstPass->currentRow();
    const bool chosen = p >= 0 && p < Comp->NbPass;
    const bool on = EditsEnabled;
    actMoveUp->setEnabled(on && chosen && p > 0);
    actMoveDown->setEnabled(on && chosen && p < Comp->NbPass - 1);
    actPin->setEnabled(on && chosen);
    actPin->setChecked(chosen && Comp->Passes[p].Pinned);
    actAdd->setEnabled(on);
    actWithdraw->setEnabled(on && chosen);
    actUndo->setEnabled(on && Doc->Get().CanUndo());
    actRedo->setEnabled(on && Doc->Get().CanRedo());
}

void TMainForm::EnableEdits(bool enabled) {
    EditsEnabled = enabled;
    UpdateEditActions();
}

void TMainForm::Edit(const QString& what, const std::function<bool()>& change) {
    Q_ASSERT(Busy.Held());
    BeginChange();
    if (change()) EndChange(what);
}

void TMainForm::ShowEditedOrder(int32_t current, bool tablesChanged) {
    QScrollBar* bar = lstPass->verticalScrollBar();
    const int scrolled = bar->value();
    if (tablesChanged) FillParticipantLists(LoadedLines);
    if (Comp->NbPass == 0) {
        // As after a load without passages: no list, no figures of an order that is gone.
        lstPass->clear();
        ClearFigures();
    }
    ShowResults();
    lstPass->doItemsLayout();
    bar->setValue(scrolled);
    lstPass->setSelectionMode(QAbstractItemView::SingleSelection);
    if (current >= 0 && current < Comp->NbPass) lstPass->setCurrentRow(current);
}

void TMainForm::MovePass(int32_t from, int32_t to, const QString& what) {
    Edit(what, [&] {
        if (!MovePassage(*Comp, from, to)) return false;
        // The old progress text spoke of the order before the edit.
        ShowPhase({});
        ShowEditedOrder(to, false);
        return true;
    });
}

void TMainForm::actMoveUpDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    const int32_t p = lstPass->currentRow();
    MovePass(p, p - 1, QStringLiteral("Monter"));
}

void TMainForm::actMoveDownDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    const int32_t p = lstPass->currentRow();
    MovePass(p, p + 1, QStringLiteral("Descendre"));
}

void TMainForm::lstPassDrop(int from, int to) {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    MovePass(from, to, QStringLiteral("Déplacer"));
}

void TMainForm::actPinDo() {
    if (const TBusyHold busy = Busy.Enter()) {
        const int32_t p = lstPass->currentRow();
        const bool pinned = p >= 0 && p < Comp->NbPass && Comp->Passes[p].Pinned;
        Edit(pinned ? QStringLiteral("Libérer") : QStringLiteral("Fixer"), [&] {
            if (!SetPinned(*Comp, p, !pinned)) return false;
            ShowEditedOrder(p, false);
            return true;
        });
    }
    // The action checked or unchecked itself; it shows the passage's pin, even when ignored.
    UpdateEditActions();
}

void TMainForm::actAddDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    if (Comp->NbPass >= MaxPass) {
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Ajout impossible\nL'ordre compte déjà %1 passages, "
                                       "le plus qu'il puisse compter.")
                            .arg(MaxPass));
        return;
    }
    const auto lookup = [](const TParticipantTable& table, const int32_t& count) {
        return [&table, &count](int32_t num) -> std::optional<QString> {
            const int32_t k = FindParticipant(table, count, num);
            if (k < 0) return std::nullopt;
            return Utf8Text(table[k].Name.View());
        };
    };
    TNewPassageRequest request;
    request.RiderName = lookup(Comp->Jks, Comp->NbJk);
    request.HorseName = lookup(Comp->Cvs, Comp->NbCv);
    request.Separator = Comp->Sep;
    const int32_t p = lstPass->currentRow();
    const int32_t at = p >= 0 && p < Comp->NbPass ? p + 1 : Comp->NbPass;
    const std::optional<TNewPassageInput> entry = Seams.AskNewPassage(this, request);
    if (!entry) return;
    if (LastPosted(Doc->Get().Day()) != nullptr) {
        AddLatePassage(*entry);
        return;
    }
    Edit(QStringLiteral("Ajouter"), [&] {
        const std::string jkName = NameBytes(entry->JkName);
        const std::string cvName = NameBytes(entry->CvName);
        if (InsertPassage(*Comp, at, {entry->JkNum, jkName, entry->CvNum, cvName}) !=
            TInsertResult::Done)
            return false;
        ShowPhase({});
        ShowEditedOrder(at, true);
        return true;
    });
}

void TMainForm::actWithdrawDo() {
    const TBusyHold busy = Busy.Enter();
    const int32_t p = lstPass->currentRow();
    if (!busy || p < 0 || p >= Comp->NbPass) return;
    const TParticipant& jk = Comp->Jks[Comp->Passes[p].Jk];
    const TParticipant& cv = Comp->Cvs[Comp->Passes[p].Cv];
    const QString question =
        QStringLiteral("Retirer le passage de la ligne %1 ?\nCavalier %2 : %3\nCheval %4 : %5")
            .arg(QString::number(p + 1), QString::number(jk.Num), Utf8Text(jk.Name.View()),
                 QString::number(cv.Num), Utf8Text(cv.Name.View()));
    if (LastPosted(Doc->Get().Day()) != nullptr) {
        WithdrawPosted(p, question);
        return;
    }
    if (!Seams.Confirm(this, QStringLiteral("Retirer un passage"), question)) return;
    Edit(QStringLiteral("Retirer"), [&] {
        if (!WithdrawPassage(*Comp, p)) return false;
        ShowPhase({});
        // The passage now on that line is chosen, or the new last one.
        ShowEditedOrder(std::min(p, Comp->NbPass - 1), true);
        return true;
    });
}

void TMainForm::WithdrawPosted(int32_t p, const QString& question) {
    // Posted times are what riders rely on: keeping the slot is the answer by default.
    const TWithdrawAnswer answer = Seams.AskWithdrawal(
        this, QStringLiteral("Retirer un passage"),
        question + QStringLiteral("\n\nForfait : sa place reste, les heures suivantes ne "
                                  "bougent pas.\nResserrer : les passages suivants avancent."));
    if (answer == TWithdrawAnswer::Cancel) return;
    const bool keep = answer == TWithdrawAnswer::KeepSlot;
    const int32_t k = Doc->Get().Chosen();
    WriteOrder();
    if (Doc->Get()
            .Day()
            .Classes[static_cast<std::size_t>(k)]
            .Entries[static_cast<std::size_t>(p)]
            .Withdrawn &&
        keep) {
        ShowPhase(QStringLiteral("Ligne %1 : déjà forfait").arg(p + 1).toStdString());
        return;
    }
    EditPostedDay(
        keep ? QStringLiteral("Forfait") : QStringLiteral("Retirer"), p, [&](TShowDay& day) {
            const bool done =
                WithdrawStart(day, k, p, keep ? TWithdrawMode::KeepSlot : TWithdrawMode::CloseUp);
            if (done)
                ShowPhase((keep ? QStringLiteral("Forfait ligne %1, heures gardées")
                                : QStringLiteral("Retiré ligne %1, suivants avancés"))
                              .arg(p + 1)
                              .toStdString());
            return done;
        });
}

void TMainForm::AddLatePassage(const TNewPassageInput& input) {
    const int32_t k = Doc->Get().Chosen();
    WriteOrder();
    const TEntry entry{input.JkNum, input.CvNum};
    TLatePlace place;
    EditPostedDay(QStringLiteral("Engager"), 0, [&](TShowDay& day) {
        place = ::AddLateEntry(day, k, entry, NameBytes(input.JkName), NameBytes(input.CvName));
        if (place.Position < 0) return false;
        ShowPhase(LatePlaceText(place).toStdString());
        return true;
    });
    if (place.Position < 0) {
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Engagement impossible\nL'épreuve compte déjà le plus "
                                       "de passages qu'elle puisse compter."));
        return;
    }
    lstPass->setCurrentRow(place.Position);
}

void TMainForm::actUndoDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    Doc->Apply(&TDayDocument::Undo);
}

void TMainForm::actRedoDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    Doc->Apply(&TDayDocument::Redo);
}

TStepView TMainForm::CurrentView() const {
    return {lblPhase->text().toUtf8().toStdString(), lstPass->currentRow(), LoadedLines};
}

void TMainForm::BeginChange() {
    WriteOrder();
    Doc->Begin();
}

void TMainForm::EndChange(const QString& what, bool clean) {
    WriteOrder();
    Doc->Commit(what.toUtf8().toStdString());
    if (clean) Doc->Apply(&TDayDocument::MarkClean);
}

void TMainForm::DocumentChanged(TDocChanges what) {
    if ((what & (DocChange::History | DocChange::Clean | DocChange::Path | DocChange::Others |
                 DocChange::Classes)) != 0) {
        ShowTitle(Doc->Get().IsClean());
        UpdateEditActions();
    }
    if ((what & (DocChange::Classes | DocChange::Chosen)) != 0 && cbxClass != nullptr)
        ShowClasses();
    // What the window wrote, it shows already.
    if (Writing) return;
    if ((what & (DocChange::Order | DocChange::Classes | DocChange::Chosen)) != 0)
        ShowDocumentOrder();
}

void TMainForm::TakeOrder() {
    const TDayDocument& d = Doc->Get();
    // In place: the depth box's keys read this competition.
    ClassCompetition(d.Day(), d.Chosen(), *Comp);
    Comp->CostRef = d.CostRef();
}

void TMainForm::ShowDocumentOrder() {
    // Undo and redo bring it back, inside their handler's hold.
    Q_ASSERT(Busy.Held());
    TakeOrder();
    {
        // The depth shown again is no new change of depth.
        const QSignalBlocker quiet(sedDeep);
        sedDeep->setValue(Comp->Deep);
    }
    const TStepView& view = Doc->Get().View();
    LoadedLines = view.LoadedLines;
    lblPhase->setText(QString::fromStdString(view.Phase));
    ShowEditedOrder(view.Line, true);
}

void TMainForm::ClearFigures() {
    Comp->Cost = 0;
    for (QLabel* figure : {lblCost, lblCostAvg, lblDistAvg})
        figure->clear();
}

void TMainForm::ShowTitle(bool clean) {
    // A day is named by its title, else by its file; a running order's window keeps its name.
    const TDayDocument& d = Doc->Get();
    QString name = QString::fromStdString(d.Day().Title);
    if (name.isEmpty() && d.FileKind() == TDocFile::Day)
        name = QFileInfo(QFile::decodeName(d.Path().c_str())).fileName();
    const QString title =
        name.isEmpty() ? WindowName() : name + QStringLiteral(" — ") + WindowName();
    setWindowTitle(clean ? title : title + QStringLiteral(" *"));
}

bool TMainForm::CloseConfirmed() {
    if (Doc->Get().IsClean()) return true;
    const TCloseAnswer answer = Seams.AskSaveOnClose(
        this, WindowName(),
        QStringLiteral("L'ordre a changé depuis le dernier chargement ou la dernière "
                       "sauvegarde.\nLe sauvegarder avant de quitter ?"));
    if (answer == TCloseAnswer::Quit) {
        // The changes let go are not offered again when the day is next opened.
        Doc->DropJournal();
        return true;
    }
    if (answer == TCloseAnswer::Stay) return false;
    if (!Busy.Held()) {
        actSaveDo();
        return Doc->Get().IsClean();
    }
    // A run under way stops as Escape stops it; its order is then saved.
    StopKeyPress();
    if (!SaveOnStop) QTimer::singleShot(SaveWaitMs, this, &TMainForm::SaveAndClose);
    SaveOnStop = true;
    return false;
}

bool TMainForm::OpenConfirmed() {
    if (Doc->Get().IsClean()) return true;
    const TCloseAnswer answer = Seams.AskSaveBeforeOpen(
        this, WindowName(),
        QStringLiteral("L'ordre a changé depuis le dernier chargement ou la dernière "
                       "sauvegarde.\nLe sauvegarder avant d'en ouvrir un autre ?"));
    if (answer == TCloseAnswer::Stay) return false;
    if (answer == TCloseAnswer::Quit) Doc->DropJournal();
    if (answer == TCloseAnswer::Save) SaveCsv();
    // A save cancelled or failed keeps the order.
    return answer == TCloseAnswer::Quit || Doc->Get().IsClean();
}

void TMainForm::SaveAndClose() {
    if (Busy.Held()) {
        QTimer::singleShot(SaveWaitMs, this, &TMainForm::SaveAndClose);
        return;
    }
    SaveOnStop = false;
    actSaveDo();
    if (Doc->Get().IsClean()) close();
}
