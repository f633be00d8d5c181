// The start list's PDF read back with poppler's tools (pdftotext, pdfinfo, pdffonts), and the
// document file writing.
#include "engine/model/generator.h"
#include "engine/schedule/rider_times.h"
#include "engine/schedule/startlist_texts.h"
#include "startlist/startlist_cells.h"
#include "startlist/startlist_file.h"
#include "startlist/startlist_pdf.h"
#include "tests/startlist_fixtures.h"
#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>

namespace {

const TDocumentOptions Stewards{"samedi 14 juin 2025", TStartListVersion::Stewards};
const TDocumentOptions Posted{"samedi 14 juin 2025", TStartListVersion::Posted};
// The ink of a gap below its threshold.
const QColor ShortGapInk(140, 0, 0);

// Runs a poppler tool on a file and returns its standard output.
std::string RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.errorString().toStdString() << " "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

class StartListPdfFile : public ::testing::Test {
  protected:
    // Writes the list's PDF and returns its path.
    QString Write(const TStartList& list, const char* name = "list.pdf",
                  const TDocumentOptions& doc = Stewards) {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        const TFileResult r = SaveDocument(path.toStdString(), StartListPdf(list, doc));
        EXPECT_TRUE(r.Ok) << r.Error;
        return path;
    }
    QString WriteBytes(const std::string& bytes, const char* name) {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(SaveDocument(path.toStdString(), bytes).Ok);
        return path;
    }
    // The text of one page.
    static std::string PageText(const QString& pdf, int page) {
        const QString n = QString::number(page);
        return RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                        pdf, QStringLiteral("-")});
    }
    // The first page as an image, at 60 dots per inch unless told.
    QImage FirstPage(const QString& pdf, int dpi = 60) {
        const QString base = pdf + QStringLiteral("-page");
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
        const QImage image(base + QStringLiteral(".png"));
        EXPECT_FALSE(image.isNull()) << base.toStdString();
        return image;
    }
    // Pixels of about the colour c.
    static int Pixels(const QImage& image, const QColor& c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                                 std::abs(p.blue() - c.blue()) <
                             40
                         ? 1
                         : 0;
            }
        return n;
    }
    // A word of the first page and its box, in points from the page's top left corner.
    struct TWord {
        QString Text;
        QRectF Box;
    };
    static std::vector<TWord> Words(const QString& pdf) {
        const QString page = QString::fromStdString(
            RunTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
        static const QRegularExpression word(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"
            R"re(([^<]*)</word>)re"));
        std::vector<TWord> words;
        for (const auto& m : word.globalMatch(page))
            words.push_back({m.captured(5),
                             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        return words;
    }
    // Pixels of a box (in points) whose red stands well above their green and blue.
    static int RedPixels(const QImage& image, const QRectF& box, double pixelsPerPoint) {
        const QRect area =
            QRectF(box.topLeft() * pixelsPerPoint, box.bottomRight() * pixelsPerPoint)
                .toAlignedRect()
                .intersected(image.rect());
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += p.red() - std::max(p.green(), p.blue()) > 60 ? 1 : 0;
            }
        return n;
    }
    static std::string Text(const QString& pdf) {
        return RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    // The text in the order it is drawn: a cell's lines one after the other, the cells of a row
    // in their order; without the feet of the pages, blanks made single spaces.
    static std::string DrawnText(const QString& pdf) {
        const std::string raw = RunTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        static const QRegularExpression foot(QStringLiteral("page \\d+ / \\d+"));
        const std::string text = QString::fromStdString(raw).remove(foot).toStdString();
        std::string out;
        for (const char ch : text)
            if (!std::isspace(static_cast<unsigned char>(ch)))
                out += ch;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
        return out;
    }
    static int Pages(const QString& pdf) {
        std::istringstream info(RunTool(QStringLiteral("pdfinfo"), {pdf}));
        for (std::string line; std::getline(info, line);)
            if (line.starts_with("Pages:")) return std::stoi(line.substr(6));
        ADD_FAILURE() << "no page count";
        return 0;
    }
    static int Count(const std::string& text, std::string_view what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(StartListPdfFile, HoldsTheTextsOfTheList) {
    TStartList list = TrickyList();
    list.Rows[5].CvName = std::string(255, 'x');
    const QString pdf = Write(list);
    EXPECT_EQ(Pages(pdf), 1);
    const std::string text = Text(pdf);
    for (const char* expected : {
             "Grand Prix <Pro> & Co",
             "samedi 14 juin 2025",
             "Dernier départ 08:23:45 · 1 cavalier sous l'écart minimal · 3 chevaux sous l'écart "
             "minimal",
             "Heure",
             "Léa \"Lulu\" Martin",
             "Éclair:II",
             "<Tonnerre & Fils>",
             "Écart minimal : cavaliers 10 min, chevaux 30 min",
             "Pause 15 min – reprise 08:20:15",
             "08:05:15",
             "1 min 45 !",
             "3 min 30 !",
             "22 min !",
             "20 min 15",
             "page 1 / 1",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    EXPECT_EQ(text.find("20 min 15 !"), std::string::npos) << "20 min is not below 10 min";
    // The 255-byte name is broken onto lines of its column, whole.
    EXPECT_EQ(text.find(std::string(60, 'x')), std::string::npos);
    EXPECT_EQ(text.find("…"), std::string::npos);
    qsizetype xs = 0;
    for (const TWord& w : Words(pdf))
        if (w.Text.count(QLatin1Char('x')) == w.Text.size()) xs += w.Text.size();
    EXPECT_EQ(xs, 255);
}

// Long names are broken onto as many lines as they need in their column, in every document and
// version; nothing is cut, and the rows grow so that no text runs into another.
TEST_F(StartListPdfFile, LongNamesWrapWholeInTheirRows) {
    auto c = WorkedOrder();
    c->Jks[0].Name.Assign("Jean-Baptiste Lefèvre-Dupont de la Tour d'Auvergne");
    c->Jks[1].Name.Assign(std::string(255, 'x'));
    c->Cvs[0].Name.Assign("Vivaldi des Prés du Grand Chêne de la Roche aux Fées");
    c->Cvs[2].Name.Assign("Quiberon du Haut Marais des Trois Ponts");
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    // Each document, and how often the rider of the 255-byte name is named in it.
    const std::pair<QString, int> documents[] = {
        {Write(list, "stewards.pdf"), 2},
        {Write(list, "posted.pdf", Posted), 2},
        {WriteBytes(RiderTimesPdf(list, Stewards), "riders.pdf"), 1}};
    const auto solid = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    for (const auto& [pdf, xNamed] : documents) {
        SCOPED_TRACE(pdf.toStdString());
        EXPECT_EQ(Pages(pdf), 1);
        const std::string drawn = solid(DrawnText(pdf));
        EXPECT_EQ(drawn.find("…"), std::string::npos);
        EXPECT_EQ(Count(drawn, std::string(255, 'x')), xNamed);
        EXPECT_EQ(Count(drawn, std::string(256, 'x')), 0);
        for (const char* name : {"Jean-Baptiste Lefèvre-Dupont de la Tour d'Auvergne",
                                 "Vivaldi des Prés du Grand Chêne de la Roche aux Fées",
                                 "Quiberon du Haut Marais des Trois Ponts"})
            EXPECT_NE(drawn.find(solid(name)), std::string::npos) << name;
        const std::vector<TWord> words = Words(pdf);
        for (std::size_t a = 0; a < words.size(); ++a) {
            // Inside the right margin of 15 mm.
            EXPECT_LT(words[a].Box.right(), 595.3 - 15 * 72 / 25.4 + 1)
                << words[a].Text.toStdString();
            for (std::size_t b = a + 1; b < words.size(); ++b)
                EXPECT_FALSE(words[a].Box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[b].Box))
                    << words[a].Text.toStdString() << " over " << words[b].Text.toStdString();
        }
    }
}

// A heading longer than a page does not push the starts off the pages: the title (or the
// details) is printed whole once, at the top of the first pages, then on one line over the rest
// of the list, and every start is printed.
TEST_F(StartListPdfFile, LongHeadingIsPrintedWholeOnceAndEveryStartFollows) {
    std::string details;
    while (details.size() < 10000)
        details += "Carrière d'honneur · Barème A · Juge : Mme Lefort · ";
    std::string title;
    for (int i = 0; i < 260; ++i)
        title += "Grand Prix ";
    std::mt19937 rng(4);
    TCompetition c;
    Generate(c, 60, rng);
    struct Case {
        std::string Title;
        std::string Details;
        bool Riders;
        TDocumentOptions Doc;
    };
    const Case cases[] = {{title, "", false, Stewards},
                          {title, "", false, Posted},
                          {title, "", true, Stewards},
                          {"Grand Prix", details, false, Stewards},
                          {"Grand Prix", details, true, Posted}};
    int n = 0;
    for (const Case& k : cases) {
        TStartListSettings s;
        s.Title = k.Title;
        s.Details = k.Details;
        const TStartList list = BuildStartList(c, s);
        const std::string name = "heading" + std::to_string(++n) + ".pdf";
        const QString pdf = WriteBytes(
            k.Riders ? RiderTimesPdf(list, k.Doc) : StartListPdf(list, k.Doc), name.c_str());
        SCOPED_TRACE(name);
        const int pages = Pages(pdf);
        EXPECT_LE(pages, 6);
        const std::string text = DrawnText(pdf);
        std::string whole = k.Details.empty() ? k.Title : k.Details;
        whole.pop_back(); // the blank at the end
        EXPECT_EQ(Count(text, whole), 1) << "whole, once";
        // Every start, in order (the timetable: every rider's heading).
        std::size_t at = 0;
        if (k.Riders)
            for (const TRiderTimes& rider : RiderTimetable(list)) {
                const TStartRow& first = list.Rows[static_cast<std::size_t>(rider.Rows[0])];
                at = text.find(RiderHeadingText(first), at);
                ASSERT_NE(at, std::string::npos) << RiderHeadingText(first);
            }
        else
            for (const TStartRow& row : list.Rows) {
                at = text.find(" " + StartTimeText(list, row.Time) + " ", at);
                ASSERT_NE(at, std::string::npos) << "line " << row.Line;
            }
    }
}

// Direction overrides do not turn the title around, and a line separator in a name does not
// take it out of its row.
TEST_F(StartListPdfFile, HostileTextsStayOnTheirLineInTheirOrder) {
    const TStartList list = HostileList();
    const QString pdf = Write(list, "hostile.pdf");
    EXPECT_NE(DrawnText(pdf).find("Grand Prix abc Pro"), std::string::npos) << DrawnText(pdf);
    const std::string text = Text(pdf);
    EXPECT_EQ(text.find("cba"), std::string::npos) << text;
    std::istringstream lines(text);
    bool found = false;
    for (std::string line; std::getline(lines, line);)
        if (line.find("Jean") != std::string::npos) {
            EXPECT_NE(line.find(StartTimeText(list, list.Rows[3].Time)), std::string::npos) << line;
            EXPECT_NE(line.find("Jean Dupont"), std::string::npos) << line;
            found = true;
        }
    EXPECT_TRUE(found) << text;
    const std::string info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_NE(info.find(" Grand Prix  abc  Pro\n"), std::string::npos) << info;
}

TEST_F(StartListPdfFile, LongListPagesWithHeaderAndPageNumbersOnEach) {
    std::mt19937 rng(3);
    TCompetition c;
    Generate(c, MaxPass, rng);
    TStartListSettings s;
    s.Title = "Épreuve 256";
    s.Breaks = {{40, 15}, {128, 20}, {200, 5}};
    const TStartList list = BuildStartList(c, s);
    const QString pdf = Write(list);
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 1);
    const std::string text = Text(pdf);
    const std::string n = std::to_string(pages);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(Count(text, "page " + std::to_string(page) + " / " + n), 1) << page;
    EXPECT_EQ(Count(text, "Heure"), pages) << "the header on every page";
    EXPECT_EQ(Count(text, "Épreuve 256"), pages);
    EXPECT_EQ(Count(text, "Pause "), 3);
    // Every start, once and in order: no row is lost or repeated at a page break.
    std::size_t at = 0;
    bool afterBreak = false;
    for (const TStartRow& row : list.Rows) {
        const std::string time = StartTimeText(list, row.Time);
        at = text.find(time, at);
        ASSERT_NE(at, std::string::npos) << "line " << row.Line << " " << time;
        // The last start is also in the summary at the top of every page; a start after a
        // break also in the break's row ("reprise").
        EXPECT_EQ(Count(text, time),
                  (row.Time == list.LastStart ? 1 + pages : 1) + (afterBreak ? 1 : 0))
            << time;
        afterBreak = row.BreakAfter > 0;
    }
}

TEST_F(StartListPdfFile, FontsAreEmbedded) {
    const std::string fonts = RunTool(QStringLiteral("pdffonts"), {Write(TrickyList())});
    std::istringstream lines(fonts);
    std::string line;
    std::getline(lines, line); // the column names
    std::getline(lines, line); // the rule under them
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        // ... emb sub uni object ID: "emb" is the fifth word from the end.
        ASSERT_GE(w.size(), 6u) << line;
        EXPECT_EQ(w[w.size() - 5], "yes") << line;
        ++count;
    }
    EXPECT_GT(count, 0) << fonts;
}

TEST_F(StartListPdfFile, EmptyListIsOnePageWithItsHeader) {
    const QString pdf = Write(BuildStartList(TCompetition{}, TStartListSettings{}));
    EXPECT_EQ(Pages(pdf), 1);
    const std::string text = Text(pdf);
    EXPECT_NE(text.find("Départs"), std::string::npos);
    EXPECT_NE(text.find("Heure"), std::string::npos);
    EXPECT_NE(text.find("page 1 / 1"), std::string::npos);
}

// The painter follows the device it is given: a smaller page holds fewer rows.
TEST_F(StartListPdfFile, PaintsOnAnyPagedDevice) {
    std::mt19937 rng(8);
    TCompetition c;
    Generate(c, 120, rng);
    const TStartList list = BuildStartList(c, TStartListSettings{});
    const auto paint = [&](QPageSize size, const char* name) {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QPdfWriter writer(path);
        writer.setPageSize(size);
        QPainter painter(&writer);
        const int pages = PaintStartList(painter, writer, list, Stewards);
        painter.end();
        EXPECT_EQ(Pages(path), pages);
        return pages;
    };
    EXPECT_GT(paint(QPageSize(QPageSize::A6), "a6.pdf"), paint(QPageSize(QPageSize::A4), "a4.pdf"));
}

// The stewards' version states its minimums and flags short gaps in dark red; the posted one
// has neither gap columns nor summary, and no red ink at all.
TEST_F(StartListPdfFile, TwoVersionsForTheStewardsAndForTheBoard) {
    const TStartList list = TrickyList();
    const QString stewards = Write(list, "stewards.pdf");
    const QString posted = Write(list, "posted.pdf", Posted);
    const std::string full = Text(stewards);
    const std::string board = Text(posted);
    for (const char* both :
         {"Grand Prix <Pro> & Co", "samedi 14 juin 2025", "Dossard", "Léa \"Lulu\" Martin",
          "Quartz, du Bois", "08:22:00", "Pause 15 min – reprise 08:20:15"}) {
        EXPECT_NE(full.find(both), std::string::npos) << both;
        EXPECT_NE(board.find(both), std::string::npos) << both;
    }
    for (const char* stewardsOnly : {"Écart", "Écart minimal : cavaliers 10 min, chevaux 30 min",
                                     "Dernier départ", "22 min !", "20 min 15"}) {
        EXPECT_NE(full.find(stewardsOnly), std::string::npos) << stewardsOnly;
        EXPECT_EQ(board.find(stewardsOnly), std::string::npos) << stewardsOnly << "\n" << board;
    }
    EXPECT_GT(Pixels(FirstPage(stewards), ShortGapInk), 20) << "the short gaps in dark red";
    EXPECT_EQ(Pixels(FirstPage(posted), ShortGapInk), 0);
}

// The dark red lies on the short gaps, the rider's or the horse's as each is short, and nowhere
// else on the page.
TEST_F(StartListPdfFile, TheInkOfAShortGapIsOnTheGapThatIsShort) {
    // Every 5 minutes from 08:00 against minimums of 12 minutes ("!": below):
    //   line   1   2   3     4     5     6     7     8
    //   rider  1   2   1 10! 3     2 15  1 15  1 5!  1 5!
    //   horse  1   2   3     2 10! 1 20  2 10! 1 10! 3 25
    auto c = MakeOrder({{1, 1}, {2, 2}, {1, 3}, {3, 2}, {2, 1}, {1, 2}, {1, 1}, {1, 3}});
    TStartListSettings s;
    s.FirstStart = 8 * 3600;
    s.Interval = 5 * 60;
    s.RiderGapMinutes = 12;
    s.HorseGapMinutes = 12;
    const TStartList list = BuildStartList(*c, s);
    std::vector<std::pair<bool, bool>> below;
    for (const TStartRow& row : list.Rows)
        below.emplace_back(row.JkBelow, row.CvBelow);
    ASSERT_EQ(below, (std::vector<std::pair<bool, bool>>{{false, false},
                                                         {false, false},
                                                         {true, false},
                                                         {false, true},
                                                         {false, false},
                                                         {false, true},
                                                         {true, true},
                                                         {true, false}}));

    const QString pdf = Write(list, "ink.pdf");
    constexpr int Dpi = 144;
    const QImage page = FirstPage(pdf, Dpi);
    const std::vector<TWord> words = Words(pdf);
    int rows = 0;
    for (const TWord& first : words) {
        // Each line of the page once, from its leftmost word.
        std::vector<const TWord*> line;
        for (const TWord& w : words)
            if (std::abs(w.Box.top() - first.Box.top()) < 1) line.push_back(&w);
        std::sort(line.begin(), line.end(),
                  [](const TWord* a, const TWord* b) { return a->Box.left() < b->Box.left(); });
        if (line.front() != &first) continue;
        // A row of the list: its number, its time, the rider's bib and name, the horse's, then
        // the rider's gap and the horse's, each of a few words.
        std::vector<bool> red(line.size(), false);
        bool number = false;
        const int n = first.Text.toInt(&number);
        if (number && n >= 1 && n <= 8 && line.size() > 1 && line[1]->Text.contains(':')) {
            ++rows;
            const TStartRow& row = list.Rows[static_cast<std::size_t>(n - 1)];
            const TStartCells cells = StartRowCells(list, row, TCellForm::Full, '.');
            const auto riderGap =
                QString::fromStdString(cells[RiderGapColumn]).split(' ', Qt::SkipEmptyParts);
            const auto horseGap =
                QString::fromStdString(cells[HorseGapColumn]).split(' ', Qt::SkipEmptyParts);
            ASSERT_EQ(line.size(), 6 + riderGap.size() + horseGap.size()) << "line " << n;
            for (qsizetype i = 0; i < riderGap.size() + horseGap.size(); ++i) {
                EXPECT_EQ(line[6 + i]->Text, (riderGap + horseGap)[i]) << "line " << n;
                red[6 + i] = i < riderGap.size() ? row.JkBelow : row.CvBelow;
            }
        }
        for (std::size_t i = 0; i < line.size(); ++i)
            EXPECT_EQ(RedPixels(page, line[i]->Box, Dpi / 72.0) >= 3, red[i])
                << "\"" << line[i]->Text.toStdString() << "\" on the line of \""
                << first.Text.toStdString() << "\"";
    }
    EXPECT_EQ(rows, 8);
}

// A long title wraps onto a second line rather than being cut; the details and the show's date
// are under it.
TEST_F(StartListPdfFile, LongTitleWrapsAndDetailsFollowIt) {
    TStartList list = TrickyList();
    list.Settings.Title = "Épreuve n°3 – Amateur 1 Grand Prix 115 cm – Piste 1 – samedi 12 avril";
    list.Settings.Details = "Carrière d'honneur · Barème A · 115 cm · Juge : Mme Anne Lefort";
    const std::string text = Text(Write(list, "title.pdf", {"samedi 12 avril 2025"}));
    std::istringstream lines(text);
    std::vector<std::string> top;
    for (std::string line; top.size() < 4 && std::getline(lines, line);)
        if (line.find_first_not_of(' ') != std::string::npos)
            top.push_back(line.substr(line.find_first_not_of(' ')));
    ASSERT_EQ(top.size(), 4u) << text;
    EXPECT_TRUE(list.Settings.Title.starts_with(top[0])) << top[0];
    EXPECT_LT(top[0].size(), list.Settings.Title.size()) << "on two lines";
    EXPECT_EQ(top[0] + " " + top[1], list.Settings.Title) << "whole, nothing cut";
    EXPECT_EQ(top[2], list.Settings.Details);
    EXPECT_EQ(top[3], "samedi 12 avril 2025");
    EXPECT_EQ(text.find("…"), std::string::npos) << text;
}

// Times past 99 hours are shown whole: the time column is as wide as its widest time.
TEST_F(StartListPdfFile, TimesPast99HoursAreShownWhole) {
    std::mt19937 rng(5);
    TCompetition c;
    Generate(c, MaxPass, rng);
    TStartListSettings s;
    s.FirstStart = 23 * 3600 + 59 * 60 + 59;
    s.Interval = 30 * 60;
    s.Breaks = {{255, 24 * 60}};
    const TStartList list = BuildStartList(c, s);
    ASSERT_EQ(list.LastStart, s.FirstStart + 255 * s.Interval + 24 * 3600);
    const QString pdf = Write(list, "long.pdf");
    const std::string last = PageText(pdf, Pages(pdf));
    for (const char* time : {"150:59:59", "151:29:59", "175:29:59"})
        EXPECT_NE(last.find(time), std::string::npos) << time << "\n" << last;
    EXPECT_EQ(Text(pdf).find("…"), std::string::npos) << "no time cut";
}

// Each rider's timetable: the riders in alphabetical order, accents and case aside, each with
// all its starts, a rider never split across two pages; the heading on every page.
TEST_F(StartListPdfFile, RiderTimetableInNameOrderOnWholePages) {
    std::mt19937 rng(11);
    TCompetition c;
    Generate(c, 120, rng);
    const char* names[] = {"émile", "Zoé", "Arthur", "Élodie", "bruno"};
    for (int32_t i = 0; i < c.NbJk; ++i)
        c.Jks[i].Name.Assign(std::string(names[i % 5]) + " " + std::to_string(100 + i));
    TStartListSettings s;
    s.Title = "Grand Prix";
    const TStartList list = BuildStartList(c, s);
    const QString pdf = WriteBytes(RiderTimesPdf(list, Stewards), "riders.pdf");
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 1);
    std::vector<std::string> texts;
    for (int page = 1; page <= pages; ++page) {
        texts.push_back(PageText(pdf, page));
        EXPECT_NE(texts.back().find("Horaires par cavalier"), std::string::npos) << page;
        EXPECT_NE(texts.back().find("Grand Prix"), std::string::npos) << page;
        EXPECT_NE(texts.back().find("samedi 14 juin 2025"), std::string::npos) << page;
    }
    // Each rider's heading on one page, after the one before it, with its starts under it on
    // that page.
    std::pair<std::size_t, std::size_t> previous{0, 0};
    const std::vector<TRiderTimes> riders = RiderTimetable(list);
    ASSERT_EQ(riders.size(), static_cast<std::size_t>(c.NbJk));
    for (const TRiderTimes& rider : riders) {
        const TStartRow& first = list.Rows[static_cast<std::size_t>(rider.Rows[0])];
        const std::string heading = first.JkName + " (" + std::to_string(first.JkNum) + ")";
        std::size_t page = 0;
        while (page < texts.size() && texts[page].find(heading) == std::string::npos)
            ++page;
        ASSERT_LT(page, texts.size()) << heading;
        const std::size_t at = texts[page].find(heading);
        EXPECT_LT(previous, std::make_pair(page, at)) << heading << " out of order";
        previous = {page, at};
        for (const int32_t r : rider.Rows)
            EXPECT_NE(texts[page].find(
                          StartTimeText(list, list.Rows[static_cast<std::size_t>(r)].Time), at),
                      std::string::npos)
                << heading << ": a start not under it on its page";
    }
    EXPECT_NE(texts.front().find("Arthur 1"), std::string::npos) << "Arthur first";
}

TEST(StartListDate, FrenchLongDate) {
    EXPECT_EQ(StartListDateText(QDate(2025, 6, 14)), QStringLiteral("samedi 14 juin 2025"));
    EXPECT_EQ(StartListDateText(QDate(2026, 2, 1)), QStringLiteral("dimanche 1 février 2026"));
}

TEST(StartListFile, WritesTheBytesOrNamesTheFileAndTheReason) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("liste.csv")).toStdString();
    const std::string bytes("a;b\r\n\0z", 7);
    ASSERT_TRUE(SaveDocument(path, bytes).Ok);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), bytes);

    const std::string missing = dir.filePath(QStringLiteral("nowhere/liste.csv")).toStdString();
    const TFileResult r = SaveDocument(missing, bytes);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.starts_with(missing + ": ")) << r.Error;
    EXPECT_NE(r.Error.find("No such file or directory"), std::string::npos) << r.Error;
}
