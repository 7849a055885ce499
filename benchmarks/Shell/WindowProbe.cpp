// Watches another program's window on the X display from outside: when it was mapped, when its first frame came
// and when it settled.
//
//   korvel-window-probe <duration ms>
// prints "ready" once connected, then reads one line from standard input: "<pid> <exec time, ms since the epoch>".
// It looks for a mapped, viewable top-level window of that process (its _NET_WM_PID) every millisecond for up to
// 20 s, then grabs the window's contents every few milliseconds for the duration and prints one line:
//   mapped <ms> first <ms> settled <ms> frames <n>
// each counted from the exec time given ("none" for what did not come). The first frame is the first grab that is
// not one flat colour (an X window shows its background until the program paints). A grab is kept at a quarter of
// the size in grey; two grabs differ by the share of their pixels whose grey moved by more than 24 levels. The
// settled frame is the first grab after the last change between consecutive grabs of more than the threshold
// (KORVEL_PROBE_THRESHOLD, 1.5 % of the pixels by default): live figures ticking over change a few digits and a
// chart's edge (Korvel's dashboard at its default size: 0.9-1.1 %), filling a card changes a block of it (1.8-2.6 %
// each, which 3 % missed). Started before the program measured, so its own start-up is not counted.
// KORVEL_PROBE_TRACE set: every change between grabs goes to standard error; KORVEL_PROBE_SAVE=<folder>: the first
// frame is saved there as <ms since exec>-first.png and the grab after each change as <ms since exec>.png (a
// quarter of the size, in grey).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool flat(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return true;
    const uchar first = image.constScanLine(0)[0];
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != first) return false;
    }
    return true;
}

double changedShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    std::int64_t changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) changed += std::abs(int(p[x]) - int(q[x])) > 24;
    }
    const double total = double(a.width()) * a.height();
    return total > 0 ? double(changed) / total : 0.0;
}

// A mapped, viewable top-level window of the process, at least 100 by 100 (not a tooltip or a one-pixel helper).
std::optional<xcb_window_t> windowOf(xcb_connection_t* x, xcb_window_t root, xcb_atom_t pidAtom, std::uint32_t pid) {
    std::optional<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count && !found; ++i) {
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(x, xcb_get_property(x, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property && xcb_get_property_value_length(property) == 4 &&
                          *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) == pid;
        std::free(property);
        if (!ours) continue;
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->width >= 100 &&
            geometry->height >= 100)
            found = children[i];
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

std::string since(std::optional<std::int64_t> at, long long exec) {
    return at ? std::to_string(*at - exec) : std::string("none");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int duration = argc > 1 ? std::atoi(argv[1]) : 4000;
    const char* thresholdText = std::getenv("KORVEL_PROBE_THRESHOLD");
    const double threshold = thresholdText ? std::atof(thresholdText) : 0.015;
    QScreen* screen = QGuiApplication::primaryScreen();
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (!screen || xcb_connection_has_error(x)) {
        std::cerr << "korvel-window-probe: no X display\n";
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "_NET_WM_PID"), nullptr);
    if (!atom) return 1;
    const xcb_atom_t pidAtom = atom->atom;
    std::free(atom);
    std::printf("ready\n");
    std::fflush(stdout);

    std::uint32_t pid = 0;
    long long exec = 0;
    if (!(std::cin >> pid >> exec)) {
        std::cerr << "korvel-window-probe: expected \"<pid> <exec ms>\" on standard input\n";
        return 1;
    }
    std::optional<xcb_window_t> window;
    const std::int64_t giveUp = nowMs() + 20000;
    while (!(window = windowOf(x, root, pidAtom, pid)) && nowMs() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!window) {
        std::printf("mapped none first none settled none frames 0\n");
        return 0;
    }
    const std::int64_t mapped = nowMs();
    struct Grab {
        std::int64_t at;
        QImage grey;
    };
    std::vector<Grab> grabs;
    const std::int64_t end = mapped + duration;
    while (nowMs() < end) {
        const QImage image = screen->grabWindow(WId(*window)).toImage();
        const std::int64_t at = nowMs();
        if (!image.isNull())
            grabs.push_back({at, image.scaled(image.size() / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                     .convertToFormat(QImage::Format_Grayscale8)});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < grabs.size() && !first; ++i)
        if (!flat(grabs[i].grey)) first = i;
    std::optional<std::int64_t> firstAt, settledAt;
    if (first) {
        std::size_t settled = *first;
        const bool trace = std::getenv("KORVEL_PROBE_TRACE") != nullptr;
        const char* save = std::getenv("KORVEL_PROBE_SAVE");
        if (save) grabs[*first].grey.save(QString("%1/%2-first.png").arg(save).arg(grabs[*first].at - exec));
        for (std::size_t i = *first + 1; i < grabs.size(); ++i) {
            const double share = changedShare(grabs[i - 1].grey, grabs[i].grey);
            if (trace && share > 0) std::fprintf(stderr, "change at %lld ms: %.1f %%\n", static_cast<long long>(grabs[i].at - exec), share * 100);
            if (save && share > 0) grabs[i].grey.save(QString("%1/%2.png").arg(save).arg(grabs[i].at - exec));
            if (share > threshold) settled = i;
        }
        firstAt = grabs[*first].at;
        settledAt = grabs[settled].at;
    }
    std::printf("mapped %lld first %s settled %s frames %zu\n", static_cast<long long>(mapped - exec),
                since(firstAt, exec).c_str(), since(settledAt, exec).c_str(), grabs.size());
    xcb_disconnect(x);
    return 0;
}
