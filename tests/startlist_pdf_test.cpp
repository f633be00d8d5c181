// The start list's PDF read back with poppler's tools (pdftotext, pdfinfo, pdffonts), and the
// document file writing.
#include "engine/generator.h"
#include "engine/startlist_texts.h"
#include "startlist/startlist_pdf.h"
#include "tests/startlist_fixtures.h"
#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

const QString Date = QStringLiteral("samedi 14 juin 2025");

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
    QString Write(const TStartList& list, const char* name = "list.pdf") {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        const TFileResult r = WriteStartListPdf(path.toStdString(), list, Date, ',');
        EXPECT_TRUE(r.Ok) << r.Error;
        return path;
    }
    static std::string Text(const QString& pdf) {
        return RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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
             "Pause 15 min",
             "08:05:15",
             "1,75 !",
             "3,5 !",
             "22 !",
             "20,25",
             "page 1 / 1",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    EXPECT_EQ(text.find("20,25 !"), std::string::npos) << "20 min is not below 10 min";
    // The 255-byte name is cut to its column with an ellipsis.
    EXPECT_EQ(text.find(std::string(60, 'x')), std::string::npos);
    EXPECT_NE(text.find("x…"), std::string::npos);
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
    for (const TStartRow& row : list.Rows) {
        const std::string time = StartTimeText(list, row.Time);
        at = text.find(time, at);
        ASSERT_NE(at, std::string::npos) << "line " << row.Line << " " << time;
        // The last start is also in the summary at the top of every page.
        EXPECT_EQ(Count(text, time), row.Time == list.LastStart ? 1 + pages : 1) << time;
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
        const int pages = PaintStartList(painter, writer, list, Date, ',');
        painter.end();
        EXPECT_EQ(Pages(path), pages);
        return pages;
    };
    EXPECT_GT(paint(QPageSize(QPageSize::A6), "a6.pdf"), paint(QPageSize(QPageSize::A4), "a4.pdf"));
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
