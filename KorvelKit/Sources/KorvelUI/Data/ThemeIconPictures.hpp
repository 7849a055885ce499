#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>

#include "KorvelUI/Data/IconThemeFiles.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

// Pictures of named icons of the icon theme, found and read off the GUI thread and kept for the program's life.
// A picture is the one `QIcon::fromTheme(name).pixmap(QSize(side, side), scale)` gives (the icon theme lookup at
// side x scale pixels, never enlarged, with the same device pixel ratio): QIcon's theme engine parses the theme's
// index on the thread that asks, which held up the first frame of the window showing the picture. GUI thread
// only, but for the reading.
class ThemeIconPictures {
public:
    // Where the reading runs, and how its result comes back to the GUI thread.
    struct Threads {
        std::function<void(std::function<void()>)> work;     // none: platform::backgroundWork()
        std::function<void(std::function<void()>)> deliver;  // none: the main queue
    };

    // The program's pictures, over the icon theme as QIcon knows it when first asked (IconThemeFiles::current).
    static const std::shared_ptr<ThemeIconPictures>& shared();

    explicit ThemeIconPictures(IconThemeFiles theme, Threads threads = {});
    ThemeIconPictures(const ThemeIconPictures&) = delete;
    ThemeIconPictures& operator=(const ThemeIconPictures&) = delete;

    // The picture of `name` at `side` device-independent pixels and `scale`: none while it is being read (the
    // first ask starts the reading), a null image when the theme has no such icon.
    std::optional<QImage> picture(const std::string& name, int side, double scale);
    // Starts reading the pictures not read yet, all in one job: for pictures to be asked for soon.
    void prefetch(const std::vector<std::string>& names, int side, double scale);
    // `arrived` runs on the GUI thread after each job's pictures are kept, while the handle lives; not while
    // `picture` or `prefetch` runs.
    platform::AnyCancellable onArrival(std::function<void()> arrived);

    // How `QIcon::pixmap(QSize(side, side), scale)` sets the ratio of a picture of `pixels` (read at side x scale
    // pixels, never enlarged): the scale when the picture fills the requested pixels in one direction, else
    // in proportion to its size, never below 1.
    static double devicePixelRatio(double scale, int side, QSize pixels);

private:
    using Key = std::tuple<std::string, int, double>;
    void read(const std::vector<Key>& keys);

    std::shared_ptr<const IconThemeFiles> theme_;
    Threads threads_;
    std::map<Key, std::optional<QImage>> pictures_;  // none: being read
    std::map<std::uint64_t, std::function<void()>> observers_;
    std::uint64_t nextObserver_ = 0;
    bool asking_ = false;
    platform::Lifetime lifetime_;  // last: a late arrival finds the pictures gone first
};

}  // namespace korvel
