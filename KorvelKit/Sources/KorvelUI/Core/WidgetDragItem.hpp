#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KorvelUI/Core/AnyWidget.hpp"

class QMimeData;

namespace korvel {

class WidgetDragItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One widget carried through drag and drop in the monitor editor, as the JSON text of its box under the type
// "org.brenlow.korvel-widget". The payload is encoded on the GUI thread, from the widget as it is when the data
// is asked for, so no other thread ever reads the editor's widgets.
class WidgetDragItem {
public:
    static constexpr const char* typeIdentifier = "org.brenlow.korvel-widget";
    static const std::vector<std::string>& writableTypeIdentifiers();
    static const std::vector<std::string>& readableTypeIdentifiers();

    explicit WidgetDragItem(AnyWidget widgetBox) : widgetBox_(std::move(widgetBox)) {}
    const AnyWidget& widgetBox() const { return widgetBox_; }

    struct Progress {
        std::int64_t totalUnitCount = 1;
        std::int64_t completedUnitCount = 0;
    };
    using Completion = std::function<void(std::optional<std::string> data, std::optional<std::string> error)>;

    // Encodes the payload now and calls the completion exactly once before returning: with the data, or with
    // no data and the error's text when the box cannot be encoded. The type identifier is not examined.
    Progress loadData(const std::string& typeIdentifier, const Completion& completion) const;
    // A new drag item read from a payload; throws DecodingError for data that is not a widget box.
    static WidgetDragItem object(const std::string& data, const std::string& requestedType = {});

    // The payload as the clipboard and drag data of Qt; none when the box cannot be encoded.
    std::unique_ptr<QMimeData> mimeData() const;
    // The drag item in Qt drag data, or none when it carries no readable widget box.
    static std::optional<WidgetDragItem> fromMimeData(const QMimeData& data);

private:
    AnyWidget widgetBox_;
};

}  // namespace korvel
