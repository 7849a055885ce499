#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace brenlow {
class FeedbackView;
}

namespace korvel {

class AuroraBackgroundView;

/// The page of the feedback route: the product's feedback screen in Korvel's colours (blue, purple, pink and
/// teal in the dark appearance, blue and teal in the light one), nothing kept below it. Each time it comes on
/// screen it records the screen view "feedback".
class AppFeedbackView final : public QWidget {
public:
    explicit AppFeedbackView(QWidget* parent = nullptr);

    /// The screen's colours for an appearance.
    static std::vector<QColor> colors(bool dark);
    brenlow::FeedbackView* feedbackView() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layGlowOverBackground();

    brenlow::FeedbackView* view_ = nullptr;
    AuroraBackgroundView* background_ = nullptr;
};

/// The texts of the feedback screens from Korvel's text table, and the settings the screen reads (the product's
/// name, the community page), installed once before the first page is made.
void installFeedbackScreenSettings();

/// The page for the page factory.
QWidget* makeFeedbackPage();

}  // namespace korvel
