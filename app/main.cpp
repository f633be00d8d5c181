// Starts the window and runs the event loop until it is closed.
#include "mainform.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when it finds no display; say plainly what to do instead.
bool DisplayAvailable() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fputs("concours: no display found (DISPLAY and WAYLAND_DISPLAY are empty); run it on "
                   "a desktop, "
                   "under xvfb-run, or use concours-cli for batch work.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // The installed desktop entry: Wayland shells find the window's icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("concours"));
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
