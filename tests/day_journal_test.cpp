// The journal of a day file: records read back up to the first one cut short or damaged at any
// byte, what a journal found beside a file is to it, the first record replacing an old journal,
// a long journal started again, and journals set aside without replacing one another.
#include "csv/day_journal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string JournalBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteJournalFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool JournalExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class DayJournal : public ::testing::Test {
  protected:
    QTemporaryDir Dir;
    std::string Day = Dir.path().toStdString() + "/journee.json";
    const std::string Saved = "{\"version\": 1}\n";

    void SetUp() override { WriteJournalFile(Day, Saved); }

    // A journal of the file as saved, with the given records.
    TJournalWriter Journal(const std::vector<std::string>& records) {
        TJournalWriter writer(OriginOf(Day, Saved));
        std::string error;
        for (const std::string& r : records)
            EXPECT_TRUE(writer.Append(r, error)) << error;
        return writer;
    }
};

} // namespace

TEST_F(DayJournal, LivesBesideItsFileAndGivesBackTheLastDayRecorded) {
    EXPECT_EQ(JournalPathOf("/a/b/journee.json"), "/a/b/.journee.json.journal");
    EXPECT_EQ(JournalPathOf("journee.json"), ".journee.json.journal");
    // Nothing on the disk before the first edit.
    TJournalWriter writer(OriginOf(Day, Saved));
    EXPECT_FALSE(JournalExists(writer.JournalPath()));
    std::string error;
    // Records hold any bytes: the lines and the words of the format inside a day change nothing.
    for (const std::string& day :
         std::vector<std::string>{"day 1\n", "record 3 00\nday\n2", std::string("\0\n", 2)})
        ASSERT_TRUE(writer.Append(day, error)) << error;
    TJournalRead read;
    ASSERT_TRUE(ReadJournal(writer.JournalPath(), read, error)) << error;
    EXPECT_EQ(read.Origin, OriginOf(Day, Saved));
    EXPECT_EQ(read.Records,
              (std::vector<std::string>{"day 1\n", "record 3 00\nday\n2", std::string("\0\n", 2)}));
    EXPECT_FALSE(read.CutShort);
    const TJournalCheck check = CheckJournal(Day, Saved);
    EXPECT_EQ(check.Fit, TJournalFit::Belongs);
    EXPECT_EQ(check.Day, std::string("\0\n", 2));
    EXPECT_EQ(check.Records, 3);
    ASSERT_TRUE(writer.Remove(error)) << error;
    EXPECT_EQ(CheckJournal(Day, Saved).Fit, TJournalFit::Nothing);
}

TEST_F(DayJournal, ReadingStopsAtTheFirstRecordCutShortOrDamagedAndKeepsTheOnesBefore) {
    const TJournalWriter writer = Journal({"first day", "second day", "third day"});
    const std::string whole = JournalBytes(writer.JournalPath());
    const std::size_t third = whole.rfind("record ");
    const std::size_t second = whole.rfind("record ", third - 1);
    // The journal cut at every byte of its last two records, as a crash in a write leaves it.
    for (std::size_t end = second; end <= whole.size(); ++end) {
        WriteJournalFile(writer.JournalPath(), whole.substr(0, end));
        TJournalRead read;
        std::string error;
        ASSERT_TRUE(ReadJournal(writer.JournalPath(), read, error)) << error;
        const std::size_t kept = end == whole.size() ? 3 : end >= third ? 2 : 1;
        EXPECT_EQ(read.Records.size(), kept) << "cut at " << end;
        EXPECT_EQ(read.CutShort, end != whole.size() && end != third && end != second)
            << "cut at " << end;
        EXPECT_EQ(read.Records.back(), kept == 3   ? "third day"
                                       : kept == 2 ? "second day"
                                                   : "first day");
    }
    // A byte changed in a record's day, its length or its hash: that record and the rest go.
    for (const std::size_t at : {whole.size() - 3, third + 7, third + 12}) {
        std::string damaged = whole;
        damaged[at] ^= 0x01;
        WriteJournalFile(writer.JournalPath(), damaged);
        TJournalRead read;
        std::string error;
        ASSERT_TRUE(ReadJournal(writer.JournalPath(), read, error)) << error;
        EXPECT_EQ(read.Records, (std::vector<std::string>{"first day", "second day"})) << at;
        EXPECT_TRUE(read.CutShort);
    }
}

TEST_F(DayJournal, OnlyTheFilesOwnJournalWithEditsItDoesNotHoldIsOffered) {
    const std::string journal = JournalPathOf(Day);
    const std::string other = Dir.path().toStdString() + "/autre.json";
    struct TCase {
        const char* What;
        std::function<void()> Make;
        std::string FileNow;
        TJournalFit Fit;
    };
    const std::vector<TCase> cases{
        {"no journal", [] {}, Saved, TJournalFit::Nothing},
        {"the file's own",
         [&] {
             Journal({"edit 1", "edit 2"});
         },
         Saved, TJournalFit::Belongs},
        {"the file changed since", [&] { Journal({"edit 1"}); }, "{\"version\": 1 }\n",
         TJournalFit::ChangedSince},
        {"another day's, renamed",
         [&] {
             TJournalWriter w(OriginOf(other, Saved));
             std::string error;
             ASSERT_TRUE(w.Append("edit", error));
             ASSERT_EQ(::rename(JournalPathOf(other).c_str(), journal.c_str()), 0);
         },
         Saved, TJournalFit::OtherFile},
        // A crash after a save replaced the file and before its journal went.
        {"its last day saved since",
         [&] {
             Journal({"edit 1", "saved day\n"});
         },
         "saved day\n", TJournalFit::Nothing},
        {"a journal with no record left",
         [&] {
             Journal({"edit"});
             const std::string bytes = JournalBytes(journal);
             WriteJournalFile(journal, bytes.substr(0, bytes.find("record ") + 3));
         },
         Saved, TJournalFit::Nothing},
        {"not a journal", [&] { WriteJournalFile(journal, "{\"version\": 1}\n"); }, Saved,
         TJournalFit::Unreadable},
    };
    for (const TCase& c : cases) {
        ::unlink(journal.c_str());
        c.Make();
        const TJournalCheck check = CheckJournal(Day, c.FileNow);
        EXPECT_EQ(check.Fit, c.Fit) << c.What;
        EXPECT_EQ(check.Day.empty(), c.Fit != TJournalFit::Belongs) << c.What;
    }
}

TEST_F(DayJournal, TheFirstRecordReplacesAnOldJournalAndALongOneStartsAgainWithItsLastDay) {
    Journal({"an old session's edit", "another"});
    TJournalWriter writer(OriginOf(Day, Saved));
    std::string error;
    const std::string day(50000, 'd');
    ASSERT_TRUE(writer.Append(day + "0", error)) << error;
    TJournalRead read;
    ASSERT_TRUE(ReadJournal(writer.JournalPath(), read, error)) << error;
    EXPECT_EQ(read.Records, std::vector<std::string>{day + "0"});
    // A hundred edits of a day of 50 kB: the journal keeps far less than a hundred days.
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(writer.Append(day + std::to_string(i), error)) << error;
    ASSERT_TRUE(ReadJournal(writer.JournalPath(), read, error)) << error;
    EXPECT_EQ(read.Records.back(), day + "100");
    EXPECT_LT(read.Records.size(), 40u);
}

TEST_F(DayJournal, AJournalSetAsideNeverReplacesAnother) {
    const std::string journal = JournalPathOf(Day);
    std::vector<std::string> names;
    for (const char* day : {"first", "second"}) {
        Journal({day});
        std::string error;
        names.push_back(SetJournalAside(journal, error));
        EXPECT_FALSE(JournalExists(journal));
        EXPECT_NE(JournalBytes(names.back()).find(day), std::string::npos) << error;
    }
    EXPECT_EQ(names, (std::vector<std::string>{journal + ".aside", journal + ".aside-2"}));
}
