#pragma once

#include <memory>
#include <typeinfo>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Core/WidgetModels.hpp"

namespace korvel {

// The one concrete widget: a shell holding the settings record of one kind. The model is a value: every change,
// also of one of its fields, replaces it as a whole and is one change notification of the widget.
template <class Model>
class MonitorWidget final : public BaseWidget {
public:
    MonitorWidget(UUID id, Model model, WidgetTitleSettings titleSettings, std::optional<UUID> linkedPanel = {})
        : BaseWidget(id, Model::kind, std::move(titleSettings), linkedPanel), model_(std::move(model)) {}

    static std::shared_ptr<MonitorWidget> make(UUID id, Model model, WidgetTitleSettings titleSettings,
                                               std::optional<UUID> linkedPanel = {}) {
        return std::make_shared<MonitorWidget>(id, std::move(model), std::move(titleSettings), linkedPanel);
    }

    // Reads "model" (normalised at once), then the base keys; the first missing or malformed key throws.
    static std::shared_ptr<MonitorWidget> decode(const JSON& json) {
        KeyedDecoder decoder(json);
        auto model = decoder.required<Model>("model");
        model.normalize();
        auto widget = std::make_shared<MonitorWidget>(UUID(), std::move(model), WidgetTitleSettings{});
        widget->decodeBase(decoder);
        return widget;
    }

    const Model& model() const { return model_; }
    void setModel(Model model) {
        objectWillChange().send();
        model_ = std::move(model);
    }
    template <class F>
    void modifyModel(F change) {
        Model copy = model_;
        change(copy);
        setModel(std::move(copy));
    }

    std::optional<std::string> title() const override { return model_.title(); }
    std::optional<std::string> iconName() const override { return model_.iconName(); }
    WidgetStatisticsSet statistics() const override { return model_.statistics; }
    const std::vector<WidgetContext>& supportedContexts() const override { return Model::supportedContexts(); }
    WidgetContext context() const override { return model_.context; }

    void setContext(WidgetContext context) override {
        const auto& supported = Model::supportedContexts();
        if (std::find(supported.begin(), supported.end(), context) == supported.end()) return;
        modifyModel([context](Model& model) {
            model.context = context;
            // Models whose statistics follow their context rebuild them here.
            if constexpr (requires { model.contextDidChange(); }) model.contextDidChange();
        });
    }

    void encode(JSON& json) const override {
        BaseWidget::encode(json);
        json["model"] = coding::encodeValue(model_);
    }

    bool isEqual(const BaseWidget& other, bool includingID) const override {
        const auto* same = dynamic_cast<const MonitorWidget*>(&other);
        if (!same) return false;
        return baseIsEqual(other, includingID) && model_ == same->model_;
    }

    std::shared_ptr<BaseWidget> copy(bool newID) const override {
        return make(newID ? UUID::random() : id(), model_, titleSettings(), linkedPanel());
    }
    std::shared_ptr<BaseWidget> copy(const UUID& id) const override {
        return make(id, model_, titleSettings(), linkedPanel());
    }

    void reset(const BaseWidget& other) override {
        const auto* same = dynamic_cast<const MonitorWidget*>(&other);
        if (!same) {
            brenlow::AppLogger::warning("Error: Unable to reset " + description() + " to " + other.description());
            return;
        }
        setModel(same->model_);
        setTitleSettings(same->titleSettings());
        setLinkedPanel(same->linkedPanel());
    }

private:
    Model model_;
};

// The widget's model when it is a widget of that model type, else null.
template <class Model>
const Model* modelOf(const BaseWidget& widget) {
    const auto* typed = dynamic_cast<const MonitorWidget<Model>*>(&widget);
    return typed ? &typed->model() : nullptr;
}

// The widgets of the editor's library, the default panels and the decoding fallback: one constructor per
// kind, each storing what it is given and the kind its model names.
namespace Widgets {
template <class Model>
std::shared_ptr<BaseWidget> make(UUID id, Model model, WidgetTitleSettings titleSettings = {},
                                 std::optional<UUID> linkedPanel = {}) {
    return MonitorWidget<Model>::make(id, std::move(model), std::move(titleSettings), linkedPanel);
}
// The kind's widget with its default model, a new identifier, default title settings and no linked panel.
std::shared_ptr<BaseWidget> fallback(WidgetKind kind);
}  // namespace Widgets

}  // namespace korvel
