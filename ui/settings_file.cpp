#include "ui/settings_file.h"

#include "csv/runorder_file.h"
#include "ui/display_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings are a few lines: a larger file is not ours to read whole.
constexpr off_t MaxSettingsBytes = 1 << 20;

// Where a name leads once its links are followed.
enum class TTarget { Missing, Regular, Other };

TTarget TargetOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return TTarget::Missing;
    return S_ISREG(st.st_mode) ? TTarget::Regular : TTarget::Other;
}

// The bytes of a regular file, opened without waiting (a FIFO put there in between is not
// waited for) and checked again once open.
QByteArray ReadRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxSettingsBytes) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        const ssize_t n = ::read(fd, bytes.data(), static_cast<std::size_t>(bytes.size()));
        bytes.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
    }
    ::close(fd);
    return bytes;
}

} // namespace

TSettingsFile::TSettingsFile(const QString& path) : Path(QFile::encodeName(path).toStdString()) {
    if (!Work.isValid()) return;
    const QString copy = Work.filePath(QStringLiteral("settings.ini"));
    if (TargetOf(Path) == TTarget::Regular) {
        QFile file(copy);
        if (file.open(QIODevice::WriteOnly)) file.write(ReadRegular(Path));
    }
    Values = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

TSettingsFile::~TSettingsFile() = default;

QVariant TSettingsFile::Value(const QString& key) const {
    return Values ? Values->value(key) : QVariant();
}

bool TSettingsFile::Update(const QList<std::pair<QString, QVariant>>& values,
                           const QStringList& removed) {
    if (Values) {
        for (const auto& [key, value] : values)
            Values->setValue(key, value);
        for (const QString& key : removed)
            Values->remove(key);
    }
    return Write();
}

bool TSettingsFile::Write() {
    if (!Values) {
        Failure = Utf8Text(Path) + QStringLiteral(" : pas de dossier temporaire pour l'écrire");
        return false;
    }
    Values->sync();
    if (TargetOf(Path) == TTarget::Other) {
        // A device or a FIFO is never written over nor replaced, whatever a link leads to it.
        Failure = Utf8Text(Path) + QStringLiteral(" : ce n'est pas un fichier ordinaire");
        return false;
    }
    QFile copy(Values->fileName());
    if (!copy.open(QIODevice::ReadOnly)) {
        Failure = Utf8Text(Path) + QStringLiteral(" : ") + copy.errorString();
        return false;
    }
    const QByteArray bytes = copy.readAll();
    // QSettings made the folder when it was missing; so does this.
    QDir().mkpath(QFileInfo(QFile::decodeName(Path.c_str())).path());
    const TFileResult r = SaveBytes(
        Path, {bytes.constData(), static_cast<std::size_t>(bytes.size())}, TSaveWait::Never);
    if (!r.Ok) {
        Failure = Utf8Text(r.Error);
        return false;
    }
    return true;
}
