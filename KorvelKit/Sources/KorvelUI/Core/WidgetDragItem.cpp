/*
 * Turns a widget box into JSON text for a drag and reads it back on the drop. Going out, mimeData
 * asks loadData for the text and wraps it for Qt; coming in, fromMimeData checks the format and
 * hands the bytes to object. Encoding and decoding failures are logged and become an empty result,
 * except in object, which lets the exception through.
 */
#include "KorvelUI/Core/WidgetDragItem.hpp"

#include <QMimeData>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Coding/WireFormat.hpp"

namespace korvel {

const std::vector<std::string>& WidgetDragItem::writableTypeIdentifiers() {
    static const std::vector<std::string> identifiers{typeIdentifier};
    return identifiers;
}

const std::vector<std::string>& WidgetDragItem::readableTypeIdentifiers() { return writableTypeIdentifiers(); }

WidgetDragItem::Progress WidgetDragItem::loadData(const std::string&, const Completion& completion) const {
    Progress progress;
    progress.completedUnitCount = 1;
    std::optional<std::string> data;
    std::optional<std::string> failure;
    try {
        JSON json;
        to_json(json, widgetBox_);
        data = json.dump();
    } catch (const std::exception& error) {
        failure = std::string("Error: ") + error.what();
        brenlow::AppLogger::warning(*failure);
    }
    // Called outside the try block, so an exception thrown by the completion is not mistaken for
    // an encoding failure.
    if (completion) completion(std::move(data), std::move(failure));
    return progress;
}

WidgetDragItem WidgetDragItem::object(const std::string& data, const std::string&) {
    return WidgetDragItem(wire::decodeJSONText<AnyWidget>(data));
}

std::unique_ptr<QMimeData> WidgetDragItem::mimeData() const {
    std::unique_ptr<QMimeData> result;
    // The lambda may hold a reference to the local result because loadData runs it before
    // returning.
    loadData(typeIdentifier, [&result](std::optional<std::string> data, std::optional<std::string>) {
        if (!data) return;
        result = std::make_unique<QMimeData>();
        result->setData(QString::fromLatin1(typeIdentifier), QByteArray::fromStdString(*data));
    });
    return result;
}

std::optional<WidgetDragItem> WidgetDragItem::fromMimeData(const QMimeData& data) {
    const QString type = QString::fromLatin1(typeIdentifier);
    // Drags of other types are turned away silently; only data that claims this type and fails to
    // decode is logged.
    if (!data.hasFormat(type)) return std::nullopt;
    try {
        return object(data.data(type).toStdString());
    } catch (const std::exception& error) {
        brenlow::AppLogger::warning(std::string("Ignoring a dragged widget that cannot be read: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace korvel
