#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;


class QPainter;

namespace korvel {

class AnimatingScrollView;
class IntroViewController;
struct PaintedPixels;
class KeptDrawing;

/// One feature row of an intro page: an icon beside a title (at most two lines) and a short description (at most
/// three).
class IntroFeatureView final : public QWidget {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> image;
        std::optional<QString> description;
        bool operator==(const Model&) const = default;
    };

    explicit IntroFeatureView(QWidget* parent = nullptr);
    QLabel* imageView() const { return imageView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    /// Shows the row's icon (none: an empty place of the same size, so titles line up).
    void setImage(const std::optional<QImage>& image);

private:
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
};

/// An intro page's side artwork: one of our template images ("bolt-mask") or a solid symbol
/// ("gearshape.fill"), 200 points in the middle of a 240-point square, drawn in the accent colour at paint time,
/// so it follows the appearance.
class IntroArtworkView final : public QWidget {
public:
    enum class Kind { asset, symbol };
    /// The clear band around the drawing inside the square: the page may lay its own margins over it.
    static constexpr int clearMargin = 20;
    IntroArtworkView(Kind kind, QString name, const QString& accessibleName, QWidget* parent = nullptr);
    ~IntroArtworkView() override;
    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    /// How many times the artwork was drawn (its picture is kept: paints copy it).
    std::uint64_t drawCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Kind kind_;
    QString name_;
    std::unique_ptr<KeptDrawing> kept_;
    QColor drawnAccent_;
};

/// The line under an intro's description, a background the page colours. It lies over the animated visual, whose
/// frames repaint it: it is drawn once, as the background paints itself, into a kept drawing that those repaints
/// lay over, and again when its colour, size or any setting of its look changes.
class IntroSeparatorView final : public brenlow::BackgroundView {
public:
    explicit IntroSeparatorView(QWidget* parent = nullptr);
    ~IntroSeparatorView() override;
    /// How many times the line was drawn.
    std::uint64_t drawCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<KeptDrawing> kept_;
    std::tuple<QColor, double, std::optional<QColor>, double, platform::CornerMask, bool, bool> drawn_;
};

/// Describes the intro page of a tool before it has results: title, description, feature rows, action
/// buttons, optionally a warning with its own button, an artwork at the side and a controller in the
/// background. Tools subclass it for their actions and the appearance hooks.
class IntroProvider {
public:
    /// A button of the page; it hashes and compares its title and style.
    struct Action {
        QString title;
        KorvelButtonView::Style style = KorvelButtonView::Style::standard;
        std::function<void()> didPerformCallback;
        bool operator==(const Action& other) const { return title == other.title && style == other.style; }
        std::size_t hashValue() const;
    };

    virtual ~IntroProvider() = default;

    /// The page that shows this provider (set by the page).
    QPointer<IntroViewController> introViewController;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QImage> image;
    std::vector<IntroFeatureView::Model> features;
    /// Shown behind the page. The provider owns it; the page only embeds it while it shows this provider.
    std::shared_ptr<QWidget> backgroundViewController;
    /// Shown in the page's side area, owned like the background.
    std::shared_ptr<QWidget> artworkView;
    /// The texts stand on a card of the window's colour: a background with sharp, bright shapes (the blocks)
    /// would run through the grey description otherwise.
    bool backsTexts = false;

    virtual std::vector<Action> actions() const { return {}; }
    virtual std::optional<Action> accessoryAction() const { return std::nullopt; }
    virtual void viewWillAppear() {}
    virtual void viewDidDisappear() {}
};

/// The intro page: filled from its provider when the provider is written; its buttons and the warning are
/// built again each time the page is about to appear, so a provider can change them between appearances.
class IntroViewController final : public QWidget {
public:
    static constexpr const char* warningTitle = "Enable Disk Access";
    static constexpr const char* warningDescription =
        "Korvel needs Full Disk Access to scan for certain items such as Email Attachments.";
    /// The card under the texts of a provider that backs them: how opaque it is, and its corners.
    static constexpr float textCardOpacity = 0.88f;
    static constexpr int textCardRadius = 14;
    /// The room around the texts in their column (the card's, where it is drawn) and around the separator.
    static constexpr int textCardMargin = 20, separatorSpace = 22;
    /// Short of room, the page's margins above and below the column give way down to `leastClear` (outside its
    /// card), then the room around the separator down to `tightSeparatorSpace`, then the column's room above and
    /// below its texts down to `tightCardMargin`; then the rest of the page's margins, and only then does the
    /// column scroll. What the column itself gives that way:
    static constexpr int leastClear = 12, tightSeparatorSpace = 12, tightCardMargin = 12;
    static constexpr int textColumnGive = 2 * (separatorSpace - tightSeparatorSpace) + 2 * (textCardMargin - tightCardMargin);
    /// The card's colour: the window's, at the card's opacity.
    static QColor textCardFill();

    explicit IntroViewController(QWidget* parent = nullptr);
    ~IntroViewController() override;

    const std::shared_ptr<IntroProvider>& introProvider() const { return provider_; }
    /// Writing a provider (not none) fills the page from it.
    void setIntroProvider(std::shared_ptr<IntroProvider> provider);
    /// Fills title, description, features, background and artwork from the provider.
    void setup(const std::shared_ptr<IntroProvider>& provider);
    /// Rebuilds the action buttons and the warning from the provider's current answers.
    void updateActions();

    /// The page's title (the provider's; none when it has none).
    const std::optional<QString>& title() const { return title_; }

    QHBoxLayout* actionStackView() const { return actionStack_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QVBoxLayout* featureStackView() const { return featureStack_; }
    QHBoxLayout* accessoryActionStackView() const { return accessoryStack_; }
    brenlow::BackgroundView* separatorView() const { return separator_; }
    QWidget* sideContentView() const { return sideContent_; }
    /// The column of the texts, features and buttons (it paints the card when the provider backs its texts).
    QWidget* textColumn() const { return textColumn_; }
    /// What the page's background drew of the card itself during a paint of it (in the column's coordinates, for
    /// the picture the column is painted into): the card paints the rest.
    void setTextCardDrawnBelow(std::function<QRegion(const PaintedPixels&)> drawnBelow);
    /// How many device pixels the card's paints copied from its kept picture in all.
    std::uint64_t textCardPixelsCopied() const;
    /// Scrolls the text column when the page is shorter than it.
    AnimatingScrollView* textScrollView() const { return textScroll_; }
    QWidget* backgroundView() const { return background_; }

    /// The widgets in a stack, in order (its spacers left out).
    static std::vector<QWidget*> arrangedSubviews(const QBoxLayout* stack);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Fits the columns to the page: the artwork beside the texts where it fits whole; down, the margins above and
    /// below the texts and the room inside their column as far as the texts need it.
    void fitColumns();
    void detachProviderViews();
    void applyColors();

    std::shared_ptr<IntroProvider> provider_;
    std::optional<QString> title_;
    QWidget* background_;
    QWidget* content_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    brenlow::BackgroundView* separator_;
    QVBoxLayout* featureStack_;
    QHBoxLayout* accessoryStack_;
    QHBoxLayout* actionStack_;
    QWidget* sideContent_;
    QHBoxLayout* columns_ = nullptr;
    QVBoxLayout* textLayout_ = nullptr;
    QSpacerItem* separatorSpaces_[2] = {nullptr, nullptr};  // above and below the separator
    bool fitting_ = false;
    QWidget* textColumn_ = nullptr;
    AnimatingScrollView* textScroll_ = nullptr;
    QMetaObject::Connection focusFollower_;
};

}  // namespace korvel
