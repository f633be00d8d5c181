// The worked order of the window tests.
#pragma once

#include <QByteArray>

// The worked order A/X, A/Y, B/X, C/Z, A/Z, B/Y with bib numbers unlike their line numbers:
// riders 10 Alice, 20 Bruno, 30 Chloé; horses 5 Xanthos, 7 Yéti, 9 Zorro.
inline const QByteArray WorkedFile = "10;Alice;5;Xanthos\r\n"
                                     "10;Alice;7;Y\xC3\xA9ti\r\n"
                                     "20;Bruno;5;Xanthos\r\n"
                                     "30;Chlo\xC3\xA9;9;Zorro\r\n"
                                     "10;Alice;9;Zorro\r\n"
                                     "20;Bruno;7;Y\xC3\xA9ti\r\n";
