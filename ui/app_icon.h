// The program's icon, drawn in code: the window shows it, and the build renders the same drawing
// into the files of the installed icon theme (PNG at each size, and SVG). Qt Gui only, so it
// needs no widget.
#pragma once

#include <QByteArray>
#include <QImage>

namespace Style {

// A square picture of size x size pixels, drawn at that size rather than scaled from a small one;
// transparent around its rounded tile.
QImage AppIconImage(int size);
// The same drawing as a scalable SVG document.
QByteArray AppIconSvg();

} // namespace Style
