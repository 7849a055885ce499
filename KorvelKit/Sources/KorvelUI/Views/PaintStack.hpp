#pragma once

#include <functional>
#include <vector>

#include <QPainter>
#include <QRectF>

namespace korvel {

// A vertical stack of rows of known height, painted one under the other (spacing 0).
class PaintStack {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    void add(double height, Paint paint) {
        if (height > 0) rows_.push_back({height, std::move(paint)});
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
    };
    std::vector<Row> rows_;
};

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
