#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelFoundation/Stats/WidgetStatisticsSet.hpp"
#include "KorvelUI/Core/WidgetTitleSettings.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// The shell every widget shares: identity, title settings, an optional linked panel and the kind. Stores, views
// and the editor hold widgets as BaseWidget and reach the kind's model through the virtual operations; the only
// concrete widgets are MonitorWidget<Model>. Every setter announces the change before it is stored. Main thread
// only.
class BaseWidget : public platform::ObservableObject {
public:
    ~BaseWidget() override = default;

    const WidgetTitleSettings& titleSettings() const { return titleSettings_; }
    void setTitleSettings(WidgetTitleSettings settings);
    const UUID& id() const { return id_; }
    void setID(UUID id);
    const std::optional<UUID>& linkedPanel() const { return linkedPanel_; }
    void setLinkedPanel(std::optional<UUID> panel);
    WidgetKind kind() const { return kind_; }

    virtual std::optional<std::string> title() const = 0;
    virtual std::optional<std::string> iconName() const = 0;
    virtual WidgetStatisticsSet statistics() const = 0;
    virtual const std::vector<WidgetContext>& supportedContexts() const = 0;
    virtual WidgetContext context() const = 0;
    // Moves the widget to a context it supports; an unsupported one is ignored.
    virtual void setContext(WidgetContext context) = 0;

    // "id", "kind", "titleSettings", "linkedPanel" (only when set), then the kind's "model".
    virtual void encode(JSON& json) const;
    virtual bool isEqual(const BaseWidget& other, bool includingID) const;
    virtual std::shared_ptr<BaseWidget> copy(bool newID) const = 0;
    // The same widget under the id given.
    virtual std::shared_ptr<BaseWidget> copy(const UUID& id) const = 0;
    // Takes the other widget's model, title settings and linked panel when it is of the same model type;
    // otherwise logs a warning and changes nothing.
    virtual void reset(const BaseWidget& other) = 0;
    virtual std::string description() const;

    friend bool operator==(const BaseWidget& a, const BaseWidget& b) { return a.isEqual(b, true); }

protected:
    BaseWidget(UUID id, WidgetKind kind, WidgetTitleSettings titleSettings, std::optional<UUID> linkedPanel);
    // Reads the base keys. The kind is the model type's: a widget object that names another kind fails.
    void decodeBase(const KeyedDecoder& decoder);
    bool baseIsEqual(const BaseWidget& other, bool includingID) const;

private:
    WidgetTitleSettings titleSettings_;
    UUID id_;
    std::optional<UUID> linkedPanel_;
    WidgetKind kind_;
};

// The standard text form of a widget identifier: upper-case hexadecimal with hyphens.
std::string widgetIDText(const UUID& id);

}  // namespace korvel
