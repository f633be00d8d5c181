// Writing a start-list document to disk.
#pragma once

#include "csv/runorder_file.h"

#include <string>
#include <string_view>

// Writes bytes to path as the running-order file is saved (SaveBytes): beside the target, renamed
// over it once every byte is in, so that a failed write leaves the old file as it was; a device or
// a FIFO is written in place. The error names the file and gives the system's message.
inline TFileResult SaveDocument(const std::string& path, std::string_view bytes) {
    return SaveBytes(path, bytes);
}
