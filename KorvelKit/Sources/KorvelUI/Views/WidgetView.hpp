#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QMarginsF>

#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"
#include "KorvelUI/Views/KindViews.hpp"
#include "KorvelUI/Views/StatusIconImage.hpp"

namespace korvel {

// The one view through which every widget is drawn (status items, panels, the editor). It looks up the live
// data of the widget's statistics, picks by the kind's view family a container (or, for storage and network
// kinds, the kind view itself) in the form of the widget's context, shows what stands for missing data (in a
// panel the words of missingDataWords, in a status item the dash after the title), and wraps the result: in a
// panel the title header above and the theme's padding around it; in a status item the title label in front
// (StatusWidgetImage).
//
// It keeps the answer of the provider alive (the kind views read it in place). Its host calls refresh() when
// the widget or the provider announced a change (on a later turn, after the change is stored), and repaints
// when `observedData()` announces new readings. Main thread only.
class WidgetView {
public:
    enum class Content { nothing, missingData, list, grouped, groupedList, storage, networkService, networkInterface, plain };

    WidgetView(std::shared_ptr<BaseWidget> widget, std::shared_ptr<WidgetDataProvider> provider, bool previewMode = false);
    // A view built and used at once (the panel seam): it does not keep the widget or the provider, only the answer.
    // `form` draws the widget in that context's form (its own context when none).
    WidgetView(const BaseWidget& widget, WidgetDataProvider& provider, bool previewMode,
               std::optional<WidgetContext> form = std::nullopt);

    // Repeats the lookups and the title; the provider answers from its caches.
    void refresh();

    const BaseWidget& widget() const { return *widget_; }
    // The context whose form is drawn.
    WidgetContext form() const { return form_ ? *form_ : widget_->context(); }
    bool previewMode() const { return previewMode_; }
    Content content() const { return content_; }
    // The live data object the content reads (a list, a group or a list of groups); none for shortcuts and
    // when nothing is shown.
    std::shared_ptr<platform::ObservableObject> observedData() const { return observed_; }

    // The provider's title for the widget, and the symbol before it in a panel (the model's, else the kind's).
    const std::optional<std::string>& title() const { return title_; }
    std::string symbol() const;
    static std::string symbolOf(const BaseWidget& widget);
    // The title when the widget shows one.
    std::optional<std::string> shownTitle() const;

    // The standard panel's content width (254 points).
    static constexpr double panelWidth = 254;
    // The panel form at a width: title header, content, padding. Empty when nothing is drawn.
    PaintStack panel(const WidgetPaintContext& context, double width = panelWidth) const;
    // The content alone at the width inside the padding, as the containers give it.
    PaintStack panelContent(const WidgetPaintContext& context, double width = panelWidth - 20) const;
    // What a panel card without data says: why, where the provider knows that this computer has none of the
    // widget's statistics ("No fans on this computer"), else that its readings are still to come.
    static std::string missingDataWords(const BaseWidget& widget, const WidgetDataProvider& provider);
    // Those words as the card's content, at the content width.
    static PaintStack missingDataContent(const BaseWidget& widget, const WidgetDataProvider& provider,
                                         const WidgetPaintContext& context, double width);
    // The status form without the title (which StatusWidgetImage puts in front).
    PaintRow status(const WidgetPaintContext& context, double height) const;
    // The whole status form as the status items and the editor's status row draw it: the title label (when the
    // widget shows one) and the content, through StatusWidgetImage. A title is never drawn alone: while the
    // content is empty a widget that reads data shows a dash after it, in a status item (as its tray icon does)
    // and in the editor's preview alike; a kind without a status form draws nothing. Without a title and
    // content its extent is 0.
    WidgetPainting statusPainting(const WidgetPaintContext& context, double height) const;
    // The status item's image of this widget, title included; null when it draws nothing.
    QImage statusImage(const WidgetPaintContext& context, double height, double scale) const;

    // The status form as one square tray icon, with its figures in words; none for a kind without a status
    // form. While the data is missing: the caption and a dash, and in the words the dash, followed by why where
    // the provider knows this computer has none of the statistics ("GPU – No graphics statistics on this
    // computer").
    std::optional<StatusIconFace> statusIconFace() const;
    // The widget's name in words: the custom title, else the kind's with the model's after it ("RAM",
    // "Sensors CPU").
    std::string spokenTitle() const;

    // Whether a status item can show anything of the kind (shortcuts, uptime and network interfaces cannot).
    static bool hasStatusForm(WidgetKind kind);

    // The padding around every panel widget: 7 × 10 points in the standard theme, 4 × 12 in the minimal one.
    static QMarginsF panelPadding(PanelTheme theme);

    // What fills the panels' seam (PanelWidgetViews) for every kind: this view's content in the form asked for,
    // none while it draws nothing (the panel's generic view then says so). One dispatch for all hosts.
    static std::function<std::optional<WidgetPainting>(const BaseWidget&, WidgetDataProvider&, const WidgetPaintContext&,
                                                       WidgetContext, double)>
    panelMaker();

private:
    // The status content with the missing-data rule applied; `title` is the title to draw in front, if any.
    PaintRow statusForm(const WidgetPaintContext& context, double height, std::optional<std::string>& title) const;
    template <class Data, class Model>
    void lookUpModelList();

    std::shared_ptr<BaseWidget> ownedWidget_;
    std::shared_ptr<WidgetDataProvider> ownedProvider_;
    const BaseWidget* widget_;
    WidgetDataProvider* provider_;
    bool previewMode_;
    std::optional<WidgetContext> form_;
    Content content_ = Content::nothing;
    std::optional<std::string> title_;
    std::shared_ptr<ValueDataList> list_;
    std::shared_ptr<WidgetDataGroup> group_;
    std::shared_ptr<DataGroupList> groups_;
    std::shared_ptr<TimestampedObservableArray<StorageWidgetData>> storage_;
    std::shared_ptr<TimestampedObservableArray<NetworkServiceWidgetData>> services_;
    std::shared_ptr<TimestampedObservableArray<NetworkInterfaceWidgetData>> interfaces_;
    std::shared_ptr<platform::ObservableObject> observed_;
};

}  // namespace korvel
