// The load on any source of bytes, so that a read failing midway, or an input without end, can
// be shown to lose nothing and to be read no further than the order goes.
#pragma once

#include "csv/runorder_file.h"

#include <cstdint>
#include <functional>

// Fills buffer with at most size bytes of the input and returns how many: 0 at its end, -1 on a
// failure, with errno telling which.
using TByteSource = std::function<int64_t(char* buffer, std::size_t size)>;

// The size of the pieces a load asks its source for.
inline constexpr std::size_t LoadChunkSize = 1 << 16;

// LoadRunOrder on a source; name stands for the file in the error text. The source is read no
// further than the reader needs.
TFileResult LoadRunOrder(const TByteSource& source, const std::string& name, TCompetition& c,
                         TReadStats* stats = nullptr, TLoadWatch* watch = nullptr);

// The moments of a save where a test stops it: every byte in the temporary file, not yet renamed
// over the target; every byte written over the file in place, not yet cut to its new length.
enum class TSaveStep { TemporaryWritten, WrittenOver };
using TSaveStepHook = void (*)(TSaveStep step);
// Called at those moments by every save from then on; nullptr for none. For tests only.
void SetSaveStepHook(TSaveStepHook hook);
