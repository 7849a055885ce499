/*
 * Covers turning a boxed widget into a drag payload and back, both as text and through QMimeData.
 * The payload is JSON with the kind beside the widget's own fields, and reading it back must give
 * an equal widget, id included. Failures surface by route: loadData hands an error to its
 * completion, object throws DecodingError, and the mime functions return nothing.
 */
#include <gtest/gtest.h>

#include <QMimeData>

#include "KorvelUI/Core/WidgetDragItem.hpp"

namespace korvel {
namespace {

TEST(WidgetDragItem, PayloadCarriesTheBoxAndReadsBack) {
    auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    WidgetDragItem item(AnyWidget{widget});
    int calls = 0;
    std::string payload;
    for (const std::string& type : {std::string(WidgetDragItem::typeIdentifier), std::string("public.text")}) {
        const auto progress = item.loadData(type, [&](std::optional<std::string> data, std::optional<std::string> error) {
            ++calls;
            // A failing ASSERT leaves only this lambda, not the test; it still guards the
            // dereferences below.
            ASSERT_TRUE(data);
            EXPECT_FALSE(error);
            // The first type has nothing to compare with; the second must yield the same payload.
            if (!payload.empty()) {
                EXPECT_EQ(*data, payload);
            }
            payload = *data;
        });
        EXPECT_EQ(progress.completedUnitCount, 1);
        EXPECT_EQ(progress.totalUnitCount, 1);
    }
    // Read without waiting, so the completion must run before loadData returns.
    EXPECT_EQ(calls, 2);
    const JSON json = JSON::parse(payload);
    EXPECT_EQ(json.at("kind"), "cpuUsage");
    EXPECT_EQ(json.at("widget").at("id"), widgetIDText(widget->id()));

    const auto back = WidgetDragItem::object(payload);
    EXPECT_TRUE(back.widgetBox().widget->isEqual(*widget, true));
}

TEST(WidgetDragItem, TheCompletionIsCalledWithAnErrorWhenThereIsNothingToEncode) {
    WidgetDragItem empty(AnyWidget{nullptr});
    int calls = 0;
    empty.loadData(WidgetDragItem::typeIdentifier, [&](std::optional<std::string> data, std::optional<std::string> error) {
        ++calls;
        EXPECT_FALSE(data);
        EXPECT_TRUE(error);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(empty.mimeData(), nullptr);
}

TEST(WidgetDragItem, APayloadWithoutAWidgetKindIsRefused) {
    // This is valid JSON with an unknown kind, while the next payload isn't JSON at all; both must
    // end in the same exception type.
    EXPECT_THROW(WidgetDragItem::object(R"({"kind":"clock","widget":{}})"), DecodingError);
    EXPECT_THROW(WidgetDragItem::object("not json"), DecodingError);
    QMimeData data;
    // Truncated JSON: fromMimeData must turn the decoding failure into an empty result.
    data.setData(WidgetDragItem::typeIdentifier, "{\"kind\":");
    EXPECT_FALSE(WidgetDragItem::fromMimeData(data));
}

TEST(WidgetDragItem, QtDragDataRoundTrips) {
    auto widget = Widgets::fallback(WidgetKind::storageUsage);
    const auto data = WidgetDragItem(AnyWidget{widget}).mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(WidgetDragItem::typeIdentifier));
    const auto back = WidgetDragItem::fromMimeData(*data);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->widgetBox().widget->isEqual(*widget, true));
}

}  // namespace
}  // namespace korvel
