// What a request to stop (SIGINT from Ctrl+C, SIGTERM, SIGHUP from a closed terminal) does to a
// save under way. Left alone, each ends the program wherever it is: a file written over in place
// would keep the new bytes followed by the old file's tail, and a temporary file would stay
// beside its target. While a save holds them, such a signal waits for the end of the write over
// the file, or removes the temporary files, before it ends the program as it would have. Only the
// signals whose action is still the system's default are held: a program that ignores or
// handles them keeps its own way.
#pragma once

#include <string>

// While one lives, the three signals wait; the last one to go delivers a signal that came
// meanwhile, once the temporary files are removed. A signal has its handler process-wide, so the
// holds and the temporary files of every thread are counted together.
class TSignalHold {
  public:
    TSignalHold();
    ~TSignalHold();
    TSignalHold(const TSignalHold&) = delete;
    TSignalHold& operator=(const TSignalHold&) = delete;
    // False when a signal had already come as the hold began: the program is about to end, and
    // the file must not be touched.
    [[nodiscard]] bool Held() const { return Ok; }

  private:
    bool Ok;
};

// A temporary file removed if one of the three signals ends the program while it is kept. The
// name is taken (under a hold, so that no signal comes between its creation and this) and let
// go once it is renamed or removed.
class TTemporaryName {
  public:
    explicit TTemporaryName(const std::string& name);
    ~TTemporaryName();
    TTemporaryName(const TTemporaryName&) = delete;
    TTemporaryName& operator=(const TTemporaryName&) = delete;

  private:
    int Slot;
};
