// Reading and writing the running-order file on disk, with the system's own file calls. File
// names are byte strings, taken as they are: a name need not be valid UTF-8.
#pragma once

#include "csv/runorder.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

struct TFileResult {
    bool Ok = true;
    std::string
        Error; // the file's name and the system's message, "/x/y.csv: No such file or directory"
    // A load refused the file as a start list's CSV, which is no running order.
    bool StartList = false;
};

// Shared with a load that runs on another thread: how far it has read, and a request to stop.
struct TLoadWatch {
    std::atomic<uint64_t> BytesRead{0};
    std::atomic<bool> Cancel{false};
};

// Reads the file as a stream, up to a Ctrl-Z or just past the 256th passage (TRunOrderReader);
// only when that succeeds, replaces the riders, horses and passages of c (Sep, Deep and Mask
// stay) and sets c.CostRef to the loaded order's total. On failure c and stats are untouched. A
// start list's CSV (its header line) fails: "NAME: a start list, not a running order".
// With a watch, the file is read without ever blocking for long, so that a cancel is seen within
// a tenth of a second even while a pipe or a terminal has nothing to give; a cancelled load fails
// with the text "Operation canceled".
TFileResult LoadRunOrder(const std::string& path, TCompetition& c, TReadStats* stats = nullptr,
                         TLoadWatch* watch = nullptr);

// How a save may wait for a FIFO's reader.
enum class TSaveWait {
    ForReader, // as a shell's redirection does: the save waits until a reader opens the FIFO
    Never,     // a FIFO without a reader is an error ("No such device or address")
};

// Writes bytes to path. A regular file (or a new one) is replaced safely: the bytes go to a
// temporary file beside it, which takes the old file's mode, owner and group where allowed and is
// renamed over it only once every byte is written and synced; a symbolic link stays and its
// target is replaced. A file that is writable in a folder we may not write is written in place,
// once the room for every new byte is reserved: where it cannot be, the save fails and the old
// file stays as it was. Anything else that exists (a device, a FIFO, a socket, a terminal) is
// opened and written directly and never replaced; its write errors are reported. A failed save
// leaves no temporary file behind. The running order, the start list's documents and the
// window's settings are saved by it.
TFileResult SaveBytes(const std::string& path, std::string_view bytes,
                      TSaveWait wait = TSaveWait::ForReader);

// Writes every byte to the open file descriptor, through short writes and interruptions; false
// with errno set otherwise (ENOSPC for a write that wrote nothing).
bool WriteAll(int fd, std::string_view bytes);

// SaveBytes of FormatRunOrder(c), once those bytes are known to read back as c's order
// (CheckReadBack); otherwise nothing is written and the error says which line and why. The
// result of that check goes to readBack when given.
TFileResult SaveRunOrder(const std::string& path, const TCompetition& c,
                         TSaveWait wait = TSaveWait::ForReader, TReadBack* readBack = nullptr);
// True when both names lead to the same file (same device and inode); when `written` does not
// exist, when both names are the same bytes.
[[nodiscard]] bool SameFile(const std::string& read, const std::string& written);
