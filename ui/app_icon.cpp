#include "ui/app_icon.h"

#include "ui/style.h"

#include <QPainter>

namespace Style {

QImage AppIconImage(int size) {
    // A white horseshoe on the window's grey, drawn on a 32-unit grid.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(Background));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(6, 5, 20, 22), 210 * 16, -240 * 16);
    p.setPen(QPen(QColor(ButtonText), 2));
    for (const QPointF& nail : {QPointF(8, 14), QPointF(24, 14), QPointF(9, 21), QPointF(23, 21)})
        p.drawPoint(nail);
    return image;
}

} // namespace Style
