// Starts the window, with the file given on the command line opened, and runs the event loop
// until it is closed:
//   concours [FILE]
#include "ui/mainform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The program's lines in a terminal, in English and in French. A quoted value (Qt's reason, an
// argument) goes between the two halves of its text.
struct TQuoting {
    const char* Before;
    const char* After;
};

struct TTerminalTexts {
    const char* Usage;
    const char* Advice;
    const char* NoDisplay; // then Advice
    TQuoting CannotOpen;   // Qt's reason; then Advice
    TQuoting Unexpected;   // the argument; then Usage
};

constexpr TTerminalTexts English{
    "Usage: concours [FILE]\n"
    "Opens the window of Concours; with FILE, reads that running order at start as \"Ouvrir\"\n"
    "does. Qt's own options (-platform, -display ...) are taken too.\n",
    "run it on a desktop, under xvfb-run, or use concours-cli for batch work.\n",
    "concours: no display found (DISPLAY and WAYLAND_DISPLAY are empty); ",
    {"concours: cannot open the display (", "); "},
    {"concours: unexpected argument \"", "\"\n"},
};

constexpr TTerminalTexts French{
    "Utilisation : concours [FICHIER]\n"
    "Ouvre la fenêtre de Concours ; avec FICHIER, lit cet ordre de passage au démarrage comme\n"
    "le fait « Ouvrir ». Les options de Qt (-platform, -display...) sont acceptées aussi.\n",
    "lancez-le sur un bureau, sous xvfb-run, ou utilisez concours-cli pour travailler sans "
    "fenêtre.\n",
    "concours : aucun écran trouvé (DISPLAY et WAYLAND_DISPLAY sont vides) ; ",
    {"concours : impossible d'ouvrir l'écran (Qt : « ", " ») ; "},
    {"concours : argument inattendu « ", " »\n"},
};

// French where the messages' locale is French, as the C library chooses the language of its
// messages (LANGUAGE first, unless the locale is C), English elsewhere.
const TTerminalTexts& Texts() {
    const auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v != nullptr ? v : "");
    };
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return English;
    const std::string_view languages = value("LANGUAGE");
    const std::string_view first =
        languages.empty() ? locale : languages.substr(0, languages.find(':'));
    return first.starts_with("fr") ? French : English;
}

std::string Quote(const TQuoting& q, const QString& value) {
    return std::string(q.Before) + qUtf8Printable(value) + q.After;
}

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
    std::fputs((Quote(Texts().CannotOpen, reason) + Texts().Advice).c_str(), stderr);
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

bool IsHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// The file to open from what Qt left of the arguments: none, one, or "--" then one. False for
// anything else, said on the error output.
bool FileArgument(const QStringList& args, QString& file) {
    QStringList rest = args.mid(1);
    const bool separated = !rest.isEmpty() && rest.front() == QStringLiteral("--");
    if (separated) rest.removeFirst();
    if (rest.size() > 1 || (!separated && !rest.isEmpty() && rest.front().startsWith(u'-'))) {
        const QString& unexpected = rest.size() > 1 ? rest[1] : rest.front();
        std::fputs((Quote(Texts().Unexpected, unexpected) + Texts().Usage).c_str(), stderr);
        return false;
    }
    file = rest.isEmpty() ? QString() : rest.front();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Asked for in a terminal, the usage needs no display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (IsHelp(argv[i])) {
            std::fputs(Texts().Usage, stdout);
            return 0;
        }
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s%s", Texts().NoDisplay, Texts().Advice);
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
    QString file;
    if (!FileArgument(QCoreApplication::arguments(), file)) return 2;
    TMainForm MainForm;
    MainForm.show();
    // Once the window shows, so that an error box has it behind.
    if (!file.isEmpty()) QTimer::singleShot(0, &MainForm, [&] { MainForm.Open(file); });
    return QApplication::exec();
}
