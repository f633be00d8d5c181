// The window's settings on disk, kept as the running order is: read only from a regular file,
// written only through SaveBytes, and never over something that is not a regular file (a link
// to a device or a FIFO stays as it is). The file's form is QSettings' INI.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <utility>

class QSettings;

class TSettingsFile {
  public:
    // Reads the file at path (its bytes taken as they are), when it is a regular file.
    explicit TSettingsFile(const QString& path);
    ~TSettingsFile();
    TSettingsFile(const TSettingsFile&) = delete;
    TSettingsFile& operator=(const TSettingsFile&) = delete;

    [[nodiscard]] QVariant Value(const QString& key) const;
    // Keeps the values, takes the keys `removed` away, and writes the whole file again, once.
    // False, with the file left as it was, when it cannot be written safely: Error() then says
    // why.
    bool Update(const QList<std::pair<QString, QVariant>>& values, const QStringList& removed = {});
    [[nodiscard]] const QString& Error() const { return Failure; }

  private:
    // Writes the values whole to the file; false with Error() set when it cannot.
    bool Write();

    std::string Path; // the name's bytes
    // The values live in a private copy that QSettings reads and writes; only its bytes reach
    // the real file.
    QTemporaryDir Work;
    std::unique_ptr<QSettings> Values;
    QString Failure;
};
