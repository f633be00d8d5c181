// Renders the program's icon into a file at build time, for the installed icon theme:
//   render_icon SIZE FILE     a PNG of SIZE x SIZE pixels
//   render_icon svg FILE      the scalable drawing
// Painting on a QImage needs no display and no application object.
#include "ui/app_icon.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: render_icon SIZE|svg FILE\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    bool written = false;
    if (std::strcmp(argv[1], "svg") == 0) {
        QFile svg(file);
        const QByteArray text = Style::AppIconSvg();
        written = svg.open(QIODevice::WriteOnly) && svg.write(text) == text.size() && svg.flush();
    } else {
        const int size = std::atoi(argv[1]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "render_icon: bad size \"%s\"\n", argv[1]);
            return 2;
        }
        written = Style::AppIconImage(size).save(file, "PNG");
    }
    if (!written) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
