/*
 * Turns the issues found while reading a day's files into one-line messages, in English or in
 * French. HasErrors decides whether a list blocks the day: any issue not marked as a warning
 * counts. IssueText and IssueTextFr put the file, the line and the field in front of a details
 * text. That details text comes from a switch on the issue's kind, and each kind reads only the
 * fields it needs. IssueLines formats a whole list up to the IssuesShown cap and then counts the
 * issues left over.
 */
#include "csv/day_issues.h"

#include <algorithm>

namespace {

// Every number in a message goes through here, as plain decimal digits with no grouping.
std::string N(int64_t n) {
    return std::to_string(n);
}

// Used by the English texts only; the French texts quote with Guillemets instead.
std::string Q(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Puts a space inside each guillemet, the way French text writes them: "Bai" becomes "« Bai »".
std::string Guillemets(std::string_view text) {
    return "« " + std::string(text) + " »";
}

// Any role other than Rider is worded as a horse.
std::string Who(TRole role, int64_t bib) {
    return (role == TRole::Rider ? "rider " : "horse ") + N(bib);
}

std::string Qui(TRole role, int64_t bib) {
    return (role == TRole::Rider ? "le cavalier " : "le cheval ") + N(bib);
}

// Integer division rounds down: 1,572,864 bytes (1.5 MiB) gives "1", and anything under 1 MiB
// gives "0".
std::string Megabytes(int64_t bytes) {
    return N(bytes / (1024 * 1024));
}

// Builds the part of an English message that comes after the place. Which fields a kind uses is
// fixed here: for example, OutOfRange with Number 42, Low 1 and High 40 gives "42 is outside 1 to
// 40". FrenchDetails must read the same fields for the same kind.
std::string EnglishDetails(const TDayIssue& i) {
    switch (i.Kind) {
    case TIssueKind::System:
        return i.Value;
    case TIssueKind::TooLarge:
        return "the file is larger than " + Megabytes(i.Number) + " MB";
    case TIssueKind::Empty:
        return "the file is empty";
    case TIssueKind::NotUtf8:
        return "not valid UTF-8 (column " + N(i.Number) + ")";
    case TIssueKind::CutShort:
        return "the file ends before its JSON document does (cut short?)";
    case TIssueKind::NotJson:
        return "not valid JSON (column " + N(i.Number) + ")";
    case TIssueKind::NotADayFile:
        return "not a day file (one JSON object)";
    case TIssueKind::StartListFile:
        return "a start list, not a running order";
    case TIssueKind::NewerVersion:
        // Number is the version found in the file; High is the highest version this build reads.
        return "written by a newer version of Concours (day file version " + N(i.Number) +
               "); this version reads version " + N(i.High) + " at most";
    case TIssueKind::DuplicateMember:
        return "member \"" + i.Value + "\" given twice";
    case TIssueKind::Missing:
        return "missing";
    case TIssueKind::NotAnInteger:
        return "a whole number expected";
    case TIssueKind::NotAString:
        return "a text expected";
    case TIssueKind::NotABool:
        return "true or false expected";
    case TIssueKind::NotAnArray:
        return "a list [...] expected";
    case TIssueKind::NotAnObject:
        return "an object {...} expected";
    case TIssueKind::OutOfRange:
        return N(i.Number) + " is outside " + N(i.Low) + " to " + N(i.High);
    case TIssueKind::UnknownMember:
        return "unknown member \"" + i.Value + "\"";
    case TIssueKind::BadUnit:
        return Q(i.Value) + " is not a unit: \"minutes\" or \"starts\" expected";
    case TIssueKind::BadRequest:
        return Q(i.Value) + " is not a request: \"not_before\", \"not_after\", \"apart\" or "
                            "\"together\" expected";
    case TIssueKind::BadTime:
        return Q(i.Value) + " is not a time HH:MM or HH:MM:SS";
    case TIssueKind::BadInterval:
        return Q(i.Value) + " is not a time per start M:SS from 0:10 to 30:00";
    case TIssueKind::BadBreak:
        return Q(i.Value) + " is not a break K:MIN (MIN minutes after start K)";
    case TIssueKind::BadDate:
        return Q(i.Value) + " is not a date YYYY-MM-DD";
    case TIssueKind::BadBib:
        return Q(i.Value) + " is not a bib number";
    case TIssueKind::EmptyText:
        return "empty";
    case TIssueKind::TooLong:
        return N(i.Number) + " bytes, more than the " + N(i.High) + " allowed";
    case TIssueKind::NoColumns:
        return "the header names none of the columns looked for: " + Q(i.Value);
    case TIssueKind::MissingColumn:
        return "no such column in the header";
    case TIssueKind::DuplicateColumn:
        // Other is appended as text, as it is, while Number goes through N, so Other must already
        // hold the second column's position as text.
        return "two columns of that name (columns " + N(i.Number) + " and " + i.Other + ")";
    case TIssueKind::UnclosedQuote:
        return "a quote opened on this line is never closed";
    case TIssueKind::TextAfterQuote:
        return "text " + Q(i.Value) + " after a closing quote";
    case TIssueKind::ExtraFields:
        return N(i.Number) + " fields, more than the header's " + N(i.High) + " columns";
    case TIssueKind::DuplicateClass:
        // An OtherLine of zero or less means no earlier line is known, and the text then says only
        // that the class is given twice.
        return "class " + Q(i.Value) +
               (i.OtherLine > 0 ? " is already on line " + N(i.OtherLine) : " is given twice");
    case TIssueKind::DuplicateArena:
        return "arena " + Q(i.Value) + " is listed twice";
    case TIssueKind::DuplicateBib:
        // Number holds the bib, and Role decides whether the text names a rider or a horse.
        return Who(i.Role, i.Number) + " is listed twice";
    case TIssueKind::DuplicateBreak:
        return "two breaks after start " + N(i.Number);
    case TIssueKind::UnknownArena:
        return "arena " + Q(i.Value) + " is not one of the day's arenas";
    case TIssueKind::UnknownBib:
        return Who(i.Role, i.Number) + " is not among the day's " +
               (i.Role == TRole::Rider ? "riders" : "horses");
    case TIssueKind::UnknownClass:
        return "class " + Q(i.Value) + " is not in the classes file";
    case TIssueKind::NoEntries:
        return "class " + Q(i.Value) + " has no entries";
    case TIssueKind::TwoNames:
        return Who(i.Role, i.Number) + " is " + Q(i.Value) + " here but " + Q(i.Other) +
               " on line " + N(i.OtherLine);
    case TIssueKind::BreakOutside:
        // The singular is used only when High is exactly 1: High 1 gives "1 start", High 0 gives
        // "0 starts".
        return "a break after start " + N(i.Number) + ", but the class has " + N(i.High) +
               (i.High == 1 ? " start" : " starts");
    case TIssueKind::TooManyClasses:
        return "more than " + N(i.High) + " classes";
    case TIssueKind::TooManyStarts:
        return "more than " + N(i.High) + " starts in the day";
    case TIssueKind::ClassTooLarge:
        return "class " + Q(i.Value) + " has more than " + N(i.High) + " starts";
    case TIssueKind::ReadBack:
        return "would not read back as it is";
    case TIssueKind::IgnoredColumns:
        return "columns ignored: " + i.Value;
    case TIssueKind::Windows1252:
        return "not UTF-8: read as Windows-1252";
    case TIssueKind::SameEntryTwice:
        // Low is reused here for the horse's bib, and Number holds the rider's bib.
        return "rider " + N(i.Number) + " on horse " + N(i.Low) +
               " already starts in this class on line " + N(i.OtherLine);
    }
    // Reached only for a Kind value that no case names; the details are then empty, and the
    // message ends just after its separator.
    return {};
}

// The French twin of EnglishDetails, kind by kind, reading the same fields. A new TIssueKind needs
// a case in both functions, or one of the two languages gets empty details.
std::string FrenchDetails(const TDayIssue& i) {
    switch (i.Kind) {
    case TIssueKind::System:
        return i.Value;
    case TIssueKind::TooLarge:
        return "le fichier dépasse " + Megabytes(i.Number) + " Mo";
    case TIssueKind::Empty:
        return "le fichier est vide";
    case TIssueKind::NotUtf8:
        return "texte qui n'est pas en UTF-8 (colonne " + N(i.Number) + ")";
    case TIssueKind::CutShort:
        return "le fichier s'arrête avant la fin de son document JSON (tronqué ?)";
    case TIssueKind::NotJson:
        return "JSON invalide (colonne " + N(i.Number) + ")";
    case TIssueKind::NotADayFile:
        return "ce n'est pas un fichier de journée (un objet JSON)";
    case TIssueKind::StartListFile:
        return "une liste de départ, pas un ordre de passage";
    case TIssueKind::NewerVersion:
        // As in English, Number is the file's version and High is the highest this build reads.
        return "écrit par une version plus récente de Concours (fichier de journée version " +
               N(i.Number) + ") ; cette version lit jusqu'à la version " + N(i.High);
    case TIssueKind::DuplicateMember:
        return "le membre « " + i.Value + " » est donné deux fois";
    case TIssueKind::Missing:
        return "manquant";
    case TIssueKind::NotAnInteger:
        return "un nombre entier est attendu";
    case TIssueKind::NotAString:
        return "un texte est attendu";
    case TIssueKind::NotABool:
        return "true ou false est attendu";
    case TIssueKind::NotAnArray:
        return "une liste […] est attendue";
    case TIssueKind::NotAnObject:
        return "un objet {…} est attendu";
    case TIssueKind::OutOfRange:
        return N(i.Number) + " n'est pas entre " + N(i.Low) + " et " + N(i.High);
    case TIssueKind::UnknownMember:
        return "membre inconnu « " + i.Value + " »";
    case TIssueKind::BadUnit:
        return Guillemets(i.Value) + " n'est pas une unité : « minutes » ou « starts » attendu";
    case TIssueKind::BadRequest:
        return Guillemets(i.Value) + " n'est pas une demande : « not_before », « not_after », "
                                     "« apart » ou « together » attendu";
    case TIssueKind::BadTime:
        return Guillemets(i.Value) + " n'est pas une heure HH:MM ou HH:MM:SS";
    case TIssueKind::BadInterval:
        return Guillemets(i.Value) + " n'est pas un temps par départ M:SS de 0:10 à 30:00";
    case TIssueKind::BadBreak:
        return Guillemets(i.Value) + " n'est pas une pause K:MIN (MIN minutes après le départ K)";
    case TIssueKind::BadDate:
        return Guillemets(i.Value) + " n'est pas une date AAAA-MM-JJ";
    case TIssueKind::BadBib:
        return Guillemets(i.Value) + " n'est pas un numéro de dossard";
    case TIssueKind::EmptyText:
        return "vide";
    case TIssueKind::TooLong:
        return N(i.Number) + " octets, plus que les " + N(i.High) + " permis";
    case TIssueKind::NoColumns:
        return "l'en-tête ne nomme aucune des colonnes attendues : " + Guillemets(i.Value);
    case TIssueKind::MissingColumn:
        return "pas de colonne de ce nom dans l'en-tête";
    case TIssueKind::DuplicateColumn:
        // Other is appended as it is, exactly as in the English text.
        return "deux colonnes de ce nom (colonnes " + N(i.Number) + " et " + i.Other + ")";
    case TIssueKind::UnclosedQuote:
        return "un guillemet ouvert sur cette ligne n'est jamais fermé";
    case TIssueKind::TextAfterQuote:
        return "texte " + Guillemets(i.Value) + " après un guillemet fermant";
    case TIssueKind::ExtraFields:
        return N(i.Number) + " champs, plus que les " + N(i.High) + " colonnes de l'en-tête";
    case TIssueKind::DuplicateClass:
        return "l'épreuve " + Guillemets(i.Value) +
               (i.OtherLine > 0 ? " est déjà à la ligne " + N(i.OtherLine)
                                : " est donnée deux fois");
    case TIssueKind::DuplicateArena:
        return "la piste " + Guillemets(i.Value) + " est donnée deux fois";
    case TIssueKind::DuplicateBib:
        // Qui gives the French article together with the role, so the verb agrees with "le
        // cavalier" or "le cheval".
        return Qui(i.Role, i.Number) + " est donné deux fois";
    case TIssueKind::DuplicateBreak:
        return "deux pauses après le départ " + N(i.Number);
    case TIssueKind::UnknownArena:
        return "la piste " + Guillemets(i.Value) + " n'est pas une piste de la journée";
    case TIssueKind::UnknownBib:
        return Qui(i.Role, i.Number) + " n'est pas parmi les " +
               (i.Role == TRole::Rider ? "cavaliers" : "chevaux") + " de la journée";
    case TIssueKind::UnknownClass:
        return "l'épreuve " + Guillemets(i.Value) + " n'est pas dans le fichier des épreuves";
    case TIssueKind::NoEntries:
        return "l'épreuve " + Guillemets(i.Value) + " n'a aucun engagé";
    case TIssueKind::TwoNames:
        return Qui(i.Role, i.Number) + " est " + Guillemets(i.Value) + " ici mais " +
               Guillemets(i.Other) + " à la ligne " + N(i.OtherLine);
    case TIssueKind::BreakOutside:
        // The same singular rule as in English: High 1 gives "1 départ".
        return "une pause après le départ " + N(i.Number) + ", mais l'épreuve a " + N(i.High) +
               (i.High == 1 ? " départ" : " départs");
    case TIssueKind::TooManyClasses:
        return "plus de " + N(i.High) + " épreuves";
    case TIssueKind::TooManyStarts:
        return "plus de " + N(i.High) + " départs dans la journée";
    case TIssueKind::ClassTooLarge:
        return "l'épreuve " + Guillemets(i.Value) + " a plus de " + N(i.High) + " départs";
    case TIssueKind::ReadBack:
        return "ne se relirait pas tel quel";
    case TIssueKind::IgnoredColumns:
        return "colonnes ignorées : " + i.Value;
    case TIssueKind::Windows1252:
        return "le texte n'est pas en UTF-8 : lu comme du Windows-1252";
    case TIssueKind::SameEntryTwice:
        // As in English, Number is the rider's bib and Low is the horse's bib.
        return "le cavalier " + N(i.Number) + " sur le cheval " + N(i.Low) +
               " part déjà dans cette épreuve à la ligne " + N(i.OtherLine);
    }
    return {};
}

} // namespace

// An issue is an error unless its Warning flag is set. An empty list, or a list of warnings only,
// gives false, so TDayImport::Ok accepts it.
bool HasErrors(const std::vector<TDayIssue>& issues) {
    return std::any_of(issues.begin(), issues.end(), [](const TDayIssue& i) { return !i.Warning; });
}

std::string IssueText(const TDayIssue& issue) {
    std::string text = issue.File;
    if (issue.Line > 0) text += ":" + N(issue.Line);
    if (!issue.Field.empty()) text += ": " + issue.Field;
    text += ": " + EnglishDetails(issue);
    // NotWritten adds a final clause, so the reader knows nothing was saved.
    if (issue.NotWritten) text += "; nothing written";
    return text;
}

// The same layout written the French way, with a space before the colon: "entries.csv, ligne 12,
// Cheval : « x » n'est pas un numéro de dossard".
std::string IssueTextFr(const TDayIssue& issue) {
    std::string text = issue.File;
    if (issue.Line > 0) text += ", ligne " + N(issue.Line);
    if (!issue.Field.empty()) text += ", " + issue.Field;
    text += " : " + FrenchDetails(issue);
    if (issue.NotWritten) text += " ; rien n'a été écrit";
    return text;
}

// Keeps the issues in the order given and formats at most IssuesShown of them. If there are more,
// one summary line is added. For example, if the cap were 50 and there were 53 issues, the result
// would be 50 messages and then "... and 3 more".
std::vector<std::string> IssueLines(const std::vector<TDayIssue>& issues, bool french) {
    std::vector<std::string> lines;
    // The min means a list shorter than the cap is shown whole, and an empty list gives no lines
    // at all.
    const std::size_t shown = std::min(issues.size(), IssuesShown);
    for (std::size_t i = 0; i < shown; ++i)
        lines.push_back(french ? IssueTextFr(issues[i]) : IssueText(issues[i]));
    if (issues.size() > shown) {
        // The difference is a size_t, so it is cast to the int64_t that N takes.
        const std::string more = N(static_cast<int64_t>(issues.size() - shown));
        // The French line uses the single ellipsis character, while the English line uses three
        // dots.
        lines.push_back(french ? "… et " + more + " de plus" : "... and " + more + " more");
    }
    return lines;
}
