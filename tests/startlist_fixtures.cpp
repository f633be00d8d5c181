/*
 * Builds the start lists the document tests share, the CSV cells a TrickyList document must hold,
 * a strict CSV reader and a PDF-to-text helper. Both lists start from WorkedOrder, rename its
 * first three riders and horses, set a title or details, then pass through BuildStartList. The
 * reader and the PDF helper report problems with ADD_FAILURE, so the current test fails but goes
 * on with whatever was returned.
 */
#include "tests/startlist_fixtures.h"

#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TStartList TrickyList() {
    auto c = WorkedOrder();
    c->Jks[0].Name.Assign("Léa \"Lulu\" Martin");
    c->Jks[1].Name.Assign("Dupont; Jean");
    c->Jks[2].Name.Assign("Caf\xE9\r\nNoir");
    c->Cvs[0].Name.Assign("Quartz, du Bois");
    c->Cvs[1].Name.Assign("Éclair:II");
    c->Cvs[2].Name.Assign("<Tonnerre & Fils>");
    TStartListSettings s;
    s.Title = "Grand Prix <Pro> & Co";
    s.Breaks = {{3, 15}};
    return BuildStartList(*c, s);
}

TStartList HostileList() {
    auto c = WorkedOrder();
    c->Jks[0].Name.Assign("\u009B31mRouge\u009B0m");
    c->Jks[1].Name.Assign("\u202Enimda\u202C Léa");
    c->Jks[2].Name.Assign("Jean\u2028Dupont");
    c->Cvs[0].Name.Assign("\u009D0;Titre\u0007");
    c->Cvs[1].Name.Assign("\u2067Cheval\u2069");
    c->Cvs[2].Name.Assign("Quartz\u0085II");
    TStartListSettings s;
    s.Title = "Grand Prix \u202Eabc\u202C Pro";
    s.Details = "Piste\u20291 \u009B2J";
    return BuildStartList(*c, s);
}

std::vector<std::vector<std::string>> TrickyCsvCells() {
    const std::string a = "Léa \"Lulu\" Martin";
    const std::string b = "Dupont; Jean";
    const std::string x = "Quartz, du Bois";
    const std::string y = "Éclair:II";
    const std::string z = "<Tonnerre & Fils>";
    return {
        {"N°", "Heure", "Dossard cavalier", "Cavalier", "Dossard cheval", "Cheval",
         "Écart cavalier", "Écart cheval"},
        {"1", "08:00:00", "1", a, "1", x, "", ""},
        {"2", "08:01:45", "1", a, "2", y, "1,75", ""},
        {"3", "08:03:30", "2", b, "1", x, "", "3,5"},
        {"", "08:05:15", "", "Pause 15 min – reprise 08:20:15", "", "", "", ""},
        {"4", "08:20:15", "3", "Caf\xEF\xBF\xBD  Noir", "3", z, "", ""},
        {"5", "08:22:00", "1", a, "3", z, "20,25", "1,75"},
        {"6", "08:23:45", "2", b, "2", y, "20,25", "22"},
    };
}

std::vector<std::vector<std::string>> ReadCsv(std::string_view bytes, char sep) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A field is quoted only when its very first byte is a quote.
        const bool quoted = bytes[i] == '"';
        if (quoted) {
            for (++i;; ++i) {
                if (i >= bytes.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (bytes[i] == '"') {
                    // Inside quotes, a doubled quote stands for one quote and does not close the
                    // field.
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i];
            }
        }
        while (i < bytes.size() && bytes[i] != sep && bytes[i] != '\r' && bytes[i] != '\n') {
            // Bytes after a closing quote, or a quote inside an unquoted field, fail the test but
            // are still kept in the field.
            if (quoted || bytes[i] == '"') ADD_FAILURE() << "stray byte or quote at " << i;
            field += bytes[i++];
        }
        if (i >= bytes.size()) {
            // The unfinished record, and its last field, are dropped from the result.
            ADD_FAILURE() << "last record without CR LF";
            break;
        }
        record.push_back(std::move(field));
        field.clear();
        if (bytes[i] == sep) {
            ++i;
            continue;
        }
        // A lone CR or LF stops reading and returns only the records already complete.
        if (bytes.substr(i, 2) != "\r\n") {
            ADD_FAILURE() << "bare line break at " << i;
            return records;
        }
        i += 2;
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

std::string PdfText(std::string_view pdf) {
    // The directory, and the PDF written into it, are removed when this function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(pdf.data(), static_cast<qint64>(pdf.size())) !=
            static_cast<qint64>(pdf.size())) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    file.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // pdftotext is given up on after 60 s, and an empty string is returned on any failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}
