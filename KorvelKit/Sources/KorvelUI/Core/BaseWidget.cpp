/*
 * Stores the fields common to the widget kinds and codes them to and from JSON. The three setters
 * notify observers first and store second. The kind is fixed at construction, so decodeBase checks
 * the stored kind against it instead of adopting it. MonitorWidget builds on this: its encode
 * calls the one here before adding "model", and its decode makes a placeholder widget that
 * decodeBase then fills in.
 */
#include "KorvelUI/Core/BaseWidget.hpp"

#include <algorithm>
#include <cctype>

namespace korvel {

BaseWidget::BaseWidget(UUID id, WidgetKind kind, WidgetTitleSettings titleSettings, std::optional<UUID> linkedPanel)
    : titleSettings_(std::move(titleSettings)), id_(id), linkedPanel_(linkedPanel), kind_(kind) {}

void BaseWidget::setTitleSettings(WidgetTitleSettings settings) {
    objectWillChange().send();
    titleSettings_ = std::move(settings);
}

void BaseWidget::setID(UUID id) {
    objectWillChange().send();
    id_ = id;
}

void BaseWidget::setLinkedPanel(std::optional<UUID> panel) {
    objectWillChange().send();
    linkedPanel_ = panel;
}

std::string widgetIDText(const UUID& id) {
    std::string text = id.uuidString();
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

void BaseWidget::encode(JSON& json) const {
    if (!json.is_object()) json = JSON::object();
    json["id"] = widgetIDText(id_);
    json["kind"] = coding::encodeValue(kind_);
    json["titleSettings"] = coding::encodeValue(titleSettings_);
    if (linkedPanel_) json["linkedPanel"] = widgetIDText(*linkedPanel_);
}

void BaseWidget::decodeBase(const KeyedDecoder& decoder) {
    linkedPanel_.reset();
    const auto id = decoder.required<UUID>("id");
    const auto kind = decoder.required<WidgetKind>("kind");
    // A widget object whose own kind disagrees with the model type would change kind on the next save and
    // mislead every reader that goes by the kind; it is refused so that the box's fallback replaces it.
    if (kind != kind_) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "kind",
                            "The widget's kind \"" + std::string(rawValue(kind)) + "\" does not match its model \"" +
                                std::string(rawValue(kind_)) + "\".");
    }
    const auto titleSettings = decoder.required<WidgetTitleSettings>("titleSettings");
    const auto linkedPanel = decoder.optional<UUID>("linkedPanel");
    // Assignment waits until all four reads have succeeded, so a throw leaves the identifier and
    // title settings as they were; only the linked panel has been cleared by then. No change is
    // announced, unlike in the setters.
    id_ = id;
    titleSettings_ = titleSettings;
    linkedPanel_ = linkedPanel;
}

bool BaseWidget::baseIsEqual(const BaseWidget& other, bool includingID) const {
    // Without the identifier, a copy made under a new one still compares equal to its source.
    if (includingID && id_ != other.id_) return false;
    if (!(titleSettings_ == other.titleSettings_)) return false;
    if (kind_ != other.kind_) return false;
    return linkedPanel_ == other.linkedPanel_;
}

bool BaseWidget::isEqual(const BaseWidget& other, bool includingID) const { return baseIsEqual(other, includingID); }

std::string BaseWidget::description() const {
    return std::string(rawValue(kind_)) + " widget " + widgetIDText(id_);
}

}  // namespace korvel
