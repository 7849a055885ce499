/*
 * Drives the control styles and the dialog helpers through real Qt widgets. The drawing tests put
 * an appearance in force with a scope, render a widget into an image and compare single pixels
 * with colours resolved in that same scope, mostly within a small tolerance. The dialog tests open
 * a box that returns to its caller at once, end it by a key, a click, closing or deletion, and
 * then flush the deferred deletes to see that the callback ran once and the box is gone. The focus
 * tests first wait for an active window, because focus events are delivered only there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {
namespace {

// Gives the tests one QApplication and the colour measure of the pixel checks. It holds no state
// between tests; each builds its own style, scope and widgets.
class ControlsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals that end with this call. Qt allows one instance in a process, hence the
        // check before making one.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // Sums the differences of red, green and blue and leaves alpha out, so the result runs from 0
    // to 765. For example (10, 20, 30) against (13, 18, 30) gives 3 + 2 + 0 = 5.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
};

TEST_F(ControlsTest, ASwitchIsTheAccentWhenOnAndThePalettesOffTrackWhenOff) {
    for (const auto& appearance : {platform::Appearance::light(), platform::Appearance::darkAppearance()}) {
        platform::AppearanceScope scope(appearance);
        // At the two ends the track must be exactly one colour or the other, with no rest of a
        // blend, so these are equalities without a tolerance.
        EXPECT_EQ(SwitchStyle::trackColor(1), appearance.accent);
        EXPECT_EQ(SwitchStyle::trackColor(0), platform::palettecolor::resolve(platform::PaletteColor::switchTrackOff));
    }
}

TEST_F(ControlsTest, TheKnobSitsAtTheEndItsValueNames) {
    const QRectF bounds(0, 0, 40, 22);
    // The knob keeps a margin of 2 in a track 22 high, so it is 22 - 2 * 2 = 18 across. At value 1
    // its left edge is 40 - 2 - 18 = 20.
    EXPECT_EQ(SwitchStyle::knobRect(bounds, 0), QRectF(2, 2, 18, 18));
    EXPECT_EQ(SwitchStyle::knobRect(bounds, 1), QRectF(20, 2, 18, 18));
    platform::AppearanceScope scope(platform::Appearance::light());
    QImage image(40, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    SwitchStyle::paint(painter, bounds, 1, true);
    // The painter is ended before the image is read, so that nothing is still being drawn into it.
    painter.end();
    // With the knob covering x from 20 to 38, x = 8 is bare track and x = 29 is the middle of the
    // knob; y = 11 is half the height.
    EXPECT_LT(distance(image.pixelColor(8, 11), platform::Appearance::light().accent), 30) << "on: the track shows left";
    EXPECT_EQ(image.pixelColor(29, 11), QColor(Qt::white)) << "the knob on the right";
}

// A desktop's theme may ask for icons on a dialog's standard buttons (the input dialog's Ok and Cancel); under the
// one style they carry their words only, as every message box's buttons do.
TEST_F(ControlsTest, ADialogsStandardButtonsCarryNoIconsWhateverTheThemeAsks) {
    // Plays a theme that wants icons. It has to supply a filled pixmap as well as the hint,
    // because a null icon would be counted as no icon and hide a button that did ask for one.
    struct IconsAsked final : QProxyStyle {
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override {
            if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
        QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::green);
            return QIcon(pixmap);
        }
    };
    // Counts the buttons that carry an icon under the given style. The style is set before the
    // buttons are added, since the box asks its style about icons as it creates each standard
    // button.
    const auto iconsOf = [](QStyle* style) {
        QDialogButtonBox box;
        box.setStyle(style);
        box.setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        int icons = 0;
        for (auto* button : box.buttons()) icons += button->icon().isNull() ? 0 : 1;
        return icons;
    };
    IconsAsked asked(QStyleFactory::create(QStringLiteral("Fusion")));
    // Ok and Cancel make two buttons, so 2 means both got an icon. Without this check the 0
    // expected below would also come out if the theme's hint had no effect at all.
    ASSERT_EQ(iconsOf(&asked), 2) << "the theme's wish is seen without the style";
    ControlStyle style;
    // A proxy style takes ownership of its base style, so a second theme is made on the heap
    // instead of handing over the one on the stack, which would be deleted twice.
    style.setBaseStyle(new IconsAsked(QStyleFactory::create(QStringLiteral("Fusion"))));
    EXPECT_EQ(iconsOf(&style), 0);
}

TEST_F(ControlsTest, TheDefaultButtonIsFilledWithTheAccentAndOthersWithTheRaisedFace) {
    // Declared before the buttons, so that it is destroyed after them: setStyle does not take
    // ownership, and a widget must not outlive the style it draws with.
    ControlStyle style;
    platform::AppearanceScope scope(platform::Appearance::light());
    QPushButton primary(QStringLiteral("OK")), other(QStringLiteral("Cancel"));
    for (auto* button : {&primary, &other}) {
        button->setStyle(&style);
        button->resize(120, 32);
    }
    primary.setDefault(true);
    const QImage a = primary.grab().toImage(), b = other.grab().toImage();
    // The point (8, 16) is half-way down a button 32 high and close to its left edge, so it hits
    // the face clear of both the centred label and the rounded corners.
    EXPECT_LT(distance(a.pixelColor(8, 16), platform::Appearance::light().accent), 30);
    EXPECT_LT(distance(b.pixelColor(8, 16), platform::palettecolor::resolve(platform::PaletteColor::raisedFill)), 12);
    // Rounded: the very corner is not the face.
    EXPECT_GT(distance(a.pixelColor(0, 0), platform::Appearance::light().accent), 60);
}

// Disabled, the default button loses its accent in both appearances and looks as any disabled button does:
// a faded accent with a white label reads as ready to press on a dark window.
TEST_F(ControlsTest, ADisabledDefaultButtonLooksAsAnyDisabledButton) {
    ControlStyle style;
    for (const auto& appearance : {platform::Appearance::light(), platform::Appearance::darkAppearance()}) {
        platform::AppearanceScope scope(appearance);
        // Both buttons have the same text, size and state, which leaves the default flag as their
        // one difference. That is what allows whole images to be compared for equality below.
        QPushButton primary(QStringLiteral("Submit")), other(QStringLiteral("Submit"));
        for (auto* button : {&primary, &other}) {
            button->setStyle(&style);
            button->resize(120, 32);
            button->setEnabled(false);
        }
        primary.setDefault(true);
        const QImage a = primary.grab().toImage(), b = other.grab().toImage();
        EXPECT_EQ(a, b) << (appearance.dark ? "dark" : "light") << ": the disabled default button is drawn as the other";
        // The same button is enabled again, rather than a new one made, to show that the disabled
        // look does not stick.
        primary.setEnabled(true);
        EXPECT_LT(distance(primary.grab().toImage().pixelColor(8, 16), appearance.accent), 30)
            << (appearance.dark ? "dark" : "light") << ": enabled again, the accent is back";
    }
}

TEST_F(ControlsTest, AComboBoxHasTheRoundedFaceOfAButton) {
    ControlStyle style;
    platform::AppearanceScope scope(platform::Appearance::light());
    QComboBox combo;
    combo.setStyle(&style);
    combo.addItem(QStringLiteral("One"));
    combo.resize(140, 28);
    // Over black, without the widget's own background: what the style draws and nothing else.
    QImage image(140, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // DrawChildren without DrawWindowBackground leaves the black fill in place wherever the style
    // paints nothing, and the corner check below relies on that.
    combo.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor face = platform::palettecolor::resolve(platform::PaletteColor::raisedFill);
    EXPECT_LT(distance(image.pixelColor(80, 5), face), 12);  // between the text and the chevron
    // If the corner is still black, the distance is simply the sum of the face's three channels,
    // which is far above 200 for a light face.
    EXPECT_GT(distance(image.pixelColor(0, 0), face), 200) << "the corner shows what is below";
}

// A scroll bar's groove is the palette's track over what lies behind it (no white channel on a light page) and its
// handle a control's face, in both appearances.
TEST_F(ControlsTest, AScrollBarTakesItsGrooveAndHandleFromThePalette) {
    ControlStyle style;
    for (const auto& appearance : {platform::Appearance::light(), platform::Appearance::darkAppearance()}) {
        SCOPED_TRACE(appearance.dark ? "dark" : "light");
        platform::AppearanceScope scope(appearance);
        for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
            QScrollBar bar(orientation);
            bar.setStyle(&style);
            // The bar stays at value 0, so the handle sits at the start. By Qt's usual formula its
            // length is 20 / (100 + 20), a sixth of the groove, which leaves the far end free for
            // sampling.
            bar.setRange(0, 100);
            bar.setPageStep(20);
            bar.resize(orientation == Qt::Vertical ? QSize(16, 220) : QSize(220, 16));
            const QColor page = platform::palettecolor::resolve(platform::PaletteColor::windowBackground);
            QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(page);
            bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The option is filled by hand because the bar's own initStyleOption is protected.
            // initFrom copies only what widgets have in common, so the orientation, range, page
            // step and position must follow, or the rectangles below would be worked out for a
            // different bar.
            QStyleOptionSlider option;
            option.initFrom(&bar);
            option.orientation = orientation;
            option.minimum = bar.minimum();
            option.maximum = bar.maximum();
            option.pageStep = bar.pageStep();
            option.sliderPosition = option.sliderValue = bar.value();
            const QRect handle = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
            const QRect groove = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
            ASSERT_FALSE(handle.isEmpty());
            // A point of the groove well past the handle, and the middle of the handle.
            const QPoint free = orientation == Qt::Vertical ? QPoint(groove.center().x(), groove.bottom() - 20)
                                                            : QPoint(groove.right() - 20, groove.center().y());
            // Builds the expected groove colour by painting the track colour over the page in a
            // single pixel. Comparing with the palette colour itself would fail if that colour is
            // translucent, as the bar's pixel is then a blend.
            QImage track(1, 1, QImage::Format_ARGB32_Premultiplied);
            track.fill(page);
            {
                // The inner block ends this painter before the pixel is read.
                QPainter painter(&track);
                painter.fillRect(track.rect(), platform::palettecolor::resolve(platform::PaletteColor::controlTrack));
            }
            EXPECT_LT(distance(image.pixelColor(free), track.pixelColor(0, 0)), 6) << "the groove is the track over the page";
            EXPECT_LT(distance(image.pixelColor(handle.center()), platform::palettecolor::resolve(platform::PaletteColor::raisedFill)), 12)
                << "the handle is a control's face";
        }
    }
}

// A bottom bar's Cancel and Delete, a tool button and a pop-up: each shows the one keyboard ring when Tab brings
// the focus to it, and none for the mouse's focus or after a press.
TEST_F(ControlsTest, EveryStandardControlShowsTheOneRingOnlyForFocusFromTheKeyboard) {
    ControlStyle style;
    // Declared after the style so that the window and the controls it owns are destroyed first,
    // while the style they borrow still exists.
    QWidget window;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    auto* remove = new QPushButton(QStringLiteral("Delete"), &window);
    auto* tool = new QToolButton(&window);
    auto* popup = new QComboBox(&window);
    auto* field = new QComboBox(&window);
    // Made editable before the style is set, so the style meets it as a text field from the start.
    // Besides being the control without a ring, it is where the focus is parked between the
    // checks.
    field->setEditable(true);
    int x = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{cancel, remove, tool, popup, field}) {
        control->setStyle(&style);
        // StrongFocus takes the focus from both Tab and a click; a QToolButton by default takes it
        // from Tab only.
        control->setFocusPolicy(Qt::StrongFocus);
        control->setGeometry(x, 0, 90, 28);
        x += 100;
    }
    EXPECT_EQ(platform::KeyboardFocusRing::of(field), nullptr) << "a text field has its own caret";
    window.resize(x, 40);
    window.show();
    window.activateWindow();
    // In a window that is not active setFocus sends no focus event, so every check below would
    // fail for the wrong reason; the test stops here instead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (QWidget* control : std::initializer_list<QWidget*>{cancel, remove, tool, popup}) {
        SCOPED_TRACE(control->metaObject()->className());
        auto* ring = platform::KeyboardFocusRing::of(control);
        ASSERT_NE(ring, nullptr);
        field->setFocus(Qt::OtherFocusReason);  // the focus comes from elsewhere, as a Tab brings it
        control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ring->isShown());
        // The ring is checked after the release, so it has to stay hidden once the press is over,
        // not just during it.
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(ring->isShown()) << "a press hides it";
        // The focus has to leave the control first. setFocus on a widget that already has it sends
        // no new event, and the mouse as the reason would go unnoticed.
        field->setFocus(Qt::OtherFocusReason);
        control->setFocus(Qt::MouseFocusReason);
        EXPECT_FALSE(ring->isShown()) << "no ring for the mouse's focus";
        // The cast gives null for the tool button and the combo box, so this branch runs for
        // Cancel and Delete. The ring is hidden when it starts, so the key press itself must bring
        // it back.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            // Space, which activates the focused button, shows where it acts.
            QTest::keyPress(button, Qt::Key_Space);
            EXPECT_TRUE(ring->isShown());
            QTest::keyRelease(button, Qt::Key_Space);
        }
    }
}

// The ring and the default button's face are both the accent: while the ring shows, the face stands inside it with
// what lies below between them, in both appearances; without the ring the face reaches the edge.
TEST_F(ControlsTest, TheDefaultButtonsFaceStandsInsideItsKeyboardRing) {
    ControlStyle style;
    for (const auto& appearance : {platform::Appearance::light(), platform::Appearance::darkAppearance()}) {
        SCOPED_TRACE(appearance.dark ? "dark" : "light");
        platform::AppearanceScope scope(appearance);
        QWidget window;
        auto* other = new QPushButton(QStringLiteral("Cancel"), &window);
        auto* primary = new QPushButton(QStringLiteral("OK"), &window);
        for (auto* button : {other, primary}) button->setStyle(&style);
        other->setGeometry(0, 0, 120, 32);
        primary->setGeometry(130, 0, 120, 32);
        // In a QDialog an auto-default button that gains the focus takes over as the default. This
        // window is a plain QWidget, so the flag stays here when the focus moves to the other
        // button.
        primary->setDefault(true);
        window.resize(260, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QColor page = platform::palettecolor::resolve(platform::PaletteColor::windowBackground);
        // The button with its ring, drawn over the page.
        const auto drawn = [&] {
            QImage image(primary->size(), QImage::Format_ARGB32_Premultiplied);
            // The page colour is laid down first and the widget's background is left out, so any
            // pixel the button does not paint reads as the page.
            image.fill(page);
            primary->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        other->setFocus(Qt::OtherFocusReason);
        primary->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(platform::KeyboardFocusRing::of(primary)->isShown());
        QImage image = drawn();
        // Both points are at half height. At x = 2 the face has drawn back from the edge to make
        // room for the ring, and x = 8 is already inside it.
        EXPECT_LT(distance(image.pixelColor(2, 16), page), 30) << "between the ring and the face lies the page";
        EXPECT_LT(distance(image.pixelColor(8, 16), appearance.accent), 30) << "the face";
        primary->setFocus(Qt::MouseFocusReason);
        // With the focus on the other button the ring goes, and x = 2, which read as the page a
        // moment ago, must now read as the accent.
        other->setFocus(Qt::MouseFocusReason);
        image = drawn();
        EXPECT_LT(distance(image.pixelColor(2, 16), appearance.accent), 30)
            << "without the ring the face reaches the edge";
    }
}

TEST_F(ControlsTest, ADestructiveQuestionAnswersNoToReturnAndShowsItsTextsPlainly) {
    std::vector<bool> answers;
    // The texts carry tags on purpose: a label left to detect the format itself would take them
    // for rich text and show bold letters instead of the tags.
    dialogs::askDestructive(nullptr, QStringLiteral("Delete <b>x</b>?"), QStringLiteral("Delete <b>x</b>?"),
                            QStringLiteral("<b>x</b> will go"), QStringLiteral("Delete"), QStringLiteral("Cancel"),
                            [&](bool yes) { answers.push_back(yes); });
    // There is no parent window to search here, so the box is found as the active modal widget.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The informative text has a label of its own, so the format of the box does not settle it and
    // the label is looked up by its text. The flag makes the test fail when no label matches,
    // where the loop alone would pass in silence.
    bool found = false;
    for (auto* label : box->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("<b>x</b> will go")) {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(found);
    // Return presses the default button, so an answer of false shows that the refusing button is
    // the default.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Deferred deletes are normally carried out by the event loop, which is not running here.
    // Without this call the closed box would still be alive when the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ControlsTest, ADestructiveQuestionAskedWithoutWaitingDefaultsToCancelAndAnswersOnce) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    struct Case {
        const char* name;
        // Says what the test does and also what it expects: clicking the action must answer true,
        // Return on the default must answer false.
        bool chooseAction;
    };
    for (const Case c : {Case{"Return", false}, Case{"the action", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<bool> answers;
        dialogs::askDestructive(&window, QStringLiteral("Cleaner"), QStringLiteral("Delete <i>3</i> items?"),
                                QStringLiteral("For good."), QStringLiteral("Delete 3 items"),
                                QStringLiteral("Cancel"), [&](bool yes) { answers.push_back(yes); });
        // One box exists at a time. The flush at the end of each round is what keeps findChild
        // from returning the box of the round before.
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
        // Return and Escape both lead to Cancel, so neither key can delete anything by a hasty
        // press.
        EXPECT_EQ(box->escapeButton(), box->defaultButton());
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the user answers";
        if (c.chooseAction) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Delete 3 items")) button->click();
        } else {
            QTest::keyClick(box, Qt::Key_Return);
        }
        // Comparing the whole vector checks the count along with the value: no answer, or a second
        // one, fails as surely as a wrong one.
        EXPECT_EQ(answers, std::vector<bool>{c.chooseAction});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr) << "the box deletes itself";
    }
}

TEST_F(ControlsTest, AMessageReturnsAtOnceAndTellsOnceItHasGone) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        int dismissed = 0;
        QMessageBox* box = dialogs::inform(&window, QMessageBox::Critical, QStringLiteral("Not saved: <b>a</b>"),
                                           QStringLiteral("The disk is full."), {}, [&] { ++dismissed; });
        ASSERT_EQ(window.findChild<QMessageBox*>(), box);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->informativeText(), QStringLiteral("The disk is full."));
        // The one button has to serve both keys of the loop: Qt makes the only button of a message
        // box its escape button too.
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(dismissed, 0) << "the caller goes on while the box is shown";
        QTest::keyClick(box, key);
        EXPECT_EQ(dismissed, 1);
        // The box pointer dangles after this flush, so the window is asked for its children
        // instead.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr) << "the box deletes itself";
    }
}

TEST_F(ControlsTest, AQuestionReturnsAtOnceAndAnswersOnceHoweverItEnds) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    struct Case {
        const char* name;
        // Ends the box in this case's way, which may include deleting it.
        std::function<void(QMessageBox&)> end;
        // The index of the answer in the list handed to ask: 0 is Open, 1 is Show, 2 is Done.
        std::size_t expected;
    };
    // Makes an ending that sends one key. The inner lambda copies the key, since it runs long
    // after this outer call has returned.
    const auto press = [](Qt::Key key) { return [key](QMessageBox& box) { QTest::keyClick(&box, key); }; };
    // Endings that choose no button must still answer. Escape, closing and deletion all give 2,
    // the place of the answer with RejectRole, so a caller need not treat them apart.
    const Case cases[] = {
        {"Return: the default", press(Qt::Key_Return), 0},
        {"Escape: the reject answer", press(Qt::Key_Escape), 2},
        {"the middle answer clicked",
         [](QMessageBox& box) {
             for (QAbstractButton* button : box.buttons())
                 if (button->text() == QStringLiteral("Show")) button->click();
         },
         1},
        {"the box closed", [](QMessageBox& box) { box.close(); }, 2},
        {"the box deleted unanswered", [](QMessageBox& box) { delete &box; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> answers;
        QMessageBox* box = dialogs::ask(&window, {QMessageBox::Information, QStringLiteral("Made <b>it</b>"),
                                                  QStringLiteral("Saved."), QStringLiteral("Report")},
                                        {{QStringLiteral("Open"), QMessageBox::AcceptRole},
                                         {QStringLiteral("Show"), QMessageBox::ActionRole},
                                         {QStringLiteral("Done"), QMessageBox::RejectRole}},
                                        [&](std::size_t answer) { answers.push_back(answer); });
        ASSERT_EQ(window.findChild<QMessageBox*>(), box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Report"));
        EXPECT_EQ(box->text(), QStringLiteral("Made <b>it</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 3);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Open"));
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the user answers";
        // The box may be gone after this call, as in the case that deletes it, so nothing below
        // uses its pointer.
        c.end(*box);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked after the flush, so that a box answering once as it closes and again as it is
        // destroyed would be caught with two entries.
        EXPECT_EQ(answers, std::vector<std::size_t>{c.expected});
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr) << "the box deletes itself";
    }
}

TEST_F(ControlsTest, ABoxHoldsUpItsWindowTheProgramWithoutOneAndNothingWhenBeside) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    struct Case {
        const char* name;
        QWidget* parent;
        // Takes precedence over the parent: the third case has a window and still expects
        // NonModal.
        bool beside;
        Qt::WindowModality expected;
    };
    // WindowModal blocks the parent's window, ApplicationModal the whole program, and NonModal
    // blocks nothing.
    const Case cases[] = {
        {"over a window", &window, false, Qt::WindowModal},
        {"without a window", nullptr, false, Qt::ApplicationModal},
        {"beside a window", &window, true, Qt::NonModal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two empty braces leave the further text and the title blank, which is what makes the
        // title fall back to "Note".
        const dialogs::Message message{QMessageBox::Warning, QStringLiteral("Note"), {}, {}, c.beside};
        int dismissed = 0;
        std::vector<std::size_t> answers;
        // The list is built before the first pass, so both boxes are open at the same time. Each
        // Escape is therefore sent to a particular box and not to whichever is in front.
        for (QMessageBox* box :
             {dialogs::inform(c.parent, message, {}, [&] { ++dismissed; }),
              dialogs::ask(c.parent, message, {{QStringLiteral("Yes")}, {QStringLiteral("No"), QMessageBox::RejectRole}},
                           [&](std::size_t answer) { answers.push_back(answer); })}) {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->windowModality(), c.expected);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Note")) << "the message is the title when none is given";
            QTest::keyClick(box, Qt::Key_Escape);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dismissed, 1);
        // Index 1 is No, the answer with RejectRole, which Escape picks.
        EXPECT_EQ(answers, std::vector<std::size_t>{1});
    }
}

TEST_F(ControlsTest, ATextQuestionReturnsAtOnceAndAnswersOnceWithTheTextOrNone) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    struct Case {
        const char* name;
        std::function<void(QInputDialog&)> end;
        // No value means the dialog ended without an accepted text, which an empty string could
        // not express, since a user may also accept an empty field.
        std::optional<QString> expected;
    };
    // The keys go to the line edit, as a user's would. It passes Return on to the dialog, which
    // then accepts.
    const auto type = [](QInputDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>();
        QTest::keyClicks(field, QStringLiteral("Work"));
        QTest::keyClick(field, Qt::Key_Return);
    };
    const Case cases[] = {
        {"typed and Return", type, QStringLiteral("Work")},
        {"Escape", [](QInputDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, std::nullopt},
        {"deleted unanswered", [](QInputDialog& dialog) { delete &dialog; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::optional<QString>> answers;
        QInputDialog* dialog =
            dialogs::askText(&window, QStringLiteral("Rename your Panel"), QStringLiteral("Mine"), QStringLiteral("OK"),
                             QStringLiteral("Cancel"), [&](std::optional<QString> text) { answers.push_back(text); });
        ASSERT_EQ(window.findChild<QInputDialog*>(), dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename your Panel"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Rename your Panel"));
        ASSERT_NE(dialog->findChild<QLineEdit*>(), nullptr);
        // "Mine" is shown as a placeholder and not as text in the field, so typing "Work" gives
        // "Work" and not "MineWork".
        EXPECT_EQ(dialog->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("Mine"));
        EXPECT_TRUE(answers.empty());
        c.end(*dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers, std::vector<std::optional<QString>>{c.expected});
        EXPECT_EQ(window.findChild<QInputDialog*>(), nullptr) << "the dialog deletes itself";
    }
}

}  // namespace
}  // namespace brenlow
