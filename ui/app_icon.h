// The program's icon, drawn in code: the window shows it, and the build renders the same drawing
// into the PNG files of the installed icon theme. Qt Gui only, so it needs no widget.
#pragma once

#include <QImage>

namespace Style {

// A square picture of size x size pixels, drawn at that size rather than scaled from a small one.
QImage AppIconImage(int size);

} // namespace Style
