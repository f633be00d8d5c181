// The user's preferences, which no document holds: the separator of the running-order files and
// the folder the file dialogs start in (for this run of the program), and, kept in the user's
// settings file between runs, the version of the start list chosen and the interval and
// minimums a new class starts from. A class's own settings (title, details, date, first start,
// breaks) belong to its document and never reach the settings file.
#pragma once

#include "engine/model/competition.h"
#include "ui/day_document.h"

#include <QString>

#include <functional>
#include <memory>

class TSettingsFile;

class TPreferences {
  public:
    // Reads the settings file at `path`; an empty path keeps nothing between runs.
    explicit TPreferences(const QString& path);
    ~TPreferences();
    TPreferences(const TPreferences&) = delete;
    TPreferences& operator=(const TPreferences&) = delete;

    // What a new class starts from; values that cannot be read give the program's defaults.
    [[nodiscard]] const TClassDefaults& Defaults() const { return ClassDefaults; }
    void SetDefaults(const TClassDefaults& defaults);
    // The board's version ("Affichage") rather than the stewards'.
    [[nodiscard]] bool Posted() const { return IsPosted; }
    void SetPosted(bool posted);

    char Sep = DefaultSep;
    QString LastFolder;
    // Called with the reason the first time the settings cannot be saved.
    std::function<void(const QString& why)> OnWriteFailed;

  private:
    void Read();
    void Written(bool ok);

    std::unique_ptr<TSettingsFile> Store;
    TClassDefaults ClassDefaults;
    bool IsPosted = false;
    bool Failed = false;
};
