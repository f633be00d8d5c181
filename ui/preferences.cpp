/*
 * Loads the start-list defaults and the posted flag from the settings file once, at construction,
 * and writes them back only when a setter receives a different value. Each write also removes the
 * class keys, and the first failed write is reported through OnWriteFailed, while later failures
 * stay silent. Without a path there is no store, and the values live only in memory.
 */
#include "ui/preferences.h"

#include "engine/schedule/startlist_texts.h"
#include "ui/display_text.h"
#include "ui/settings_file.h"

#include <QStringList>

namespace {

// The keys, in the forms of the command-line options.
const QString IntervalKey = QStringLiteral("startlist/interval");
const QString RiderMinutesKey = QStringLiteral("startlist/riderGap");
const QString HorseMinutesKey = QStringLiteral("startlist/horseGap");
const QString RiderStartsKey = QStringLiteral("startlist/riderStarts");
const QString HorseStartsKey = QStringLiteral("startlist/horseStarts");
const QString PostedKey = QStringLiteral("startlist/public");
// A class's settings that earlier versions kept here; the next write takes them away.
const QStringList ClassKeys = {
    QStringLiteral("startlist/title"),  QStringLiteral("startlist/details"),
    QStringLiteral("startlist/date"),   QStringLiteral("startlist/firstStart"),
    QStringLiteral("startlist/breaks"),
};

} // namespace

TPreferences::TPreferences(const QString& path) {
    // An empty path leaves Store null; Read and both setters check it before touching the file.
    if (!path.isEmpty()) Store = std::make_unique<TSettingsFile>(path);
    Read();
}

TPreferences::~TPreferences() = default;

void TPreferences::Read() {
    if (!Store) return;
    const auto text = [this](const QString& key) {
        return Store->Value(key).toString().toUtf8().toStdString();
    };
    // When a key is missing or cannot be read, its parse fails and the default already in
    // ClassDefaults stays.
    int32_t value = 0;
    if (ParseStartInterval(text(IntervalKey), value)) ClassDefaults.Interval = value;
    if (ParseGapMinutes(text(RiderMinutesKey), value)) ClassDefaults.Rider.Minutes = value;
    if (ParseGapMinutes(text(HorseMinutesKey), value)) ClassDefaults.Horse.Minutes = value;
    // A minimum in starts is kept as its number of starts; without one, the minutes count.
    if (ParseGapStarts(text(RiderStartsKey), value)) {
        ClassDefaults.Rider.Unit = TGapUnit::Starts;
        ClassDefaults.Rider.Starts = value;
    }
    if (ParseGapStarts(text(HorseStartsKey), value)) {
        ClassDefaults.Horse.Unit = TGapUnit::Starts;
        ClassDefaults.Horse.Starts = value;
    }
    // Anything other than the exact text true, including a missing key, reads as not posted.
    IsPosted = text(PostedKey) == "true";
}

void TPreferences::SetDefaults(const TClassDefaults& defaults) {
    if (defaults == ClassDefaults) return;
    ClassDefaults = defaults;
    if (!Store) return;
    QList<std::pair<QString, QVariant>> values{
        {IntervalKey, Utf8Text(IntervalText(defaults.Interval))},
        {RiderMinutesKey, QString::number(defaults.Rider.Minutes)},
        {HorseMinutesKey, QString::number(defaults.Horse.Minutes)},
    };
    // The class keys are dropped with every write, together with the starts key of any minimum now
    // counted in minutes.
    QStringList removed = ClassKeys;
    // The starts only for a minimum counted in starts.
    for (const auto& [minimum, key] :
         {std::pair{defaults.Rider, RiderStartsKey}, std::pair{defaults.Horse, HorseStartsKey}}) {
        if (minimum.Unit == TGapUnit::Starts)
            values.append({key, QString::number(minimum.Starts)});
        else
            removed << key;
    }
    Written(Store->Update(values, removed));
}

void TPreferences::SetPosted(bool posted) {
    if (posted == IsPosted) return;
    IsPosted = posted;
    if (Store)
        Written(Store->Update(
            {{PostedKey, posted ? QStringLiteral("true") : QStringLiteral("false")}}, ClassKeys));
}

void TPreferences::Written(bool ok) {
    // Said once: the window goes on with the values chosen.
    if (ok || Failed) return;
    Failed = true;
    if (OnWriteFailed) OnWriteFailed(Store->Error());
}
