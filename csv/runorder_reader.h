// The running-order file read as a stream: fed its bytes a piece at a time, the reader keeps of
// each line only what an accepted line can use, so that an input of any size, with lines of any
// length, costs a bounded amount of memory; it tells when the rest of the input need not be read.
#pragma once

#include "csv/runorder.h"

#include <array>
#include <cstdint>
#include <string_view>

// The first bytes of one field of a line and the field's full length.
class TFieldHead {
  public:
    static constexpr std::size_t Capacity = MaxNameLen;

    void Append(std::string_view bytes);
    void Clear() { Length = 0; }
    // The bytes kept: the first Capacity at most.
    [[nodiscard]] std::string_view Kept() const;
    [[nodiscard]] uint64_t FullLength() const { return Length; }

  private:
    std::array<char, Capacity> Bytes{};
    uint64_t Length = 0;
};

class TRunOrderReader {
  public:
    // Reads into c with the separator c.Sep; empties its riders, horses and passages first and
    // leaves the rest of c alone.
    explicit TRunOrderReader(TCompetition& c);

    // The next bytes of the input. False once the reading has ended: after a Ctrl-Z as soon as
    // it is known whether text follows it, after the 256th passage as soon as it is known
    // whether passages were left unread (Stats()), or after a first line that is a start list's
    // header; the rest of the input is then not looked at.
    bool Feed(std::string_view bytes);
    // The end of the input: a last line without its line end is read.
    void Finish();

    [[nodiscard]] bool Ended() const { return Phase == TPhase::Ended; }
    [[nodiscard]] const TReadStats& Stats() const { return Counts; }

  private:
    enum class TPhase { Lines, AfterLastPassage, AfterCtrlZ, Ended };

    // How one of the other separators would split the lines, while no passage has been read:
    // only its two number fields are kept.
    struct TSeparatorProbe {
        char Sep = 0;
        std::size_t Field = 0;
        TFieldHead JkNum, CvNum;
        void Take(std::string_view part);
        // The line is complete: whether it is a passage with this separator.
        bool EndLine();
    };

    // A byte-order mark at the very start of the input; returns how many bytes it took.
    std::size_t SkipByteOrderMark(std::string_view bytes);
    // Bytes of the current line up to its end; splits them into the four fields.
    void Take(std::string_view part);
    // The current line is complete: accept or skip it.
    void EndLine();
    // After the 256th passage: anything but line ends means passages were left unread.
    std::size_t LookPastLastPassage(std::string_view bytes);
    // After a Ctrl-Z: anything but line ends and Ctrl-Z is text that was not read.
    std::size_t LookPastCtrlZ(std::string_view bytes);

    TCompetition& Comp;
    TReadStats Counts;
    TPhase Phase = TPhase::Lines;
    std::size_t MarkBytes = 0; // bytes of a byte-order mark met at the start, until it is known
    bool MarkDone = false;     // the start of the input has been looked at
    bool LineOpen = false;     // a byte of the current line has been seen
    bool CrPending = false;    // the last line ended with CR: a LF right after belongs to it
    std::size_t Field = 0;     // the field being read, 0 to 3
    std::array<TFieldHead, 4> Fields{};
    TFieldHead FirstLine; // the first bytes of the first line, to tell a start list
    std::array<TSeparatorProbe, RunOrderSeparators.size()> Probes{};
};
