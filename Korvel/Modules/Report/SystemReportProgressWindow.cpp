#include "Korvel/Modules/Report/SystemReportProgressWindow.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 100;
constexpr int kSpinnerDiameter = 20;
}  // namespace

SystemReportProgressWindow::SystemReportProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      spinner_(new brenlow::FeedbackSpinner(kSpinnerDiameter, this)),
      label_(new QLabel(this)) {
    setWindowTitle(QString::fromStdString(L::systemReportGeneratingTitle()));
    setFixedSize(kWidth, kHeight);
    setAccessibleName(windowTitle());

    // The spinner in a 100 x 20 band over the label, both centred on the window.
    spinner_->setGeometry((kWidth - kSpinnerDiameter) / 2, 30, kSpinnerDiameter, kSpinnerDiameter);
    spinner_->setAccessibleName(QString::fromStdString(L::systemReportCollecting()));

    label_->setTextFormat(Qt::PlainText);
    label_->setText(QString::fromStdString(L::systemReportCollecting()));
    label_->setAlignment(Qt::AlignCenter);
    label_->setGeometry(40, 60, 220, 20);
    // Nothing here takes input; the label takes focus so a keyboard or screen-reader user lands on the message.
    label_->setFocusPolicy(Qt::TabFocus);
    label_->setAccessibleName(label_->text());
    setFocusProxy(label_);

    const QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen()
                                                                            : QGuiApplication::primaryScreen();
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

}  // namespace korvel
