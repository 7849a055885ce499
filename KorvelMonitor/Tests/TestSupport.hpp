#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "MonitorController/HoverDetail.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

namespace korvel::testing_support {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "korvel-monitor-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// A serial queue whose time only moves when the test says: post() runs at the current time, postAfter() once
// the clock has been advanced that far; run() runs everything due, in time order, then in the order posted.
class ManualQueue final : public SerialExecutor {
public:
    void post(std::function<void()> work) override { postAfter(std::chrono::milliseconds(0), std::move(work)); }
    void postAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
        items_.emplace(std::make_pair(now_ + delay, next_++), std::move(work));
    }
    // Runs what is due now, also work that running it posts for now.
    void run() {
        while (!items_.empty() && items_.begin()->first.first <= now_) {
            auto work = std::move(items_.begin()->second);
            items_.erase(items_.begin());
            work();
        }
    }
    void advance(std::chrono::milliseconds by) {
        const auto end = now_ + by;
        while (!items_.empty() && items_.begin()->first.first <= end) {
            now_ = std::max(now_, items_.begin()->first.first);
            run();
        }
        now_ = end;
    }
    std::size_t pending() const { return items_.size(); }

private:
    std::chrono::milliseconds now_{0};
    std::uint64_t next_ = 0;
    std::map<std::pair<std::chrono::milliseconds, std::uint64_t>, std::function<void()>> items_;
};

// The items a host shows, in the order they were first set, and clicks on them.
class FakeStatusItemHost final : public platform::session::StatusItemHost {
public:
    struct Item {
        QImage image;
        QString toolTip;
        platform::session::StatusItemContent content;
        int updates = 0;
    };
    Kind kind() const override { return Kind::strip; }
    using StatusItemHost::setItem;
    void setItem(const std::string& id, const platform::session::StatusItemContent& content) override {
        if (!items_.count(id)) order_.push_back(id);
        auto& item = items_[id];
        item.image = content.image;
        item.toolTip = content.title;
        item.content = content;
        ++item.updates;
    }
    void removeItem(const std::string& id) override {
        items_.erase(id);
        std::erase(order_, id);
    }
    std::vector<std::string> itemIDs() const override { return order_; }
    QRect itemRect(const std::string& id) const override {
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == id) return QRect(600 + 80 * static_cast<int>(i), 0, 70, 22);
        return {};
    }
    void setClickHandler(ClickHandler handler) override { handler_ = std::move(handler); }
    void click(const std::string& id) {
        if (handler_) handler_(id, itemRect(id));
    }
    const Item* item(const std::string& id) const {
        auto found = items_.find(id);
        return found == items_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Item> items_;
    std::vector<std::string> order_;
    ClickHandler handler_;
};

}  // namespace korvel::testing_support
