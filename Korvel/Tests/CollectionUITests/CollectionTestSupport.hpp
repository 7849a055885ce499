#pragma once

#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel::testing {

/// Parameterised cases print as their names, never as raw bytes.
template <class T>
    requires requires(const T& c) { c.name; }
void PrintTo(const T& c, std::ostream* os) {
    *os << c.name;
}

/// The Qt application and the main queue on its event loop, once per test program.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "collection-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    static auto executor = platform::QtMainExecutor::install();
}

/// A small item: shows a text; its model says how high it is (0: no height of its own).
class TextItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "TextItem";
    struct Model {
        std::string text;
        double height = 0;
        bool operator==(const Model&) const = default;
    };
    static std::optional<double> heightFor(const Model& model, double) {
        return model.height > 0 ? std::optional<double>(model.height) : std::nullopt;
    }
    void setup(const Model& model) {
        shown = model.text;
        ++setupCount;
    }
    std::string shown;
    int setupCount = 0;
};

/// Another item class with a static height.
class TallItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "TallItem";
    struct Model {
        int value = 0;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 64; }
    void setup(const Model& model) { value = model.value; }
    int value = 0;
};

inline CellModelPtr textCell(const std::string& identifier, const std::string& text = {}, double height = 40) {
    return CollectionViewCellModel::make<TextItem>({.identifier = identifier, .data = {text.empty() ? identifier : text, height}});
}

inline std::shared_ptr<const CollectionViewSectionLayout> rows(double height = 40) {
    return std::make_shared<const FullWidthLayout>(height, false, std::nullopt, DirectionalInsets{}, 0);
}

inline SectionPtr section(const std::string& identifier, std::vector<CellModelPtr> items,
                          std::shared_ptr<const CollectionViewSectionLayout> layout = rows()) {
    return std::make_shared<CollectionViewSection>(identifier, std::move(items), std::move(layout));
}

/// A shown engine, 400 by 300, with its data source set up.
class ShownListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override {
        view.resize(400, 300);
        dataSource.setup(view);
        view.show();
    }
    CollectionView view;
    CollectionViewDataSource dataSource;
};

/// Applies and waits (with generous patience) until the snapshot is shown.
inline bool applyAndWait(CollectionViewDataSource& dataSource, std::vector<SectionPtr> sections, bool animated = false) {
    bool done = false;
    dataSource.apply(std::move(sections), animated, [&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, 20000);
}

}  // namespace korvel::testing
