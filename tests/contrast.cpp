/*
 * Measures how far drawn pixels stand out from a picture's most frequent colour, using the WCAG 2
 * relative luminance and contrast ratio. Background counts every pixel, and TextContrast and
 * InkColumns both convert to RGB32 first, take that background, then compare each pixel with it
 * through ContrastRatio.
 */
#include "tests/contrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Turns an sRGB channel in 0..1 into linear light: dark values take the straight-line part, the
// rest the power curve, e.g. 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

} // namespace

QRgb Background(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The comparison is strict, so among equal counts the first in QHash's unspecified iteration
    // order wins; an empty image returns 0.
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.constKeyValueBegin(); it != counts.constKeyValueEnd(); ++it)
        if (it->second > mostCount) {
            most = it->first;
            mostCount = it->second;
        }
    return most;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 offset keeps black finite: black on white gives 1.05 / 0.05 = 21, equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double TextContrast(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QColor background(Background(image));
    // Starting at 1 makes a one-colour or empty picture report the lowest ratio.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, ContrastRatio(QColor(image.pixel(x, y)), background));
    return best;
}

std::pair<int, int> InkColumns(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QColor background(Background(image));
    std::pair<int, int> columns{-1, -1};
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (ContrastRatio(QColor(image.pixel(x, y)), background) >= 1.5) {
                if (columns.first < 0) columns.first = x;
                columns.second = x;
                break;
            }
    return columns;
}
