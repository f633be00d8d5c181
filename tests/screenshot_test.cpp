// Renders the window after generating and optimising, at the smallest and the widest size, and
// checks how the panels follow the window. The pictures for the eye come from window_pictures.
#include "tests/ui_fixture.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The rectangles Shoot measures, all in the form's own coordinates, so the two window sizes can be
// compared field by field.
struct TGeometry {
    QRect Right;
    QRect Pass;
    QRect Riders;
    QRect Horses;
    QRect RiderName;
    QRect RiderNo;
};

} // namespace

class ScreenshotTest : public FormTest {
  protected:
    // Resizes the form, then processes events so the layouts run before the picture is taken and
    // the widgets are measured. Each widget's origin is mapped into the form, so nested panels are
    // measured on the same axes.
    TGeometry Shoot(QSize size) {
        Form->resize(size);
        QApplication::processEvents();
        const QPixmap picture = Form->grab();
        // The grab is in device pixels: on a screen with a ratio of 2, an 800×600 window gives a
        // 1600×1200 picture, which divides back to the requested logical size.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), size);
        const auto in = [this](QWidget* w) {
            return QRect(w->mapTo(Form.get(), QPoint()), w->size());
        };
        return {in(Find<QWidget>("pnlR")), in(List("lstPass")),    in(List("lstJks")),
                in(List("lstCvs")),        in(Label("lblJkName")), in(Label("lblJk_no"))};
    }
};

TEST_F(ScreenshotTest, PanelsFollowTheWindowFrom800To1024) {
    Show();
    Action("actRunOpt")->trigger();
    ASSERT_EQ(Form->Competition().NbPass, 48);

    const TGeometry small = Shoot({800, 600});
    EXPECT_EQ(small.Right.width(), 202);
    // right() is the last pixel column, 799 at this width, so the right panel stops 6 pixels short
    // of the edge.
    EXPECT_EQ(small.Right.right(), 800 - 1 - 6) << "the right panel keeps to the right edge";
    EXPECT_EQ(Find<QWidget>("pnlL")->width(), 578);
    EXPECT_EQ(small.Riders.width(), 132);
    EXPECT_EQ(small.Pass.width(), 284);

    const TGeometry wide = Shoot({1024, 768});
    EXPECT_EQ(Form->width(), 1024);
    EXPECT_EQ(wide.Right.width(), 202);
    // Going from 800×600 to 1024×768 adds 224 pixels of width and 168 of height. The passages list
    // and the rider's name take all of the width, the two lists take all of the height, and the
    // rider and horse lists keep their width.
    EXPECT_EQ(wide.Pass.width(), small.Pass.width() + 224);
    EXPECT_EQ(wide.RiderName.width(), small.RiderName.width() + 224);
    EXPECT_EQ(wide.Riders.width(), small.Riders.width());
    EXPECT_EQ(wide.Horses.width(), small.Horses.width());
    EXPECT_EQ(wide.Riders.height(), small.Riders.height() + 168);
    EXPECT_EQ(wide.Pass.height(), small.Pass.height() + 168);
    EXPECT_EQ(wide.RiderNo.top(), small.RiderNo.top() + 168) << "the boxes move down";
    EXPECT_EQ(wide.RiderNo.left(), small.RiderNo.left());

    // Events are processed before the width is read, so the 1024 seen here is the width after the
    // layout has handled the request for 1300.
    Form->resize(1300, 700);
    QApplication::processEvents();
    EXPECT_EQ(Form->width(), 1024) << "no wider than 1024";
}
