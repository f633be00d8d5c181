#include "ui/app_icon.h"

#include "ui/style.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace Style {

namespace {

// The drawing on a 32-unit grid: a white horseshoe with four nails on a tile of the window's
// grey, the corners left transparent so that the icon sits on any panel or menu.
constexpr double Grid = 32;
constexpr QRectF Tile(1, 1, 30, 30);
constexpr double TileRadius = 6;
// The shoe is an arc of this ellipse, from StartDegrees turning clockwise by SweepDegrees
// (0 degrees at 3 o'clock, counted anticlockwise as Qt does): open at the bottom.
constexpr QRectF Shoe(6, 5, 20, 22);
constexpr double ShoeWidth = 5;
constexpr double StartDegrees = 210;
constexpr double SweepDegrees = 240;
constexpr std::array<QPointF, 4> Nails{QPointF(8, 14), QPointF(24, 14), QPointF(9, 21),
                                       QPointF(23, 21)};
constexpr double NailSize = 2;

QPointF OnShoe(double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {Shoe.center().x() + Shoe.width() / 2 * std::cos(a),
            Shoe.center().y() - Shoe.height() / 2 * std::sin(a)};
}

QRectF Nail(const QPointF& at) {
    return {at.x() - NailSize / 2, at.y() - NailSize / 2, NailSize, NailSize};
}

} // namespace

QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / Grid, size / Grid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Background));
    p.drawRoundedRect(Tile, TileRadius, TileRadius);
    QPainterPath shoe;
    shoe.arcMoveTo(Shoe, StartDegrees);
    shoe.arcTo(Shoe, StartDegrees, -SweepDegrees);
    p.strokePath(shoe, QPen(Qt::white, ShoeWidth, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& nail : Nails)
        p.fillRect(Nail(nail), QColor(ButtonText));
    return image;
}

QByteArray AppIconSvg() {
    const auto n = [](double v) { return QByteArray::number(v, 'g', 6); };
    const QPointF from = OnShoe(StartDegrees);
    const QPointF to = OnShoe(StartDegrees - SweepDegrees);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     n(Grid) + "\" height=\"" + n(Grid) + "\" viewBox=\"0 0 " + n(Grid) + ' ' +
                     n(Grid) + "\">\n";
    svg += "  <rect x=\"" + n(Tile.x()) + "\" y=\"" + n(Tile.y()) + "\" width=\"" +
           n(Tile.width()) + "\" height=\"" + n(Tile.height()) + "\" rx=\"" + n(TileRadius) +
           "\" fill=\"" + Background + "\"/>\n";
    // Large arc, drawn clockwise on the screen (the sweep flag 1, the y axis pointing down).
    svg += "  <path d=\"M " + n(from.x()) + ' ' + n(from.y()) + " A " + n(Shoe.width() / 2) + ' ' +
           n(Shoe.height() / 2) + " 0 " + (SweepDegrees > 180 ? "1" : "0") + " 1 " + n(to.x()) +
           ' ' + n(to.y()) + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"" + n(ShoeWidth) +
           "\" stroke-linecap=\"round\"/>\n";
    for (const QPointF& nail : Nails) {
        const QRectF r = Nail(nail);
        svg += "  <rect x=\"" + n(r.x()) + "\" y=\"" + n(r.y()) + "\" width=\"" + n(r.width()) +
               "\" height=\"" + n(r.height()) + "\" fill=\"" + ButtonText + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace Style
