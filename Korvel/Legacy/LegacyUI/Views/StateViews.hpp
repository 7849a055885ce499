#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

class QLabel;

namespace platform {
class GradientLayer;
class ShapeLayer;
}  // namespace platform

namespace korvel {

class SystemLabel;

/// Stands in for a page with nothing to list: an optional picture over a title and a description.
class EmptyStateView : public QWidget {
public:
    struct Model {
        QString title;
        QString description;
        std::optional<QImage> image;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
        /// The "Empty Collection" texts stand in for a title or description not given.
        static Model make(std::optional<QString> title = std::nullopt, std::optional<QString> description = std::nullopt,
                          std::optional<QImage> image = std::nullopt);
    };

    explicit EmptyStateView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* imageView() const { return imageView_; }
    SystemLabel* titleLabel() const { return titleLabel_; }
    SystemLabel* descriptionLabel() const { return descriptionLabel_; }

private:
    QLabel* imageView_;
    SystemLabel* titleLabel_;
    SystemLabel* descriptionLabel_;
};

/// Heads the entries list of the grouped results: the highlighted group's title and description (at most four
/// lines) over a separator, or the prompt to choose a group before any set-up.
class GroupResultHeaderView : public QWidget {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QString> description;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };

    explicit GroupResultHeaderView(QWidget* parent = nullptr);
    void setup(const Model& model);
    SystemLabel* titleLabel() const { return titleLabel_; }
    SystemLabel* descriptionLabel() const { return descriptionLabel_; }
    BackgroundView* separatorView() const { return separatorView_; }

private:
    SystemLabel* titleLabel_;
    SystemLabel* descriptionLabel_;
    BackgroundView* separatorView_;
};

/// A circular badge: a disc in the badge's two-colour gradient (bottom to top), a disc 5 points smaller in the
/// control background colours on it, and the image, 26 points in from every edge, stencilled in the badge
/// gradient. The geometry is fixed at the size the badge is made with; the ring and the inset are those of a
/// 120-point badge, in proportion for other sizes.
class LargeBadgeView : public LayerView {
public:
    struct Model {
        QImage image;
        QColor topColor;
        QColor bottomColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };
    static constexpr double ringWidth = 5;
    static constexpr double imageInset = 26;
    static constexpr double designSide = 120;

    explicit LargeBadgeView(QWidget* parent = nullptr, QSize size = {120, 120});
    QSize sizeHint() const override { return size(); }
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }

    const std::shared_ptr<platform::GradientLayer>& borderLayer() const { return border_; }
    const std::shared_ptr<platform::GradientLayer>& backgroundLayer() const { return background_; }
    const std::shared_ptr<platform::GradientLayer>& imageLayer() const { return image_; }
    const std::shared_ptr<platform::Layer>& imageMask() const { return imageMask_; }

protected:
    void updateColors() override;

private:
    std::optional<Model> model_;
    std::shared_ptr<platform::GradientLayer> border_;
    std::shared_ptr<platform::GradientLayer> background_;
    std::shared_ptr<platform::GradientLayer> image_;
    std::shared_ptr<platform::Layer> imageMask_;
};

}  // namespace korvel
