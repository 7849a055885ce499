#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPainter>
#include <QRectF>

namespace korvel {

// A vertical stack of rows of known height, painted one under the other (spacing 0).
class PaintStack {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    // The hover help of a row at a point of the frame it was painted in, if it has one there.
    using Help = std::function<std::optional<std::string>(const QRectF& frame, const QPointF& point)>;

    void add(double height, Paint paint, Help help = {}) {
        if (height > 0) rows_.push_back({height, std::move(paint), std::move(help)});
    }
    std::optional<std::string> helpAt(const QRectF& frame, const QPointF& point) const {
        double y = frame.top();
        for (const auto& row : rows_) {
            const QRectF at(frame.left(), y, frame.width(), row.height);
            if (at.contains(point)) return row.help ? row.help(at, point) : std::nullopt;
            y += row.height;
        }
        return std::nullopt;
    }
    double height() const {
        double total = 0;
        for (const auto& row : rows_) total += row.height;
        return total;
    }
    std::size_t count() const { return rows_.size(); }
    void paint(QPainter& painter, const QRectF& frame) const {
        double y = frame.top();
        for (const auto& row : rows_) {
            row.paint(painter, QRectF(frame.left(), y, frame.width(), row.height));
            y += row.height;
        }
    }

private:
    struct Row {
        double height;
        Paint paint;
        Help help;
    };
    std::vector<Row> rows_;
};

// The help of a component that offers one (`helpAt(frame, point, context)`), for `PaintStack::add`.
template <class Component, class Context>
PaintStack::Help helpOf(const Component& component, const Context& context) {
    if constexpr (requires { component.helpAt(QRectF(), QPointF(), context); }) {
        return [component, context](const QRectF& frame, const QPointF& point) {
            return component.helpAt(frame, point, context);
        };
    } else {
        return {};
    }
}

// A horizontal row of parts of known width, left to right (spacing 0). A part added with `addInOwnColours`
// (an application icon) keeps its colours where the row is tinted into one colour.
class PaintRow {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    enum class Parts { all, tinted, ownColours };

    void add(double width, Paint paint) { append(width, std::move(paint), false); }
    void addInOwnColours(double width, Paint paint) { append(width, std::move(paint), true); }
    double width() const {
        double total = 0;
        for (const auto& part : parts_) total += part.width;
        return total;
    }
    // Paints the parts of `which` in their places; the others leave their places empty.
    void paint(QPainter& painter, const QRectF& frame, Parts which = Parts::all) const {
        double x = frame.left();
        for (const auto& part : parts_) {
            const bool wanted = which == Parts::all || (which == Parts::ownColours) == part.ownColours;
            if (wanted) part.paint(painter, QRectF(x, frame.top(), part.width, frame.height()));
            x += part.width;
        }
    }

private:
    struct Part {
        double width;
        Paint paint;
        bool ownColours;
    };
    void append(double width, Paint paint, bool ownColours) {
        if (width > 0) parts_.push_back({width, std::move(paint), ownColours});
    }
    std::vector<Part> parts_;
};

}  // namespace korvel
