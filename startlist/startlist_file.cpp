/*
 * Writes a set of named files into one folder that must be new or empty, and undoes its own work
 * when any write fails. The folder is checked first. Each file is then saved in turn through
 * SaveDocument, and the paths already written are kept so that a failure can remove them, and the
 * folder too when this call made it.
 */
#include "startlist/startlist_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

TFileResult WriteFolder(const std::string& folder, const std::vector<TFolderFile>& files) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    const auto failed = [](std::string error) {
        TFileResult r;
        r.Ok = false;
        r.Error = std::move(error);
        return r;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    bool made = false;
    // A not_found status is tested before ec, so a missing folder is created rather than reported
    // as an error.
    if (status.type() == fs::file_type::not_found) {
        if (!fs::create_directory(dir, ec)) return failed(folder + ": " + ec.message());
        made = true;
    } else if (ec) {
        return failed(folder + ": " + ec.message());
    } else if (!fs::is_directory(status)) {
        return failed(folder + ": not a folder");
    } else if (!fs::is_empty(dir, ec) || ec) {
        return failed(folder + ": " +
                      (ec ? ec.message() : "not empty; the pages go into a new or empty folder"));
    }
    std::vector<fs::path> written;
    for (const TFolderFile& file : files) {
        const fs::path path = dir / file.Name;
        const TFileResult r = SaveDocument(path.string(), file.Bytes);
        if (!r.Ok) {
            // Nothing half done stays behind.
            for (const fs::path& p : written)
                fs::remove(p, ec);
            // Only a folder that this call created is removed; an empty folder that was already
            // there stays.
            if (made) fs::remove(dir, ec);
            return r;
        }
        written.push_back(path);
    }
    return {};
}
