/*
 * Keeps a crash journal beside a day file and reads it back. TJournalWriter's first Append
 * (through Start) writes a header binding the journal to the file's name, size and hash, together
 * with a first record holding the whole day. Later Appends add one length- and hash-prefixed
 * record each and sync it to disk. ReadJournal parses the header, then records until the first
 * damaged one. CheckJournal and OpenDayFile compare the last record and the header with the day
 * file's current bytes to decide whether the journal is offered for recovery, left alone or
 * reported.
 */
#include "csv/day_journal.h"

#include "csv/day_file.h"
#include "csv/runorder_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The first line of every journal; the number is the format's version.
constexpr std::string_view JournalMagic = "Concours journal 1\n";
// A journal is started again with its last record alone once it outgrows this many days.
constexpr int64_t JournalDays = 8;

// Gives "name: system message" for an errno value, so every failure names the journal concerned.
std::string JournalMessage(const std::string& name, int error) {
    char buffer[256];
    return name + ": " + ::strerror_r(error, buffer, sizeof buffer);
}

// "a/b/c" gives "c"; a path with no slash comes back whole.
std::string LastPartOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Exactly 16 lowercase hex digits, zero-padded and filled from the right, so 255 gives
// "00000000000000ff" and ParseHeader/ParseRecord can read it back with base 16.
std::string HexOf(uint64_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = Digits[value & 15];
    return text;
}

// The path is written with its byte length before it, so a name holding spaces or line ends still
// parses: "file 9 /a/b.json".
std::string HeaderOf(const TJournalOrigin& origin) {
    std::string text(JournalMagic);
    text += "file " + std::to_string(origin.Path.size()) + ' ' + origin.Path + '\n';
    text += "size " + std::to_string(origin.Size) + '\n';
    text += "hash " + HexOf(origin.Hash) + '\n';
    return text;
}

// The header line carries the day's length and hash; the trailing line end after the bytes is what
// ParseRecord checks to know the record ended whole.
std::string RecordOf(std::string_view day) {
    std::string text =
        "record " + std::to_string(day.size()) + ' ' + HexOf(JournalHash(day)) + '\n';
    text.reserve(text.size() + day.size() + 1);
    text += day;
    text += '\n';
    return text;
}

// A reader of the journal's text: each call takes what it names from the front, or fails and
// takes nothing.
struct TJournalCursor {
    // The text not yet taken; each successful call shortens it from the front.
    std::string_view Rest;

    bool Word(std::string_view word) {
        if (Rest.substr(0, word.size()) != word) return false;
        Rest.remove_prefix(word.size());
        return true;
    }
    // from_chars accepts no leading blank or '+', and fails on an empty prefix, which the end
    // check also catches; on failure Rest is not moved.
    template <typename T> bool Number(T& value, int base = 10) {
        const auto [end, fault] =
            std::from_chars(Rest.data(), Rest.data() + Rest.size(), value, base);
        if (fault != std::errc() || end == Rest.data()) return false;
        Rest.remove_prefix(static_cast<std::size_t>(end - Rest.data()));
        return true;
    }
    bool Bytes(std::size_t n, std::string_view& bytes) {
        if (Rest.size() < n) return false;
        bytes = Rest.substr(0, n);
        Rest.remove_prefix(n);
        return true;
    }
};

// Every step must match in order; on failure the cursor may have moved partway, which matters only
// because the caller then gives up on the whole file.
bool ParseHeader(TJournalCursor& in, TJournalOrigin& origin) {
    std::size_t length = 0;
    std::string_view name;
    if (!in.Word(JournalMagic) || !in.Word("file ") || !in.Number(length) || !in.Word(" ") ||
        !in.Bytes(length, name) || !in.Word("\nsize ") || !in.Number(origin.Size) ||
        !in.Word("\nhash ") || !in.Number(origin.Hash, 16) || !in.Word("\n"))
        return false;
    origin.Path = name;
    return true;
}

// One record; false, taking nothing, when it is cut short or damaged.
bool ParseRecord(TJournalCursor& in, std::string& day) {
    // A copy is parsed so that a failure leaves `in` where it was; `in` takes its position only
    // once the whole record, its line end and its hash have checked out.
    TJournalCursor at = in;
    std::size_t length = 0;
    uint64_t hash = 0;
    std::string_view bytes;
    // The length is bounded by MaxDayFileBytes before Bytes is asked for it, so a damaged length
    // is refused as a damaged record.
    if (!at.Word("record ") || !at.Number(length) || !at.Word(" ") || !at.Number(hash, 16) ||
        !at.Word("\n") || static_cast<int64_t>(length) > MaxDayFileBytes ||
        !at.Bytes(length, bytes) || !at.Word("\n") || JournalHash(bytes) != hash)
        return false;
    day = bytes;
    in = at;
    return true;
}

} // namespace

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime.
uint64_t JournalHash(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

TJournalOrigin OriginOf(const std::string& path, std::string_view bytes) {
    return {path, static_cast<int64_t>(bytes.size()), JournalHash(bytes)};
}

// "/data/day.json" gives "/data/.day.json.journal"; "day.json" gives ".day.json.journal" in the
// current folder.
std::string JournalPathOf(const std::string& dayPath) {
    const auto slash = dayPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : dayPath.substr(0, slash + 1);
    return folder + '.' + LastPartOf(dayPath) + ".journal";
}

TJournalWriter::TJournalWriter(TJournalOrigin origin)
    : Bound(std::move(origin)), Name(JournalPathOf(Bound.Path)) {}

TJournalWriter::~TJournalWriter() {
    if (Fd >= 0) ::close(Fd);
}

// The moved-from writer is left with Fd -1, so only one destructor closes the descriptor.
TJournalWriter::TJournalWriter(TJournalWriter&& other) noexcept
    : Bound(std::move(other.Bound)), Name(std::move(other.Name)), Fd(std::exchange(other.Fd, -1)),
      Written(other.Written), LastRecord(other.LastRecord) {}

TJournalWriter& TJournalWriter::operator=(TJournalWriter&& other) noexcept {
    if (this != &other) {
        // The descriptor this writer held is closed before it takes the other's, so it is not
        // leaked.
        if (Fd >= 0) ::close(Fd);
        Bound = std::move(other.Bound);
        Name = std::move(other.Name);
        Fd = std::exchange(other.Fd, -1);
        Written = other.Written;
        LastRecord = other.LastRecord;
    }
    return *this;
}

// Header and first record are written as one file through SaveBytes, then reopened for appending.
// Written and LastRecord are set only once both steps succeed.
bool TJournalWriter::Start(std::string_view day, std::string& error) {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    const std::string bytes = HeaderOf(Bound) + RecordOf(day);
    const TFileResult saved = SaveBytes(Name, bytes, TSaveWait::Never);
    if (!saved.Ok) {
        error = saved.Error;
        return false;
    }
    Fd = ::open(Name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (Fd < 0) {
        error = JournalMessage(Name, errno);
        return false;
    }
    Written = static_cast<int64_t>(bytes.size());
    LastRecord = static_cast<int64_t>(day.size());
    return true;
}

bool TJournalWriter::Append(std::string_view day, std::string& error) {
    // Worked example: with LastRecord at 100000 bytes the limit is 8 × 100000 + 1048576 = 1848576.
    // Past that, the journal is rewritten holding the new day alone. A closed descriptor (first
    // use, after Remove or after a failed truncate) also goes through Start.
    if (Fd < 0 || Written > JournalDays * LastRecord + (1 << 20)) return Start(day, error);
    const std::string bytes = RecordOf(day);
    if (!WriteAll(Fd, bytes) || ::fdatasync(Fd) != 0) {
        // The message is taken before ftruncate, so the errno reported is the write's or sync's.
        error = JournalMessage(Name, errno);
        // A record written in part would hide every later one: the journal goes back to its
        // last whole record, or is started again at the next.
        if (::ftruncate(Fd, Written) != 0) {
            ::close(Fd);
            Fd = -1;
        }
        return false;
    }
    Written += static_cast<int64_t>(bytes.size());
    LastRecord = static_cast<int64_t>(day.size());
    return true;
}

// Written is reset and the descriptor dropped, so the next Append starts a fresh journal. A
// journal already absent (ENOENT) counts as removed.
bool TJournalWriter::Remove(std::string& error) {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    Written = 0;
    if (::unlink(Name.c_str()) != 0 && errno != ENOENT) {
        error = JournalMessage(Name, errno);
        return false;
    }
    return true;
}

bool ReadJournal(const std::string& path, TJournalRead& journal, std::string& error) {
    std::string bytes;
    // A journal holds many days: it may be larger than one, but not without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = JournalMessage(path, errno);
        return false;
    }
    char buffer[65536];
    // Reads in 64 KiB pieces, retrying on EINTR. Once more than (JournalDays + 2) ×
    // MaxDayFileBytes bytes are held it stops; any bytes left past that are not read, and the
    // records in them are not read either.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = JournalMessage(path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<int64_t>(bytes.size()) > (JournalDays + 2) * MaxDayFileBytes) break;
    }
    ::close(fd);
    TJournalCursor in{bytes};
    journal = {};
    if (!ParseHeader(in, journal.Origin)) {
        error = path + ": not a journal of this program";
        return false;
    }
    std::string day;
    while (ParseRecord(in, day))
        journal.Records.push_back(std::move(day));
    // Anything left unparsed, whether a torn record or bytes after a damaged one, marks the
    // journal cut short; the records before it are kept.
    journal.CutShort = !in.Rest.empty();
    return true;
}

TJournalCheck CheckJournal(const std::string& dayPath, std::string_view dayBytes) {
    TJournalCheck check;
    check.JournalPath = JournalPathOf(dayPath);
    struct stat st {};
    // If lstat fails for any reason, Fit stays Nothing, with only JournalPath filled in.
    if (::lstat(check.JournalPath.c_str(), &st) != 0) return check;
    TJournalRead journal;
    if (!ReadJournal(check.JournalPath, journal, check.Error)) {
        check.Fit = TJournalFit::Unreadable;
        return check;
    }
    // A journal with no records, or whose last record equals the file's bytes, holds nothing the
    // file lacks; Records stays 0 in that case.
    if (journal.Records.empty() || journal.Records.back() == dayBytes) return check;
    // Only the last parts of the two paths are compared; size and hash are then checked against
    // the bytes as just read.
    if (LastPartOf(journal.Origin.Path) != LastPartOf(dayPath))
        check.Fit = TJournalFit::OtherFile;
    else if (journal.Origin.Size != static_cast<int64_t>(dayBytes.size()) ||
             journal.Origin.Hash != JournalHash(dayBytes))
        check.Fit = TJournalFit::ChangedSince;
    else
        check.Fit = TJournalFit::Belongs;
    check.Records = static_cast<int32_t>(journal.Records.size());
    if (check.Fit == TJournalFit::Belongs) check.Day = std::move(journal.Records.back());
    return check;
}

std::string SetJournalAside(const std::string& journalPath, std::string& error) {
    // Tries ".aside", then ".aside-2" up to ".aside-999". EEXIST moves on to the next name; any
    // other error stops the search.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside =
            journalPath + (n == 1 ? std::string(".aside") : ".aside-" + std::to_string(n));
        // A link never replaces a name that exists; the journal's own name then goes.
        if (::link(journalPath.c_str(), aside.c_str()) == 0) {
            ::unlink(journalPath.c_str());
            return aside;
        }
        if (errno != EEXIST) {
            error = JournalMessage(journalPath, errno);
            return {};
        }
    }
    error = journalPath + ": too many journals set aside";
    return {};
}

bool OpenDayFile(const std::string& path, TDayOpening& opening, TDayIssue& issue) {
    std::string bytes;
    TShowDay day;
    // The file is read and parsed before `opening` is touched, so on failure the caller's opening
    // is left as it was.
    if (!ReadDayFileBytes(path, bytes, issue) || !ParseDayFile(bytes, path, day, issue))
        return false;
    opening = {};
    opening.Day = std::move(day);
    opening.Origin = OriginOf(path, bytes);
    opening.Journal = CheckJournal(path, bytes);
    if (opening.Journal.Fit == TJournalFit::Belongs) {
        TDayIssue bad;
        // The recovered day is parsed with the journal's path as its file name, so its issues name
        // the journal. If it fails, the English issue text becomes the error and the journal is
        // not offered.
        if (!ParseDayFile(opening.Journal.Day, opening.Journal.JournalPath, opening.Recovered,
                          bad)) {
            opening.Journal.Fit = TJournalFit::Unreadable;
            opening.Journal.Error = IssueText(bad);
        }
    }
    return true;
}
