// The window's texts as its widgets show them.
#pragma once

#include <QString>

#include <string_view>

// Several texts break their lines with "\n\r" (the hints with "\r\n"), as the engine and the
// command-line tool keep them; a label or a hint shows either pair, or a lone "\r", as one line
// break, where Qt would show the "\r" as a stray indent.
[[nodiscard]] QString DisplayText(QStringView text);
[[nodiscard]] QString DisplayText(std::string_view utf8);

// UTF-8 bytes as they are (a name, a file's name, the system's message), line breaks included.
[[nodiscard]] QString Utf8Text(std::string_view utf8);
// A separator as the dialogs' titles and the phase label name it: the character, "Tab" for a tab.
[[nodiscard]] QString SeparatorName(char sep);
