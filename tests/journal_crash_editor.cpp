// The editor the crash test kills: it opens a day file as the window does (recovering its
// journal when one belongs to it), then edits, undoes, redoes and saves at random without end,
// through the window's document. Each line it prints is written whole, at once, on stdout:
//   O HASH    the day opened (recovered or read) is shown
//   P HASH    an edit, undo or redo that will show the day HASH begins
//   P save    a save of the day shown begins
//   E HASH    the day HASH is shown
//   S HASH    the file now holds the day HASH
// HASH is the journal's hash of the day's bytes as the day file writes them.
//   journal_crash_editor DAY-FILE SEED
#include "csv/day_file.h"
#include "csv/day_journal.h"
#include "ui/day_document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string Bytes(const TShowDay& day) {
    std::string bytes;
    TDayIssue issue;
    if (!FormatDayFile(day, bytes, issue)) {
        std::fprintf(stderr, "format: %s\n", IssueText(issue).c_str());
        std::exit(2);
    }
    return bytes;
}

uint64_t Hash(const TShowDay& day) {
    return JournalHash(Bytes(day));
}

void Say(char what, const std::string& text) {
    const std::string line = std::string(1, what) + ' ' + text + '\n';
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(2);
}

void Say(char what, uint64_t hash) {
    Say(what, std::to_string(hash));
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: journal_crash_editor DAY-FILE SEED");
    const std::string path = argv[1];
    std::mt19937 rng(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));

    TDayOpening opening;
    TDayIssue issue;
    if (!OpenDayFile(path, opening, issue)) Fail(IssueText(issue));
    TDayDocument doc;
    doc.SetPath(path, TDocFile::Day);
    if (opening.Journal.Fit == TJournalFit::Belongs) {
        // As the window recovers: the day of the journal, not the file's, and not clean.
        doc.Begin({});
        doc.Replace(std::move(opening.Recovered), 0);
        doc.KeepJournal(opening.Origin);
        doc.Commit("Récupérer", {});
    } else if (opening.Journal.Fit != TJournalFit::Nothing) {
        Fail("a journal that does not belong: " + opening.Journal.JournalPath);
    } else {
        doc.Replace(std::move(opening.Day), 0);
        doc.MarkClean();
        doc.KeepJournal(opening.Origin);
    }
    if (!doc.JournalFault().empty()) Fail(doc.JournalFault());
    // The state at each step of the history, as the document keeps its steps.
    std::vector<uint64_t> states(static_cast<std::size_t>(doc.StepIndex()) + 1, 0);
    states.back() = Hash(doc.Day());
    // Undo stops at the day opened: the state before it is no day of this file.
    int32_t floor = doc.StepIndex();
    Say('O', states.back());

    for (;;) {
        const int32_t at = doc.StepIndex();
        const auto pick = rng() % 10;
        if (pick == 0) {
            Say('P', "save");
            const std::string bytes = Bytes(doc.Day());
            if (!SaveDayFile(path, doc.Day(), issue)) Fail(IssueText(issue));
            doc.MarkClean();
            doc.KeepJournal(OriginOf(path, bytes));
            Say('S', JournalHash(bytes));
        } else if (pick == 1 && at > floor) {
            Say('P', states[static_cast<std::size_t>(at - 1)]);
            doc.Undo();
            Say('E', Hash(doc.Day()));
        } else if (pick == 2 && doc.CanRedo()) {
            Say('P', states[static_cast<std::size_t>(at + 1)]);
            doc.Redo();
            Say('E', Hash(doc.Day()));
        } else {
            // Two starts of a class exchanged.
            const std::size_t k = rng() % doc.Day().Classes.size();
            std::vector<TEntry> entries = doc.Day().Classes[k].Entries;
            if (entries.size() < 2) continue;
            const std::size_t a = rng() % entries.size();
            const std::size_t b = rng() % entries.size();
            if (entries[a] == entries[b]) continue;
            std::swap(entries[a], entries[b]);
            TShowDay next = doc.Day();
            next.Classes[k].Entries = entries;
            const uint64_t hash = Hash(next);
            Say('P', hash);
            // The class is shown first, as the window edits the class it shows.
            doc.Choose(static_cast<int32_t>(k), 0);
            doc.Begin({});
            doc.SetOrders({{static_cast<int32_t>(k), entries}});
            doc.Commit("Échanger", {});
            states.resize(static_cast<std::size_t>(at) + 1);
            states.push_back(hash);
            if (states.size() > static_cast<std::size_t>(TDayDocument::HistoryLimit) + 1) {
                states.erase(states.begin());
                floor = std::max(0, floor - 1);
            }
            Say('E', Hash(doc.Day()));
        }
        if (!doc.JournalFault().empty()) Fail(doc.JournalFault());
        if (Hash(doc.Day()) != states[static_cast<std::size_t>(doc.StepIndex())])
            Fail("the history is not the one mirrored");
    }
}
