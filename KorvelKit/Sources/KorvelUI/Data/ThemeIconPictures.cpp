/*
 * Keeps a map from name, side and scale to an icon picture, filled by jobs that find and decode
 * the files elsewhere. An ask marks its keys as pending in the map, a work job reads the images
 * from the shared theme, and a deliver job stores them and then calls the observers. The map, the
 * observers and the asking flag belong to the asking thread, so the work job leaves them alone.
 */
#include "KorvelUI/Data/ThemeIconPictures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QThreadPool>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

namespace {

// As QIcon: a picture has side x scale pixels, and is looked for in the theme's folders of the whole scale at or
// above it (at its pixels divided by that scale).
int pixelsOf(int side, double scale) { return scale > 1.0 ? static_cast<int>(std::lround(side * scale)) : side; }
// Side 22 at scale 1.5 makes 33 pixels and folder scale 2, so the theme is searched for size 16 at
// scale 2 (33 / 2, rounded down).
int folderScale(double scale) { return scale > 1.0 ? std::max(1, static_cast<int>(std::ceil(scale))) : 1; }

}  // namespace

const std::shared_ptr<ThemeIconPictures>& ThemeIconPictures::shared() {
    // The pointer is never deleted, so static destruction at exit does not tear the pictures down.
    static const auto* pictures = new std::shared_ptr<ThemeIconPictures>(
        std::make_shared<ThemeIconPictures>(IconThemeFiles::current()));
    return *pictures;
}

ThemeIconPictures::ThemeIconPictures(IconThemeFiles theme, Threads threads)
    : theme_(std::make_shared<const IconThemeFiles>(std::move(theme))), threads_(std::move(threads)) {
    if (!threads_.work) threads_.work = [](std::function<void()> work) { platform::backgroundWork().start(std::move(work)); };
    if (!threads_.deliver)
        threads_.deliver = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
}

double ThemeIconPictures::devicePixelRatio(double scale, int side, QSize pixels) {
    if (!(scale > 1.0)) return 1.0;
    const double target = side * scale;
    const int whole = static_cast<int>(std::lround(target));
    if ((pixels.width() == whole && pixels.height() <= whole) || (pixels.width() <= whole && pixels.height() == whole))
        return scale;
    // A 32 x 32 image for side 24 at scale 2 (target 48) gets 2 * 0.5 * (32/48 + 32/48) = 1.33, so
    // it still covers 24 device-independent pixels.
    return std::max(1.0, scale * 0.5 * (pixels.width() / target + pixels.height() / target));
}

std::optional<QImage> ThemeIconPictures::picture(const std::string& name, int side, double scale) {
    const Key key{name, side, scale};
    if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    // If the thread functions run their work at once, the picture is stored before read returns;
    // the flag then keeps observers from being called inside the ask.
    asking_ = true;
    read({key});
    asking_ = false;
    return pictures_[key];
}

void ThemeIconPictures::prefetch(const std::vector<std::string>& names, int side, double scale) {
    std::vector<Key> keys;
    // Leaves out keys already in the map, pending ones included, and repeats within names.
    for (const auto& name : names)
        if (Key key{name, side, scale}; !pictures_.contains(key) && std::ranges::find(keys, key) == keys.end())
            keys.push_back(std::move(key));
    if (keys.empty()) return;
    asking_ = true;
    read(keys);
    asking_ = false;
}

platform::AnyCancellable ThemeIconPictures::onArrival(std::function<void()> arrived) {
    const std::uint64_t id = nextObserver_++;
    observers_.emplace(id, std::move(arrived));
    return platform::AnyCancellable([this, alive = lifetime_.watch(), id] {
        if (alive) observers_.erase(id);
    });
}

void ThemeIconPictures::read(const std::vector<Key>& keys) {
    // The pending entries go in before the job starts, so a second ask for the same key starts no
    // second read.
    for (const auto& key : keys) pictures_.emplace(key, std::nullopt);
    // The job owns a share of the theme and copies of the keys; `this` is only passed on, for use
    // after the alive check on delivery.
    threads_.work([theme = theme_, keys, deliver = threads_.deliver, alive = lifetime_.watch(), this] {
        // The names of one size and scale are looked up together, each theme's index read once for them.
        std::map<std::pair<int, int>, std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& [name, side, scale] = keys[i];
            groups[{pixelsOf(side, scale) / folderScale(scale), folderScale(scale)}].push_back(i);
        }
        std::vector<std::pair<Key, QImage>> read;
        for (const auto& [lookup, members] : groups) {
            std::vector<std::string> names;
            for (const auto i : members) names.push_back(std::get<0>(keys[i]));
            const auto files = theme->findEach(names, lookup.first, lookup.second);
            for (std::size_t m = 0; m < members.size(); ++m) {
                const auto& key = keys[members[m]];
                const auto& [name, side, scale] = key;
                // A name without a file gives a null image, stored like the others, so it is not
                // looked up again.
                QImage image = files[m] ? readIconImage(*files[m], pixelsOf(side, scale)) : QImage();
                if (!image.isNull()) image.setDevicePixelRatio(devicePixelRatio(scale, side, image.size()));
                read.emplace_back(key, std::move(image));
            }
        }
        deliver([read = std::move(read), alive, this]() mutable {
            if (!alive) return;
            for (auto& [key, image] : read) pictures_[key] = std::move(image);
            if (asking_) return;
            // An observer may stop observing (or another start) while it hears of the pictures.
            std::vector<std::uint64_t> ids;
            for (const auto& [id, observer] : observers_) ids.push_back(id);
            for (const auto id : ids)
                if (const auto found = observers_.find(id); found != observers_.end()) {
                    // The copy keeps the function alive while it runs, even if the observer drops
                    // its own handle and so erases its map entry.
                    const auto observer = found->second;
                    observer();
                    // An observer may destroy this object, after which observers_ can no longer be
                    // read.
                    if (!alive) return;
                }
        });
    });
}

}  // namespace korvel
