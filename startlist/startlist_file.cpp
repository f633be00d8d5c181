#include "startlist/startlist_file.h"

#include <QSaveFile>
#include <QString>

TFileResult SaveDocument(const std::string& path, std::string_view bytes) {
    const auto failure = [&](const QString& message) {
        return TFileResult{false, path + ": " + message.toStdString()};
    };
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered and written until every byte is in, as SaveRunOrder does: Qt 6.4 reports a short
    // write only on the next call, and a buffered QSaveFile commits a file cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
        if (n <= 0) {
            const QString message = file.errorString();
            file.cancelWriting();
            return failure(message);
        }
        done += static_cast<std::size_t>(n);
    }
    if (!file.commit()) return failure(file.errorString());
    return {};
}
