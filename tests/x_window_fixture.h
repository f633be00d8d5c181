// What every test of the real window on an X server starts from.
#pragma once

#include "ui/mainform.h"

#include <QTemporaryDir>

// The desk's own seams (real dialogs, real keyboard), with the locale's separators fixed and the
// settings kept in `dir`, never the user's.
[[nodiscard]] TMainFormSeams XDeskSeams(const QTemporaryDir& dir);
// Shows the window and waits until the window manager has made it active; false when it did not.
[[nodiscard]] bool ShowActive(TMainForm& form);
