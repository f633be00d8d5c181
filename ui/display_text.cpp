/*
 * Turns texts into what Qt widgets show: each "\r\n", "\n\r", lone "\r" or lone "\n" becomes one
 * "\n". The UTF-8 overload decodes first, then does the same.
 */
#include "ui/display_text.h"

QString DisplayText(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') {
            shown += c;
            continue;
        }
        shown += u'\n';
        // The other half of a "\n\r" or "\r\n" pair belongs to the same break.
        if (i + 1 < text.size() && text[i + 1] != c &&
            (text[i + 1] == u'\n' || text[i + 1] == u'\r'))
            ++i;
    }
    return shown;
}

QString DisplayText(std::string_view utf8) {
    return DisplayText(Utf8Text(utf8));
}

QString Utf8Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString SeparatorName(char sep) {
    return sep == '\t' ? QStringLiteral("Tab") : QString(QChar::fromLatin1(sep));
}
