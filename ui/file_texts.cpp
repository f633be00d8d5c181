/*
 * Turns the counters that a read leaves in TReadStats, and the fault that a read-back check
 * reports, into the French texts the window shows. These are the phase label after a load, the
 * question before overwriting a partly read file, and the reason an order is not saved.
 * SkippedText serves the first two, so the skipped lines read alike in both. The load summary
 * joins its parts with "\n\r", and the rewrite question joins them with commas in one sentence.
 */
#include "ui/file_texts.h"

#include "ui/display_text.h"

#include <QStringList>

#include <algorithm>

namespace {

QString Quoted(char sep) {
    // The separator is named through SeparatorName and set between French guillemets, each with
    // its space.
    return QStringLiteral("« ") + SeparatorName(sep) + QStringLiteral(" »");
}

// "2 lignes ignorées (n° 1, 4)", the first five numbers at most.
QString SkippedText(const TReadStats& stats) {
    // Only exactly one skipped line takes the singular.
    const bool one = stats.SkippedText == 1;
    QStringList numbers;
    // FirstSkipped holds at most SkippedLinesKept numbers; if that is 5 and 8 lines were skipped,
    // five numbers are listed.
    const auto kept = std::min<int64_t>(stats.SkippedText, SkippedLinesKept);
    for (int64_t i = 0; i < kept; ++i)
        numbers << QString::number(stats.FirstSkipped[static_cast<std::size_t>(i)]);
    QString list = numbers.join(QStringLiteral(", "));
    // The ellipsis appears only when more lines were skipped than are listed.
    if (stats.SkippedText > kept) list += QStringLiteral("…");
    return QString::number(stats.SkippedText) +
           (one ? QStringLiteral(" ligne ignorée (n° ") : QStringLiteral(" lignes ignorées (n° ")) +
           list + ')';
}

} // namespace

QString LoadSummaryText(const TCompetition& c, const TReadStats& stats) {
    // A read that left nothing behind gives an empty label.
    if (!stats.LeftSomething()) return {};
    // When no passage was read, the separator is the likely cause, so the skipped lines are not
    // listed.
    if (c.NbPass == 0) {
        int32_t passages = 0;
        // Fills `passages` with the count that the returned separator would read; a returned 0
        // means there is no other separator to suggest.
        const char better = stats.BetterSeparator(c.Sep, passages);
        if (better == 0) return QStringLiteral("Aucun passage lu\n\rséparateur ") + Quoted(c.Sep);
        // The separator is changed elsewhere than where the file is opened: say where.
        return QStringLiteral("Aucun passage lu avec ") + Quoted(c.Sep) + QStringLiteral("\n\r") +
               Quoted(better) + QStringLiteral(" en lit ") + QString::number(passages) +
               QStringLiteral("\n\rSéparateur : page « Régler »");
    }
    // Passages cut at 256 with no line skipped get this sentence alone, even if text after a
    // Ctrl-Z was also left.
    if (stats.SkippedText == 0 && stats.UnreadPassages)
        return QStringLiteral("Seuls les 256 premiers\n\rpassages ont été lus");
    QStringList lines;
    if (stats.SkippedText > 0) lines << SkippedText(stats);
    if (stats.TextAfterCtrlZ) lines << QStringLiteral("Texte après Ctrl-Z non lu");
    if (stats.UnreadPassages) lines << QStringLiteral("256 premiers passages lus");
    return lines.join(QStringLiteral("\n\r"));
}

// Lists what the read left in the same order as the load summary, as phrases of one sentence.
QString RewriteQuestion(const QString& fileName, const TReadStats& stats) {
    QStringList left;
    if (stats.SkippedText > 0) left << SkippedText(stats);
    if (stats.TextAfterCtrlZ) left << QStringLiteral("le texte après un Ctrl-Z");
    if (stats.UnreadPassages) left << QStringLiteral("les passages après le 256e");
    return QStringLiteral("« ") + fileName + QStringLiteral(" » n'a pas été lu en entier : ") +
           left.join(QStringLiteral(", ")) +
           QStringLiteral(".\nLe remplacer par cet ordre effacera ce qui n'a pas été lu.\n\n"
                          "Remplacer le fichier quand même ?");
}

QString ReadBackMessage(const TReadBack& readBack, char sep) {
    const QString line = QString::number(readBack.Line);
    // Any role other than Horse is named as the rider.
    const QString name =
        (readBack.Role == TRole::Horse ? QStringLiteral("Le nom du cheval de la ligne ")
                                       : QStringLiteral("Le nom du cavalier de la ligne ")) +
        line;
    QString why;
    // None gives an empty text, so an empty message means the order read back as written.
    switch (readBack.Fault) {
    case TReadBackFault::None:
        return {};
    case TReadBackFault::SeparatorInRiderName:
        // Only rider names are checked for the separator, which is quoted as `sep`.
        why = name + QStringLiteral(" contient le séparateur ") + Quoted(sep);
        break;
    case TReadBackFault::LineBreakInName:
        why = name + QStringLiteral(" contient un saut de ligne");
        break;
    case TReadBackFault::CtrlZInName:
        why = name + QStringLiteral(" contient un Ctrl-Z");
        break;
    case TReadBackFault::Other:
        why = QStringLiteral("La ligne ") + line + QStringLiteral(" ne se relit pas comme écrite");
        break;
    }
    return why + QStringLiteral(" : le fichier ne se relirait pas comme l'ordre.\nRien n'a été "
                                "écrit.");
}
