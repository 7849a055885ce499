#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform::animatedvalue {

namespace {
// As deep as a layer follows a delegate that adds the next animation from its end.
constexpr int maxRounds = 8;
int rounds = 0;
}  // namespace

void runCompletions(std::vector<std::function<void()>> completions, std::weak_ptr<const void> owner) {
    if (completions.empty()) return;
    if (rounds >= maxRounds) {
        AnimationEngine::shared().add([completions = std::move(completions), owner](double) {
            if (!owner.expired()) runCompletions(completions, owner);
            return false;
        });
        return;
    }
    struct Round {
        Round() { ++rounds; }
        ~Round() { --rounds; }
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;
    } round;
    for (auto& done : completions) done();
}

}  // namespace platform::animatedvalue
