/*
 * Makes list pages, classifies the daemon's status, and wraps a detail page whose item may not be
 * in the catalogue yet. The waiting page is a holder with a centred label. Each publication queues
 * another attempt to build, and the first success puts the real page where the label was and ends
 * the observation.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel::pages {

bool daemonAway(DaemonStatus status) { return status != DaemonStatus::loading && status != DaemonStatus::connected; }

platform::Publisher<DaemonStatus> daemonStatus() {
    if (auto manager = DaemonManager::shared()) return manager->statusPublisher();
    return platform::Publisher<DaemonStatus>::just(DaemonStatus::loading);
}

CollectionEntitiesViewController* pageController(std::shared_ptr<CollectionEntitiesProvider> provider) {
    // Ownership leaves the smart pointer here, so the caller must parent or delete the page.
    return StoryboardScene::instantiate<StoryboardScene::CollectionEntities>(std::move(provider)).release();
}

QWidget* destinationPage(std::function<QWidget*()> build, const std::string& notFound,
                         std::function<platform::AnyCancellable(std::function<void()>)> observe,
                         std::function<void()> load) {
    if (QWidget* page = build()) return page;
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromStdString(notFound), holder);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(label->text());
    layout->addWidget(label);
    // Shared so that a successful build and the holder's destruction can both end the same
    // observation.
    auto subscription = std::make_shared<platform::AnyCancellable>();
    QPointer<QWidget> weakHolder(holder);
    QPointer<QLabel> weakLabel(label);
    auto tryBuild = [weakHolder, build, subscription, weakLabel] {
        // Several publications can queue several attempts; the deleted label stops the later ones
        // from adding a second page.
        if (!weakHolder || !weakLabel) return;  // gone, or built already
        QWidget* page = build();
        if (!page) return;
        *subscription = {};
        delete weakLabel.data();
        weakHolder->layout()->addWidget(page);
        weakHolder->setWindowTitle(page->windowTitle());  // the holder stands for the page in the toolbar
    };
    *subscription = observe([tryBuild] {
        // The store holds the new snapshot once its publication has ended.
        platform::DispatchQueue::main().async(tryBuild);
    });
    QObject::connect(holder, &QObject::destroyed, [subscription] { *subscription = {}; });
    // Loading starts once the observation is in place, so a catalogue that arrives at once still
    // triggers an attempt.
    if (load) load();
    return holder;
}

}  // namespace korvel::pages
