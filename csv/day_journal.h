// The journal of a day file: every state of the day the window showed since the file was opened
// or saved, kept beside the file so that a crash loses nothing shown. It is named after the day
// file (".NAME.journal" in the same folder) and holds a header that binds it to the file's bytes
// (their name, size and hash when the file was opened or saved), then one record per edit: the
// whole day after the edit, as FormatDayFile writes it, with its length and its hash. A record is
// appended and synced to the disk before Append returns; a crash in the middle of one leaves a
// record cut short or failing its hash, where reading stops, keeping every record before it.
// A day never saved has no file and no journal. No Qt here.
#pragma once

#include "csv/day_issues.h"
#include "engine/model/show_day.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file a journal belongs to.
struct TJournalOrigin {
    // The day file's name as the program was given it; only its last part binds the journal,
    // so that a folder moved or mounted elsewhere keeps its journals.
    std::string Path;
    int64_t Size = 0;
    uint64_t Hash = 0;

    friend bool operator==(const TJournalOrigin&, const TJournalOrigin&) = default;
};

// The hash of the journal (64-bit FNV-1a): it tells bytes changed or cut, not a forgery.
[[nodiscard]] uint64_t JournalHash(std::string_view bytes);
// The origin of the day file at `path` whose bytes are `bytes`.
[[nodiscard]] TJournalOrigin OriginOf(const std::string& path, std::string_view bytes);
// ".NAME.journal" beside the day file `dayPath`.
[[nodiscard]] std::string JournalPathOf(const std::string& dayPath);

// The journal being written for one day file. Nothing is on the disk until the first record:
// that one replaces whatever journal was there, header and record together, by a safe replace
// (a whole new file or the old one), so that a crash while it is written leaves the journal
// before it. Later records are appended.
class TJournalWriter {
  public:
    explicit TJournalWriter(TJournalOrigin origin);
    ~TJournalWriter();
    TJournalWriter(TJournalWriter&&) noexcept;
    TJournalWriter& operator=(TJournalWriter&&) noexcept;
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    [[nodiscard]] const TJournalOrigin& Origin() const { return Bound; }
    [[nodiscard]] const std::string& JournalPath() const { return Name; }
    // Appends the day's bytes as one record, on the disk when it returns; false with the
    // system's message (naming the journal) otherwise.
    bool Append(std::string_view day, std::string& error);
    // Removes the journal from the disk (the file holds its last state, or the user let the
    // changes go); the next record starts a new one. False with the message when it stays.
    bool Remove(std::string& error);

  private:
    bool Start(std::string_view day, std::string& error);

    TJournalOrigin Bound;
    std::string Name;
    int Fd = -1;
    // Bytes on the disk, and those of the last record: the journal is started again with the
    // last record alone once it holds many times the day.
    int64_t Written = 0;
    int64_t LastRecord = 0;
};

// A journal as read back.
struct TJournalRead {
    TJournalOrigin Origin;
    // The days recorded, the last one last, up to the first record cut short or damaged.
    std::vector<std::string> Records;
    // Bytes after the last whole record: a crash in the middle of a write.
    bool CutShort = false;
};

// Reads the journal at `path`. False with a message when it cannot be read or its header is not
// a journal's.
bool ReadJournal(const std::string& path, TJournalRead& journal, std::string& error);

// What a journal found beside a day file is to the window.
enum class TJournalFit : uint8_t {
    // No journal, or one with nothing the file does not hold (no record, or its last record is
    // the file's bytes: a crash after a save's rename and before the journal went).
    Nothing,
    // The file's own journal, with edits the file does not hold: offered for recovery.
    Belongs,
    // A journal of a file of another name.
    OtherFile,
    // The journal of this file, which has changed since.
    ChangedSince,
    // Not a journal of this program.
    Unreadable,
};

struct TJournalCheck {
    TJournalFit Fit = TJournalFit::Nothing;
    std::string JournalPath;
    // Belongs: the last day recorded, and how many records hold edits.
    std::string Day;
    int32_t Records = 0;
    // Unreadable: why.
    std::string Error;
};

// The journal beside the day file `dayPath` whose bytes, as just read, are `dayBytes`.
[[nodiscard]] TJournalCheck CheckJournal(const std::string& dayPath, std::string_view dayBytes);

// Renames the journal aside, never over another file, so that it is not applied and not lost:
// ".NAME.journal.aside", then ".aside-2"... The new name, or an empty string with the message.
std::string SetJournalAside(const std::string& journalPath, std::string& error);

// A day file read as the window opens it: its day, the origin a journal of it is bound to, and
// what the journal beside it holds; Recovered is the day of its last record when it belongs.
struct TDayOpening {
    TShowDay Day;
    TJournalOrigin Origin;
    TJournalCheck Journal;
    TShowDay Recovered;
};

// Reads the day file at path and checks its journal. False with the issue when the file cannot
// be read as a day; a journal whose day does not read is Unreadable, never applied.
bool OpenDayFile(const std::string& path, TDayOpening& opening, TDayIssue& issue);
