// The page "Départs": its settings, the table that follows the order, the settings kept between
// two windows, and the print and the exports through the window's seams.
#include "tests/contrast.h"
#include "tests/support/csv_fixtures.h"
#include "tests/ui_fixture.h"
#include "ui/startlist_model.h"
#include "ui/style.h"

#include "engine/schedule/startlist_texts.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>

namespace {

using TCells = std::vector<std::string>;
using TTable = std::vector<TCells>;

// The worked order from 08:00, 1 min 45 s apart, default thresholds, as the table shows it:
// gaps as durations, as the documents write them; a break row has its time and its text at the
// start of its span.
const TTable WorkedRows = {
    {"1", "08:00:00", "10", "Alice", "5", "Xanthos", "", ""},
    {"2", "08:01:45", "10", "Alice", "7", "Yéti", "1 min 45 !", ""},
    {"3", "08:03:30", "20", "Bruno", "5", "Xanthos", "", "3 min 30 !"},
    {"4", "08:05:15", "30", "Chloé", "9", "Zorro", "", ""},
    {"5", "08:07:00", "10", "Alice", "9", "Zorro", "5 min 15 !", "1 min 45 !"},
    {"6", "08:08:45", "20", "Bruno", "7", "Yéti", "5 min 15 !", "7 min !"},
};
// The same with a break of 15 min after line 3: lines 4 to 6 start 15 min later.
const TTable WorkedRowsWithBreak = {
    {"1", "08:00:00", "10", "Alice", "5", "Xanthos", "", ""},
    {"2", "08:01:45", "10", "Alice", "7", "Yéti", "1 min 45 !", ""},
    {"3", "08:03:30", "20", "Bruno", "5", "Xanthos", "", "3 min 30 !"},
    {"", "08:05:15", "Pause 15 min – reprise 08:20:15", "", "", "", "", ""},
    {"4", "08:20:15", "30", "Chloé", "9", "Zorro", "", ""},
    {"5", "08:22:00", "10", "Alice", "9", "Zorro", "20 min 15", "1 min 45 !"},
    {"6", "08:23:45", "20", "Bruno", "7", "Yéti", "20 min 15", "22 min !"},
};
const std::string WorkedSummary = "Dernier départ 08:08:45 · 2 cavaliers sous l'écart minimal · 3 "
                                  "chevaux sous l'écart minimal";
const std::string WorkedSummaryWithBreak =
    "Dernier départ 08:23:45 · 1 cavalier sous l'écart minimal · 3 chevaux sous l'écart minimal";
// The column of the horse's gap.
constexpr int HorseGapCell = 7;

// n passages of 20 riders and 20 horses.
QByteArray Field(int n) {
    // The bytes go straight to Open, which writes them to a file and loads it through the open
    // seam.
    return QByteArray::fromStdString(CrossedClassFile(n, "Cavalier ", "Cheval "));
}

// Runs an external command and returns its standard output. The run fails through ADD_FAILURE if
// it does not finish within 60 s, if it crashes, or if its exit code is not zero.
std::string RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // On any failure the tool's stderr goes into the test message and the empty string comes back,
    // so callers go on and fail on their own checks.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    // Only a clean run gets this far, so the text is the tool's whole output.
    return p.readAllStandardOutput().toStdString();
}

// With -layout the text keeps its page layout, and "-" sends it to stdout, where RunTool reads it.
std::string PdfText(const QString& pdf) {
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Reads the page count from the "Pages:" line of pdfinfo's report.
int PdfPages(const QString& pdf) {
    std::istringstream info(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    // substr(6) keeps what follows "Pages:", and std::stoi skips the spaces before the number.
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("Pages:")) return std::stoi(line.substr(6));
    // If no "Pages:" line is found, or pdfinfo failed and gave nothing, the check fails and the
    // count is 0.
    ADD_FAILURE() << "no page count";
    return 0;
}

// Counts occurrences of what in text. The search restarts one character after each hit, so
// overlapping matches count too.
int Count(const std::string& text, std::string_view what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Returns the whole file as bytes. If the file cannot be opened, the check fails and the result is
// empty.
std::string ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
}

// The cells of the HTML table's body rows, tags dropped (the worked names need no escape).
TTable HtmlRows(const std::string& html) {
    // The regular expressions work on a QString, so the bytes are read as UTF-8 text.
    const QString page = QString::fromStdString(html);
    // The search starts at the body, so a header row holding th cells would not be read as data.
    const qsizetype body = page.indexOf("<tbody>");
    EXPECT_GE(body, 0);
    // The expressions are non-greedy and, without the dot-matches-everything option, "." does not
    // cross a newline. Each row and each cell must therefore sit on one line of the page.
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    TTable rows;
    // globalMatch scans from the body's offset to the end of the page, one match per tr element.
    for (const auto& r : row.globalMatch(page, body)) {
        TCells cells;
        // A row keeps only as many cells as it has td elements, so a spanning break row gives
        // fewer than eight.
        for (const auto& c : cell.globalMatch(r.captured(1)))
            cells.push_back(c.captured(1).toStdString());
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

// Drives the main window built by FormTest through its named children and its seams. NextOpen,
// NextSave and PrintFile say what the file and print dialogs answer, and SaveRequests,
// OpenRequests, PrintDialogs and Errors record what the window asked for and reported.
class StartListPageTest : public FormTest {
  protected:
    // A missing child fails the test but still returns null, so the caller must not go on using
    // it.
    template <typename T = QWidget> T* Find(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Goes through the QAction, as the menu or its shortcut would.
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    void Open(const QByteArray& bytes) {
        // NextOpen is set first so the open dialog that actLoad shows answers with this file.
        NextOpen = WriteFile("order.csv", bytes);
        Trigger("actLoad");
    }
    // Uses a real mouse click, so a disabled button does nothing, as it would for the user.
    void Click(const char* button) {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }
    // Brings a page forward by a click on its tab.
    void ChoosePage(int tab) {
        auto* pages = Find<QTabWidget>("Pages");
        // Clicks the middle of the tab's rectangle, so the tab bar's own handling changes the
        // page.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(tab).center());
        // ASSERT in a void helper only returns from the helper; the calling test then goes on.
        ASSERT_EQ(pages->currentIndex(), tab);
    }
    // The window is shown first, so the tab bar has its geometry when the tab is clicked.
    void ShowStartList() {
        Show();
        ChoosePage(3);
    }
    // Sets the line and the minutes before the click, so the break goes in with both values.
    void AddBreak(int after, int minutes) {
        Find<QSpinBox>("seBreakAfter")->setValue(after);
        Find<QSpinBox>("seBreakMinutes")->setValue(minutes);
        Click("btnBreakAdd");
    }
    [[nodiscard]] QTableView* TableView() const { return Find<QTableView>("tblStart"); }
    // Builds the table as text from each cell's display role, as the view shows it, with break
    // rows included.
    [[nodiscard]] TTable Table() const {
        const QAbstractItemModel* m = TableView()->model();
        TTable rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            TCells cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells.push_back(m->index(r, c).data().toString().toStdString());
            rows.push_back(cells);
        }
        return rows;
    }
    // Returns the summary label's text as the page shows it.
    [[nodiscard]] std::string Summary() const {
        return Find<QLabel>("lblStartSummary")->text().toStdString();
    }
    // Returns the break list's items in their shown order.
    [[nodiscard]] QStringList Breaks() const {
        QStringList out;
        const auto* list = Find<QListWidget>("lstBreaks");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The table holds the competition's order, line by line: bib numbers and names.
    void ExpectTableFollowsTheOrder(const char* after) {
        // The row count must equal NbPass, so this check holds only when no break row is shown.
        const TCompetition& c = Form->Competition();
        const TTable rows = Table();
        // The check stops here on a size mismatch, before any row is indexed.
        ASSERT_EQ(static_cast<int>(rows.size()), c.NbPass) << after;
        for (int32_t k = 0; k < c.NbPass; ++k) {
            const TPassage& p = c.Passes[k];
            // Column 0 is the 1-based line number. Columns 2 and 3 hold the rider's bib and name,
            // and columns 4 and 5 hold the horse's, looked up through the passage's Jk and Cv
            // indices.
            EXPECT_EQ(rows[k][0], std::to_string(k + 1)) << after;
            EXPECT_EQ(rows[k][2], std::to_string(c.Jks[p.Jk].Num)) << after << ", line " << k + 1;
            EXPECT_EQ(rows[k][4], std::to_string(c.Cvs[p.Cv].Num)) << after << ", line " << k + 1;
            EXPECT_EQ(rows[k][3], c.Jks[p.Jk].Name.View()) << after << ", line " << k + 1;
            EXPECT_EQ(rows[k][5], c.Cvs[p.Cv].Name.View()) << after << ", line " << k + 1;
        }
    }
    // Copies one column of every row. Each row must have more than col cells.
    [[nodiscard]] static TCells Column(const TTable& rows, std::size_t col) {
        TCells out;
        for (const TCells& r : rows)
            out.push_back(r[col]);
        return out;
    }
};

// Checks the page's tab, labels, buttons, default values, spin ranges and empty table before any
// order is loaded.
TEST_F(StartListPageTest, FourthPageWithItsControlsAndDefaults) {
    Show();
    auto* pages = Find<QTabWidget>("Pages");
    // "Journée" follows it.
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Départs"));
    EXPECT_EQ(pages->tabText(4), QStringLiteral("Journée"));
    EXPECT_EQ(pages->widget(3), Find("tabDeparts"));
    // The tab is checked at exactly 120 px wide.
    EXPECT_EQ(pages->tabBar()->tabRect(3).width(), 120);
    EXPECT_EQ(pages->currentIndex(), 0) << "the window still opens on \"Ordre\"";

    struct TText {
        const char* Name;
        const char* Text;
    };
    // Structured bindings over an initializer list of TText pairs. Each label text is compared as
    // UTF-8, so accented letters match.
    for (const auto& [name, text] : {
             TText{"lbl_Title", "Titre"},
             TText{"lbl_FirstStart", "Premier départ"},
             TText{"lbl_Interval", "Temps par départ"},
             TText{"lbl_Breaks", "Pauses"},
             TText{"lbl_RiderGap", "Écart minimal cavalier"},
             TText{"lbl_HorseGap", "Écart minimal cheval"},
         })
        EXPECT_EQ(Find<QLabel>(name)->text(), QString::fromUtf8(text));
    for (const auto& [name, text] : {
             TText{"btnBreakAdd", "Ajouter"},
             TText{"btnBreakRemove", "Retirer"},
             TText{"btnPrint", "Imprimer…"},
             TText{"btnExportPdf", "Exporter PDF…"},
             TText{"btnExportCsv", "Exporter CSV…"},
             TText{"btnExportHtml", "Exporter HTML…"},
         })
        EXPECT_EQ(Find<QAbstractButton>(name)->text(), QString::fromUtf8(text));

    // The defaults are 08:00, a time per start of 1 min 45 s, 10 min between a rider's starts, 30
    // min between a horse's starts and 15 min for a new break. The seconds run from 0 to 59 and
    // the minimums from 0 to 1440, one day in minutes.
    EXPECT_TRUE(Find<QLineEdit>("edtTitle")->text().isEmpty());
    EXPECT_EQ(Find<QTimeEdit>("tedFirstStart")->time(), QTime(8, 0));
    struct TSpin {
        const char* Name;
        int Value;
        int Min;
        int Max;
    };
    for (const auto& [name, value, lo, hi] : {
             TSpin{"seIntervalMin", 1, 0, 30},
             TSpin{"seIntervalSec", 45, 0, 59},
             TSpin{"seRiderGap", 10, 0, 1440},
             TSpin{"seHorseGap", 30, 0, 1440},
             TSpin{"seBreakMinutes", 15, 1, 1440},
         }) {
        const auto* spin = Find<QSpinBox>(name);
        EXPECT_EQ(spin->value(), value) << name;
        EXPECT_EQ(spin->minimum(), lo) << name;
        EXPECT_EQ(spin->maximum(), hi) << name;
    }
    EXPECT_TRUE(Breaks().isEmpty());
    // The page is brought forward before the enabled checks.
    ChoosePage(3);
    // With no order loaded there is no line to put a break after, so Ajouter is off.
    EXPECT_FALSE(Find("btnBreakAdd")->isEnabled()) << "no order, no place for a break";
    EXPECT_FALSE(Find("btnBreakRemove")->isEnabled()) << "no break chosen";
    EXPECT_TRUE(Table().empty());
    EXPECT_EQ(Summary(), "");
    const QAbstractItemModel* m = TableView()->model();
    // The eight headers are taken from StartListColumns, which the exports share.
    ASSERT_EQ(m->columnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString().toStdString(),
                  StartListColumns[static_cast<std::size_t>(c)]);
}

TEST_F(StartListPageTest, TimePerStartStaysFrom10SecondsTo30Minutes) {
    ShowStartList();
    Open(WorkedFile);
    auto* minutes = Find<QSpinBox>("seIntervalMin");
    auto* seconds = Find<QSpinBox>("seIntervalSec");
    struct TCase {
        int Min, Sec; // set in this order
        int ShownMin, ShownSec;
        const char* Second; // the second start
    };
    // The seconds are set after the minutes, so each row shows how the pair is clamped.
    // Whole-minute intervals show the time without seconds, as "08:02".
    for (const auto& c : {
             TCase{2, 0, 2, 0, "08:02"},
             TCase{0, 5, 0, 10, "08:00:10"},
             TCase{30, 45, 30, 0, "08:30"},
             TCase{0, 30, 0, 30, "08:00:30"},
             TCase{1, 45, 1, 45, "08:01:45"},
         }) {
        minutes->setValue(c.Min);
        seconds->setValue(c.Sec);
        EXPECT_EQ(minutes->value(), c.ShownMin) << c.Min << ":" << c.Sec;
        EXPECT_EQ(seconds->value(), c.ShownSec) << c.Min << ":" << c.Sec;
        EXPECT_EQ(Table()[1][1], c.Second) << c.Min << ":" << c.Sec;
    }
}

// Checks the worked order, a pause added, breaks replaced and removed, and thresholds set to zero.
TEST_F(StartListPageTest, WorkedOrderWithAndWithoutABreak) {
    Open(WorkedFile);
    ShowStartList();
    EXPECT_EQ(Table(), WorkedRows);
    EXPECT_EQ(Summary(), WorkedSummary);
    EXPECT_EQ(Find<QSpinBox>("seBreakAfter")->maximum(), 5) << "a break stands between two lines";

    AddBreak(3, 15);
    EXPECT_EQ(Breaks(), QStringList{QStringLiteral("Après n° 3 : 15 min")});
    EXPECT_EQ(Table(), WorkedRowsWithBreak);
    EXPECT_EQ(Summary(), WorkedSummaryWithBreak);
    QTableView* view = TableView();
    // The break row, row 3, spans six columns from BreakSpanStart. A passage row such as row 2
    // spans only one.
    EXPECT_EQ(view->columnSpan(3, TStartListModel::BreakSpanStart), 6) << "across six columns";
    EXPECT_EQ(view->columnSpan(2, TStartListModel::BreakSpanStart), 1);

    // One break per line: another on line 3 changes its minutes; the list keeps line order.
    AddBreak(3, 20);
    AddBreak(1, 5);
    EXPECT_EQ(Breaks(), (QStringList{QStringLiteral("Après n° 1 : 5 min"),
                                     QStringLiteral("Après n° 3 : 20 min")}));
    EXPECT_EQ(Table()[3][1], "08:08:30");
    EXPECT_EQ(Table()[5][1], "08:30:15");
    // Each removal needs a current row. After the first break goes, the other moves up to row 0.
    Find<QListWidget>("lstBreaks")->setCurrentRow(0);
    ASSERT_TRUE(Find("btnBreakRemove")->isEnabled());
    Click("btnBreakRemove");
    Find<QListWidget>("lstBreaks")->setCurrentRow(0);
    Click("btnBreakRemove");
    EXPECT_TRUE(Breaks().isEmpty());
    // With the list empty and no row current, Retirer turns off again.
    EXPECT_FALSE(Find("btnBreakRemove")->isEnabled());
    EXPECT_EQ(Table(), WorkedRows);

    // A threshold of 0 flags nothing.
    Find<QSpinBox>("seRiderGap")->setValue(0);
    Find<QSpinBox>("seHorseGap")->setValue(0);
    EXPECT_EQ(Summary(), "Dernier départ 08:08:45 · Aucun écart sous le minimum");
    EXPECT_EQ(Table()[5][6], "5 min 15");
}

// A cell whose text ends in " !" must be the only kind drawn in ShortGapColour. The colour must
// reach a contrast of at least 4.5 against the control background, a dark grey and the break row
// colour.
TEST_F(StartListPageTest, FlaggedGapsInAReadableWarningColour) {
    Open(WorkedFile);
    ShowStartList();
    AddBreak(3, 15);
    QTableView* view = TableView();
    const QAbstractItemModel* m = view->model();
    // The cell's foreground role is compared with this exact colour.
    const QColor warning(ShortGapColour);
    int flagged = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const bool marked = i.data().toString().endsWith(" !");
            flagged += marked ? 1 : 0;
            EXPECT_EQ(i.data(Qt::ForegroundRole).value<QColor>() == warning, marked)
                << "row " << r << ", column " << c;
        }
    EXPECT_EQ(flagged, 4);
    for (const char* background : {Style::ControlBackground, "#363636", BreakRowColour})
        EXPECT_GE(ContrastRatio(warning, QColor(background)), 4.5) << background;

    // As drawn, in a plain row and in an alternate one: the amber is there and stands out.
    for (const int row : {2, 5}) {
        const QRect cell = view->visualRect(m->index(row, HorseGapCell));
        // The cell is grabbed from the viewport as drawn, so the delegate's real painting is
        // checked, not only the model's colour role.
        const QImage picture = view->viewport()->grab(cell).toImage();
        EXPECT_GE(TextContrast(picture), 4.5) << "row " << row;
        bool amber = false;
        for (int y = 0; y < picture.height() && !amber; ++y)
            for (int x = 0; x < picture.width() && !amber; ++x) {
                const QColor p(picture.pixel(x, y));
                // A pixel counts as amber when its contrast with the warning colour is under 1.2
                // and its red exceeds its blue by more than 80. This keeps a grey text pixel from
                // passing.
                amber = ContrastRatio(p, warning) < 1.2 && p.red() > p.blue() + 80;
            }
        EXPECT_TRUE(amber) << "row " << row;
    }
}

TEST_F(StartListPageTest, InvalidNameBytesShowAsReplacementCharacters) {
    // One line whose rider name ends in a lone byte that is not UTF-8, and whose horse name ends
    // in the start of a two-byte sequence that is cut short.
    Open("1;Caf\xE9;2;Tonnerre \xC3\r\n");
    ShowStartList();
    const TTable rows = Table();
    ASSERT_EQ(rows.size(), 1u);
    // Each bad byte, and the cut-short sequence, becomes one replacement character in the UTF-8
    // text of the cell.
    EXPECT_EQ(rows[0][3], "Caf\xEF\xBF\xBD");
    EXPECT_EQ(rows[0][5], "Tonnerre \xEF\xBF\xBD");
}

// The table shows gaps as durations; the CSV keeps numbers, whose decimal separator
// follows the locale, also when it changes.
TEST_F(StartListPageTest, GapsTakeTheDecimalSeparatorOfTheLocaleWhenItChanges) {
    Open(WorkedFile);
    ShowStartList();
    ASSERT_EQ(Table()[1][6], "1 min 45 !");
    // Each call points the save dialog seam at a new file, clicks the export and returns the bytes
    // written.
    const auto csv = [this](const char* name) {
        NextSave = Dir.filePath(QString::fromLatin1(name));
        Click("btnExportCsv");
        return ReadAll(NextSave);
    };
    EXPECT_NE(csv("before.csv").find(";1.75;\r\n"), std::string::npos);
    // Locale is the fixture's locale seam, here set with a comma as the decimal separator.
    Locale = {",", QStringLiteral("\u202F")};
    // As the system announces it: to the application, which tells every widget.
    QEvent change(QEvent::LocaleChange);
    // The event goes to the application object, which passes it on to each widget, rather than
    // straight to the window.
    QCoreApplication::sendEvent(qApp, &change);
    QCoreApplication::processEvents();
    // The table's durations have no decimal separator, so the cell stays the same.
    EXPECT_EQ(Table()[1][6], "1 min 45 !");
    EXPECT_NE(csv("after.csv").find(";1,75;\r\n"), std::string::npos);
}

// Checks that after each way the order can change, the table rows match the competition's
// passages.
TEST_F(StartListPageTest, TableFollowsEveryChangeOfTheOrder) {
    Open(WorkedFile);
    ShowStartList();
    ASSERT_EQ(Table(), WorkedRows);
    // The time column depends only on the line's place in the order, so it should survive any
    // reordering.
    const TCells times = Column(WorkedRows, 1);

    // In one go: the lines change, the times stay.
    Trigger("actOptim");
    ExpectTableFollowsTheOrder("an optimisation");
    // The optimisation is expected to move at least one line of the worked order.
    EXPECT_NE(Table(), WorkedRows);
    EXPECT_EQ(Column(Table(), 1), times);

    // A change of depth changes no line and no time.
    const TTable optimised = Table();
    // Search depth is a search setting only, so the table must stay exactly as it was.
    Find<QSpinBox>("sedDeep")->setValue(6);
    EXPECT_EQ(Table(), optimised);

    // Step by step: at every pause the table shows the order of that moment.
    Open(WorkedFile);
    ASSERT_EQ(Table(), WorkedRows) << "a load while the page is shown";
    int steps = 0;
    // OnPause is called by the window at each pause of a step-by-step run, and the table is
    // checked at that moment.
    OnPause = [&] {
        ++steps;
        ExpectTableFollowsTheOrder("a step");
    };
    // Ctrl+Space runs the search step by step, and the worked order pauses three times.
    QTest::keyClick(Form.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(steps, 3);
    ExpectTableFollowsTheOrder("a step-by-step run");
    // Clearing the hook keeps it from running during later runs.
    OnPause = nullptr;

    // The deep search, from the original order.
    Open(WorkedFile);
    // Ctrl+D starts the deep search, which runs until IsBusy turns false. The wait gives it up to
    // 20 s.
    QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));
    ExpectTableFollowsTheOrder("the deep search");
    EXPECT_NE(Table(), WorkedRows);
    EXPECT_EQ(Column(Table(), 1), times);

    // Generated, then loaded with nothing in it: the table empties, the summary too.
    Trigger("actRun");
    ExpectTableFollowsTheOrder("a generation");
    EXPECT_EQ(Table().size(), 48u);
    // Each empty input is loaded after a fresh generation, so the table has rows to lose. Both an
    // empty file and a file with no passage line must empty it.
    for (const QByteArray& empty : {QByteArray(), QByteArray("no passage here\r\n")}) {
        Trigger("actRun");
        Open(empty);
        EXPECT_TRUE(Table().empty());
        EXPECT_EQ(Summary(), "");
    }
    // After an empty order there is again no line to put a break after.
    EXPECT_FALSE(Find("btnBreakAdd")->isEnabled());
}

// Hand edits and their undo change the order too: the table follows each of them.
TEST_F(StartListPageTest, TableFollowsHandEditsAndTheirUndo) {
    Open(WorkedFile);
    ShowStartList();
    // ConfirmAnswer makes any confirmation dialog answer yes, so the withdrawal goes ahead.
    ConfirmAnswer = true;
    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    auto* passes = Find<QListWidget>("lstPass");
    // A hand edit needs the order page's list focused on a row. The helper clicks that row's
    // centre on page 0.
    const auto choose = [&](int row) {
        ChoosePage(0);
        QTest::mouseClick(passes->viewport(), Qt::LeftButton, {},
                          passes->visualItemRect(passes->item(row)).center());
    };
    for (const Step& step : {
             Step{"a move",
                  [&] {
                      choose(0);
                      // Alt+Down moves the chosen passage one line down.
                      QTest::keyClick(passes, Qt::Key_Down, Qt::AltModifier);
                  }},
             Step{"a withdrawal",
                  [&] {
                      choose(3);
                      // Delete withdraws the chosen passage, after the confirmation that
                      // ConfirmAnswer answers.
                      QTest::keyClick(passes, Qt::Key_Delete);
                  }},
         }) {
        step.edit();
        ChoosePage(3);
        ExpectTableFollowsTheOrder(step.what);
        EXPECT_NE(Table(), WorkedRows) << step.what;
        // Undo must bring back the worked table exactly, and redo the edited order.
        Trigger("actUndo");
        EXPECT_EQ(Table(), WorkedRows) << step.what << " undone";
        Trigger("actRedo");
        ExpectTableFollowsTheOrder(step.what);
        // A second undo leaves the worked order in place for the next step.
        Trigger("actUndo");
    }
    // Every passage withdrawn: the order is empty, and so is the table.
    for (int k = 0; k < 6; ++k) {
        choose(0);
        QTest::keyClick(passes, Qt::Key_Delete);
    }
    ChoosePage(3);
    EXPECT_EQ(Form->Competition().NbPass, 0);
    EXPECT_TRUE(Table().empty());
    EXPECT_EQ(Summary(), "");
}

// Changes made while page 3 is hidden must show when it comes back: an optimisation from page 0,
// then an empty load from page 2.
TEST_F(StartListPageTest, AHiddenPageIsUpToDateWhenShown) {
    Show();
    Open(WorkedFile);
    ChoosePage(3);
    ASSERT_EQ(Table(), WorkedRows);
    ChoosePage(0);
    Trigger("actOptim");
    ChoosePage(3);
    ExpectTableFollowsTheOrder("an optimisation on the order page");
    ChoosePage(2);
    Open(QByteArray());
    ChoosePage(3);
    EXPECT_TRUE(Table().empty());
}

// A class's own settings are its document's: another file opened, a class generated or the
// next window start from the user's defaults (the time per start and the minimums last chosen)
// and nothing else of the class before.
TEST_F(StartListPageTest, ANewClassTakesTheDefaultsAndNothingOfTheClassBefore) {
    Open(WorkedFile);
    ShowStartList();
    // Sets every class setting and user default at once before checking which of them reach the
    // settings file.
    Find<QLineEdit>("edtTitle")->setText(QStringLiteral("Grand Prix d'Été"));
    Find<QLineEdit>("edtDetails")->setText(QStringLiteral("Piste 1 · 115 cm"));
    Find<QDateEdit>("dedDate")->setDate(QDate(2025, 4, 12));
    Find<QTimeEdit>("tedFirstStart")->setTime(QTime(9, 30));
    Find<QSpinBox>("seIntervalMin")->setValue(2);
    Find<QSpinBox>("seIntervalSec")->setValue(0);
    AddBreak(3, 15);
    Find<QSpinBox>("seRiderGap")->setValue(12);
    Find<QSpinBox>("seHorseGap")->setValue(40);
    ASSERT_EQ(Column(Table(), 1),
              (TCells{"09:30", "09:32", "09:34", "09:36", "09:51", "09:53", "09:55"}));
    // The time per start is stored as "m:ss", and the minimums as whole numbers. The class's own
    // values get no key.
    const QSettings stored(Dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(stored.value("startlist/interval").toString(), "2:00");
    EXPECT_EQ(stored.value("startlist/riderGap").toString(), "12");
    EXPECT_EQ(stored.value("startlist/horseGap").toString(), "40");
    for (const char* key : {"title", "details", "date", "firstStart", "breaks"})
        EXPECT_FALSE(stored.contains(QStringLiteral("startlist/") + key)) << key;

    struct TCase {
        const char* What;
        std::function<void()> NewClass;
        int Passes;
    };
    // Each case changes the class in one of three ways, and gives the number of passages it should
    // then hold.
    const TCase cases[] = {
        {"another file opened", [&] { Open(Field(4)); }, 4},
        {"a class generated", [&] { Trigger("actRun"); }, 48},
        {"the next window",
         [&] {
             // A new window over the same seams reads the same settings file, so it starts from
             // the defaults just stored.
             Form = std::make_unique<TMainForm>(FormSeams);
             Open(Field(4));
         },
         4},
    };
    for (const TCase& c : cases) {
        // The class before with its own settings again.
        Open(WorkedFile);
        ShowStartList();
        Find<QLineEdit>("edtTitle")->setText(QStringLiteral("Grand Prix d'Été"));
        AddBreak(1, 20);
        c.NewClass();
        ShowStartList();
        ASSERT_EQ(Form->Competition().NbPass, c.Passes) << c.What;
        EXPECT_EQ(Find<QLineEdit>("edtTitle")->text(), QString()) << c.What;
        EXPECT_EQ(Find<QLineEdit>("edtDetails")->text(), QString()) << c.What;
        // The date falls back to the fixture's today.
        EXPECT_EQ(Find<QDateEdit>("dedDate")->date(), QDate(2024, 3, 7)) << c.What << ": today";
        EXPECT_EQ(Find<QTimeEdit>("tedFirstStart")->time(), QTime(8, 0)) << c.What;
        EXPECT_TRUE(Breaks().isEmpty()) << c.What;
        // The time per start and the minimums keep the values last chosen, 2:00, 12 and 40,
        // because they are user defaults.
        EXPECT_EQ(Find<QSpinBox>("seIntervalMin")->value(), 2) << c.What;
        EXPECT_EQ(Find<QSpinBox>("seIntervalSec")->value(), 0) << c.What;
        EXPECT_EQ(Find<QSpinBox>("seRiderGap")->value(), 12) << c.What;
        EXPECT_EQ(Find<QSpinBox>("seHorseGap")->value(), 40) << c.What;
        EXPECT_EQ(Table()[1][1], "08:02") << c.What;
    }
}

// Every edit of the class's settings is a step of the history, as an edit of the order is: the
// title's "*", undo and redo bring back the settings shown and the table built from them; a
// title typed is one step.
TEST_F(StartListPageTest, EachEditOfTheSettingsIsAStepOfTheHistory) {
    // Each case loads the worked order, saves it so the title loses its "*", makes one edit, then
    // checks undo and redo.
    ShowStartList();
    // What the page shows of the settings, and the table.
    const auto shown = [&] {
        // Collects every setting shown, the break list, the summary and then every table cell, so
        // a partial undo would show as a difference.
        TCells out{Find<QLineEdit>("edtTitle")->text().toStdString(),
                   Find<QLineEdit>("edtDetails")->text().toStdString(),
                   Find<QDateEdit>("dedDate")->date().toString().toStdString(),
                   Find<QTimeEdit>("tedFirstStart")->time().toString().toStdString(),
                   std::to_string(Find<QSpinBox>("seIntervalMin")->value()),
                   std::to_string(Find<QSpinBox>("seIntervalSec")->value()),
                   std::to_string(Find<QSpinBox>("seRiderGap")->value()),
                   std::to_string(Find<QComboBox>("cbxRiderGapUnit")->currentIndex()),
                   std::to_string(Find<QSpinBox>("seHorseGap")->value()),
                   Breaks().join('|').toStdString(),
                   Summary()};
        for (const TCells& row : Table())
            for (const std::string& cell : row)
                out.push_back(cell);
        return out;
    };
    struct TCase {
        const char* What;
        std::function<void()> Setup;
        std::function<void()> Edit;
    };
    // Each case makes a single edit. Setup, when given, prepares a state first, such as a break to
    // remove.
    const TCase cases[] = {
        {"a title typed",
         {},
         [&] { QTest::keyClicks(Find<QLineEdit>("edtTitle"), QStringLiteral("Grand Prix")); }},
        {"the details", {}, [&] { Find<QLineEdit>("edtDetails")->setText("Piste 1"); }},
        {"the date", {}, [&] { Find<QDateEdit>("dedDate")->setDate(QDate(2025, 4, 12)); }},
        {"the first start", {}, [&] { Find<QTimeEdit>("tedFirstStart")->setTime(QTime(9, 30)); }},
        {"the time per start", {}, [&] { Find<QSpinBox>("seIntervalMin")->setValue(2); }},
        {"a minimum typed",
         {},
         [&] {
             // Select all and then typing replaces the old value, as the user would do it.
             auto* spin = Find<QSpinBox>("seRiderGap");
             spin->setFocus();
             spin->selectAll();
             QTest::keyClicks(spin, "25");
         }},
        {"a minimum in starts",
         {},
         [&] { Find<QComboBox>("cbxRiderGapUnit")->setCurrentIndex(1); }},
        {"a break added", {}, [&] { AddBreak(3, 15); }},
        {"a break removed", [&] { AddBreak(2, 5); },
         [&] {
             Find<QListWidget>("lstBreaks")->setCurrentRow(0);
             Click("btnBreakRemove");
         }},
    };
    // SCOPED_TRACE names the case in every failure inside the loop.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Open(WorkedFile);
        if (c.Setup) c.Setup();
        // The save goes through the save dialog seam to a file in the test folder, which marks the
        // document as unmodified.
        NextSave = Dir.filePath("saved.csv");
        Trigger("actSave");
        ASSERT_EQ(Form->windowTitle(), QStringLiteral("Concours équestre"));
        const TCells before = shown();
        c.Edit();
        const TCells after = shown();
        // ASSERT_NE makes sure the edit changed something shown, so the undo check means
        // something.
        ASSERT_NE(after, before);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Concours équestre *"));
        // One undo must restore all of before, including the unmodified title.
        Trigger("actUndo");
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Concours équestre"));
        Trigger("actRedo");
        EXPECT_EQ(shown(), after);
    }
}

// A break shows whole in its list at the window's sizes, one past the order's end with the word
// that says it is ignored.
TEST_F(StartListPageTest, EveryBreakShowsWholeInItsList) {
    Open(Field(256));
    ShowStartList();
    AddBreak(3, 15);
    // 1440 minutes is the largest break the spin allows, which gives the longest item text.
    AddBreak(255, 1440);
    // The last passage withdrawn: the break after line 255 stands past the order's end.
    Find<QListWidget>("lstPass")->setCurrentRow(255);
    Trigger("actWithdraw");
    ASSERT_EQ(Form->Competition().NbPass, 255);
    auto* list = Find<QListWidget>("lstBreaks");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(1)->text().contains(QStringLiteral("(ignorée)")))
        << list->item(1)->text().toStdString();
    // The item's text starts and ends this far from the list's edges.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // The room must hold at both window sizes. Each line of a multi-line item is measured on its
    // own.
    for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
        Form->resize(size);
        QCoreApplication::processEvents();
        for (int i = 0; i < list->count(); ++i)
            for (const QString& line : list->item(i)->text().split('\n'))
                EXPECT_LE(list->fontMetrics().horizontalAdvance(line) + margin,
                          list->viewport()->width())
                    << size.width() << " px: " << line.toStdString();
    }
}

TEST_F(StartListPageTest, SettingsThatCannotBeReadGiveTheDefaults) {
    // The old window is destroyed first, so it cannot write the settings file over the bad values.
    Form.reset();
    {
        QSettings bad(Dir.filePath("settings.ini"), QSettings::IniFormat);
        // A first start at 24:00, a time per start of 5 s (below the 10 s minimum), a rider
        // minimum below 0, a horse minimum above 1440 and a malformed break list. None of these
        // may be taken.
        const std::pair<const char*, const char*> values[] = {
            {"firstStart", "24:00"}, {"interval", "0:05"},       {"riderGap", "-1"},
            {"horseGap", "1441"},    {"breaks", "0:15 3:0 x 3"},
        };
        for (const auto& [key, value] : values)
            bad.setValue(QStringLiteral("startlist/") + key, value);
    }
    // A new window reads the file at construction, and each bad value falls back to its own
    // default.
    Form = std::make_unique<TMainForm>(FormSeams);
    EXPECT_EQ(Find<QTimeEdit>("tedFirstStart")->time(), QTime(8, 0));
    EXPECT_EQ(Find<QSpinBox>("seIntervalMin")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>("seIntervalSec")->value(), 45);
    EXPECT_EQ(Find<QSpinBox>("seRiderGap")->value(), 10);
    EXPECT_EQ(Find<QSpinBox>("seHorseGap")->value(), 30);
    EXPECT_TRUE(Breaks().isEmpty());
}

TEST_F(StartListPageTest, EachExportAsksForANameAndWritesItsDocument) {
    Open(WorkedFile);
    ShowStartList();
    Find<QLineEdit>("edtTitle")->setText(QStringLiteral("Grand Prix"));
    AddBreak(3, 15);
    // The CSV takes the separator of the page "Régler".
    Find<QAbstractButton>("btnSepTab")->click();

    struct TCase {
        const char* Button;
        const char* Title;
        const char* Suffix;
        std::function<void(const QString& path)> Check;
    };
    // The CSV writes gaps as decimal minutes with the point of the default locale: 1.75 is 1 min
    // 45, 3.5 is 3 min 30, 20.25 is 20 min 15. A gap that is not short is blank.
    const std::string csvRows[] = {
        "N°\tHeure\tDossard cavalier\tCavalier\tDossard cheval\tCheval\tÉcart cavalier\tÉcart "
        "cheval",
        "1\t08:00:00\t10\tAlice\t5\tXanthos\t\t",
        "2\t08:01:45\t10\tAlice\t7\tYéti\t1.75\t",
        "3\t08:03:30\t20\tBruno\t5\tXanthos\t\t3.5",
        "\t08:05:15\t\tPause 15 min – reprise 08:20:15\t\t\t\t",
        "4\t08:20:15\t30\tChloé\t9\tZorro\t\t",
        "5\t08:22:00\t10\tAlice\t9\tZorro\t20.25\t1.75",
        "6\t08:23:45\t20\tBruno\t7\tYéti\t20.25\t22",
    };
    // Three leading bytes come before the header, and each row ends in CR LF.
    std::string csv = "\xEF\xBB\xBF";
    for (const std::string& line : csvRows)
        csv += line + "\r\n";
    // Strings that the PDF and the print must both hold: the title, the day in words, the pause
    // row, flagged gaps, the minimums line and a page footer for a single page.
    const auto checkPdf = [](const std::string& text) {
        for (const char* expected :
             {"Grand Prix", "jeudi 7 mars 2024", "Pause 15 min – reprise 08:20:15", "1 min 45 !",
              "22 min !", "Écart minimal : cavaliers 10 min, chevaux 30 min", "page 1 / 1"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    };
    const TCase cases[] = {
        {"btnExportCsv", "Exporter la liste de départ en CSV - Séparateur \"Tab\"", "csv",
         [&](const QString& path) { EXPECT_EQ(ReadAll(path), csv); }},
        {"btnExportHtml", "Exporter la liste de départ en HTML", "html",
         [](const QString& path) {
             const std::string bytes = ReadAll(path);
             TTable expected = WorkedRowsWithBreak;
             // The break row of the HTML has only three td cells, with its text in the third.
             expected[3] = {"", "08:05:15", "Pause 15 min – reprise 08:20:15"};
             // The page writes the gaps as the window shows them.
             EXPECT_EQ(HtmlRows(bytes), expected);
             // "gap short" marks the four flagged gaps, the same count the table shows.
             EXPECT_EQ(Count(bytes, "gap short"), 4);
             EXPECT_NE(bytes.find("<h1>Grand Prix</h1>"), std::string::npos);
             EXPECT_NE(bytes.find("jeudi 7 mars 2024"), std::string::npos);
         }},
        {"btnExportPdf", "Exporter la liste de départ en PDF", "pdf",
         [&](const QString& path) {
             EXPECT_EQ(PdfPages(path), 1);
             checkPdf(PdfText(path));
         }},
    };
    for (const TCase& c : cases) {
        // A name that is not ASCII: the file is made under the bytes of its UTF-8 form.
        NextSave = Dir.filePath(QStringLiteral("départ.") + c.Suffix);
        SaveRequests.clear();
        Click(c.Button);
        ASSERT_EQ(SaveRequests.size(), 1u) << c.Button;
        EXPECT_EQ(SaveRequests[0].Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(SaveRequests[0].DefaultSuffix, c.Suffix);
        // The proposed name is built from the class's date, here the fixture's today.
        EXPECT_EQ(SaveRequests[0].ProposedName, QStringLiteral("depart-2024-03-07.") + c.Suffix);
        c.Check(NextSave);
        // The page says where it went, the file's name kept whole however narrow its room.
        const QLabel* done = Find<QLabel>("lblExportDone");
        EXPECT_TRUE(done->isVisible());
        // The label's hint holds the full path, and its text ends with the file name.
        EXPECT_EQ(done->toolTip(), NextSave);
        EXPECT_TRUE(done->text().startsWith(QStringLiteral("Exporté : "))) << c.Button;
        EXPECT_TRUE(done->text().endsWith(QFileInfo(NextSave).fileName())) << c.Button;
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

    // Printing: the platform's dialog, then the same pages on its printer.
    PrintFile = Dir.filePath("print.pdf");
    // PrintFile routes the printer to a PDF, so the print can be read back like the export.
    Click("btnPrint");
    EXPECT_EQ(PrintDialogs, 1);
    EXPECT_EQ(PdfPages(PrintFile), 1);
    checkPdf(PdfText(PrintFile));

    // Cancelled: nothing written, nothing said.
    const QStringList before = QDir(Dir.path()).entryList(QDir::Files);
    // Empty answers cancel both the save dialog and the print dialog.
    NextSave.clear();
    PrintFile.clear();
    for (const char* button : {"btnExportCsv", "btnExportHtml", "btnExportPdf", "btnPrint"})
        Click(button);
    // The print dialog still opens once more, but neither the folder nor the error list changes.
    EXPECT_EQ(PrintDialogs, 2);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(StartListPageTest, LongListPrintsAndExportsOnSeveralPages) {
    // 256 passages are too many for one page.
    Open(Field(256));
    ASSERT_EQ(Form->Competition().NbPass, 256);
    ShowStartList();
    EXPECT_EQ(Table().size(), 256u);
    NextSave = Dir.filePath("long.pdf");
    Click("btnExportPdf");
    PrintFile = Dir.filePath("long-print.pdf");
    Click("btnPrint");
    for (const QString& pdf : {NextSave, PrintFile}) {
        const int pages = PdfPages(pdf);
        EXPECT_GT(pages, 1);
        const std::string text = PdfText(pdf);
        const std::string n = std::to_string(pages);
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(Count(text, "page " + std::to_string(page) + " / " + n), 1) << page;
        // "Heure" appears only in the column header, so its count equals the page count.
        EXPECT_EQ(Count(text, "Heure"), pages) << "the header on every page";
        // Every line's time, in order and once: 08:00 and then 1 min 45 s apart, to 15:26:15
        // for the 256th, which the summary at the top of every page repeats.
        std::size_t at = 0;
        for (int line = 1; line <= 256; ++line) {
            const std::string time = ClockText(8 * 3600 + (line - 1) * 105);
            // Searching from the previous hit proves the times come in order.
            at = text.find(time, at);
            ASSERT_NE(at, std::string::npos) << "line " << line << " " << time;
            // The last time also appears in the summary on every page, so it is counted 1 + pages
            // times.
            EXPECT_EQ(Count(text, time), line == 256 ? 1 + pages : 1) << time;
        }
    }
    // The export and the print use the same pagination.
    EXPECT_EQ(PdfPages(NextSave), PdfPages(PrintFile));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(StartListPageTest, AFailedExportOrPrintIsShownInTheErrorBox) {
    Open(WorkedFile);
    ShowStartList();
    // The folder "absent" does not exist, so writing there fails.
    const QString missing = Dir.filePath("absent/depart.csv");
    NextSave = Dir.filePath("depart.csv");
    Click("btnExportCsv");
    // The first export succeeds, which puts the path in the label's hint.
    ASSERT_EQ(Find<QLabel>("lblExportDone")->toolTip(), NextSave);
    NextSave = missing;
    Click("btnExportCsv");
    // A failed export clears the label, so the earlier success is no longer shown.
    EXPECT_EQ(Find<QLabel>("lblExportDone")->text(), QString()) << "nothing written this time";
    ASSERT_EQ(Errors.size(), 1);
    // The error gives the path and the system's reason on the line after the heading.
    EXPECT_EQ(Errors[0], QStringLiteral("Écriture impossible\n") + missing +
                             QStringLiteral(": No such file or directory"));
    PrintFile = Dir.filePath("absent/print.pdf");
    Click("btnPrint");
    ASSERT_EQ(Errors.size(), 2);
    // A failed print gives only the heading and the path.
    EXPECT_EQ(Errors[1], QStringLiteral("Impression impossible\n") + PrintFile);
}

// The show's date and the details are the class's, in its document; the version chosen is the
// user's, kept between runs. A class's settings that an earlier version kept in the settings
// file are read no more, and the next write takes them away.
TEST_F(StartListPageTest, TheDateAndDetailsAreTheClasssAndTheVersionIsKeptBetweenRuns) {
    // The window is destroyed before the file is written, then made again so it reads the keys set
    // here.
    Form.reset();
    {
        QSettings earlier(Dir.filePath("settings.ini"), QSettings::IniFormat);
        earlier.setValue("startlist/title", "Grand Prix de l'an dernier");
        earlier.setValue("startlist/date", "2023-06-10");
        earlier.setValue("startlist/breaks", "3:15");
    }
    Form = std::make_unique<TMainForm>(FormSeams);
    Show();
    for (const auto& [name, text] :
         {std::pair{"lbl_Details", "Détails"}, std::pair{"lbl_Date", "Date"}})
        EXPECT_EQ(Find<QLabel>(name)->text(), QString::fromUtf8(text));
    EXPECT_TRUE(Find<QLineEdit>("edtTitle")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("edtDetails")->text().isEmpty());
    EXPECT_EQ(Find<QDateEdit>("dedDate")->date(), QDate(2024, 3, 7)) << "today at first";
    EXPECT_TRUE(Breaks().isEmpty());
    // The stewards' version and the start list are chosen at first.
    EXPECT_TRUE(Find<QAbstractButton>("btnStewards")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>("btnPosted")->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>("btnDocStartList")->isChecked());
    for (const auto& [name, text] :
         {std::pair{"btnStewards", "Commissaire"}, std::pair{"btnPosted", "Affichage"},
          std::pair{"btnDocStartList", "Liste de départ"},
          std::pair{"btnDocRiderTimes", "Horaires par cavalier"}})
        EXPECT_EQ(Find<QAbstractButton>(name)->text(), QString::fromUtf8(text));

    Find<QLineEdit>("edtDetails")->setText(QStringLiteral("Piste 1 · 115 cm"));
    Find<QDateEdit>("dedDate")->setDate(QDate(2025, 4, 12));
    Click("btnPosted");
    // The window is gone before the file is read, so the read sees what the window left behind.
    Form.reset();
    const QSettings stored(Dir.filePath("settings.ini"), QSettings::IniFormat);
    // The version chosen is kept as "startlist/public". The keys left by the earlier version are
    // gone.
    EXPECT_EQ(stored.value("startlist/public").toString(), "true");
    for (const char* key : {"title", "details", "date", "breaks"})
        EXPECT_FALSE(stored.contains(QStringLiteral("startlist/") + key)) << key;

    Form = std::make_unique<TMainForm>(FormSeams);
    EXPECT_TRUE(Find<QLineEdit>("edtDetails")->text().isEmpty());
    EXPECT_EQ(Find<QDateEdit>("dedDate")->date(), QDate(2024, 3, 7)) << "today again";
    EXPECT_TRUE(Find<QAbstractButton>("btnPosted")->isChecked()) << "kept";
    // The document choice falls back to the start list in a new window.
    EXPECT_TRUE(Find<QAbstractButton>("btnDocStartList")->isChecked()) << "not kept";
}

// The documents carry the show's day, and the files are named after it; the version chosen
// and the timetable reach every document.
TEST_F(StartListPageTest, DocumentsOfTheShowsDayInTheVersionAndFormChosen) {
    Open(WorkedFile);
    ShowStartList();
    Find<QLineEdit>("edtTitle")->setText(QStringLiteral("Grand Prix"));
    Find<QLineEdit>("edtDetails")->setText(QStringLiteral("Piste 1"));
    Find<QDateEdit>("dedDate")->setDate(QDate(2025, 4, 12));
    AddBreak(3, 15);
    // Each save clears SaveRequests, so index 0 is always this click's dialog.
    const auto save = [this](const char* button, const char* name) {
        NextSave = Dir.filePath(QString::fromLatin1(name));
        SaveRequests.clear();
        Click(button);
        EXPECT_EQ(SaveRequests.size(), 1u) << button;
        return NextSave;
    };

    const QString stewards = save("btnExportPdf", "stewards.pdf");
    // The proposed name follows the class's date, not today.
    EXPECT_EQ(SaveRequests[0].ProposedName, "depart-2025-04-12.pdf");
    std::string text = PdfText(stewards);
    for (const char* expected : {"Grand Prix", "Piste 1", "samedi 12 avril 2025", "Écart",
                                 "Écart minimal : cavaliers 10 min, chevaux 30 min", "22 min !",
                                 "Pause 15 min – reprise 08:20:15"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    Click("btnPosted");
    text = PdfText(save("btnExportPdf", "posted.pdf"));
    // The board's version does not propose the stewards' name, which it would replace.
    EXPECT_EQ(SaveRequests[0].ProposedName, "depart-affichage-2025-04-12.pdf");
    EXPECT_NE(text.find("samedi 12 avril 2025"), std::string::npos) << text;
    EXPECT_NE(text.find("Pause 15 min – reprise 08:20:15"), std::string::npos) << text;
    // The board's version drops the gap columns, the summary and the flag marks.
    for (const char* stewardsOnly : {"Écart", "Dernier départ", " !"})
        EXPECT_EQ(text.find(stewardsOnly), std::string::npos) << stewardsOnly << "\n" << text;
    const std::string html = ReadAll(save("btnExportHtml", "posted.html"));
    EXPECT_EQ(SaveRequests[0].ProposedName, "depart-affichage-2025-04-12.html");
    EXPECT_EQ(html.find("Écart"), std::string::npos);
    EXPECT_NE(html.find("samedi 12 avril 2025"), std::string::npos);
    // The spreadsheet keeps every column in both versions.
    EXPECT_NE(ReadAll(save("btnExportCsv", "posted.csv")).find("Écart cavalier"),
              std::string::npos);
    EXPECT_EQ(SaveRequests[0].ProposedName, "depart-2025-04-12.csv") << "the same in both";

    // Each rider's timetable: the version has nothing to leave out there.
    Click("btnDocRiderTimes");
    EXPECT_FALSE(Find("btnPosted")->isEnabled());
    EXPECT_FALSE(Find("btnStewards")->isEnabled());
    const QString csv = save("btnExportCsv", "riders.csv");
    // The separator is back to ";", the default of the page "Régler" in this fixture.
    EXPECT_EQ(SaveRequests[0].Title,
              QStringLiteral("Exporter les horaires par cavalier en CSV - Séparateur \";\""));
    EXPECT_EQ(SaveRequests[0].ProposedName, "horaires-2025-04-12.csv");
    // Rows are grouped by rider in name order, each rider's starts in time order, with times that
    // take account of the 15 min pause.
    EXPECT_EQ(ReadAll(csv), "\xEF\xBB\xBF"
                            "Cavalier;Dossard cavalier;Heure;N°;Dossard cheval;Cheval\r\n"
                            "Alice;10;08:00:00;1;5;Xanthos\r\n"
                            "Alice;10;08:01:45;2;7;Yéti\r\n"
                            "Alice;10;08:22:00;5;9;Zorro\r\n"
                            "Bruno;20;08:03:30;3;5;Xanthos\r\n"
                            "Bruno;20;08:23:45;6;7;Yéti\r\n"
                            "Chloé;30;08:20:15;4;9;Zorro\r\n");
    text = PdfText(save("btnExportPdf", "riders.pdf"));
    for (const char* expected : {"Grand Prix", "Horaires par cavalier", "Piste 1",
                                 "samedi 12 avril 2025", "Alice (10)", "Bruno (20)", "Chloé (30)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(ReadAll(save("btnExportHtml", "riders.html")).find("<h2>Horaires par cavalier</h2>"),
              std::string::npos);
    PrintFile = Dir.filePath("riders-print.pdf");
    Click("btnPrint");
    EXPECT_NE(PdfText(PrintFile).find("Horaires par cavalier"), std::string::npos);

    // Going back to the start list turns the version buttons on again.
    Click("btnDocStartList");
    EXPECT_TRUE(Find("btnPosted")->isEnabled());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// At the window's default size the names of a class show whole; one too long for its column
// gives its whole text in the hint.
TEST_F(StartListPageTest, NamesShowWholeAt800By600AndTheirHintWhenTheyCannot) {
    const std::string longHorse = "Tornado d'Ecaussinnes du Grand Bois de la Vallée";
    const std::string longRider = "Marie-Charlotte de La Tour d'Auvergne-Lauraguais";
    Open(QByteArray("101;Raphaël Sénéchal;12;Querida de Bellevue\r\n"
                    "7;Élodie Marchand;45;Ulysse du Moulin Neuf\r\n"
                    "101;Raphaël Sénéchal;46;") +
         QByteArray::fromStdString(longHorse) + "\r\n8;" + QByteArray::fromStdString(longRider) +
         ";12;Querida de Bellevue\r\n");
    ShowStartList();
    ASSERT_EQ(Form->size(), QSize(800, 600));
    // 30 s per start and minimums of 30 make some gaps short, so bold or flagged cells are
    // measured too.
    Find<QSpinBox>("seIntervalSec")->setValue(30);
    Find<QSpinBox>("seRiderGap")->setValue(30);
    Find<QSpinBox>("seHorseGap")->setValue(30);
    QCoreApplication::processEvents();
    QTableView* view = TableView();
    const QAbstractItemModel* m = view->model();
    QFont bold = view->font();
    bold.setBold(true);
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data().toString();
            // The two long names are meant to be cut, so they are checked afterwards through their
            // hints.
            if (text.toStdString() == longHorse || text.toStdString() == longRider) continue;
            // A valid font role means the cell is drawn bold, so it is measured in bold.
            const QFont font = i.data(Qt::FontRole).isValid() ? bold : view->font();
            // Qt's cell margins: a few pixels on each side.
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(text) + 6, view->columnWidth(c))
                << "row " << r << ", column " << c << ": " << text.toStdString();
        }

    // The long names are cut, the horse's as the rider's: the hint is the whole name; a name
    // that shows whole has the table's own hint.
    const auto hint = [&](int row, int column) {
        // The hint is hidden first, so a hint left from an earlier cell cannot be read as this
        // one's.
        QToolTip::hideText();
        const QRect cell = view->visualRect(m->index(row, column));
        // The help event carries the cell's centre in viewport and in global coordinates, as a
        // hover would.
        QHelpEvent event(QEvent::ToolTip, cell.center(),
                         view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const auto& [row, column, name] :
         {std::tuple{2, 5, longHorse}, std::tuple{3, 3, longRider}}) {
        // Each long name is first checked to be wider than its column, so a whole-name hint has a
        // reason to show.
        EXPECT_GT(QFontMetrics(view->font()).horizontalAdvance(QString::fromStdString(name)),
                  view->columnWidth(column))
            << name << ": cut";
        EXPECT_EQ(hint(row, column).toStdString(), name);
    }
    // A name that shows whole gives the table's own hint, which may be empty.
    EXPECT_EQ(hint(0, 5), view->toolTip());
    EXPECT_EQ(hint(0, 3), view->toolTip());
}

// Each file dialog starts in the folder of the last file the window opened, saved or exported.
TEST_F(StartListPageTest, FileDialogsStartWhereTheLastFileWent) {
    ShowStartList();
    QDir(Dir.path()).mkpath("exports");
    QDir(Dir.path()).mkpath("orders");
    const QString exports = Dir.filePath("exports");
    const QString orders = Dir.filePath("orders");
    // WorkedFile is opened from the test's folder, which becomes the folder of the last file.
    Open(WorkedFile); // in the test's folder
    struct TStep {
        std::function<void()> Act;
        const char* What;
        QString Next;   // the file the dialog gives
        QString Folder; // where the dialog starts
    };
    const auto exportPdf = [&] { Click("btnExportPdf"); };
    const auto save = [&] { Trigger("actSave"); };
    const auto open = [&] { Trigger("actLoad"); };
    // Each step gives the file the dialog answers and the folder the dialog must start in. The
    // last save is cancelled but still shows its starting folder.
    const TStep steps[] = {
        {exportPdf, "the first export", exports + "/depart.pdf", Dir.path()},
        {save, "the order's save", orders + "/ordre.csv", exports},
        {exportPdf, "the next export", exports + "/depart-2.pdf", orders},
        {open, "Ouvrir", orders + "/ordre.csv", exports},
        {save, "the next save", QString(), orders},
    };
    for (const TStep& s : steps) {
        SaveRequests.clear();
        OpenRequests.clear();
        NextSave = NextOpen = s.Next;
        s.Act();
        // The folder is read from whichever dialog was asked for. With no dialog at all, the path
        // can never match.
        const QString folder = !SaveRequests.empty()   ? SaveRequests[0].Folder
                               : !OpenRequests.empty() ? OpenRequests[0].Folder
                                                       : QStringLiteral("(no dialog)");
        // canonicalPath removes differences of links and trailing separators between the two
        // paths.
        EXPECT_EQ(QDir(folder).canonicalPath(), QDir(s.Folder).canonicalPath()) << s.What;
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(StartListPageTest, SettingsNeverReplaceWhatIsNotARegularFile) {
    // The settings file a link to a FIFO, or (for root) to a device made here: neither is read,
    // written or replaced, and the window says once that the settings are not saved.
    std::vector<std::pair<QString, mode_t>> targets{{Dir.filePath("fifo"), S_IFIFO}};
    // Makes a FIFO to serve as the target of the settings link.
    ASSERT_EQ(::mkfifo(QFile::encodeName(targets[0].first).constData(), 0644), 0);
    // Only root can make a device node, so the character device is added only then.
    if (::geteuid() == 0) {
        targets.emplace_back(Dir.filePath("zero"), S_IFCHR);
        ASSERT_EQ(
            ::mknod(QFile::encodeName(targets[1].first).constData(), S_IFCHR | 0666, makedev(1, 5)),
            0);
    }
    for (const auto& [target, type] : targets) {
        // The window is destroyed before the link is replaced, so it cannot write to the old file.
        Form.reset();
        QFile::remove(Dir.filePath("settings.ini"));
        // settings.ini becomes a symbolic link to the target, and the window is made after it.
        ASSERT_TRUE(QFile::link(target, Dir.filePath("settings.ini")));
        Errors.clear();
        Form = std::make_unique<TMainForm>(FormSeams);
        ShowStartList();
        // Both edits would normally write the settings. Together they must give exactly one error.
        QTest::keyClicks(Find<QLineEdit>("edtTitle"), QStringLiteral("Grand Prix"));
        Find<QSpinBox>("seRiderGap")->setValue(12);
        struct stat st {};
        // lstat on the target checks that it is still a FIFO or a device, not a regular file put
        // in its place.
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, type) << target.toStdString();
        ASSERT_EQ(Errors.size(), 1) << target.toStdString();
        EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Réglages non enregistrés\n")))
            << Errors[0].toStdString();
        EXPECT_TRUE(Errors[0].contains(QStringLiteral("n'est pas un fichier ordinaire")))
            << Errors[0].toStdString();
        // The failure to save does not undo what the user typed.
        EXPECT_EQ(Find<QLineEdit>("edtTitle")->text(), QStringLiteral("Grand Prix"))
            << "the page goes on with the settings typed";
    }
    // Through a link to a regular file, that file is written and the link stays.
    Form.reset();
    QFile::remove(Dir.filePath("settings.ini"));
    // real.ini does not exist yet. Writing through the link creates it.
    ASSERT_TRUE(QFile::link(Dir.filePath("real.ini"), Dir.filePath("settings.ini")));
    Errors.clear();
    Form = std::make_unique<TMainForm>(FormSeams);
    ShowStartList();
    Find<QSpinBox>("seRiderGap")->setValue(12);
    EXPECT_TRUE(Errors.isEmpty());
    // The link itself stays a link, and the value lands in the file it points to.
    EXPECT_TRUE(QFileInfo(Dir.filePath("settings.ini")).isSymLink());
    EXPECT_EQ(QSettings(Dir.filePath("real.ini"), QSettings::IniFormat)
                  .value("startlist/riderGap")
                  .toString(),
              "12");
}
