// Pictures of the window for the eye, not a test: they check nothing. Writes PNG files into the
// folder given (default: ./screenshots): the order page after "Générer optimiser" at 800x600
// and 1024x768, the Segment calculator, the settings, and the page "Départs" with a break,
// then with 256 passages; the order page and "Départs" also at the window's smallest, 780x500;
// the page "Journée" with the sample day of examples/ at 800x600, 780x500 and 1024x768, and with
// the day posted then changed.
//     build/release/tests/window_pictures [FOLDER]
#include "tests/support/csv_fixtures.h"
#include "tests/worked_order.h"
#include "ui/mainform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <cstdio>

namespace {

// n passages of 20 riders and 20 horses.
QByteArray Field(int n) {
    return QByteArray::fromStdString(CrossedClassFile(n, "Cavalier ", "Cheval "));
}

class TPictures {
  public:
    explicit TPictures(QString folder) : Folder(std::move(folder)) {
        TMainFormSeams seams = TMainFormSeams::Desktop();
        // Files come from here, settings stay here, and the pictures are the same every time.
        seams.ChooseOpenFile = [this](QWidget*, const TOpenRequest&) { return NextOpen; };
        seams.SettingsFile = [this] { return Dir.filePath("settings.ini"); };
        seams.Now = [] { return QDateTime(QDate(2025, 6, 14), QTime(9, 5)); };
        seams.TickCount = [] { return 1234u; };
        seams.LocaleSeparators = [] { return std::pair{QStringLiteral("."), QStringLiteral(",")}; };
        seams.Pause = [](int) {};
        seams.AskWithdrawal = [](QWidget*, const QString&, const QString&) {
            return TWithdrawAnswer::KeepSlot;
        };
        // The order generated first is given up for the files opened next.
        seams.AskSaveBeforeOpen = [](QWidget*, const QString&, const QString&) {
            return TCloseAnswer::Quit;
        };
        Form = std::make_unique<TMainForm>(seams);
        Form->show();
        // Active, as a window in use is: its buttons in their active colours.
        QApplication::setActiveWindow(Form.get());
    }

    bool TakeAll() {
        Act("actRunOpt");
        bool ok = Shoot({800, 600}, "concours-800x600.png");
        ok = Shoot({1024, 768}, "concours-1024x768.png") && ok;
        // The lowest the window goes: a small screen with a panel and a title bar.
        ok = Shoot({780, 500}, "concours-780x500.png") && ok;
        Child<QSpinBox>("seLx")->setValue(254);
        Child<QSpinBox>("seLy")->setValue(252);
        for (const char* page : {"tabCalc", "tabSetup"}) {
            Child<QTabWidget>("Pages")->setCurrentWidget(Child<QWidget>(page));
            ok = Shoot({800, 600}, QStringLiteral("concours-%1.png").arg(page)) && ok;
        }
        Open(WorkedFile);
        Child<QTabWidget>("Pages")->setCurrentIndex(3);
        Child<QLineEdit>("edtTitle")->setText(QStringLiteral("Grand Prix"));
        Child<QSpinBox>("seBreakAfter")->setValue(3);
        Child<QSpinBox>("seBreakMinutes")->setValue(15);
        Child<QAbstractButton>("btnBreakAdd")->click();
        ok = Shoot({800, 600}, "concours-tabDeparts.png") && ok;
        ok = Shoot({780, 500}, "concours-tabDeparts-780x500.png") && ok;
        Open(Field(256));
        ok = Shoot({1024, 768}, "concours-tabDeparts-256.png") && ok;
        NextOpen = QStringLiteral(CONCOURS_SOURCE_DIR "/examples/journee.json");
        Act("actLoad");
        Child<QTabWidget>("Pages")->setCurrentWidget(Child<QWidget>("tabJournee"));
        ok = Shoot({800, 600}, "concours-tabJournee.png") && ok;
        ok = Shoot({780, 500}, "concours-tabJournee-780x500.png") && ok;
        ok = Shoot({1024, 768}, "concours-tabJournee-1024x768.png") && ok;
        // Optimised, then with a riders' minimum the day cannot meet: its cause and its fix.
        Act("actDayOptim");
        WaitForRun();
        ok = Shoot({800, 600}, "concours-tabJournee-optimised.png") && ok;
        Child<QSpinBox>("seDayRiderGap")->setValue(50);
        Act("actDayOptim");
        WaitForRun();
        ok = Shoot({800, 600}, "concours-tabJournee-cause.png") && ok;
        // Posted, then a withdrawal kept as "Forfait" and Piste 1 a quarter of an hour late: on a
        // copy, so that no journal of these edits is left beside the sample.
        NextOpen = Dir.filePath("journee.json");
        QFile::copy(QStringLiteral(CONCOURS_SOURCE_DIR "/examples/journee.json"), NextOpen);
        Act("actLoad");
        Child<QTabWidget>("Pages")->setCurrentWidget(Child<QWidget>("tabJournee"));
        Child<QAbstractButton>("btnPublish")->click();
        Child<QListWidget>("lstPass")->setCurrentRow(2);
        Act("actWithdraw");
        Child<QSpinBox>("seDelayMinutes")->setValue(15);
        Child<QTimeEdit>("tedDelayFrom")->setTime(QTime(10, 30));
        Child<QAbstractButton>("btnDelay")->click();
        ok = Shoot({800, 600}, "concours-tabJournee-changes.png") && ok;
        return Shoot({1024, 768}, "concours-tabJournee-changes-1024x768.png") && ok;
    }

  private:
    template <typename T> T* Child(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            std::fprintf(stderr, "window_pictures: the window has no %s\n", name);
            std::exit(1);
        }
        return child;
    }
    void Act(const char* action) { Child<QAction>(action)->trigger(); }
    void WaitForRun() {
        while (Form->IsBusy())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    void Open(const QByteArray& bytes) {
        NextOpen = Dir.filePath("order.csv");
        QFile file(NextOpen);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        file.close();
        Act("actLoad");
    }
    bool Shoot(QSize size, const QString& name) {
        Form->resize(size);
        QApplication::processEvents();
        const QString path = Folder + '/' + name;
        const bool saved = Form->grab().save(path);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
        return saved;
    }

    QString Folder;
    QTemporaryDir Dir;
    QString NextOpen;
    std::unique_ptr<TMainForm> Form;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "window_pictures: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    return TPictures(folder).TakeAll() ? 0 : 1;
}
