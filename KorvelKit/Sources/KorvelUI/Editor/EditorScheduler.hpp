#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace korvel {

// Deferred work of the editor on the GUI thread: the builder's debounce of its layout events and the editor
// state's change-flag update after a change has been applied. The Qt scheduler runs the work from the event
// loop (never blocking); the manual one runs it only when a test says so, so timing never depends on the machine.
class EditorScheduler {
public:
    using Token = std::uint64_t;
    virtual ~EditorScheduler() = default;
    // Runs `work` once, `seconds` from now (0: on the next turn of the loop). Returns a token for cancel().
    virtual Token schedule(double seconds, std::function<void()> work) = 0;
    // Work not yet run never runs; an unknown or spent token is ignored.
    virtual void cancel(Token token) = 0;

    // The GUI event loop's scheduler (QTimer based), shared by the editors of the process.
    static std::shared_ptr<EditorScheduler> qt();
};

// A scheduler whose time moves only through advance(); posted work (0 s) runs on advance(0) or drain().
class ManualEditorScheduler final : public EditorScheduler {
public:
    Token schedule(double seconds, std::function<void()> work) override;
    void cancel(Token token) override;
    // Moves time forward and runs, in deadline order, everything due by then (also work scheduled meanwhile).
    void advance(double seconds);
    void drain() { advance(0); }
    std::size_t pending() const { return work_.size(); }
    double now() const { return now_; }

private:
    struct Item {
        double deadline;
        std::function<void()> work;
    };
    std::map<Token, Item> work_;
    Token next_ = 1;
    double now_ = 0;
};

}  // namespace korvel
