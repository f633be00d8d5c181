#include "runorder_device.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr qint64 ChunkSize = 1 << 16;

TFileResult Failure(const std::string& name, const QString& message) {
    return {false, name + ": " + message.toStdString()};
}

} // namespace

bool ReadDevice(QIODevice& device, std::string& bytes, std::string& error) {
    bytes.clear();
    // A file tells its size: one allocation, and one byte more to see the end without growing.
    if (!device.isSequential())
        bytes.reserve(static_cast<std::size_t>(std::max<qint64>(0, device.size())) + 1);
    std::vector<char> chunk(ChunkSize);
    for (;;) {
        const qint64 n = device.read(chunk.data(), ChunkSize);
        if (n < 0) {
            error = device.errorString().toStdString();
            return false;
        }
        if (n == 0) return true;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

TFileResult LoadRunOrder(QIODevice& device, const std::string& name, TCompetition& c,
                         TReadStats* stats) {
    std::string bytes;
    std::string error;
    if (!ReadDevice(device, bytes, error)) return {false, name + ": " + error};
    // The tables are built apart and copied in only now that nothing can fail any more.
    auto fresh = std::make_unique<TCompetition>();
    fresh->Sep = c.Sep;
    TReadStats s;
    ParseRunOrder(bytes, *fresh, &s);
    c.NbJk = fresh->NbJk;
    c.NbCv = fresh->NbCv;
    c.NbPass = fresh->NbPass;
    c.Jks = fresh->Jks;
    c.Cvs = fresh->Cvs;
    c.Passes = fresh->Passes;
    c.CostRef = c.CalcAllCosts();
    if (stats != nullptr) *stats = s;
    return {};
}

TFileResult LoadRunOrder(const std::string& path, TCompetition& c, TReadStats* stats) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return Failure(path, file.errorString());
    return LoadRunOrder(file, path, c, stats);
}

TFileResult SaveRunOrder(const std::string& path, const TCompetition& c) {
    const std::string bytes = FormatRunOrder(c);
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered, and written until every byte is in: Qt 6.4 reports a short write only on the
    // next call, and a buffered QSaveFile commits a file cut short by a failed flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(path, file.errorString());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
        if (n <= 0) {
            const QString message = file.errorString();
            file.cancelWriting();
            return Failure(path, message);
        }
        done += static_cast<std::size_t>(n);
    }
    if (!file.commit()) return Failure(path, file.errorString());
    return {};
}
