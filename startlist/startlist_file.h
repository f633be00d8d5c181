// Writing a start-list document to disk. Qt Core inside, a plain C++ interface.
#pragma once

#include "csv/runorder_file.h"

#include <string>
#include <string_view>

// Writes bytes to path (UTF-8) the way the running-order file is saved: beside the target,
// renamed over it once every byte is in, so that a failed write leaves the old file as it was.
// The error names the file and gives the system's message.
TFileResult SaveDocument(const std::string& path, std::string_view bytes);
