// The journal found beside a day file the window opens: offered when it is the file's own, set
// aside and said when it is not, never applied without a yes.
#include "csv/day_file.h"
#include "ui/day_recovery.h"
#include "ui/seams.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// Replaces the whole file with the given bytes. A failed open only returns from this helper and
// marks the test failed, so the caller goes on.
void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile f(QFile::decodeName(path.c_str()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Converts the path with QFile::decodeName, the same conversion WriteBytes uses, so both helpers
// look at the same file.
bool Exists(const std::string& path) {
    return QFile::exists(QFile::decodeName(path.c_str()));
}

} // namespace

TEST(DayRecovery, OnlyTheFilesOwnJournalIsOfferedAndAnyOtherIsSetAsideAndSaid) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/journee.json";
    const std::string journal = JournalPathOf(path);
    TShowDay day;
    TDayIssue issue;
    ASSERT_TRUE(LoadDayFile(CONCOURS_SOURCE_DIR "/examples/journee.json", day, issue));
    std::string saved, edited;
    ASSERT_TRUE(FormatDayFile(day, saved, issue));
    day.Title = "Titre changé";
    ASSERT_TRUE(FormatDayFile(day, edited, issue));
    // Puts a journal whose last day is always the edited one beside path. Its origin is taken from
    // the given file and bytes. For another file, that file's journal is renamed to path's journal
    // name. For "the file changed since", the origin is taken from saved plus a space, while the
    // file on disk keeps saved, so the bytes no longer match.
    const auto journalOf = [&](const std::string& file, const std::string& bytes) {
        TJournalWriter w(OriginOf(file, bytes));
        std::string error;
        ASSERT_TRUE(w.Append(edited, error)) << error;
        if (file != path) {
            ASSERT_TRUE(QFile::rename(QString::fromStdString(JournalPathOf(file)),
                                      QString::fromStdString(journal)));
        }
    };
    struct TCase {
        const char* What;
        std::function<void()> Make;
        bool Answer;
        // What the user sees: the question, or the message with its reason; the day shown.
        bool Asked;
        const char* Told;
        bool Recovered;
        // The journal stays where it is (for the document to go on with), or is set aside.
        bool Stays;
        bool Aside;
    };
    const std::vector<TCase> cases{
        {"no journal", [] {}, true, false, nullptr, false, false, false},
        {"its own, yes", [&] { journalOf(path, saved); }, true, true, nullptr, true, true, false},
        {"its own, no", [&] { journalOf(path, saved); }, false, true, nullptr, false, false, true},
        {"another file's", [&] { journalOf(dir.path().toStdString() + "/autre.json", saved); },
         true, false, "un autre fichier", false, false, true},
        {"the file changed since", [&] { journalOf(path, saved + " "); }, true, false, "a changé",
         false, false, true},
        {"not a journal", [&] { WriteBytes(journal, "{}"); }, true, false, "illisible", false,
         false, true},
        {"its last day saved",
         [&] {
             // The journal is made against saved, then the file is overwritten with the journal's
             // own day. The case then expects no question, no message, and no journal kept or set
             // aside.
             journalOf(path, saved);
             WriteBytes(path, edited);
         },
         true, false, nullptr, false, false, false},
    };
    // The directory is removed and made again for each case. This stops a journal or aside file
    // from an earlier case from changing what the next case finds.
    for (const TCase& c : cases) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        WriteBytes(path, saved);
        c.Make();
        std::vector<QString> asked, told;
        TMainFormSeams seams;
        // Each question is recorded before the case's answer is returned. The count of recorded
        // texts shows whether the user was asked.
        seams.Confirm = [&](QWidget*, const QString&, const QString& text) {
            asked.push_back(text);
            return c.Answer;
        };
        seams.ShowError = [&](QWidget*, const QString&, const QString& text) {
            told.push_back(text);
        };
        TDayOpening opening;
        ASSERT_TRUE(OpenDayFile(path, opening, issue)) << c.What;
        // The expected title of the recovered day shows that it comes from the journal, since the
        // file on disk holds saved.
        const bool recovered = TakeJournal(nullptr, seams, "Concours", opening);
        EXPECT_EQ(recovered, c.Recovered) << c.What;
        if (recovered) {
            EXPECT_EQ(opening.Recovered.Title, "Titre changé") << c.What;
        }
        EXPECT_EQ(asked.size(), c.Asked ? 1u : 0u) << c.What;
        ASSERT_EQ(told.size(), c.Told != nullptr ? 1u : 0u) << c.What;
        if (c.Told != nullptr) {
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.Told))) << c.What;
            // Every message, whatever its reason, names the set-aside journal so the user can find
            // it.
            EXPECT_TRUE(told[0].contains(".journee.json.journal.aside")) << c.What;
        }
        // Only "its own, yes" leaves the journal in place, so the document can go on writing to
        // it.
        EXPECT_EQ(Exists(journal), c.Stays) << c.What;
        EXPECT_EQ(Exists(journal + ".aside"), c.Aside) << c.What;
    }
}
