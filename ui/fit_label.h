// A label of fixed size whose text is never cut on both sides: too wide, it is drawn whole in a
// smaller font, and past the smallest one elided at its end, the whole text then in its hint.
#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

struct TFittedText {
    QFont Font;
    QStringList Lines;
    bool Elided = false;
};

// The largest font from `font` down to `minPixels` at which every line of `text` fits `width`;
// at the smallest, the lines still too wide are elided at their end.
[[nodiscard]] TFittedText FitText(const QString& text, const QFont& font, int width, int minPixels);

class TFitLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int MinPixels = 9;
    // Room kept free on each side, so that a value never touches its label's edges.
    static constexpr int Clearance = 2;

    explicit TFitLabel(const QString& text, QWidget* parent = nullptr);

    // The text as it is drawn in the label's present size.
    [[nodiscard]] TFittedText Shown() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  private:
    [[nodiscard]] QRect TextArea() const;
};
