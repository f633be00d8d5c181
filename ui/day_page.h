// The page "Journée": the whole show day at a glance. Each arena a lane on a time axis, each class
// a bar from its first start to its last (its breaks as gaps), the conflicts marked where they
// fall and listed below; the day's rules and the organiser's requests, each edit a step of the
// document's history; the draw of every class from a seed. A double-click on a conflict asks the
// window to open its class at that line.
#pragma once

#include "engine/schedule/day_schedule.h"
#include "ui/day_document.h"
#include "ui/seams.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class TBusyGuard;
class TDocument;

// The time axis with a lane per arena: paints the day the page gives it.
class TDayTimeline : public QWidget {
    Q_OBJECT
  public:
    explicit TDayTimeline(QWidget* parent);
    // The day, its schedule and the class shown, painted at the next paint.
    void Show(const TShowDay* day, const TDaySchedule* schedule, int32_t chosen);
    // The earliest and latest times the axis shows, in seconds since midnight.
    [[nodiscard]] std::pair<int32_t, int32_t> Span() const { return {From, To}; }
    // Where a time and an arena's lane are drawn: x of the time, the lane's rectangle.
    [[nodiscard]] int XOf(int32_t time) const;
    [[nodiscard]] QRect LaneRect(int32_t arena) const;
    // The class whose bar is at a point, or -1.
    [[nodiscard]] int32_t ClassAt(const QPoint& p) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  signals:
    // A click on a class's bar.
    void ClassClicked(int32_t k);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // Each class's parts between its breaks: [first start, last start + time per start).
    struct TBarPart {
        int32_t Class = 0;
        int32_t From = 0;
        int32_t To = 0;
    };
    void Measure();
    [[nodiscard]] int32_t ArenaOf(int32_t k) const;

    const TShowDay* Day = nullptr;
    const TDaySchedule* Schedule = nullptr;
    int32_t Chosen = -1;
    std::vector<TBarPart> Parts;
    int32_t From = 8 * 3600;
    int32_t To = 18 * 3600;
};

class TDayPage : public QWidget {
    Q_OBJECT
  public:
    // The page reads the window's document and edits it inside the window's busy guard; the seams
    // answer its questions; `newSeed` gives the seed of each new draw (never 0).
    TDayPage(TDocument& doc, TBusyGuard& busy, const TMainFormSeams& seams,
             std::function<uint32_t()> newSeed, QWidget* parent = nullptr);

    // The window's actions on the whole day, as buttons of the page's first row.
    void AddDayButtons(const QList<QAction*>& actions);
    // A line under the summary for an optimisation of the day: its progress or outcome, shown
    // while the document's day starts everyone as `day` does (the text was computed for it);
    // an empty text hides it.
    void ShowOutcome(const QString& text, const TShowDay& day);
    // The schedule shown, kept up to date with the document.
    [[nodiscard]] const TDaySchedule& Schedule() const { return Sched; }

  signals:
    // Open class k at line `position` (a conflict double-clicked, a bar clicked: -1).
    void OpenStart(int32_t k, int32_t position);
    void ChooseClass(int32_t k);

  private:
    void BuildButtons(QBoxLayout* column);
    void BuildRules(QWidget* panel, QBoxLayout* column);
    void BuildRequests(QWidget* panel, QBoxLayout* column);
    // "Publier", the version posted, and the delay of an arena.
    void BuildPosting(QBoxLayout* column);
    // The changes since the last posting and the way back to a posting.
    void BuildChanges(QBoxLayout* column);
    // The version, the changes, the postings and the arenas, from the document.
    void ShowPosting();
    void DocumentChanged(TDocChanges what);
    // The schedule, the timeline, the conflicts and the summary from the document.
    void ShowDay();
    void ShowRules();
    void ShowRequests();
    // One edit of the day's rules or requests, one step of the history.
    void EditDay(const char* what, const char* mergeKey,
                 const std::function<void(TShowDay&)>& change);
    void RuleChange();
    void lstConflictsOpen(QListWidgetItem* item);
    void cbxRequestKindChange();
    void btnRequestAddClick();
    void btnRequestRemoveClick();
    void btnDrawClick();
    void btnPublishClick();
    void btnDelayClick();
    void btnRestoreClick();

    TDocument& Doc;
    TBusyGuard& Busy;
    const TMainFormSeams& Seams;
    std::function<uint32_t()> NewSeed;
    TDaySchedule Sched;
    // The day the outcome shown was computed for.
    TShowDay OutcomeDay;
    QString OutcomeText;

    QBoxLayout* rowButtons = nullptr;
    QLabel* lblDaySummary = nullptr;
    QLabel* lblDayOutcome = nullptr;
    QLabel* lblDrawSeed = nullptr;
    QToolButton* btnDraw = nullptr;
    TDayTimeline* pbxTimeline = nullptr;
    QLabel* lblConflicts = nullptr;
    QListWidget* lstConflicts = nullptr;

    QToolButton* btnPublish = nullptr;
    QLabel* lblVersion = nullptr;
    QComboBox* cbxDelayArena = nullptr;
    QSpinBox* seDelayMinutes = nullptr;
    QTimeEdit* tedDelayFrom = nullptr;
    QToolButton* btnDelay = nullptr;
    QLabel* lblChanges = nullptr;
    QListWidget* lstChanges = nullptr;
    QComboBox* cbxVersions = nullptr;
    QToolButton* btnRestore = nullptr;

    QSpinBox* seDayRiderGap = nullptr;
    QSpinBox* seDayHorseGap = nullptr;
    QSpinBox* seArenaChange = nullptr;
    QSpinBox* seMaxRiderStarts = nullptr;
    QSpinBox* seMaxHorseStarts = nullptr;

    QListWidget* lstRequests = nullptr;
    QComboBox* cbxRequestKind = nullptr;
    QSpinBox* seRequestRider = nullptr;
    QSpinBox* seRequestOther = nullptr;
    QTimeEdit* tedRequestTime = nullptr;
    QSpinBox* seRequestMinutes = nullptr;
    QToolButton* btnRequestAdd = nullptr;
    QToolButton* btnRequestRemove = nullptr;
};
