#include "Korvel/Tests/LegacyViewsTests/GalleryDrawnViews.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeleteActionView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel::gallery {

namespace {

using platform::SystemColor;

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QColor system(SystemColor color) { return platform::systemcolor::resolve(color); }

QImage symbol(const QString& name, int side = 64) { return platform::SymbolImage::mask(name, QSizeF(side, side), 2); }

QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 18) {
    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (auto* widget : widgets) layout->addWidget(widget, 0, Qt::AlignTop);
    layout->addStretch();
    return container;
}

QWidget* surfaces() {
    auto* card = new BackgroundView;
    card->setFixedSize(150, 90);
    card->setBackgroundColorProvider([] { return system(SystemColor::tertiarySystemFill); });
    card->setBorderColor(system(SystemColor::separator));
    card->setBorderWidth(1);
    card->setCornerRadius(16);
    card->setRoundedCorners(platform::allCorners);
    card->setContinuousCorners(true);
    auto* vibrant = new CardBackgroundView(nullptr, true);
    vibrant->setFixedSize(150, 90);
    auto* plain = new CardBackgroundView(nullptr, false);
    plain->setFixedSize(150, 90);
    auto* borders = new QWidget;
    borders->setFixedSize(150, 90);
    auto* borderLayout = new QVBoxLayout(borders);
    for (const bool hairline : {true, false}) {
        auto* border = new BorderView;
        border->setColor(platform::DynamicColor(SystemColor::separator));
        border->setHairline(hairline);
        border->setFixedHeight(hairline ? 8 : 2);
        borderLayout->addWidget(border);
    }
    return row({card, vibrant, plain, borders});
}

InfoTableView::Model infoModel(InfoTableView::Model::Style style) {
    InfoTableView::Column left{{{"Model", "Workstation 14"}, {"Processor", "8-core, 3.2 GHz"}, {"Memory", "16 GB"},
                                {"Serial number", "C02XK1ZZJG5H"}, {"Graphics", "Integrated"}}};
    InfoTableView::Column right{{{"System", "Debian 12"}, {"Kernel", "6.1.0-17-amd64"}, {"Released", "Unknown"}}};
    return {{left, right}, style};
}

}  // namespace

QWidget* makeDrawnViewsPage(bool) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(14);
    int line = 0;

    grid->addWidget(heading("Surfaces: card, card backgrounds (vibrant, plain), hairline and full borders"), line++, 0, 1, 2);
    grid->addWidget(surfaces(), line++, 0, 1, 2);

    grid->addWidget(heading("Info tables (standard, compact)"), line++, 0, 1, 2);
    auto* standard = new InfoTableView;
    standard->setup(infoModel(InfoTableView::Model::Style::standard));
    standard->setFixedWidth(500);
    auto* compact = new InfoTableView;
    compact->setup(infoModel(InfoTableView::Model::Style::compact));
    compact->setFixedWidth(480);
    grid->addWidget(row({standard, compact}, 28), line++, 0, 1, 2);

    grid->addWidget(heading("Empty state, group header, badges"), line++, 0, 1, 2);
    auto* empty = new EmptyStateView;
    empty->setup(EmptyStateView::Model::make(std::nullopt, std::nullopt,
                                             platform::SymbolImage::image("tray", QSizeF(96, 96), system(SystemColor::secondaryLabel), 2)));
    empty->setFixedSize(300, 230);
    auto* header = new GroupResultHeaderView;
    header->setFixedWidth(300);
    auto* chosen = new GroupResultHeaderView;
    chosen->setup({QString("Caches"), QString("Files that programs keep to start faster. They are made again when needed, "
                                              "so removing them is safe; the programs may start a little slower once.")});
    chosen->setFixedWidth(300);
    auto* headers = new QWidget;
    auto* headerColumn = new QVBoxLayout(headers);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->addWidget(header);
    headerColumn->addWidget(chosen);
    headerColumn->addStretch();
    auto* health = new LargeBadgeView(nullptr, {120, 120});
    health->setup({symbol("heart.fill", 68), system(SystemColor::systemPink), system(SystemColor::systemRed)});
    auto* cycles = new LargeBadgeView(nullptr, {120, 120});
    cycles->setup({symbol("battery.100.bolt", 68), system(SystemColor::systemGreen), system(SystemColor::systemTeal)});
    grid->addWidget(row({empty, headers, health, cycles}, 24), line++, 0, 1, 2);

    grid->addWidget(heading("Deletion confirmations"), line++, 0, 1, 2);
    auto* remove = new LoginItemDeleteView;
    LoginItemDeleteView::Model model;
    model.title = "10 items selected";
    for (int i = 0; i < 10; ++i) {
        static const char* names[] = {"app", "doc", "gearshape.fill", "tray", "paperclip", "doc.text.magnifyingglass",
                                      "textformat", "link", "app", "doc"};
        QPixmap pixmap = QPixmap::fromImage(platform::SymbolImage::image(names[i], QSizeF(20, 20), system(SystemColor::controlAccent), 2));
        model.icons.push_back(QIcon(pixmap));
    }
    remove->setup(model);
    auto* action = new DeleteActionView;
    action->setup({QString("Application"), QString("312 MB"), QString("Support files"), QString("1.2 GB in 14 places")});
    action->setFixedWidth(440);
    grid->addWidget(row({remove}), line++, 0, 1, 2);
    grid->addWidget(row({action}), line++, 0, 1, 2);

    grid->setRowStretch(line, 1);
    return page;
}

}  // namespace korvel::gallery
