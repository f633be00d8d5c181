#include "csv/runorder_device.h"
#include "csv/runorder_reader.h"
#include "csv/save_signals.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a watched load waits at most for bytes before it looks at the cancel again.
constexpr int PollMs = 100;
// As the system's own limit on links followed in one name.
constexpr int MaxLinks = 40;
// Keeps the temporary file's name within the system's limit of 255 bytes.
constexpr std::size_t MaxTempBase = 200;

std::atomic<TSaveStepHook> SaveStepHook{nullptr};

void SaveStep(TSaveStep step) {
    if (const TSaveStepHook hook = SaveStepHook.load()) hook(step);
}

std::string SystemMessage(int error) {
    char buffer[256];
    // The GNU strerror_r: thread-safe, returns the text.
    return ::strerror_r(error, buffer, sizeof buffer);
}

TFileResult Failure(const std::string& name, int error) {
    return {false, name + ": " + SystemMessage(error)};
}

// The same text as the platform's file layer gave for an empty name.
TFileResult NoName() {
    return {false, ": No file name specified"};
}

// A file descriptor closed at the end of its scope.
class TFd {
  public:
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    [[nodiscard]] int Get() const { return Fd; }
    // Closes now, reporting the failure that a delayed write error can show only here.
    bool Close() {
        const int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

  private:
    int Fd;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a save of a name that does not exist creates its file: a symbolic link whose target is
// missing stays a link, and its target is created.
std::string NewFileTarget(std::string path) {
    for (int hops = 0; hops < MaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) break;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return path;
}

// A new file with a name of its own beside target, for writing only; -1 with errno otherwise.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937 rng(device());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    const std::string stem = FolderOf(target) + "/." + BaseOf(target).substr(0, MaxTempBase) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i)
            name += Letters[pick(rng)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the temporary file the old one's equal: its owner and group where we may set them (the
// group alone when only that is allowed), then its permission bits, which a change of owner
// would clear. False when the owner and group stay ours.
bool TakeOwnerAndMode(int fd, const struct stat& old) {
    const bool owned = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                       ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    ::fchmod(fd, old.st_mode & 07777);
    return owned;
}

// The rename reaches the disk only once the folder is synced; a folder that cannot be synced
// still holds the new file.
void SyncFolder(const std::string& folder) {
    const TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
}

// An existing target that is not a regular file: opened and written as it is, never replaced.
TFileResult WriteInPlace(const std::string& name, std::string_view bytes, TSaveWait wait) {
    const int noWait = wait == TSaveWait::Never ? O_NONBLOCK : 0;
    TFd fd(::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | noWait));
    if (fd.Get() < 0) return Failure(name, errno);
    // Not waiting applies to the opening only: the writes wait for a slow reader.
    if (noWait != 0) ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if (!WriteAll(fd.Get(), bytes) || !fd.Close()) return Failure(name, errno);
    return {};
}

// A writable file in a folder where no temporary file can be made: written over, not atomic.
// The room for the new bytes is reserved before the first old byte is changed, so that a full
// disk refuses the save rather than leave half a file; the file is cut to its new length last.
// A request to stop waits from the reservation to the cut, which would otherwise leave the new
// bytes followed by the old file's tail.
TFileResult WriteOver(const std::string& name, const std::string& target, std::string_view bytes) {
    TFd fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) return Failure(name, errno);
    struct stat old {};
    if (::fstat(fd.Get(), &old) != 0) return Failure(name, errno);
    const auto size = static_cast<off_t>(bytes.size());
    {
        const TSignalHold hold;
        if (!hold.Held()) return Failure(name, EINTR);
        if (size > 0) {
            if (const int error = ::posix_fallocate(fd.Get(), 0, size); error != 0) {
                // Where the system has no reservation, the C library's stand-in may have
                // lengthened the file with zeros before it failed.
                if (::ftruncate(fd.Get(), old.st_size) != 0) return Failure(name, errno);
                return Failure(name, error);
            }
        }
        if (!WriteAll(fd.Get(), bytes)) return Failure(name, errno);
        SaveStep(TSaveStep::WrittenOver);
        if (::ftruncate(fd.Get(), size) != 0) return Failure(name, errno);
    }
    if (::fsync(fd.Get()) != 0 || !fd.Close()) return Failure(name, errno);
    return {};
}

// The safe save of a regular file (old, when it exists) or of a new one at target.
TFileResult Replace(const std::string& name, const std::string& target, std::string_view bytes,
                    const struct stat* old) {
    std::string temporary;
    std::optional<TTemporaryName> kept;
    int created = -1;
    int createError = 0;
    {
        // No request to stop may come between the file's creation and its keeping.
        const TSignalHold hold;
        if (!hold.Held()) return Failure(name, EINTR);
        // A new file takes the usual mode of new files (the umask applies); a replaced one is
        // private until it has the old file's owner and mode.
        created = CreateTemporary(target, old != nullptr ? 0600 : 0666, temporary);
        if (created >= 0)
            kept.emplace(temporary);
        else
            createError = errno;
    }
    TFd fd(created);
    if (fd.Get() < 0) {
        const int error = createError;
        if (old != nullptr && (error == EACCES || error == EPERM))
            return WriteOver(name, target, bytes);
        return Failure(name, error);
    }
    if (old != nullptr) TakeOwnerAndMode(fd.Get(), *old);
    const bool written = WriteAll(fd.Get(), bytes);
    if (written) SaveStep(TSaveStep::TemporaryWritten);
    if (!written || ::fsync(fd.Get()) != 0 || !fd.Close() ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure(name, error);
    }
    SyncFolder(FolderOf(target));
    return {};
}

} // namespace

void SetSaveStepHook(TSaveStepHook hook) {
    SaveStepHook.store(hook);
}

TFileResult LoadRunOrder(const TByteSource& source, const std::string& name, TCompetition& c,
                         TReadStats* stats, TLoadWatch* watch) {
    // The tables are built apart and copied in only once nothing can fail any more.
    auto fresh = std::make_unique<TCompetition>();
    fresh->Sep = c.Sep;
    TRunOrderReader reader(*fresh);
    std::vector<char> chunk(LoadChunkSize);
    while (!reader.Ended()) {
        if (watch != nullptr && watch->Cancel) return Failure(name, ECANCELED);
        const int64_t n = source(chunk.data(), chunk.size());
        if (n < 0) return Failure(name, errno);
        if (n == 0) {
            reader.Finish();
            break;
        }
        if (watch != nullptr) watch->BytesRead += static_cast<uint64_t>(n);
        reader.Feed({chunk.data(), static_cast<std::size_t>(n)});
    }
    if (reader.Stats().StartList) {
        TFileResult refused{false, name + ": a start list, not a running order"};
        refused.StartList = true;
        return refused;
    }
    ReplaceOrder(c, *fresh);
    if (stats != nullptr) *stats = reader.Stats();
    return {};
}

TFileResult LoadRunOrder(const std::string& path, TCompetition& c, TReadStats* stats,
                         TLoadWatch* watch) {
    if (path.empty()) return NoName();
    const int noWait = watch != nullptr ? O_NONBLOCK : 0;
    const TFd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | noWait));
    if (fd.Get() < 0) return Failure(path, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return Failure(path, errno);
    if (S_ISDIR(st.st_mode)) return Failure(path, EISDIR);
    const TByteSource source = [&fd, watch](char* buffer, std::size_t size) -> int64_t {
        for (;;) {
            const ssize_t n = ::read(fd.Get(), buffer, size);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno != EAGAIN || watch == nullptr) return -1;
            // Nothing to read yet: wait a little, and look at the cancel between waits.
            if (watch->Cancel) {
                errno = ECANCELED;
                return -1;
            }
            pollfd ready{fd.Get(), POLLIN, 0};
            ::poll(&ready, 1, PollMs);
        }
    };
    return LoadRunOrder(source, path, c, stats, watch);
}

TFileResult SaveBytes(const std::string& path, std::string_view bytes, TSaveWait wait) {
    if (path.empty()) return NoName();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return Failure(path, errno);
        return Replace(path, NewFileTarget(path), bytes, nullptr);
    }
    if (S_ISDIR(st.st_mode)) return Failure(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(path, bytes, wait);
    // The file a chain of links leads to is the one replaced; the links stay.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) return Failure(path, errno);
    // A file we may not write is not replaced either, though its folder would allow it.
    if (::faccessat(AT_FDCWD, real.get(), W_OK, AT_EACCESS) != 0) return Failure(path, errno);
    return Replace(path, real.get(), bytes, &st);
}

TFileResult SaveRunOrder(const std::string& path, const TCompetition& c, TSaveWait wait,
                         TReadBack* readBack) {
    const std::string bytes = FormatRunOrder(c);
    // The bytes are read again before anything is replaced: an order that would not read back
    // as itself (a name holding the separator chosen since) is not written at all.
    const TReadBack back = CheckReadBack(c, bytes);
    if (readBack != nullptr) *readBack = back;
    if (back.Fault != TReadBackFault::None)
        return {false, path + ": not written: " + ReadBackText(back, c.Sep)};
    return SaveBytes(path, bytes, wait);
}

bool SameFile(const std::string& read, const std::string& written) {
    struct stat out {};
    if (::stat(written.c_str(), &out) != 0) return read == written;
    struct stat in {};
    return ::stat(read.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
