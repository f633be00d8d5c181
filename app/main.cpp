// Starts the window and runs the event loop until it is closed.
#include "ui/mainform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* Advice =
    "run it on a desktop, under xvfb-run, or use concours-cli for batch work.\n";

// Qt aborts when it finds no display; say plainly what to do instead.
bool DisplayAvailable() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Qt's messages while the application starts, kept back until it is known to have started.
struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
std::vector<THeldMessage> Held;
bool Starting = true;
QtMessageHandler QtHandler = nullptr;

// When the platform plugin cannot start (no X server behind DISPLAY, an unknown
// QT_QPA_PLATFORM), Qt ends the program with qFatal, that is SIGABRT, after several lines of
// its own. The program says instead in one line what happened and what to do, and exits with 1.
void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!Starting) {
        if (QtHandler != nullptr) QtHandler(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        Held.push_back({type, context.category != nullptr ? context.category : "", text});
        return;
    }
    QString reason = Held.empty() ? text : Held.front().Text;
    reason = reason.section(u'\n', 0, 0).trimmed();
    std::fprintf(stderr, "concours: cannot open the display (%s); %s", qUtf8Printable(reason),
                 Advice);
    std::fflush(stderr);
    std::_Exit(1);
}

// The messages kept back while starting go out as Qt would have written them.
void Started() {
    Starting = false;
    for (const THeldMessage& m : Held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.c_str());
        if (QtHandler != nullptr) QtHandler(m.Type, context, m.Text);
    }
    Held.clear();
}

} // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "concours: no display found (DISPLAY and WAYLAND_DISPLAY are empty); %s",
                     Advice);
        return 1;
    }
    QtHandler = qInstallMessageHandler(StartMessages);
    QApplication app(argc, argv);
    // The installed desktop entry: Wayland shells find the window's icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("concours"));
    Started();
    // Qt's own dialogs, buttons and warnings in the system's language, where Qt has it.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
