// Writing a start list's documents to disk: one file, or the pages of a folder.
#pragma once

#include "csv/runorder_file.h"
#include "startlist/day_documents.h"

#include <string>
#include <string_view>
#include <vector>

// Writes bytes to path as the running-order file is saved (SaveBytes): beside the target, renamed
// over it once every byte is in, so that a failed write leaves the old file as it was; a device or
// a FIFO is written in place. The error names the file and gives the system's message.
inline TFileResult SaveDocument(const std::string& path, std::string_view bytes) {
    return SaveBytes(path, bytes);
}

// Writes the files into `folder`, which is made when it does not exist (its parent must) and must
// otherwise be an empty folder, so that no file of the user's is ever replaced: each file by
// SaveDocument. On a failure the files written and a folder made are removed again, and the error
// names the folder or the file and the reason.
TFileResult WriteFolder(const std::string& folder, const std::vector<TFolderFile>& files);
