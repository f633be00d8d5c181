// Renders the program's icon into a PNG file at build time, for the installed icon theme:
//   render_icon SIZE FILE
// Painting on a QImage needs no display and no application object.
#include "ui/app_icon.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: render_icon SIZE FILE\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "render_icon: bad size \"%s\"\n", argv[1]);
        return 2;
    }
    if (!Style::AppIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
