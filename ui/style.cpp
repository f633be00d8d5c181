/*
 * Builds the window's fonts, its style sheet and its icon. Every font comes from PixelFont, a
 * condensed sans face at a pixel size, bold or not; ListFont then swaps in monospaced families.
 * SheetOf fills the colour constants of style.h into one Qt style sheet.
 */
#include "ui/style.h"

#include "ui/app_icon.h"

#include <QPixmap>

namespace Style {

namespace {

// Sizes are in pixels, not points, so a caption takes the same number of pixels whatever the
// font's point scaling.
QFont PixelFont(int pixels, bool bold) {
    QFont f;
    // A narrow face, so that the captions fit the widths the window was drawn for.
    f.setFamilies({"DejaVu Sans Condensed", "DejaVu Sans"});
    f.setStyleHint(QFont::SansSerif);
    // A size of zero or less keeps QFont's default size, which EditFont relies on.
    if (pixels > 0) f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

QFont TitleFont() {
    return PixelFont(15, false);
}
// Same size as the title font; only boldness tells a value from its caption.
QFont ValueFont() {
    return PixelFont(15, true);
}
QFont ButtonFont(bool bold) {
    return PixelFont(13, bold);
}
QFont EditFont(bool bold) {
    // Edits keep the default size; only boldness is chosen.
    return PixelFont(0, bold);
}

QFont ListFont() {
    QFont f = PixelFont(15, true);
    // Lucida Console where it exists; elsewhere a monospaced face of the same build.
    f.setFamilies({"Lucida Console", "DejaVu Sans Mono", "Liberation Mono", "Monospace"});
    // The hint and fixed pitch pick a monospaced face when none of the named families is
    // installed.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// The arguments fill %1 to %4 in order: %1 Background, %2 ControlBackground, %3 ButtonText, %4
// FocusFrame. For example, a selected tab gets #454545 behind white text.
QString SheetOf() {
    return QString(R"(
#tabOrdre, #tabCalc, #tabSetup, #pnlL { background: %1; }
QLabel, QGroupBox { color: white; }
QTabBar::tab { width: 120px; height: 26px; background: %2; color: %3; border: none; }
QTabBar::tab:selected { background: %1; color: white; }
QTabWidget::pane { border: none; }
QListWidget { background: %2; color: white; border: 1px solid %2; }
QListWidget:focus { border: 1px solid %4; }
QAbstractScrollArea QScrollBar { background: #383838; border: none; margin: 0; }
QAbstractScrollArea QScrollBar:vertical { width: 12px; }
QAbstractScrollArea QScrollBar:horizontal { height: 12px; }
QAbstractScrollArea QScrollBar::handle { background: #5C5C5C; border: none; }
QAbstractScrollArea QScrollBar::handle:hover, QAbstractScrollArea QScrollBar::handle:pressed { background: %3; }
QAbstractScrollArea QScrollBar::handle:vertical { min-height: 24px; margin: 0 2px; }
QAbstractScrollArea QScrollBar::handle:horizontal { min-width: 24px; margin: 2px 0; }
QAbstractScrollArea QScrollBar::add-line, QAbstractScrollArea QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QAbstractScrollArea QScrollBar::add-page, QAbstractScrollArea QScrollBar::sub-page { background: none; }
QSpinBox { background: %2; color: white; border: none; selection-background-color: #5C5C5C; }
QSpinBox::up-button, QSpinBox::down-button { background: #3A3A3A; width: 14px; border: none; }
QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: #5C5C5C; }
QSpinBox::up-arrow { border-left: 4px solid none; border-right: 4px solid none; border-bottom: 5px solid %3; width: 0; height: 0; }
QSpinBox::down-arrow { border-left: 4px solid none; border-right: 4px solid none; border-top: 5px solid %3; width: 0; height: 0; }
QToolButton { background: %2; color: %3; border: 1px solid %2; }
QToolButton:focus { border: 1px solid %4; color: white; }
QToolButton:hover { color: white; }
QToolButton:checked { background: #5C5C5C; color: white; }
QToolButton:disabled { color: #404040; }
#lblJk_no, #lblJkName, #lblCv_no, #lblCvName { background: %2; padding-left: 4px; }
)")
        .arg(Background, ControlBackground, ButtonText, FocusFrame);
}

QIcon AppIcon() {
    return QIcon(QPixmap::fromImage(AppIconImage(32)));
}

} // namespace Style
