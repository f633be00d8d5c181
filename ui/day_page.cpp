/*
 * Builds the page that shows a whole show day: a timeline with one lane per arena, holding each
 * class's bars and the conflict marks, then the list of conflicts, the posted versions with what
 * changed since the last one, and the day's rules and the riders' requests. Every edit copies the
 * document's day, changes the copy and hands it back with SetDay as one history step, through
 * EditDay or Doc.Edit. The document's Changed signal then reaches DocumentChanged, which redraws
 * only the parts that the change flags touch. The timeline paints only what Show gives it, and
 * ShowDay computes the schedule it points to.
 */
#include "ui/day_page.h"

#include "engine/day/day_changes.h"
#include "engine/day/day_draw.h"
#include "engine/schedule/day_texts.h"
#include "ui/busy_guard.h"
#include "ui/controls.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/style.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

constexpr int LabelWidth = 64; // the arenas' names left of their lanes
constexpr int AxisHeight = 18;
// Lane a starts at AxisHeight + a * (LaneHeight + LaneGap), so the second lane (a = 1) starts at
// 18 + 34 = 52 px.
constexpr int LaneHeight = 30;
constexpr int LaneGap = 4;
constexpr int RightMargin = 8;

const QColor LaneColour(0x2E, 0x2E, 0x2E);
const QColor BarColour(0x4F, 0x6F, 0x8F);
const QColor ChosenColour(0x8C, 0xC4, 0xFF);
// Red marks flag short gaps and unmet requests, orange marks flag starts over a limit, and
// ChosenColour frames the bar of the class shown.
const QColor ConflictColour(0xFF, 0x5A, 0x5A);
const QColor LimitColour(0xFF, 0xB0, 0x40);

// Every control on the page uses this 12 px font, taken from the button font so that both share
// one face.
QFont SmallFont(bool bold = false) {
    QFont f = Style::ButtonFont(bold);
    f.setPixelSize(12);
    return f;
}

// A bold section heading, such as "Conflits" or "Demandes", sized by SmallFont.
QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setFont(SmallFont(true));
    KeepAccentsWhole(label);
    return label;
}

// The minimum width is the text's advance plus 16 px, so a long French label is never cut; the
// fixed height keeps every row of buttons even.
QToolButton* PageButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFont(SmallFont(true));
    button->setFixedHeight(26);
    button->setMinimumWidth(QFontMetrics(button->font()).horizontalAdvance(text) + 16);
    return button;
}

// The spin starts at its lowest value; the callers that need another start value set it
// afterwards.
QSpinBox* RuleSpin(QWidget* parent, const char* name, int lo, int hi, const QString& hint) {
    auto* spin = MakeSpin(parent, name, lo, hi, lo, false);
    spin->setFixedHeight(22);
    spin->setFont(SmallFont());
    spin->setToolTip(hint);
    return spin;
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// The %1 to %4 placeholders take the four Style colours in the order given to arg; the object
// names match the page, its scroll area and its panel.
QString PageSheet() {
    return QString(R"(
#tabJournee, #scrDayRules, #pnlDayRules { background: %1; }
QComboBox, QTimeEdit { background: %2; color: white; border: none; padding-left: 4px; }
QComboBox QAbstractItemView { background: %2; color: white; selection-background-color: #5C5C5C; }
QComboBox::drop-down, QTimeEdit::up-button, QTimeEdit::down-button { background: #3A3A3A; width: 14px; border: none; }
QComboBox::down-arrow, QTimeEdit::down-arrow { border-left: 4px solid none; border-right: 4px solid none; border-top: 5px solid %3; width: 0; height: 0; }
QTimeEdit::up-arrow { border-left: 4px solid none; border-right: 4px solid none; border-bottom: 5px solid %3; width: 0; height: 0; }
QComboBox:focus, QTimeEdit:focus { border: 1px solid %4; }
)")
        .arg(Style::Background, Style::ControlBackground, Style::ButtonText, Style::FocusFrame);
}

} // namespace

// ---- The timeline ----

TDayTimeline::TDayTimeline(QWidget* parent) : QWidget(parent) {
    // The width follows the page, but the height is fixed by Show from the number of arenas.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measure must run before updateGeometry and setFixedHeight, because sizeHint reads the new day's
// arena count. The pointers are kept and read again on each paint, so the caller must call Show
// again whenever the day or the schedule changes.
void TDayTimeline::Show(const TShowDay* day, const TDaySchedule* schedule, int32_t chosen) {
    Day = day;
    Schedule = schedule;
    Chosen = chosen;
    Measure();
    updateGeometry();
    setFixedHeight(sizeHint().height());
    update();
}

// A negative arena index from FindArena is clamped to 0, so such a class is drawn in the first
// lane.
int32_t TDayTimeline::ArenaOf(int32_t k) const {
    const int32_t a = FindArena(*Day, Day->Classes[static_cast<std::size_t>(k)].Arena);
    return std::max(a, 0);
}

// Splits each class into bars at its breaks and sets the axis span From..To in seconds of the day;
// it leaves Parts empty when there is no day or no class, and paintEvent then draws no bars.
void TDayTimeline::Measure() {
    Parts.clear();
    if (Day == nullptr || Day->Classes.empty()) return;
    // A day with any class always adds at least one part, so first is always replaced before it is
    // rounded.
    int32_t first = INT32_MAX;
    int32_t last = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(Day->Classes.size()); ++k) {
        const TDayClass& cls = Day->Classes[static_cast<std::size_t>(k)];
        const std::vector<int32_t> times = ClassStartTimes(cls);
        if (times.empty()) {
            // A class without entries still shows where it would start.
            Parts.push_back({k, cls.FirstStart, cls.FirstStart + cls.Interval});
        } else {
            // A break is a gap between two starts longer than the time per start.
            int32_t from = times.front();
            // With an interval of 120 s and starts at 8:00, 8:02, 8:04, 8:30 and 8:32, the gap
            // from 8:04 to 8:30 is longer than 120 s. This gives two bars, 8:00 to 8:06 and 8:30
            // to 8:34, each ending one interval after its last start.
            for (std::size_t i = 1; i < times.size(); ++i)
                if (times[i] - times[i - 1] > cls.Interval) {
                    Parts.push_back({k, from, times[i - 1] + cls.Interval});
                    from = times[i];
                }
            Parts.push_back({k, from, times.back() + cls.Interval});
        }
    }
    for (const TBarPart& part : Parts) {
        first = std::min(first, part.From);
        last = std::max(last, part.To);
    }
    // Whole hours at both ends, so that the axis reads at a glance.
    From = first / 3600 * 3600;
    // The end is rounded up to the hour and is at least one hour after From: with first = 8:03:20
    // (29000) and last = 9:10 (33000), From is 8:00 (28800) and To is 10:00 (36000).
    To = std::max((last + 3599) / 3600 * 3600, From + 3600);
}

// Maps a time linearly onto the space between the label column and the right margin. The product
// is taken in 64 bits so that it cannot overflow, and both divisor and width are at least 1. With
// From 8:00, To 10:00 and a 600 px widget, 9:00 falls at 64 + 3600 * 528 / 7200 = 328.
int TDayTimeline::XOf(int32_t time) const {
    const int width = std::max(1, this->width() - LabelWidth - RightMargin);
    return LabelWidth +
           static_cast<int>(static_cast<int64_t>(time - From) * width / std::max(1, To - From));
}

// The lane spans the same horizontal range that XOf maps times onto, so bars stay inside their
// lane.
QRect TDayTimeline::LaneRect(int32_t arena) const {
    return {LabelWidth, AxisHeight + arena * (LaneHeight + LaneGap),
            width() - LabelWidth - RightMargin, LaneHeight};
}

// There is always room for at least one lane, even with no day or no arena: 18 + 34 = 52 px.
QSize TDayTimeline::sizeHint() const {
    const int lanes = Day == nullptr ? 1 : std::max<int>(1, static_cast<int>(Day->Arenas.size()));
    return {600, AxisHeight + lanes * (LaneHeight + LaneGap)};
}

QSize TDayTimeline::minimumSizeHint() const {
    return {300, sizeHint().height()};
}

// The first part in Parts whose bar contains the point wins, so where bars in the same lane
// overlap, the lower class index is returned; -1 means the point is on no bar.
int32_t TDayTimeline::ClassAt(const QPoint& p) const {
    if (Day == nullptr) return -1;
    for (const TBarPart& part : Parts) {
        const QRect lane = LaneRect(ArenaOf(part.Class));
        if (p.y() >= lane.top() && p.y() <= lane.bottom() && p.x() >= XOf(part.From) &&
            p.x() <= XOf(part.To))
            return part.Class;
    }
    return -1;
}

// Only a left click on a bar chooses a class; the event still reaches QWidget either way.
void TDayTimeline::mousePressEvent(QMouseEvent* event) {
    const int32_t k = ClassAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && k >= 0) emit ClassClicked(k);
    QWidget::mousePressEvent(event);
}

// Once a day is shown, the tooltip is built for the bar under the cursor. Off any bar, the text is
// hidden and the event is consumed, so the widget's own tooltip appears only while there is no
// day.
bool TDayTimeline::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && Day != nullptr) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int32_t k = ClassAt(help->pos());
        if (k < 0) {
            QToolTip::hideText();
            return true;
        }
        const TDayClass& cls = Day->Classes[static_cast<std::size_t>(k)];
        const std::vector<int32_t> times = ClassStartTimes(cls);
        QString text = Text(cls.Name) + QStringLiteral(" — ") + Text(cls.Arena);
        // The count and the first and last start times are added only when the class has entries.
        if (!times.empty())
            text += QStringLiteral("\n%1 départs, de %2 à %3")
                        .arg(times.size())
                        .arg(Text(DayTimeText(times.front())), Text(DayTimeText(times.back())));
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// Paints in layers (axis, then lanes, then bars, then conflict marks), so each layer draws over
// the one before it.
void TDayTimeline::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), QColor(Style::Background));
    if (Day == nullptr) return;
    const QFont small = SmallFont();
    p.setFont(small);
    const QFontMetrics fm(small);
    // The axis: a mark and a label every hour, a short mark every half hour.
    const int lanesBottom =
        AxisHeight +
        static_cast<int>(std::max<std::size_t>(1, Day->Arenas.size())) * (LaneHeight + LaneGap);
    // There is one mark every 1800 s from From to To. From is a whole hour, so marks alternate
    // between hour and half hour; hour marks are longer and lighter.
    for (int32_t t = From; t <= To; t += 1800) {
        const int x = XOf(t);
        const bool hour = t % 3600 == 0;
        p.setPen(QColor(hour ? 0x70 : 0x55, hour ? 0x70 : 0x55, hour ? 0x70 : 0x55));
        p.drawLine(x, AxisHeight - (hour ? 5 : 3), x, lanesBottom - LaneGap);
        if (hour) {
            const QString label = QStringLiteral("%1h").arg(t / 3600);
            const int w = fm.horizontalAdvance(label);
            p.setPen(QColor(Style::ButtonText).lighter(150));
            // The label is centred on its mark but clamped so that it neither covers the arena
            // names nor runs past the right edge.
            p.drawText(std::clamp(x - w / 2, LabelWidth, width() - w), fm.ascent() + 1, label);
        }
    }
    // The lanes, then the classes' bars over them.
    for (int32_t a = 0; a < static_cast<int32_t>(Day->Arenas.size()); ++a) {
        const QRect lane = LaneRect(a);
        p.fillRect(lane.adjusted(0, 0, 0, 0),
                   QColor(LaneColour.red(), LaneColour.green(), LaneColour.blue(), 160));
        p.setPen(Qt::white);
        p.drawText(QRect(2, lane.top(), LabelWidth - 6, lane.height()),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(Text(Day->Arenas[static_cast<std::size_t>(a)]), Qt::ElideRight,
                                 LabelWidth - 6));
    }
    // Bars are placed by their class's arena, not by their order in Parts.
    for (const TBarPart& part : Parts) {
        const QRect lane = LaneRect(ArenaOf(part.Class));
        // The bar is at least 2 px wide even when From and To map to the same pixel, and it leaves
        // 3 px of lane above and below it.
        const QRect bar(QPoint(XOf(part.From), lane.top() + 3),
                        QPoint(std::max(XOf(part.To) - 1, XOf(part.From) + 1), lane.bottom() - 3));
        const bool chosen = part.Class == Chosen;
        p.fillRect(bar, chosen ? BarColour.lighter(130) : BarColour);
        if (chosen) {
            p.setPen(QPen(ChosenColour, 2));
            p.drawRect(bar.adjusted(1, 1, -1, -1));
        }
        const QString name = Text(Day->Classes[static_cast<std::size_t>(part.Class)].Name);
        // A bar 16 px wide or narrower gets no name; wider bars get the name, cut short with an
        // ellipsis.
        if (bar.width() > 16) {
            p.setPen(Qt::white);
            p.drawText(bar.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(name, Qt::ElideRight, bar.width() - 6));
        }
    }
    if (Schedule == nullptr) return;
    // The conflicts where they fall: a red mark at each start of a short gap or an unmet
    // request, an orange one at the starts over a limit.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Each conflict marks every start it lists, at that start's time in that start's arena; a
    // negative arena goes to the first lane, as in ArenaOf.
    for (const TDayConflict& c : Schedule->Conflicts) {
        const bool limit = c.Kind == TConflictKind::Limit;
        for (const int32_t i : c.Starts) {
            const TDayStart& s = Schedule->Starts[static_cast<std::size_t>(i)];
            // The schedule's arena index is used here, not the class's arena name, so a mark can
            // fall in a lane the class bar is not in only if the two disagree.
            const QRect lane = LaneRect(std::max(s.Arena, 0));
            const int x = XOf(s.Time);
            p.setPen(QPen(limit ? LimitColour : ConflictColour, 2));
            p.drawLine(x, lane.top() + 2, x, lane.bottom() - 2);
            QPainterPath mark;
            // Limit marks hang down from the lane's top edge and other marks point up from its
            // bottom edge, so both kinds at the same time stay apart.
            const int y = limit ? lane.top() : lane.bottom();
            const int dy = limit ? 6 : -6;
            mark.moveTo(x - 4, y);
            mark.lineTo(x + 4, y);
            mark.lineTo(x, y + dy);
            mark.closeSubpath();
            p.fillPath(mark, limit ? LimitColour : ConflictColour);
        }
    }
}

// ---- The page ----

TDayPage::TDayPage(TDocument& doc, TBusyGuard& busy, const TMainFormSeams& seams,
                   std::function<uint32_t()> newSeed, QWidget* parent)
    : QWidget(parent), Doc(doc), Busy(busy), Seams(seams), NewSeed(std::move(newSeed)) {
    // The object name matches PageSheet's selector, which gives the page its background.
    setObjectName("tabJournee");
    setStyleSheet(PageSheet());
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    BuildButtons(column);
    BuildPosting(column);

    // The timeline's tooltip shows only while there is no day; over a day, its event handler takes
    // over.
    pbxTimeline = Named(new TDayTimeline(this), "pbxTimeline");
    pbxTimeline->setToolTip(QStringLiteral("Un clic sur une épreuve la choisit"));
    column->addWidget(pbxTimeline);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);
    auto* conflicts = new QVBoxLayout;
    conflicts->setSpacing(2);
    lblConflicts = Caption(this, "lblConflicts", QStringLiteral("Conflits"));
    conflicts->addWidget(lblConflicts);
    lstConflicts = Named(new QListWidget(this), "lstConflicts");
    lstConflicts->setFont(SmallFont());
    // Each conflict whole on as many lines as it takes, never cut at the list's edge.
    lstConflicts->setWordWrap(true);
    lstConflicts->setTextElideMode(Qt::ElideNone);
    lstConflicts->setResizeMode(QListView::Adjust);
    lstConflicts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstConflicts->setSpacing(1);
    lstConflicts->setToolTip(
        QStringLiteral("Double-clic : ouvrir l'épreuve à cette ligne sur la page Ordre"));
    // The conflicts are what a day is worked from: they keep the larger share.
    conflicts->addWidget(lstConflicts, 3);
    BuildChanges(conflicts);
    lower->addLayout(conflicts, 1);

    // The rules and requests scroll when the window is low.
    auto* scroll = Named(new QScrollArea(this), "scrDayRules");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = Named(new QWidget, "pnlDayRules");
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 4, 0);
    side->setSpacing(3);
    BuildRules(panel, side);
    BuildRequests(panel, side);
    side->addStretch(1);
    scroll->setWidget(panel);
    // The panel is fully built at this point, so its size hint already covers every rule and
    // request row, and the rules never need a horizontal scroll bar.
    scroll->setFixedWidth(panel->sizeHint().width() + 16);
    lower->addWidget(scroll);
    column->addLayout(lower, 1);

    connect(lstConflicts, &QListWidget::itemActivated, this, &TDayPage::lstConflictsOpen);
    connect(pbxTimeline, &TDayTimeline::ClassClicked, this, &TDayPage::ChooseClass);
    connect(&Doc, &TDocument::Changed, this, &TDayPage::DocumentChanged);
    // There is no Changed signal yet for the state the document already holds, so every part is
    // filled here once.
    ShowDay();
    ShowRules();
    ShowRequests();
}

void TDayPage::BuildButtons(QBoxLayout* column) {
    // Kept as a member because AddDayButtons inserts the window's actions into this row later, in
    // front of the trailing stretch.
    rowButtons = new QHBoxLayout;
    rowButtons->setSpacing(4);
    btnDraw = PageButton(this, "btnDraw", QStringLiteral("Tirer au sort"),
                         QStringLiteral("Chaque épreuve dans un ordre tiré au sort, d'une graine "
                                        "nouvelle que la liste des commissaires montre"));
    rowButtons->addWidget(btnDraw);
    rowButtons->addStretch(1);
    column->addLayout(rowButtons);
    auto* summary = new QHBoxLayout;
    lblDaySummary = Named(new QLabel(this), "lblDaySummary");
    lblDaySummary->setFont(SmallFont());
    lblDaySummary->setWordWrap(true);
    summary->addWidget(lblDaySummary, 1);
    lblDrawSeed = Named(new QLabel(this), "lblDrawSeed");
    lblDrawSeed->setFont(SmallFont());
    lblDrawSeed->setToolTip(QStringLiteral("La graine du tirage : la même redonne le même tirage"));
    summary->addWidget(lblDrawSeed);
    column->addLayout(summary);
    lblDayOutcome = Named(new QLabel(this), "lblDayOutcome");
    lblDayOutcome->setFont(SmallFont(true));
    lblDayOutcome->setWordWrap(true);
    lblDayOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until ShowDay finds an outcome that still matches the day's schedule.
    lblDayOutcome->hide();
    column->addWidget(lblDayOutcome);
    connect(btnDraw, &QToolButton::clicked, this, &TDayPage::btnDrawClick);
}

void TDayPage::BuildPosting(QBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    btnPublish = PageButton(this, "btnPublish", QStringLiteral("Publier"),
                            QStringLiteral("Les listes affichées : la journée telle quelle devient "
                                           "la version suivante, à l'heure de l'horloge"));
    row->addWidget(btnPublish);
    lblVersion = Named(new QLabel(this), "lblVersion");
    lblVersion->setFont(SmallFont(true));
    lblVersion->setToolTip(QStringLiteral("La dernière version publiée, et si la journée a changé "
                                          "depuis"));
    row->addWidget(lblVersion);
    row->addStretch(1);
    // Filled and refilled by ShowPosting from the day's arenas.
    cbxDelayArena = Named(new QComboBox(this), "cbxDelayArena");
    cbxDelayArena->setFont(SmallFont());
    cbxDelayArena->setFixedHeight(22);
    cbxDelayArena->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxDelayArena->setToolTip(QStringLiteral("La piste en retard"));
    row->addWidget(cbxDelayArena);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setFont(SmallFont());
    row->addWidget(colon);
    seDelayMinutes = RuleSpin(this, "seDelayMinutes", 1, 600,
                              QStringLiteral("Les minutes de retard de chaque départ suivant"));
    seDelayMinutes->setSuffix(QStringLiteral(" min"));
    // The spin allows 1 to 600 minutes and starts at 15.
    seDelayMinutes->setValue(15);
    seDelayMinutes->setFixedWidth(70);
    row->addWidget(seDelayMinutes);
    auto* from = new QLabel(QStringLiteral("de retard à partir de"), this);
    from->setFont(SmallFont());
    row->addWidget(from);
    // The delay starts from the current clock by default, read through the seams so that the clock
    // can be replaced.
    tedDelayFrom = Named(new QTimeEdit(Seams.Now().time(), this), "tedDelayFrom");
    tedDelayFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    tedDelayFrom->setFont(SmallFont());
    tedDelayFrom->setFixedHeight(22);
    tedDelayFrom->setFixedWidth(64);
    tedDelayFrom->setToolTip(QStringLiteral("Chaque départ de la piste à partir de cette heure, "
                                            "et les épreuves suivantes, sont décalés"));
    from->setBuddy(seDelayMinutes);
    row->addWidget(tedDelayFrom);
    btnDelay =
        PageButton(this, "btnDelay", QStringLiteral("Retarder"),
                   QStringLiteral("Décaler les départs de la piste, d'un pas de l'historique"));
    row->addWidget(btnDelay);
    column->addLayout(row);
    connect(btnPublish, &QToolButton::clicked, this, &TDayPage::btnPublishClick);
    connect(btnDelay, &QToolButton::clicked, this, &TDayPage::btnDelayClick);
}

void TDayPage::BuildChanges(QBoxLayout* column) {
    // Starts empty; ShowPosting writes either the summary of changes or the never-posted text.
    lblChanges = Caption(this, "lblChanges", QString());
    lblChanges->setWordWrap(true);
    column->addWidget(lblChanges);
    lstChanges = Named(new QListWidget(this), "lstChanges");
    lstChanges->setFont(SmallFont());
    lstChanges->setWordWrap(true);
    lstChanges->setTextElideMode(Qt::ElideNone);
    lstChanges->setResizeMode(QListView::Adjust);
    lstChanges->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstChanges->setToolTip(QStringLiteral("Ce qui a changé depuis la dernière version publiée"));
    column->addWidget(lstChanges, 2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    cbxVersions = Named(new QComboBox(this), "cbxVersions");
    cbxVersions->setFont(SmallFont());
    cbxVersions->setFixedHeight(22);
    cbxVersions->setToolTip(QStringLiteral("Les versions publiées"));
    row->addWidget(cbxVersions, 1);
    btnRestore = PageButton(this, "btnRestore", QStringLiteral("Revenir à cette version"),
                            QStringLiteral("Chaque épreuve reprend ses heures et son ordre de "
                                           "cette version, d'un pas de l'historique"));
    row->addWidget(btnRestore);
    column->addLayout(row);
    connect(btnRestore, &QToolButton::clicked, this, &TDayPage::btnRestoreClick);
}

// Refreshes everything that depends on the posted versions; ShowDay calls it after every day
// change.
void TDayPage::ShowPosting() {
    const TShowDay& day = Doc.Get().Day();
    const std::string version = PostedVersionText(day);
    lblVersion->setText(version.empty() ? QStringLiteral("Jamais publiée") : Text(version));
    const TDayChanges changes = DayChanges(day);
    // A version of 0 from DayChanges is taken to mean that nothing has been posted yet.
    lblChanges->setText(changes.Version == 0
                            ? QStringLiteral("Changements : aucune version publiée")
                            : Text(DayChangesSummary(changes)));
    lstChanges->clear();
    for (const TDayChange& c : changes.List) {
        const QString text = Text(DayChangeText(day, c));
        auto* item = new QListWidgetItem(text, lstChanges);
        item->setToolTip(text);
    }
    // The postings, newest first: going back is most often to the last one.
    const QSignalBlocker quiet(cbxVersions);
    // The version picked is remembered by number, not by row, because the rows shift by one with
    // each new posting. When it no longer exists, findData fails and the first item added, the
    // newest, stays selected.
    const int kept = cbxVersions->currentData().isValid() ? cbxVersions->currentData().toInt() : 0;
    cbxVersions->clear();
    for (auto v = day.Posted.rbegin(); v != day.Posted.rend(); ++v)
        cbxVersions->addItem(QStringLiteral("Version %1 – %2")
                                 .arg(v->Number)
                                 .arg(Text(DayTimeText(v->Time)).left(5)),
                             v->Number);
    // Signals are blocked, so neither the rebuild nor this reselection reaches any slot connected
    // to the combo box.
    const int at = cbxVersions->findData(kept);
    if (at >= 0) cbxVersions->setCurrentIndex(at);
    // A day never posted has no changes to list: the conflicts take the room.
    for (QWidget* w : {static_cast<QWidget*>(lstChanges), static_cast<QWidget*>(cbxVersions),
                       static_cast<QWidget*>(btnRestore)})
        w->setVisible(!day.Posted.empty());
    QStringList arenas;
    for (const std::string& a : day.Arenas)
        arenas << Text(a);
    QStringList shown;
    for (int i = 0; i < cbxDelayArena->count(); ++i)
        shown << cbxDelayArena->itemText(i);
    // The arena list is rebuilt only when the arena names change, so the arena the user picked
    // survives other edits. After a rebuild, the same name is picked again if it is still there,
    // otherwise the first arena.
    if (shown != arenas) {
        const QString was = cbxDelayArena->currentText();
        cbxDelayArena->clear();
        cbxDelayArena->addItems(arenas);
        cbxDelayArena->setCurrentIndex(std::max<int>(0, static_cast<int>(arenas.indexOf(was))));
    }
}

void TDayPage::btnPublishClick() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    // Posted at the minute, as the lists say it ("Version 2 – 10:42").
    const int32_t clock = Seams.Now().time().msecsSinceStartOfDay() / 1000 / 60 * 60;
    EditDay("Publier", "", [clock](TShowDay& day) { PublishDay(day, clock); });
}

void TDayPage::btnDelayClick() {
    const TBusyHold busy = Busy.Enter();
    if (!busy || cbxDelayArena->currentIndex() < 0) return;
    const std::string arena = cbxDelayArena->currentText().toStdString();
    const int32_t minutes = seDelayMinutes->value();
    const int32_t from = tedDelayFrom->time().msecsSinceStartOfDay() / 1000 / 60 * 60;
    // The delay is applied to a copy, so when DelayArena fails the document is left untouched and
    // no history step is made.
    TShowDay day = Doc.Get().Day();
    const TDelayResult r = DelayArena(day, arena, minutes, from);
    if (!r.Ok) {
        // The engine's reason is in English; what the user can change is the delay itself.
        Seams.ShowError(this, window()->windowTitle(),
                        QStringLiteral("Retard impossible\nUne épreuve de %1 finirait après "
                                       "minuit ou attendrait plus d'un jour.")
                            .arg(Text(arena)));
        return;
    }
    const QString what = QStringLiteral("%1 : %2 min de retard à partir de %3")
                             .arg(Text(arena))
                             .arg(minutes)
                             .arg(Text(DayTimeText(from)).left(5));
    // "%2" is filled twice with the same plural ending, so 1 gives "1 départ décalé" and 3 gives
    // "3 départs décalés".
    const QString outcome = r.Moved == 0
                                ? what + QStringLiteral(" — aucun départ décalé")
                                : what + QStringLiteral(" — %1 départ%2 décalé%2")
                                             .arg(r.Moved)
                                             .arg(r.Moved > 1 ? QStringLiteral("s") : QString());
    // The text of the delay is the name of the history step that undo shows.
    Doc.Edit(what.toStdString(), "", [&](TDayDocument& d) { return d.SetDay(day); });
    // The outcome is tied to the day as the document now holds it, so ShowDay keeps showing it
    // only while SameSchedule still holds.
    ShowOutcome(outcome, Doc.Get().Day());
}

void TDayPage::btnRestoreClick() {
    const TBusyHold busy = Busy.Enter();
    if (!busy || !cbxVersions->currentData().isValid()) return;
    const int32_t number = cbxVersions->currentData().toInt();
    // The name built on the fly, for example "Revenir à la version 2", lives until the end of this
    // full expression, which covers the whole EditDay call.
    EditDay(QStringLiteral("Revenir à la version %1").arg(number).toStdString().c_str(), "",
            [number](TShowDay& day) { RestorePosted(day, number); });
}

// NewDay and Import go in front, in the order given, and every other action goes just before the
// trailing stretch, after the draw. Actions [actNewDay, X, actImport] give NewDay, Import, Draw,
// X.
void TDayPage::AddDayButtons(const QList<QAction*>& actions) {
    int at = 0;
    for (QAction* a : actions) {
        auto* button = PageButton(this, nullptr, a->text().remove('&'), a->toolTip());
        // The name is "btn" plus the action's name without its first three characters, so
        // actNewDay gives btnNewDay.
        button->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        button->setDefaultAction(a);
        button->setMinimumWidth(QFontMetrics(button->font()).horizontalAdvance(a->text()) + 16);
        // The day's file actions first, then the draw, then what orders the day.
        rowButtons->insertWidget(a->objectName() == "actNewDay" || a->objectName() == "actImport"
                                     ? at++
                                     : rowButtons->count() - 1,
                                 button);
    }
}

// A copy of the day is kept so that ShowDay can tell later whether the text still describes the
// day shown.
void TDayPage::ShowOutcome(const QString& text, const TShowDay& day) {
    OutcomeText = text;
    OutcomeDay = day;
    ShowDay();
}

void TDayPage::BuildRules(QWidget* panel, QBoxLayout* column) {
    column->addWidget(Caption(panel, "lblDayRules", QStringLiteral("Règles de la journée")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    seDayRiderGap = RuleSpin(panel, "seDayRiderGap", 0, 600,
                             QStringLiteral("Écart minimal entre deux départs d'un cavalier"));
    seDayHorseGap = RuleSpin(panel, "seDayHorseGap", 0, 600,
                             QStringLiteral("Écart minimal entre deux départs d'un cheval"));
    seArenaChange =
        RuleSpin(panel, "seArenaChange", -1, 600,
                 QStringLiteral("Écart minimal d'un cavalier qui passe d'une piste à l'autre"));
    // The lowest value, -1, reads "comme cavaliers" instead of a number.
    seArenaChange->setSpecialValueText(QStringLiteral("comme cavaliers"));
    seArenaChange->setSuffix(QStringLiteral(" min"));
    seMaxRiderStarts = RuleSpin(panel, "seMaxRiderStarts", 0, 99,
                                QStringLiteral("Départs d'un cavalier dans la journée, au plus"));
    seMaxHorseStarts = RuleSpin(panel, "seMaxHorseStarts", 0, 99,
                                QStringLiteral("Départs d'un cheval dans la journée, au plus"));
    // A value of 0 reads "sans limite".
    for (QSpinBox* s : {seMaxRiderStarts, seMaxHorseStarts})
        s->setSpecialValueText(QStringLiteral("sans limite"));
    const std::pair<const char*, QSpinBox*> rows[] = {
        {"Écart cavaliers", seDayRiderGap},       {"Écart chevaux", seDayHorseGap},
        {"Changement de piste", seArenaChange},   {"Départs par cavalier", seMaxRiderStarts},
        {"Départs par cheval", seMaxHorseStarts},
    };
    int r = 0;
    for (const auto& [text, spin] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), panel);
        label->setFont(SmallFont());
        label->setBuddy(spin);
        grid->addWidget(label, r, 0);
        spin->setFixedWidth(118);
        grid->addWidget(spin, r, 1);
        // Every rule spin feeds one handler, which tells the spins apart by sender.
        connect(spin, &QSpinBox::valueChanged, this, &TDayPage::RuleChange);
        ++r;
    }
    column->addLayout(grid);
}

void TDayPage::BuildRequests(QWidget* panel, QBoxLayout* column) {
    column->addSpacing(4);
    column->addWidget(Caption(panel, "lblRequests", QStringLiteral("Demandes")));
    lstRequests = Named(new QListWidget(panel), "lstRequests");
    lstRequests->setFont(SmallFont());
    lstRequests->setFixedHeight(62);
    lstRequests->setToolTip(QStringLiteral("Ce que les cavaliers demandent ; le respecter compte "
                                           "comme un écart"));
    column->addWidget(lstRequests);
    cbxRequestKind = Named(new QComboBox(panel), "cbxRequestKind");
    cbxRequestKind->setFont(SmallFont());
    cbxRequestKind->setFixedHeight(22);
    // In the order of TRequestKind.
    cbxRequestKind->addItems({QStringLiteral("pas avant"), QStringLiteral("pas après"),
                              QStringLiteral("à l'écart de"), QStringLiteral("avec")});
    cbxRequestKind->setToolTip(
        QStringLiteral("Pas avant, pas après une heure ; à l'écart d'un autre cavalier d'au moins, "
                       "ou avec lui à au plus tant de minutes"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    seRequestRider = RuleSpin(panel, "seRequestRider", 0, 99999,
                              QStringLiteral("Le dossard du cavalier qui demande"));
    seRequestOther = RuleSpin(panel, "seRequestOther", 0, 99999,
                              QStringLiteral("Le dossard de l'autre cavalier"));
    tedRequestTime = Named(new QTimeEdit(QTime(10, 0), panel), "tedRequestTime");
    tedRequestTime->setDisplayFormat(QStringLiteral("HH:mm"));
    tedRequestTime->setFont(SmallFont());
    tedRequestTime->setFixedHeight(22);
    tedRequestTime->setToolTip(QStringLiteral("L'heure demandée"));
    seRequestMinutes = RuleSpin(panel, "seRequestMinutes", 1, 600, QStringLiteral("Minutes"));
    seRequestMinutes->setSuffix(QStringLiteral(" min"));
    seRequestMinutes->setValue(30);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Cavalier", seRequestRider},  {"Demande", cbxRequestKind},
        {"Heure", tedRequestTime},     {"Autre cavalier", seRequestOther},
        {"Minutes", seRequestMinutes},
    };
    int r = 0;
    for (const auto& [text, box] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), panel);
        label->setFont(SmallFont());
        grid->addWidget(label, r, 0);
        box->setFixedWidth(118);
        grid->addWidget(box, r, 1);
        ++r;
    }
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnRequestAdd = PageButton(panel, "btnRequestAdd", QStringLiteral("Ajouter"),
                               QStringLiteral("Ajouter cette demande"));
    btnRequestRemove = PageButton(panel, "btnRequestRemove", QStringLiteral("Retirer"),
                                  QStringLiteral("Retirer la demande choisie"));
    buttons->addWidget(btnRequestAdd);
    buttons->addWidget(btnRequestRemove);
    column->addLayout(buttons);
    // The combo box's index is read as a TRequestKind, so the four items must stay in that enum's
    // order.
    connect(cbxRequestKind, &QComboBox::currentIndexChanged, this, &TDayPage::cbxRequestKindChange);
    connect(btnRequestAdd, &QToolButton::clicked, this, &TDayPage::btnRequestAddClick);
    connect(btnRequestRemove, &QToolButton::clicked, this, &TDayPage::btnRequestRemoveClick);
    connect(lstRequests, &QListWidget::currentRowChanged, this,
            [this](int row) { btnRequestRemove->setEnabled(row >= 0); });
    btnRequestRemove->setEnabled(false);
    // Run once, so that the time or other-rider fields start enabled to match the first kind.
    cbxRequestKindChange();
}

// Chosen is included because the timeline frames the chosen class. Only day settings or classes
// can change the rules, and only Others, Classes or Order can change the requests or how riders
// are named.
void TDayPage::DocumentChanged(TDocChanges what) {
    const TDocChanges day = DocChange::Order | DocChange::ClassSettings | DocChange::DaySettings |
                            DocChange::Classes | DocChange::Others | DocChange::Chosen;
    if ((what & day) != 0) ShowDay();
    if ((what & (DocChange::DaySettings | DocChange::Classes)) != 0) ShowRules();
    if ((what & (DocChange::Others | DocChange::Classes | DocChange::Order)) != 0) ShowRequests();
}

void TDayPage::ShowDay() {
    const TShowDay& day = Doc.Get().Day();
    // Sched is a member because the timeline keeps a pointer to it and paints from it later.
    ScheduleDay(day, Sched);
    pbxTimeline->Show(&day, &Sched, Doc.Get().Chosen());
    lblDaySummary->setText(Text(DaySummaryText(day, Sched)));
    // An outcome said of another day (a minimum changed since, an order moved) would lie.
    const bool outcome = !OutcomeText.isEmpty() && SameSchedule(day, OutcomeDay);
    lblDayOutcome->setText(outcome ? OutcomeText : QString());
    lblDayOutcome->setVisible(outcome);
    // A seed of 0 is treated as "no draw" and shows nothing, which is why btnDrawClick never
    // passes 0.
    lblDrawSeed->setText(
        day.DrawSeed == 0 ? QString() : QStringLiteral("Tirage : graine %1").arg(day.DrawSeed));
    // The row is restored after the rebuild so that the list keeps its place, without changing the
    // selection.
    const int scrolled = lstConflicts->currentRow();
    lstConflicts->clear();
    for (const TDayConflict& c : Sched.Conflicts) {
        const QString text = Text(DayConflictText(day, Sched, c));
        auto* item = new QListWidgetItem(text, lstConflicts);
        item->setToolTip(text);
        // The later start of a gap is the one that came too soon.
        if (!c.Starts.empty()) {
            // Each item stores the class and the position of that start, which is what
            // lstConflictsOpen sends out; a conflict with no starts stores nothing and opens
            // nothing.
            const TDayStart& s = Sched.Starts[static_cast<std::size_t>(c.Starts.back())];
            item->setData(Qt::UserRole, s.Class);
            item->setData(Qt::UserRole + 1, s.Position);
        }
    }
    if (scrolled >= 0 && scrolled < lstConflicts->count())
        lstConflicts->setCurrentRow(scrolled, QItemSelectionModel::NoUpdate);
    lblConflicts->setText(Sched.Conflicts.empty()
                              ? QStringLiteral("Conflits : aucun")
                              : QStringLiteral("Conflits : %1").arg(Sched.Conflicts.size()));
    ShowPosting();
}

void TDayPage::ShowRules() {
    const TDayRules& r = Doc.Get().Day().Rules;
    // A gap minimum is counted either in starts or in minutes; the spin shows whichever the unit
    // uses, with the matching suffix. Signals are blocked so that showing values never counts as
    // an edit.
    const auto show = [](QSpinBox* spin, const TGapMinimum& m) {
        const QSignalBlocker quiet(spin);
        const bool starts = m.Unit == TGapUnit::Starts;
        spin->setSuffix(starts ? QStringLiteral(" départs") : QStringLiteral(" min"));
        spin->setValue(starts ? m.Starts : m.Minutes);
    };
    show(seDayRiderGap, r.Rider);
    show(seDayHorseGap, r.Horse);
    // These three rules are plain numbers with no unit to choose.
    const std::pair<QSpinBox*, int32_t> plain[] = {{seArenaChange, r.ArenaChangeMinutes},
                                                   {seMaxRiderStarts, r.MaxRiderStarts},
                                                   {seMaxHorseStarts, r.MaxHorseStarts}};
    for (const auto& [spin, value] : plain) {
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    }
}

void TDayPage::ShowRequests() {
    const TShowDay& day = Doc.Get().Day();
    // The selected row is restored by index after the rebuild; if the list got shorter, nothing is
    // selected and the remove button is disabled.
    const int row = lstRequests->currentRow();
    lstRequests->clear();
    for (const TRequest& r : day.Requests) {
        const QString text = Text(DayParticipantText(day, TRole::Rider, r.Rider)) +
                             QStringLiteral(" : ") + Text(DayRequestText(day, r));
        lstRequests->addItem(text);
        lstRequests->item(lstRequests->count() - 1)->setToolTip(text);
    }
    // The current row is set only when that row still exists.
    if (row >= 0 && row < lstRequests->count()) lstRequests->setCurrentRow(row);
    btnRequestRemove->setEnabled(lstRequests->currentRow() >= 0);
}

// Copies the day, applies the change to the copy and commits it as one step named what. Steps with
// the same non-empty merge key are joined by the document.
void TDayPage::EditDay(const char* what, const char* mergeKey,
                       const std::function<void(TShowDay&)>& change) {
    TShowDay day = Doc.Get().Day();
    change(day);
    // The copy is moved in once the change has been applied, so the document sees the whole edit
    // at once.
    Doc.Edit(what, mergeKey, [&](TDayDocument& d) { return d.SetDay(std::move(day)); });
}

void TDayPage::RuleChange() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) {
        // Not while a run works for the rules it started with.
        ShowRules();
        return;
    }
    // The spin's object name is the merge key, so repeated changes to one spin make a single step
    // and a change to another spin starts a new one.
    const auto* spin = qobject_cast<const QSpinBox*>(sender());
    // Without a sending spin, the key falls back to "rules".
    const std::string key = spin != nullptr ? spin->objectName().toStdString() : "rules";
    EditDay("Règles de la journée", key.c_str(), [this](TShowDay& day) {
        TDayRules& r = day.Rules;
        // Writes into the field the current unit uses and leaves the other field as it was.
        const auto take = [](const QSpinBox* box, TGapMinimum& m) {
            (m.Unit == TGapUnit::Starts ? m.Starts : m.Minutes) = box->value();
        };
        take(seDayRiderGap, r.Rider);
        take(seDayHorseGap, r.Horse);
        r.ArenaChangeMinutes = seArenaChange->value();
        r.MaxRiderStarts = seMaxRiderStarts->value();
        r.MaxHorseStarts = seMaxHorseStarts->value();
    });
}

void TDayPage::lstConflictsOpen(QListWidgetItem* item) {
    // A conflict item with no stored class does nothing.
    if (item == nullptr || !item->data(Qt::UserRole).isValid()) return;
    emit OpenStart(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
}

void TDayPage::cbxRequestKindChange() {
    // The index converts straight to the kind; a time is needed only for the two time kinds, and
    // the other rider and minutes only for the two rider kinds.
    const auto kind = static_cast<TRequestKind>(cbxRequestKind->currentIndex());
    const bool time = kind == TRequestKind::NotBefore || kind == TRequestKind::NotAfter;
    tedRequestTime->setEnabled(time);
    seRequestOther->setEnabled(!time);
    seRequestMinutes->setEnabled(!time);
}

void TDayPage::btnRequestAddClick() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    TRequest r;
    r.Kind = static_cast<TRequestKind>(cbxRequestKind->currentIndex());
    r.Rider = seRequestRider->value();
    const bool time = r.Kind == TRequestKind::NotBefore || r.Kind == TRequestKind::NotAfter;
    const TRegistry& registry = Doc.Get().Day().Registry;
    // For a time request the rider's bib is checked twice; for the other kinds the second bib
    // checked is the other rider's. A missing bib stops the request before anything is changed.
    for (const int32_t bib : {r.Rider, time ? r.Rider : seRequestOther->value()})
        if (registry.Find(TRole::Rider, bib) == nullptr) {
            Seams.ShowError(
                this, window()->windowTitle(),
                QStringLiteral("Demande impossible\nAucun cavalier n'a le dossard %1.").arg(bib));
            return;
        }
    if (time) {
        // Stored as seconds since midnight, the same unit DayTimeText is given elsewhere on this
        // page.
        r.Time = tedRequestTime->time().msecsSinceStartOfDay() / 1000;
    } else {
        r.Other = seRequestOther->value();
        r.Minutes = seRequestMinutes->value();
        if (r.Other == r.Rider) {
            Seams.ShowError(this, window()->windowTitle(),
                            QStringLiteral("Demande impossible\nLes deux cavaliers sont le même."));
            return;
        }
    }
    EditDay("Ajouter une demande", "", [&](TShowDay& day) { day.Requests.push_back(r); });
    // Selects the last row, which is where the new request was appended.
    lstRequests->setCurrentRow(lstRequests->count() - 1);
}

void TDayPage::btnRequestRemoveClick() {
    const TBusyHold busy = Busy.Enter();
    const int row = lstRequests->currentRow();
    // The row is checked against the document's requests, not only against the list, before the
    // erase uses it as an offset.
    if (!busy || row < 0 || row >= static_cast<int>(Doc.Get().Day().Requests.size())) return;
    EditDay("Retirer une demande", "",
            [row](TShowDay& day) { day.Requests.erase(day.Requests.begin() + row); });
}

void TDayPage::btnDrawClick() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    // The seed comes from the page's owner, and the stewards' list shows it so that the same seed
    // can redo the same draw.
    uint32_t seed = NewSeed();
    // 0 reads as "no draw" in lblDrawSeed, so a seed of 0 becomes 1.
    if (seed == 0) seed = 1;
    EditDay("Tirer au sort", "", [seed](TShowDay& day) { DrawDay(day, seed); });
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_day_page.cpp"
