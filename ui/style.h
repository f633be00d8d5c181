// Colours and fonts of the window, in pixels at 96 dots per inch (Qt scales them).
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace Style {

inline constexpr const char* Background = "#454545";
inline constexpr const char* ControlBackground = "#2E2E2E";
inline constexpr const char* ButtonText = "#808080";
// The frame of the control that has the keyboard focus: it stands out on every grey of the
// window, a chosen toggle's included.
inline constexpr const char* FocusFrame = "#8CC4FF";

QFont TitleFont();
QFont ValueFont();
QFont ButtonFont(bool bold);
// Fixed pitch, so that the columns of the lists line up.
QFont ListFont();
QFont EditFont(bool bold);
// The look of the window's own controls; set on its page control, so that it reaches none of
// the window's dialogs. The lists' scroll bars are named under QAbstractScrollArea: they are
// styled while the list is still being built, before it is a QListWidget.
QString SheetOf();
// The window's icon: the 32 px picture of app_icon.h.
QIcon AppIcon();

} // namespace Style
