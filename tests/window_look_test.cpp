// How the window shows its texts, and how far its look reaches: line breaks, values too wide
// for their label, dark scroll bars, dialogs that keep Qt's readable look, and the icon.
#include "tests/contrast.h"
#include "tests/ui_fixture.h"
#include "ui/app_icon.h"
#include "ui/display_text.h"
#include "ui/fit_label.h"
#include "ui/style.h"

#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <QXmlStreamReader>

namespace {

// A control as its window draws it, over the window's own background.
QImage Drawn(QWidget* w) {
    return w->window()->grab(QRect(w->mapTo(w->window(), QPoint()), w->size())).toImage();
}

// Where a label's drawn text starts and ends, within its width.
std::pair<int, int> Ink(QLabel* label) {
    return InkColumns(Drawn(label));
}

} // namespace

// The icon sits on any panel: transparent around its tile, the white shoe and the tile opaque,
// at every size the theme installs. Points on the icon's 32-unit grid.
TEST(AppIcon, TransparentAroundItsTileAtEverySize) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = Style::AppIconImage(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        ASSERT_TRUE(icon.hasAlphaChannel()) << size;
        const auto at = [&](double x, double y) {
            return icon.pixelColor(static_cast<int>(x * size / 32),
                                   static_cast<int>(y * size / 32));
        };
        for (const QPointF corner :
             {QPointF(0, 0), QPointF(31.9, 0), QPointF(0, 31.9), QPointF(31.9, 31.9)})
            EXPECT_EQ(at(corner.x(), corner.y()).alpha(), 0)
                << size << " px, corner " << corner.x();
        EXPECT_EQ(at(16, 5.2), QColor(Qt::white)) << size << " px: the top of the shoe";
        EXPECT_EQ(at(16, 28), QColor(Style::Background)) << size << " px: the tile below it";
    }
}

TEST(AppIcon, ScalableDrawingIsAnSvgDocumentOfTheSameTile) {
    QXmlStreamReader svg(Style::AppIconSvg());
    QStringList elements;
    QStringList fills;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        elements << svg.name().toString();
        if (svg.name() == QStringLiteral("svg")) {
            EXPECT_EQ(svg.attributes().value("viewBox"), QStringLiteral("0 0 32 32"));
        }
        if (svg.attributes().hasAttribute("fill"))
            fills << svg.attributes().value("fill").toString();
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_EQ(elements, QStringList({"svg", "rect", "path", "rect", "rect", "rect", "rect"}));
    EXPECT_EQ(fills.value(0), QString::fromLatin1(Style::Background)) << "the tile";
    EXPECT_EQ(fills.count(QString::fromLatin1(Style::ButtonText)), 4) << "the nails";
}

TEST(DisplayText, EachBreakPairIsOneLineBreak) {
    struct Case {
        const char* In;
        const char* Out;
    };
    for (const auto& [in, out] : {
             Case{"Passe : 2\n\rPermutation : 3", "Passe : 2\nPermutation : 3"},
             Case{"Générer un jeu d'essai\r\n ", "Générer un jeu d'essai\n "},
             Case{"a\rb", "a\nb"},
             Case{"a\n\nb", "a\n\nb"},
             Case{"a\n\r\n\rb", "a\n\nb"},
             Case{"sans coupure", "sans coupure"},
             Case{"", ""},
         })
        EXPECT_EQ(DisplayText(std::string_view(in)), QString::fromUtf8(out)) << in;
}

TEST_F(FormTest, DialogsOfTheWindowKeepQtsReadableLook) {
    Show();
    QMessageBox box(QMessageBox::Critical, Form->windowTitle(),
                    QStringLiteral("Lecture impossible\nordre.csv: No such file or directory"),
                    QMessageBox::Ok, Form.get());
    QFileDialog files(Form.get(), QStringLiteral("Charger un CSV"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    int labels = 0;
    for (QWidget* dialog : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&files)})
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            ++labels;
            label->resize(label->sizeHint());
            EXPECT_GE(TextContrast(label->grab().toImage()), 4.5) << label->text().toStdString();
        }
    EXPECT_GE(labels, 4);
    // The window's own labels keep their white on grey.
    const QImage title = Drawn(Label("lbl_Cost"));
    EXPECT_EQ(QColor(title.pixel(1, 1)), QColor(Style::Background));
    EXPECT_GE(TextContrast(title), 4.5);
}

// A button that cannot be used now reads apart from one that can: its text is far darker, the
// usable ones keeping the window's grey.
TEST_F(FormTest, DisabledButtonsLookDisabled) {
    Show();
    Action("actDeepOptim")->setEnabled(false);
    struct TPair {
        int Page;
        const char* Enabled;
        const char* Disabled; // no order yet: "Ajouter" a break has no line to go after
    };
    for (const auto& [page, enabled, disabled] :
         {TPair{0, "btnRun", "btnDeepOptim"}, TPair{3, "btnPrint", "btnBreakAdd"}}) {
        Find<QTabWidget>("Pages")->setCurrentIndex(page);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Button(enabled)->isEnabled());
        ASSERT_FALSE(Button(disabled)->isEnabled());
        EXPECT_GE(TextContrast(Drawn(Button(enabled))), 3.0) << enabled;
        EXPECT_LE(TextContrast(Drawn(Button(disabled))), 1.4) << disabled;
    }
}

TEST_F(FormTest, ListScrollBarsAreDark) {
    Show();
    Action("actRun")->trigger();
    QScrollBar* bar = List("lstPass")->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "48 passages need a scroll bar";
    const QImage picture = Drawn(bar);
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lightest = std::max(lightest, QColor(picture.pixel(x, y)).lightness());
    EXPECT_LE(lightest, QColor(Style::ButtonText).lightness());
}

TEST_F(FormTest, ValuesTooWideForTheirLabelAreNeverCutOnBothSides) {
    // 256 passages of one rider on one horse at depth 48: a total near 2^59.
    QByteArray same;
    for (int i = 0; i < 256; ++i)
        same += "1;Cavalier;1;Cheval\r\n";
    Spin("sedDeep")->setValue(48);
    Load(same);
    Show();
    ASSERT_GT(Form->Competition().Cost, int64_t{1} << 58);
    for (QLabel* label : {Label("lblCost"), Label("lblCostAvg")}) {
        const auto* fit = qobject_cast<TFitLabel*>(label);
        ASSERT_NE(fit, nullptr);
        const TFittedText shown = fit->Shown();
        EXPECT_EQ(shown.Lines.join('\n'), label->text()) << "shown whole";
        EXPECT_LT(shown.Font.pixelSize(), Style::ValueFont().pixelSize()) << "in a smaller font";
        const auto [first, last] = Ink(label);
        EXPECT_GT(first, 0) << label->text().toStdString();
        EXPECT_LT(last, label->width() - 1) << label->text().toStdString();
    }
    Drawn(Form.get()).save(QString(SCREENSHOT_DIR) + "/concours-2pow59.png");

    // A name of 255 bytes cannot be shown whole: elided at its end, whole in the hint.
    const QByteArray name(255, 'N');
    Load("1;" + name + ";1;Cheval\r\n1;" + name + ";2;Autre\r\n");
    ClickLine(List("lstJks"), 0);
    ASSERT_EQ(Label("lblJkName")->text(), QString::fromLatin1(name));
    const TFittedText shown = qobject_cast<TFitLabel*>(Label("lblJkName"))->Shown();
    EXPECT_TRUE(shown.Elided);
    EXPECT_LT(Ink(Label("lblJkName")).second, Label("lblJkName")->width() - 1);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Label("lblJkName")->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(Label("lblJkName"), &help);
    EXPECT_TRUE(QToolTip::text().contains(QString::fromLatin1(name)));
    QToolTip::hideText();
    // A name that fits keeps the label's own font and hint.
    ClickLine(List("lstCvs"), 0);
    EXPECT_EQ(qobject_cast<TFitLabel*>(Label("lblCvName"))->Shown().Font, Style::ValueFont());
}
