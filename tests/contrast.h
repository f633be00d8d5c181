// How readable drawn text is: the contrast ratio of text and background colours (WCAG 2).
#pragma once

#include <QColor>
#include <QImage>

#include <utility>

// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The most frequent colour of a picture: its background.
QRgb Background(const QImage& picture);

// The contrast of the text drawn in a picture: its most frequent colour is the background, the
// pixel that stands out most from it is the text.
double TextContrast(const QImage& picture);

// The first and the last column of a picture where something stands out from its most frequent
// colour; {-1, -1} when nothing does.
std::pair<int, int> InkColumns(const QImage& picture);
