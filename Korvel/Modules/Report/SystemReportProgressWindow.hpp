#pragma once

#include <QWidget>

class QLabel;

namespace brenlow {
class FeedbackSpinner;
}

namespace korvel {

/// The small window shown while a report is collected and written into the temporary folder: a turning
/// spinner over "Collecting system information…". It has a title bar but no close button; its owner
/// closes it when the report is done or has failed.
class SystemReportProgressWindow final : public QWidget {
public:
    explicit SystemReportProgressWindow(QWidget* parent = nullptr);

    brenlow::FeedbackSpinner* spinner() const { return spinner_; }
    QLabel* label() const { return label_; }

private:
    brenlow::FeedbackSpinner* spinner_;
    QLabel* label_;
};

}  // namespace korvel
