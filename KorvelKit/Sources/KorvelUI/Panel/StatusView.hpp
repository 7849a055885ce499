#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {

// The content of one status item: the status widgets of a panel side by side (8 apart, 8 in from each side),
// or "Missing Widgets" when it has none, in the status label colour of the bar's appearance. At most 18 high
// in the menu bar; previews may be taller. Repaints when the panel or a widget's live data change.
class StatusView : public QWidget {
public:
    static constexpr double spacing = 8;
    static constexpr double sideInset = 8;

    StatusView(std::shared_ptr<PanelItem> panel, std::shared_ptr<WidgetDataProvider> dataProvider,
               QWidget* parent = nullptr);
    ~StatusView() override;

    // The bar's appearance (dark, vibrant) decides the label colour; preview mode the height and the font.
    void setAppearance(const platform::Appearance& appearance);
    void setPreviewMode(bool previewMode);
    // The item's height; 18 in the menu bar.
    void setItemHeight(double height);

    const std::shared_ptr<PanelItem>& panel() const { return panel_; }
    // Each status widget's frame, in order.
    const std::vector<QRectF>& widgetFrames() const { return frames_; }
    bool showsMissingWidgets() const { return missing_; }
    void layoutNow();
    // The item drawn into an image of its size, for a tray icon or a strip window.
    QImage render(qreal devicePixelRatio = 1);

    static QString missingWidgetsText() { return QStringLiteral("Missing Widgets"); }
    static QFont missingWidgetsFont(bool previewMode);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleLayout();
    void paintItem(QPainter& painter);
    WidgetPaintContext paintContext() const;

    std::shared_ptr<PanelItem> panel_;
    std::shared_ptr<WidgetDataProvider> provider_;
    platform::Appearance appearance_ = platform::Appearance::current();
    bool previewMode_ = false;
    double itemHeight_ = 18;
    double width_ = 0;
    bool missing_ = false;
    std::vector<WidgetPainting> paintings_;
    std::vector<QRectF> frames_;
    bool layoutPending_ = false;
    std::vector<platform::AnyCancellable> subscriptions_;
    std::vector<platform::AnyCancellable> dataSubscriptions_;
};

// The tiny title of status widgets: up to three characters stacked top to bottom in a 6 × 18 point image,
// each squeezed or stretched to the image's width, black on clear (the label shows it as a mask).
struct StatusTitleImage {
    static constexpr double width = 6;
    static constexpr double height = 18;
    static QFont font();
    static QImage image(const QString& text, qreal devicePixelRatio = 1);
    // Draws into a painter's rectangle; false without a painter that is active (nothing drawn).
    static bool draw(QPainter* painter, const QRectF& destination, const QString& text);
};

}  // namespace korvel
