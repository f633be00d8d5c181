// The day file and its journal through crashes: the editor (journal_crash_editor.cpp) is killed
// with SIGKILL at random moments of its edits and saves, again and again on the same file. After
// each kill the day file reads whole, as the old or the new day of a save, and the day its journal
// gives back (or the file's, when the journal gives nothing) is the last day the editor said was
// shown, or the one whose edit had begun: no edit shown is ever lost. The next run opens the day
// as the window would, recovering it, and must show the day found.
#include "csv/day_file.h"
#include "csv/day_journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The instrumented build's editor runs about ten times slower: fewer runs, killed later, so that
// its kills still fall among edits and saves.
#ifdef CONCOURS_CRASH_SLOW
constexpr int Runs = 60;
constexpr long KillWithinUs = 1500000;
#else
constexpr int Runs = 250;
// Kills fall within this time of the start: the opening and about ten edits on a busy machine.
constexpr long KillWithinUs = 150000;
#endif

// What the editor printed before it was killed: its whole lines only.
std::vector<std::string> Lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = output.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(output.substr(from, end - from));
    return lines;
}

// Starts the editor on `day`, kills it after `delayUs`, and returns what it printed.
std::string RunAndKill(const std::string& day, uint32_t seed, long delayUs, int& status) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const std::string seedText = std::to_string(seed);
        ::execl(CONCOURS_CRASH_EDITOR, CONCOURS_CRASH_EDITOR, day.c_str(), seedText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The pipe is read while the editor runs, so that a full pipe never holds it.
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string output;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsed =
            (now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000;
        if (elapsed >= delayUs) break;
        if (n <= 0) ::usleep(200);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::fcntl(out[0], F_SETFL, 0);
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    return output;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t Number(const std::string& line) {
    return std::stoull(line.substr(2));
}

} // namespace

TEST(JournalCrash, NoEditShownIsLostAndNoFileIsHalfWritten) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("journal-crash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string day = (folder / "journee.json").string();
    std::filesystem::copy_file(CONCOURS_SOURCE_DIR "/examples/journee.json", day);

    std::mt19937 rng(20250518);
    // The days the file may hold: the last one saved, and the one of a save begun.
    uint64_t saved = JournalHash(FileBytes(day));
    // The day the next run must open.
    uint64_t expected = saved;
    int recoveries = 0, lost = 0, edits = 0, saves = 0, halfFiles = 0, refused = 0, opened = 0;
    for (int run = 0; run < Runs; ++run) {
        int status = 0;
        // Most kills fall among the edits and saves, some while the day is opened or recovered.
        const long delayUs = static_cast<long>(rng() % KillWithinUs);
        const std::string output = RunAndKill(day, static_cast<uint32_t>(rng()), delayUs, status);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the editor ended by itself (" << status << ") on run " << run << ":\n"
            << output;
        uint64_t shown = expected;
        bool pendingSet = false, saving = false;
        uint64_t pending = 0;
        for (const std::string& line : Lines(output)) {
            switch (line[0]) {
            case 'O':
                ++opened;
                // The day opened is the one found after the last kill.
                EXPECT_EQ(Number(line), expected) << "run " << run;
                shown = Number(line);
                pendingSet = false;
                break;
            case 'P':
                if (line == "P save") {
                    saving = true;
                } else {
                    pendingSet = true;
                    pending = Number(line);
                }
                break;
            case 'E':
                ++edits;
                shown = Number(line);
                pendingSet = false;
                break;
            case 'S':
                ++saves;
                saved = Number(line);
                saving = false;
                break;
            default:
                FAIL() << line;
            }
        }
        // The file is a whole day: the one saved last, or the one of the save begun.
        const std::string bytes = FileBytes(day);
        TShowDay read;
        TDayIssue issue;
        const uint64_t fileHash = JournalHash(bytes);
        if (!ParseDayFile(bytes, day, read, issue) ||
            (fileHash != saved && !(saving && fileHash == shown))) {
            ++halfFiles;
            ADD_FAILURE() << "run " << run << ": the day file is not a day saved";
            break;
        }
        saved = fileHash;
        // What a recovery gives: the journal's last day, or the file's when it gives nothing.
        const TJournalCheck check = CheckJournal(day, bytes);
        uint64_t found = fileHash;
        if (check.Fit == TJournalFit::Belongs) {
            ++recoveries;
            found = JournalHash(check.Day);
        } else if (check.Fit != TJournalFit::Nothing) {
            ++refused;
            ADD_FAILURE() << "run " << run << ": the file's journal refused";
            break;
        }
        if (found != shown && !(pendingSet && found == pending)) {
            ++lost;
            ADD_FAILURE() << "run " << run << ": the day found (" << found << ", " << check.Records
                          << " records) is neither the last shown nor the next:\n"
                          << output;
            break;
        }
        expected = found;
    }
    // SIGKILL gives a save no time to remove its temporary file: those left are counted.
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "journee.json" && name != ".journee.json.journal") ++leftovers;
    }
    std::printf("journal crash test: %d runs, %d opened before the kill, %d edits and %d saves "
                "shown, %d recoveries from a journal, %d edits lost, %d files half written, "
                "%d journals refused, %d temporary files left by kills\n",
                Runs, opened, edits, saves, recoveries, lost, halfFiles, refused, leftovers);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(recoveries, Runs / 4);
    EXPECT_GT(saves, 0);
    std::filesystem::remove_all(folder);
}
