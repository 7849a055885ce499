#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"

// The surfaces cards, rows and panels sit on.
namespace korvel {

/// The rounded, bordered background of the cards: the toolkit's background view (corner mask, continuous
/// corners, colour provider ahead of the stored colour, border, attached effect view) serves the view library.
using BackgroundView = brenlow::BackgroundView;

/// A one-line separator. Without a colour it draws nothing; a hairline is half a point of the colour along the
/// bottom edge with half a point of it at 30 % above; otherwise it fills its whole area.
class BorderView : public QWidget {
public:
    explicit BorderView(QWidget* parent = nullptr);
    const std::optional<platform::DynamicColor>& color() const { return color_; }
    /// Takes effect at the next paint.
    void setColor(std::optional<platform::DynamicColor> color) { color_ = std::move(color); }
    bool isHairline() const { return hairline_; }
    void setHairline(bool hairline) { hairline_ = hairline; }
    bool allowsVibrancy() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<platform::DynamicColor> color_;
    bool hairline_ = true;
};

/// A card background of three layers (fill, a 26-point top strip and, light and vibrant, a brightening layer),
/// corner radius 10, built once for the appearance at creation: switching light and dark afterwards keeps the
/// layers it was made with.
class CardBackgroundView : public platform::LayerHostWidget {
public:
    explicit CardBackgroundView(QWidget* parent = nullptr, bool isVibrant = true);
    bool isVibrant() const { return vibrant_; }
    /// Stored only: the layers were built at creation.
    void setVibrant(bool vibrant) { vibrant_ = vibrant; }
    bool builtDark() const { return builtDark_; }
    const std::shared_ptr<platform::Layer>& fillLayer() const { return fill_; }
    const std::shared_ptr<platform::Layer>& topStripLayer() const { return topStrip_; }
    /// Only the light, vibrant card has one.
    const std::shared_ptr<platform::Layer>& extraLayer() const { return extra_; }

protected:
    void layoutLayers() override;

private:
    void buildLayers();
    bool vibrant_;
    bool builtDark_ = false;
    std::shared_ptr<platform::Layer> fill_;
    std::shared_ptr<platform::Layer> topStrip_;
    std::shared_ptr<platform::Layer> extra_;
};

/// A container that never draws with vibrancy on a vibrant background; otherwise a plain view.
class CardContainerView : public QWidget {
public:
    explicit CardContainerView(QWidget* parent = nullptr) : QWidget(parent) {}
    bool allowsVibrancy() const { return false; }
};

/// The clear material: appearance-based, blended within the window, and clear, so nothing is painted of it
/// (there is no blur behind views here) and what lies below shows through unchanged.
class CardMaterialView : public QWidget {
public:
    explicit CardMaterialView(QWidget* parent = nullptr);
    int material() const { return 0; }
    int blendingMode() const { return 1; }
    bool isClear() const { return true; }
    /// The view's description with its material reported as "KorvelMaterial;".
    QString debugDescription() const;
    /// Where a description names its material ("material:" and the word after it), every occurrence of that
    /// word becomes "KorvelMaterial;"; any other description is returned unchanged.
    static QString renamedMaterial(const QString& description);
};

}  // namespace korvel
