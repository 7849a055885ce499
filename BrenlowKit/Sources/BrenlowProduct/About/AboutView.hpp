#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "BrenlowProduct/About/AcknowledgementsView.hpp"

class QLabel;
class QPushButton;

namespace brenlow {



/// What the about window shows; the program fills it from its bundle, its text table and its resources.
struct AboutContent {
    QIcon appIcon;                          // none: an empty space of the icon's size
    std::optional<std::string> bundleName;  // none: "Unknown"
    std::optional<std::string> shortVersion;
    std::optional<std::string> build;
    std::string creditText;                 // two lines
    std::string legalNotice;                // one line, the year already in it
    std::string versionFormat;              // "Version %1 (%2)"
    std::string acknowledgementsTitle;      // the button and the window's title
    std::string visitWebsiteTitle;
    std::optional<QString> acknowledgementsPath;  // none: no acknowledgements button
    std::function<void()> openWebsite;
};

/// The about window's content: the icon and texts over the sidebar's background, then a bar with the version,
/// the acknowledgements button and the website link. Its size is fixed.
class AboutView final : public QWidget {
public:
    static constexpr int iconColumnWidth = 260;
    static constexpr int iconWidth = 194;
    static constexpr int barHeight = 50;

    explicit AboutView(AboutContent content, QWidget* parent = nullptr);
    ~AboutView() override;

    /// "Version 2.0 (123)", or none when the version or the build is missing.
    static std::optional<std::string> versionText(const AboutContent& content);

    QLabel* titleLabel() const { return title_; }
    QLabel* versionLabel() const { return version_; }
    QPushButton* acknowledgementsButton() const { return acknowledgements_; }
    QPushButton* websiteButton() const { return website_; }
    /// The acknowledgements window this view opened, if any.
    QWidget* acknowledgementsWindow() const { return acknowledgementsWindow_; }
    AcknowledgementsView* acknowledgementsView() const { return acknowledgementsView_; }
    /// Opens (or brings forward) the acknowledgements window, centred on the screen.
    void openAcknowledgements();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AboutContent content_;
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QPushButton* acknowledgements_ = nullptr;
    QPushButton* website_ = nullptr;
    QPointer<QWidget> acknowledgementsWindow_;
    QPointer<AcknowledgementsView> acknowledgementsView_;
};

/// The one about window of the program, made on first use and kept; every showing gets fresh content.
class AboutWindowController {
public:
    static AboutWindowController& shared();
    /// What the next showings show (a program sets it once; tests set their own).
    void setContentProvider(std::function<AboutContent()> provider) { provider_ = std::move(provider); }
    /// Builds the content anew, centres the window on its screen and brings it to the front with the focus.
    void showAbout();
    QWidget* window() const { return window_; }
    AboutView* view() const { return view_; }

private:
    AboutWindowController();
    QWidget* window_ = nullptr;
    QPointer<AboutView> view_;
    std::function<AboutContent()> provider_;
};

}  // namespace brenlow
