/*
 * Builds the desktop seams with fixed locale separators and a settings file inside the test's
 * temporary folder, and shows a form until the window manager activates it.
 */
#include "tests/x_window_fixture.h"

#include <QSettings>
#include <QTest>

#include <memory>

TMainFormSeams XDeskSeams(const QTemporaryDir& dir) {
    TMainFormSeams s = TMainFormSeams::Desktop();
    s.LocaleSeparators = [] { return std::pair<QString, QString>(".", ","); };
    s.SettingsFile = [path = dir.filePath("settings.ini")] { return path; };
    return s;
}

bool ShowActive(TMainForm& form) {
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}
