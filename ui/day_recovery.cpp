/*
 * Decides, from the journal check of a day being opened, whether the recovered day is shown, and
 * what becomes of the journal file in each case. A journal the file already holds is removed; the
 * file's own journal is offered to the user and set aside on a no; any other journal is set aside
 * and reported as an error with its reason.
 */
#include "ui/day_recovery.h"

#include "ui/seams.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The bare file name of a path in the system's encoding, as the messages show it.
QString NameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

// Sets the journal aside and says where it went, or why it stays.
QString Aside(const std::string& journal) {
    std::string error;
    // An empty name back means the journal could not be moved, with the reason left in error.
    const std::string aside = SetJournalAside(journal, error);
    if (aside.empty())
        return QStringLiteral("Il n'a pas pu être mis de côté : ") + QString::fromStdString(error);
    return QStringLiteral("Il est mis de côté, sous le nom « %1 ».").arg(NameOf(aside));
}

} // namespace

bool TakeJournal(QWidget* parent, const TMainFormSeams& seams, const QString& title,
                 const TDayOpening& opening) {
    const TJournalCheck& journal = opening.Journal;
    const QString file = NameOf(opening.Origin.Path);
    QString why;
    // Nothing and Belongs return from their cases; only the last three fits break to the shared
    // error below.
    switch (journal.Fit) {
    case TJournalFit::Nothing:
        // A journal whose last day the file holds (a crash after a save) has nothing to give.
        if (!journal.JournalPath.empty())
            QFile::remove(QFile::decodeName(journal.JournalPath.c_str()));
        return false;
    case TJournalFit::Belongs:
        if (seams.Confirm(parent, QStringLiteral("Récupérer les modifications"),
                          QStringLiteral("La journée « %1 » a des modifications qui n'ont pas été "
                                         "enregistrées : le programme s'est arrêté sans les "
                                         "sauvegarder.\nLes récupérer, jusqu'à la dernière "
                                         "affichée ?\n\nNon : la journée s'ouvre telle que le "
                                         "fichier la garde, et le journal des modifications est "
                                         "mis de côté.")
                              .arg(file)))
            return true;
        // Aside's sentence is dropped here, so a declined journal is set aside without a message.
        Aside(journal.JournalPath);
        return false;
    case TJournalFit::OtherFile:
        why = QStringLiteral("il appartient à un autre fichier.");
        break;
    case TJournalFit::ChangedSince:
        why = QStringLiteral("le fichier a changé depuis que ces modifications ont été faites.");
        break;
    case TJournalFit::Unreadable:
        why = QStringLiteral("il est illisible (") + QString::fromStdString(journal.Error) +
              QStringLiteral(").");
        break;
    }
    // Aside runs while the arguments are built, so the journal is already set aside when the error
    // shows, and its sentence ends the message.
    seams.ShowError(parent, title,
                    QStringLiteral("Le journal des modifications trouvé à côté de « %1 » n'est pas "
                                   "appliqué : %2\n%3")
                        .arg(file, why, Aside(journal.JournalPath)));
    return false;
}
