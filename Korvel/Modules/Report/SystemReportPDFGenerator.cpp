/*
 * Draws a system report onto Letter pages with QPainter and QPdfWriter and returns the PDF's
 * bytes. The sections are drawn in a fixed order and share one cursor, currentY_, which counts
 * upward from the bottom of the page and so shrinks as content is added; it is flipped to Qt's
 * downward axis when something is painted. Before drawing, a row asks breakPageIfNeeded() for its
 * height, which comes from the same text layout as the drawing. If measuring and drawing drift
 * apart, rows run off the page or leave gaps. What is drawn is also recorded in layout_.
 */
#include "Korvel/Modules/Report/SystemReportPDFGenerator.hpp"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <QTimeZone>

#include "Korvel/Modules/Report/SystemReportCollector.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"

namespace korvel {

namespace {

// Lies to the left of the health and temperature labels at 90, so that those read as entries under
// this subheading.
constexpr double kSmartSubheadingX = 70;

// The document's own colours: a printed page, not the desktop theme.
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }
// Returns a reference: either to a colour that lives as long as the program or to the neutral one
// passed in, which must therefore outlive the use of the result. The callers here pass the
// valueColor_ member.
const QColor& toneColor(reporttext::Tone tone, const QColor& neutral) {
    static const QColor red = rgb(1.0, 0.23, 0.19), orange = rgb(1.0, 0.58, 0.0), yellow = rgb(0.85, 0.68, 0.0),
                        green = rgb(0.16, 0.65, 0.27);
    switch (tone) {
        case reporttext::Tone::red: return red;
        case reporttext::Tone::orange: return orange;
        case reporttext::Tone::yellow: return yellow;
        case reporttext::Tone::green: return green;
        case reporttext::Tone::neutral: break;
    }
    return neutral;
}

// The pattern has to fit the argument types, as with printf. A std::string must be passed as
// c_str(); %s reads it as UTF-8.
std::string format(const char* pattern, auto... values) {
    // QString::asprintf formats without the user's locale: a point, no grouping.
    return QString::asprintf(pattern, values...).toStdString();
}

// Sizes as Korvel's pages write them: storage in decimal units ("270.55 GB"), memory in binary ones ("15.5 GiB").
std::string byteText(std::int64_t bytes) {
    // A negative count is written as zero.
    return byteCountString(std::max<std::int64_t>(bytes, 0), platform::ByteCountFormatter::useAll,
                           platform::ByteCountFormatter::CountStyle::file, false);
}

std::string memoryText(std::int64_t bytes) {
    return byteCountString(std::max<std::int64_t>(bytes, 0), platform::ByteCountFormatter::useAll,
                           platform::ByteCountFormatter::CountStyle::memory, false);
}

// Breaks between words, and inside a word just when it is wider than the line, as a long path can
// be. Measuring and drawing both use this option, so that they arrive at the same lines.
QTextOption wrappingOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Writes the moment in local time and in the user's locale, unlike the numbers made by format().
std::string formattedDate(const Date& date, QLocale::FormatType dateStyle, bool withSeconds) {
    const auto moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.unixTime() * 1000.0));
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Adds seconds to a short time format that lacks them: "HH:mm" becomes "HH:mm:ss", and "h:mm
    // AP" becomes "h:mm:ss AP".
    if (withSeconds && !timeFormat.contains(QLatin1String("ss"))) timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return (locale.toString(moment.date(), dateStyle) + QLatin1String(", ") + locale.toString(moment.time(), timeFormat))
        .toStdString();
}

}  // namespace

namespace reporttext {

// Gives an empty text for a negative time or one that has no whole number, and drawRow() then
// leaves the row out. Seconds left over are dropped: 93784 gives 1 day (86400), 2 hours (7200) and
// 3 minutes (180), with 4 seconds lost.
std::string uptimeText(double seconds) {
    const auto whole = truncatedInteger(seconds);
    if (!whole || *whole < 0) return {};
    const std::int64_t s = *whole;
    const std::int64_t d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60;
    std::string text;
    // The day part appears from 86400 seconds on, while hours and minutes are written even when
    // they are 0.
    if (s >= 86400) text += std::to_string(d) + " day" + (d == 1 ? "" : "s") + ", ";
    text += std::to_string(h) + " hour" + (h == 1 ? "" : "s") + ", ";
    text += std::to_string(m) + " minute" + (m == 1 ? "" : "s");
    return text;
}

// For example, 1000 hours give "41 days, 16 hours", as 41 * 24 is 984.
std::string powerOnTimeText(std::int64_t hours) {
    if (hours < 24) return std::to_string(hours) + " hours";
    return std::to_string(hours / 24) + " days, " + std::to_string(hours % 24) + " hours";
}

// Takes a percentage, not a fraction. The limits belong to the better side: 80 is already yellow
// and 90 already green.
Tone batteryHealthTone(double percent) {
    if (percent < 80) return Tone::red;
    if (percent < 90) return Tone::yellow;
    return Tone::green;
}

// Compares the whole word without regard to case. A status that is not listed stays neutral rather
// than being judged good or bad.
Tone driveStatusTone(const std::string& status) {
    const auto lower = QString::fromStdString(status).toLower();
    if (lower == QLatin1String("verified") || lower == QLatin1String("ok") || lower == QLatin1String("passed"))
        return Tone::green;
    if (lower == QLatin1String("warning")) return Tone::orange;
    if (lower == QLatin1String("failed") || lower == QLatin1String("failing")) return Tone::red;
    return Tone::neutral;
}

// Whole degrees: up to 50 is neutral, 51 to 60 orange, and 61 or more red.
Tone driveTemperatureTone(std::int64_t celsius) {
    if (celsius >= 61) return Tone::red;
    if (celsius >= 51) return Tone::orange;
    return Tone::neutral;
}

// The limits here belong to the cooler side, unlike the drive's: exactly 60.0 is neutral and
// exactly 80.0 orange.
Tone sensorTemperatureTone(double celsius) {
    if (celsius > 80) return Tone::red;
    if (celsius > 60) return Tone::orange;
    return Tone::neutral;
}

// The values are negative and nearer to zero is stronger: -49 is excellent, -50 good, -60 fair and
// -70 poor.
std::pair<std::string, Tone> signalQuality(std::int64_t rssi) {
    if (rssi >= -49) return {"Excellent", Tone::green};
    if (rssi >= -59) return {"Good", Tone::green};
    if (rssi >= -69) return {"Fair", Tone::yellow};
    return {"Poor", Tone::red};
}

}  // namespace reporttext

using reporttext::Tone;

SystemReportPDFGenerator::SystemReportPDFGenerator()
    : headerColor_(rgb(0.2, 0.3, 0.5)),
      sectionColor_(rgb(0.3, 0.4, 0.6)),
      labelColor_(rgb(0.4, 0.4, 0.4)),
      valueColor_(rgb(0.1, 0.1, 0.1)),
      separatorColor_(rgb(0.8, 0.8, 0.8)) {}

SystemReportPDFGenerator::~SystemReportPDFGenerator() = default;

// Returns no bytes when the buffer or the painter cannot be started, or when finishing the
// document fails. The object can be used again, but not by two threads at once, because the state
// of the drawing is kept in members.
std::optional<QByteArray> SystemReportPDFGenerator::generatePDF(const SystemReport& report) {
    // State left by an earlier report is dropped. layout_ is not cleared at the end, so it
    // describes the last report until the next call.
    currentY_ = 0;
    pageNumber_ = 1;
    layout_.clear();

    QByteArray bytes;
    // The writer puts its output straight into bytes through this buffer, so bytes has to outlive
    // both.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // one device unit is one PDF point
    writer.setCreator(QString());
    // Without margins the painter's origin is the corner of the sheet, so the coordinates below
    // are measured from the paper's edge: 612 by 792 points for Letter.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer)) return std::nullopt;
    // These point at local objects and are valid during this call alone. The measuring methods
    // need writer_ as well, so that fonts are measured at the PDF's resolution and not the
    // screen's.
    writer_ = &writer;
    painter_ = &painter;

    // Comes before the header because it sets the cursor to the first line.
    startNewPage();
    drawHeader(report);
    drawSystemIdentification(report.identification);
    drawProcessorInformation(report.processor);
    // The battery section is left out altogether when the machine reports none, as is the thermal
    // one without sensors.
    if (report.battery) drawBatteryInformation(*report.battery);
    drawMemoryInformation(report.memory);
    drawStorageDevices(report.storage.devices);
    drawSystemUsage(report.usage);
    if (!report.thermal.sensors.empty()) drawThermalSensors(report.thermal.sensors);
    drawUSBDevices(report.usb.devices);
    drawNetworkInterfaces(report.network);

    // end() completes the PDF, so the bytes are not a whole document before it. Its result has to
    // be kept, since it can report a failure to finish.
    const bool finished = painter.end();
    painter_ = nullptr;
    writer_ = nullptr;
    buffer.close();
    if (!finished || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// pageNumber_ is the number the next page will get. The painter has already opened the first page,
// so newPage() is skipped while the number is 1. After the first call it is 2, which is why the
// layout records use pageNumber_ - 2 as the page's index counted from 0.
void SystemReportPDFGenerator::startNewPage() {
    if (pageNumber_ > 1) writer_->newPage();
    currentY_ = firstLineY;
    pageNumber_ += 1;
    painter_->save();
    // Painted before the page's content, which would otherwise be covered.
    painter_->fillRect(QRectF(0, 0, pageWidth, pageHeight), Qt::white);
    painter_->restore();
}

// Content that ends exactly at lowestCursor still fits. This does not split anything: a caller
// that asks for more than a page holds gets a fresh page and draws past its end, so long blocks
// have to be capped or broken up before.
void SystemReportPDFGenerator::breakPageIfNeeded(double needed) {
    if (currentY_ - needed < lowestCursor) startNewPage();
}

QFont SystemReportPDFGenerator::qtFont(Font font) {
    QFont qfont(QStringLiteral("sans-serif"));
    qfont.setStyleHint(QFont::SansSerif);
    // At 72 units to the inch a point is one device unit, so font sizes and coordinates share one
    // scale.
    qfont.setPointSizeF(font.size);
    qfont.setWeight(static_cast<QFont::Weight>(font.weight));
    return qfont;
}

// Gives the x at which a value starts; rowHeight() and the drawing methods call it with the same
// arguments, because the column decides the value's width and thereby its line count.
double SystemReportPDFGenerator::valueColumn(const std::string& label, double labelX, double valueX) const {
    // A label longer than its column pushes its value to the right instead of running under it.
    const QFontMetricsF metrics(qtFont({11, QFont::Normal}), writer_);
    // At most half the line goes to the label; a longer one ends in an ellipsis.
    const double widest = labelX + (textRightEdge - labelX) / 2;
    // Eight points separate label and value. With a label at 50 and a column at 150, a label 60
    // wide would end at 118 with its gap, so the value stays at 150; one 120 wide moves it to 178.
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp(labelX + metrics.horizontalAdvance(QString::fromStdString(label)) + 8, valueX,
                      std::max(valueX, widest));
}

// The narrowest of three limits wins: the general box, what the caller allows, and the distance to
// the right edge. A start beyond that edge gives 0 rather than a negative width.
double SystemReportPDFGenerator::boxWidth(double x, double maxWidth) {
    return std::max(0.0, std::min({textBoxWidth, maxWidth, textRightEdge - x}));
}

// Lays the text out without painting it. The result holds for drawText() just when font and width
// are the same there. Empty text counts as one line, as it does when drawn.
int SystemReportPDFGenerator::lineCount(const QString& text, Font font, double width) const {
    QTextLayout layout(text, qtFont(font), writer_);
    layout.setTextOption(wrappingOption());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next line is created, since it decides where that
        // line begins.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

// Gives the text as it will appear, shortened where it does not fit. Without wrapping it is cut to
// one line.
QString SystemReportPDFGenerator::shownText(const std::string& text, Font font, double width, bool wrap) const {
    const QFontMetricsF metrics(qtFont(font), writer_);
    const QString whole = QString::fromStdString(text);
    if (!wrap) return metrics.elidedText(whole, Qt::ElideRight, width);
    // At most what a page holds: the line that would pass it ends in an ellipsis.
    const int most = static_cast<int>(pageRoom / lineHeight);
    QTextLayout layout(whole, qtFont(font), writer_);
    layout.setTextOption(wrappingOption());
    layout.beginLayout();
    int lines = 0, lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Remembers the character at which the last permitted line starts, so that the cut can be
        // made there.
        if (++lines == most) lastStart = line.textStart();
    }
    layout.endLayout();
    if (lines <= most) return whole;
    return whole.left(lastStart) + metrics.elidedText(whole.mid(lastStart), Qt::ElideRight, width);
}

// Paints at the cursor and returns the number of lines, at least 1. It neither moves the cursor
// nor breaks the page; callers do the one afterwards and the other before.
int SystemReportPDFGenerator::drawText(const std::string& text, double x, Font font, const QColor& color,
                                       double maxWidth, bool wrap) {
    const double size = font.size;
    const double width = boxWidth(x, maxWidth);
    const QFont qfont = qtFont(font);
    const QFontMetricsF metrics(qfont, writer_);
    // One line unless asked to wrap: a text wider than its box ends in an ellipsis instead of running under the
    // next row.
    const QString shown = shownText(text, font, width, wrap);
    QTextLayout layout(shown, qfont, writer_);
    layout.setTextOption(wrappingOption());
    layout.beginLayout();
    int lines = 0;
    double firstLineHeight = metrics.height();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are set a fixed lineHeight apart, whatever the font's own height, so that a row's
        // height is a plain multiple of its line count.
        line.setPosition(QPointF(0, lines * lineHeight));
        if (lines == 0) firstLineHeight = line.height();
        ++lines;
        // A text that is not to wrap counts as one line even if the layout would go on to a
        // second.
        if (!wrap) break;
    }
    layout.endLayout();
    lines = std::max(lines, 1);
    // The box: from 5 points above the cursor down to size + 5 below its last line, never past the right margin.
    const double below = (lines - 1) * lineHeight;
    // The box is in the cursor's upward coordinates, with y at its lower edge. For one line of
    // size 11 at cursor 700 it runs from 684 to 705; on a page 792 high its top in Qt's
    // coordinates is 792 - 684 - 21 = 87.
    const QRectF box(x, currentY_ - size - 5 - below, width, size + 10 + below);
    const double top = pageHeight - box.y() - box.height();  // Qt's y grows downward
    painter_->save();
    // The clip keeps glyphs from painting outside the recorded box. save() and restore() confine
    // it to this text.
    painter_->setClipRect(QRectF(box.x(), top, box.width(), box.height()));
    painter_->setPen(color);
    layout.draw(painter_, QPointF(x, top));
    painter_->restore();
    // Records the shortened text rather than the one passed in, and the box in upward coordinates.
    layout_.push_back({ReportLayoutItem::Kind::text, pageNumber_ - 2, box, shown.toStdString(), size,
                       font.weight >= QFont::Bold, color, firstLineHeight});
    return lines;
}

// Draws the title on a tinted band and moves the cursor down by 40. The parameter following is the
// height of what has to stay on the page with the title.
void SystemReportPDFGenerator::drawSectionHeader(const std::string& title, double following) {
    // A title never ends a page alone: it keeps room for what comes first under it.
    breakPageIfNeeded(std::max(60.0, 40 + following));
    // Reaches from 30 below the cursor to 5 above it, and leaves 40 points free on both sides of a
    // page 612 wide.
    const QRectF band(40, currentY_ - 30, 532, 35);
    painter_->save();
    painter_->fillRect(QRectF(band.x(), pageHeight - band.y() - band.height(), band.width(), band.height()),
                       rgb(0.95, 0.97, 1.0));
    painter_->restore();
    layout_.push_back({ReportLayoutItem::Kind::band, pageNumber_ - 2, band, title, 0, false, rgb(0.95, 0.97, 1.0)});
    // The title's line in the middle of the band: the text's box starts 5 points above the cursor, so the cursor
    // goes down by what centres a line of this font in the band.
    const Font font{16, QFont::Bold};
    const double line = QFontMetricsF(qtFont(font), writer_).height();
    const double cursor = currentY_;
    currentY_ = band.y() + band.height() - (band.height() - line) / 2 - 5;
    drawText(title, margin, font, sectionColor_);
    // Counts from the saved cursor, so the space a header takes does not depend on the font's
    // height.
    currentY_ = cursor - 40;
}

// Predicts how far drawRow() will move the cursor, and has to follow the same steps: the same
// colon after the label, the same columns, font and shortening. An absent or empty value takes no
// height, because no row is drawn for it.
double SystemReportPDFGenerator::rowHeight(const std::string& label, const std::optional<std::string>& value,
                                          double indent, bool wrap) const {
    if (!value || value->empty()) return 0;
    if (!wrap) return lineHeight;
    const Font font{11, QFont::Normal};
    const double valueX = valueColumn(label + ":", margin + indent, 150 + indent);
    const double width = boxWidth(valueX, textBoxWidth);
    // The cap keeps a rounding difference from asking for more than a page.
    return std::min(lineHeight * lineCount(shownText(*value, font, width, true), font, width), pageRoom);
}

// The first line takes 20 points and each further one lineHeight, which is what drawSubheading()
// moves the cursor by.
double SystemReportPDFGenerator::subheadingHeight(const std::string& text, double size) const {
    const Font font{size, QFont::Bold};
    const double width = boxWidth(margin, textBoxWidth);
    return 20 + lineHeight * (lineCount(shownText(text, font, width, true), font, width) - 1);
}

// An absent or empty value draws nothing and leaves the cursor alone, so callers can pass optional
// fields without checking them. The label is given without its colon, which is added here.
void SystemReportPDFGenerator::drawRow(const std::string& label, const std::optional<std::string>& value,
                                       double indent, bool wrap) {
    if (!value || value->empty()) return;
    const Font font{11, QFont::Normal};
    const double valueX = valueColumn(label + ":", margin + indent, 150 + indent);
    // A wrapped value stays on one page with its label, as far as a page holds it.
    breakPageIfNeeded(rowHeight(label, value, indent, wrap));
    // The label's box ends 8 points before the value, so a long label is elided there instead of
    // touching it.
    drawText(label + ":", margin + indent, font, labelColor_, valueX - 8 - margin - indent);
    const int drawn = drawText(*value, valueX, font, valueColor_, textBoxWidth, wrap);
    // Uses the count that was really drawn, which is 1 for a value that does not wrap.
    currentY_ -= lineHeight * drawn;
}

// Asks for one row more than its own height, which is what keeps the name together with the first
// row below it.
void SystemReportPDFGenerator::drawSubheading(const std::string& text, double size) {
    // A long name (a drive's) wraps as the model's does; it never ends a page without a row under it.
    breakPageIfNeeded(subheadingHeight(text, size) + lineHeight);
    const int lines = drawText(text, margin, {size, QFont::Bold}, valueColor_, textBoxWidth, true);
    currentY_ -= 20 + lineHeight * (lines - 1);
}

void SystemReportPDFGenerator::drawSmartSubheading() {
    // Room for the subheading and the first pair under it.
    breakPageIfNeeded(lineHeight * 2);
    drawText("S.M.A.R.T. Status", kSmartSubheadingX, {11, QFont::Bold}, valueColor_);
    currentY_ -= lineHeight;
}

// Differs from drawRow() in that the label brings its own colon, the columns are absolute
// positions, and the row is drawn even when the value is empty.
void SystemReportPDFGenerator::drawColouredPair(const std::string& label, double labelX, const std::string& value,
                                                double valueX, Font font, const QColor& color) {
    breakPageIfNeeded(lineHeight);
    const double shiftedX = valueColumn(label, labelX, valueX);
    drawText(label, labelX, {11, QFont::Normal}, labelColor_, shiftedX - 8 - labelX);
    drawText(value, shiftedX, font, color);
    currentY_ -= lineHeight;
}

// The line lies exactly at the cursor, so the caller has to move clear of the text above it first.
void SystemReportPDFGenerator::drawSeparator() {
    if (!painter_) return;
    painter_->save();
    QPen pen(separatorColor_);
    pen.setWidthF(0.5);
    painter_->setPen(pen);
    painter_->drawLine(QPointF(margin, pageHeight - currentY_), QPointF(textRightEdge, pageHeight - currentY_));
    painter_->restore();
    layout_.push_back({ReportLayoutItem::Kind::rule, pageNumber_ - 2, QRectF(margin, currentY_, textRightEdge - margin, 0),
                       {}, 0, false, separatorColor_});
    currentY_ -= 10;
}

// Moves the cursor by hand and asks for no page break, as it is the first thing on a fresh page.
// Together with the separator it takes 35 + 30 + 35 + 10 + 15 = 125 points.
void SystemReportPDFGenerator::drawHeader(const SystemReport& report) {
    drawText("KORVEL", margin, {32, QFont::Light}, headerColor_);
    currentY_ -= 35;
    drawText("System Diagnostic Report", margin, {20, QFont::Medium}, headerColor_);
    currentY_ -= 30;
    drawText("Generated on " + formattedDate(report.metadata.generatedAt, QLocale::LongFormat, true), margin,
             {11, QFont::Normal}, labelColor_);
    currentY_ -= 35;
    drawSeparator();
    currentY_ -= 15;
}

void SystemReportPDFGenerator::drawSystemIdentification(const SystemReport::MacIdentification& identification) {
    drawSectionHeader("System Identification");
    drawRow("Model", identification.modelName, 0, true);
    drawRow("Model Identifier", identification.modelIdentifier);
    drawRow("Serial Number", identification.serialNumber);
    drawRow("Hardware UUID", identification.hardwareUUID);
    // The gap belongs to this row, so it is left out together with it.
    if (identification.smc) {
        currentY_ -= 10;
        drawRow("Embedded Controller Version", identification.smc->version);
    }
    endSection();
}

void SystemReportPDFGenerator::drawProcessorInformation(const SystemReport::ProcessorInfo& processor) {
    // Keeps the title together with the "CPU" subheading, 20 points high, and one row.
    drawSectionHeader("Processor Information", 20 + lineHeight);
    drawSubheading("CPU", 13);
    const auto& cpu = processor.cpu;
    drawRow("Processor", cpu.name, 20, true);
    drawRow("Architecture", cpu.architecture, 20);
    drawRow("Cores",
            std::to_string(cpu.physicalCores) + " Physical, " + std::to_string(cpu.logicalCores) + " Logical", 20);
    // The row needs both counts; with one of them alone it would not say how the cores are
    // divided.
    if (cpu.performanceCores && cpu.efficiencyCores)
        drawRow("Core Types",
                std::to_string(*cpu.performanceCores) + " Performance, " + std::to_string(*cpu.efficiencyCores) +
                    " Efficiency",
                20);
    // A frequency that is infinite or not a number is left out instead of being printed as "inf"
    // or "nan".
    if (cpu.frequency && std::isfinite(*cpu.frequency)) drawRow("Base Frequency", format("%.2f GHz", *cpu.frequency), 20);
    if (!processor.gpu.empty()) {
        currentY_ -= 15;
        drawSubheading("Graphics", 13);
        for (const auto& gpu : processor.gpu) {
            drawRow("GPU", gpu.name, 20, true);
            drawRow("Vendor", gpu.vendor, 20);
            if (gpu.vram) drawRow("VRAM", memoryText(*gpu.vram), 20);
        }
    }
    endSection();
}

void SystemReportPDFGenerator::drawBatteryInformation(const SystemReport::BatteryInfo& battery) {
    drawSectionHeader("Battery Information");
    if (battery.cycleCount) drawRow("Cycle Count", std::to_string(*battery.cycleCount));
    if (battery.health && std::isfinite(*battery.health)) {
        // The health is stored as a fraction: 0.87 is shown as "87.0%" and coloured yellow.
        const double percent = *battery.health * 100;
        drawColouredPair("Battery Health:", 50, format("%.1f%%", percent), 200, {11, QFont::Bold},
                         toneColor(reporttext::batteryHealthTone(percent), valueColor_));
    }
    drawRow("Condition", battery.condition);
    // Shown as a pair, maximum before design, so both have to be known.
    if (battery.maxCapacity && battery.designCapacity)
        drawRow("Capacity",
                std::to_string(*battery.maxCapacity) + " / " + std::to_string(*battery.designCapacity) + " mAh");
    if (battery.temperature && std::isfinite(*battery.temperature))
        drawRow("Temperature", format("%.1f°C", *battery.temperature));
    // A state that does not compare equal to true is written as "Not Charging".
    drawRow("Charging Status", battery.isCharging == true ? "Charging" : "Not Charging");
    endSection();
}

void SystemReportPDFGenerator::drawMemoryInformation(const SystemReport::MemoryInfo& memory) {
    drawSectionHeader("Memory Information");
    // Memory in binary units named so ("15.5 GiB"), as the dashboard and the panels write it.
    drawRow("Total Memory", memoryText(memory.totalSize));
    // The used share is taken from the total above: half of it in use adds "(50.0%)". Dividing is
    // done in floating point, since whole numbers would give 0 for a partly used memory.
    if (memory.pressure) {
        const auto& pressure = *memory.pressure;
        currentY_ -= 10;
        // Without a total there is no share to show, only the amount.
        drawRow("Memory Used",
                memory.totalSize > 0
                    ? memoryText(pressure.used) +
                          format(" (%.1f%%)", static_cast<double>(pressure.used) / static_cast<double>(memory.totalSize) * 100)
                    : memoryText(pressure.used));
        drawRow("Kernel Memory", memoryText(pressure.wired));
        // Pages are compressed only into zswap's pool or onto a zram device: without either there is no row.
        if (pressure.compressed > 0) drawRow("Compressed", memoryText(pressure.compressed));
        drawRow("Memory Free", memoryText(pressure.free));
    }
    endSection();
}

// Prepares a drive's rows as pairs of a height and a function that draws, so that the caller can
// measure the block before deciding where it starts. Nothing is painted here. The functions have
// to run in order, as each starts where the one before left the cursor, and each height has to
// match what its function moves the cursor by. They hold copies of their texts, but use this.
std::vector<std::pair<double, std::function<void()>>> SystemReportPDFGenerator::driveBlock(
    const SystemReport::StorageInfo::StorageDevice& device) {
    static const char* const keywords[] = {"Reallocated Sectors Count", "Wear Leveling Count",
                                           "Media Wearout Indicator",   "Available Reserved Space",
                                           "Program Fail Count",        "Erase Fail Count"};
    std::vector<std::pair<double, std::function<void()>>> block;
    // Rows without a value are not added at all, so that every entry the caller counts as a row is
    // a visible one.
    const auto row = [&](std::string label, std::optional<std::string> value, double indent, bool wrap = false) {
        if (!value || value->empty()) return;
        // Measured before label and value are moved into the function below, which leaves them
        // unspecified.
        const double height = rowHeight(label, value, indent, wrap);
        block.push_back({height, [this, label = std::move(label), value = std::move(value), indent, wrap] {
                             drawRow(label, value, indent, wrap);
                         }});
    };
    const auto pair = [&](std::string label, std::string value, Font font, QColor color) {
        block.push_back({lineHeight, [this, label = std::move(label), value = std::move(value), font, color] {
                             drawColouredPair(label, 90, value, 240, font, color);
                         }});
    };
    // A gap is an entry of its own, so that it counts in the block's height.
    const auto gap = [&](double height) { block.push_back({height, [this, height] { currentY_ -= height; }}); };

    // The size 12 appears twice and has to be the same in both places, or the measured height
    // would not be the drawn one.
    block.push_back({subheadingHeight(device.name, 12), [this, name = device.name] { drawSubheading(name, 12); }});
    // Sizes as Korvel's pages write them (decimal units), so that the report and the window agree.
    row("Capacity", byteText(device.capacity), 20);
    // usagePercent is already a percentage, unlike the battery's health, and is printed without
    // scaling.
    row("Used",
        device.usagePercent && std::isfinite(*device.usagePercent)
            ? byteText(device.used) + format(" (%.1f%%)", *device.usagePercent)
            : byteText(device.used),
        20);
    row("Available", byteText(device.available), 20);
    row("File System", device.fileSystem, 20);
    // Mount points can be long paths, so this row wraps instead of losing its end.
    row("Mount Point", device.mountPoint, 20, true);
    if (device.smart) {
        const auto& smart = *device.smart;
        gap(10);
        block.push_back({lineHeight, [this] { drawSmartSubheading(); }});
        pair("Health Status:", smart.status, {11, QFont::Bold}, toneColor(reporttext::driveStatusTone(smart.status), valueColor_));
        if (smart.temperature)
            pair("Temperature:", std::to_string(*smart.temperature) + "°C", {11, QFont::Normal},
                 toneColor(reporttext::driveTemperatureTone(*smart.temperature), valueColor_));
        if (smart.powerOnHours) row("Power On Time", reporttext::powerOnTimeText(*smart.powerOnHours), 40);
        if (smart.powerCycles) row("Power Cycles", std::to_string(*smart.powerCycles), 40);
        if (smart.attributes && !smart.attributes->empty()) {
            gap(5);
            // Shows at most three attributes, in the order the collection gives them. A name
            // matches when it contains one of the keywords, with case taken into account, so a
            // longer name around a keyword is accepted too.
            int shown = 0;
            for (const auto& [name, value] : *smart.attributes) {
                if (shown == 3) break;
                const bool matches = std::any_of(std::begin(keywords), std::end(keywords),
                                                 [&](const char* keyword) { return name.find(keyword) != std::string::npos; });
                if (!matches) continue;
                row(name, value, 40);
                ++shown;
            }
        }
    }
    return block;
}

void SystemReportPDFGenerator::drawStorageDevices(const std::vector<SystemReport::StorageInfo::StorageDevice>& devices) {
    // A drive's block stays on one page (a block longer than a page breaks row by row); the section's title keeps
    // room for the first block under it.
    const auto heightOf = [](const auto& block) {
        // Capped at a page, so that a longer block asks for a full page and no more.
        double height = 0;
        for (const auto& [part, draw] : block) height += part;
        return std::min(height, pageRoom);
    };
    // The start of a block that may not be parted from its name: the name and its first three rows.
    const auto headOf = [](const auto& block) {
        double height = 0;
        for (std::size_t part = 0; part < block.size() && part < 4; ++part) height += block[part].first;
        return std::min(height, pageRoom);
    };
    // The header adds its own 40 points to this, so the cap is 40 below a page. The first drive's
    // block is built here just to be measured; its functions are not run.
    drawSectionHeader("Storage Devices", devices.empty() ? 0 : std::min(headOf(driveBlock(devices.front())), pageRoom - 40));
    for (const auto& device : devices) {
        const auto block = driveBlock(device);
        // Kept whole when that leaves at most a third of the page empty; otherwise it starts here and goes on over
        // the page, each row breaking as it must.
        const double room = currentY_ - lowestCursor;
        // If a page held 600, a block of 300 with 150 left would move to the next page, as 150 is
        // less than a third. With 250 left it would start here, provided that its name and first
        // rows fit, and continue on the next page.
        if (room >= heightOf(block) || room < pageRoom / 3) breakPageIfNeeded(heightOf(block));
        else breakPageIfNeeded(headOf(block));
        for (const auto& [part, draw] : block) draw();
        currentY_ -= 15;
    }
    endSection();
}

void SystemReportPDFGenerator::drawSystemUsage(const SystemReport::SystemUsage& usage) {
    drawSectionHeader("System Usage");
    // A time that cannot be written gives an empty text, and the row is left out.
    drawRow("System Uptime", reporttext::uptimeText(usage.uptime));
    if (usage.bootTime) drawRow("Boot Time", formattedDate(*usage.bootTime, QLocale::ShortFormat, false));
    // The three averages are read by position, so the size is checked first; one value that is not
    // finite drops the whole row.
    if (usage.loadAverage && usage.loadAverage->size() >= 3 &&
        std::all_of(usage.loadAverage->begin(), usage.loadAverage->begin() + 3, [](double v) { return std::isfinite(v); }))
        drawRow("Load Average", format("%.2f, %.2f, %.2f", (*usage.loadAverage)[0], (*usage.loadAverage)[1],
                                       (*usage.loadAverage)[2]));
    endSection();
}

void SystemReportPDFGenerator::drawThermalSensors(const std::vector<SystemReport::ThermalInfo::Sensor>& sensors) {
    drawSectionHeader("Thermal Sensors", 20 + lineHeight);
    // Pointers into the caller's vector, which stays unchanged during this call; this sorts the
    // sensors without copying them.
    std::vector<const SystemReport::ThermalInfo::Sensor*> temperatures, fans;
    for (const auto& sensor : sensors) {
        if (!std::isfinite(sensor.value)) continue;  // no reading: no row rather than "nan"
        if (sensor.type == SensorType::temperature) temperatures.push_back(&sensor);
        if (sensor.type == SensorType::fan) fans.push_back(&sensor);
    }
    if (!temperatures.empty()) {
        drawSubheading("Temperature Sensors", 12);
        // The first 15 temperatures are shown, which bounds the section on machines with many
        // sensors; the fans below have no such limit.
        for (std::size_t i = 0; i < temperatures.size() && i < 15; ++i) {
            const auto& sensor = *temperatures[i];
            drawColouredPair(sensor.name + ":", 70, format("%.1f%s", sensor.value, sensor.unit.c_str()), 250,
                             {11, QFont::Normal}, toneColor(reporttext::sensorTemperatureTone(sensor.value), valueColor_));
        }
    }
    if (!fans.empty()) {
        currentY_ -= 10;
        drawSubheading("Fan Speeds", 12);
        // A fan's value is rounded to a whole number and separated from its unit by a space,
        // whereas a temperature's unit follows directly.
        for (const auto* fan : fans) drawRow(fan->name, format("%.0f %s", fan->value, fan->unit.c_str()), 20);
    }
    endSection();
}

void SystemReportPDFGenerator::drawUSBDevices(const std::vector<SystemReport::USBInfo::USBDevice>& devices) {
    // With devices, 25 points go to the line with the count and 40 more keep the beginning of the
    // list near it; without, 20 hold the single sentence.
    drawSectionHeader("USB Devices", devices.empty() ? 20 : 25 + 40);
    if (devices.empty()) {
        breakPageIfNeeded(20);
        drawText("No USB devices connected", margin, {11, QFont::Normal}, labelColor_);
        currentY_ -= 20;
    } else {
        breakPageIfNeeded(25);
        // States the full number of devices, though the list below stops after ten.
        drawText(std::to_string(devices.size()) + " device" + (devices.size() == 1 ? "" : "s") + " connected", margin,
                 {11, QFont::Normal}, labelColor_);
        currentY_ -= 25;
        // Each entry is drawn as a name that may wrap, an indented vendor and a gap of 10.
        for (std::size_t i = 0; i < devices.size() && i < 10; ++i) {
            // A long name wraps as the model's does, and stays on a page with its vendor.
            breakPageIfNeeded(rowHeight("Device", devices[i].name, 0, true) + lineHeight);
            drawRow("Device", devices[i].name, 0, true);
            drawRow("Vendor", devices[i].vendor, 20);
            currentY_ -= 10;
        }
    }
    endSection();
}

// Wired interfaces follow Wi-Fi and Bluetooth. The height passed to the header depends on which
// part comes first: Wi-Fi starts with its subheading and a row, the other two may have a gap of 15
// before theirs, and an empty section needs 20 for its sentence.
void SystemReportPDFGenerator::drawNetworkInterfaces(const SystemReport::NetworkInfo& network) {
    drawSectionHeader("Network Interfaces", network.wifi                ? 20 + lineHeight
                                            : network.bluetooth || !network.ethernet.empty() ? 15 + 20 + lineHeight
                                                                                              : 20);
    if (network.wifi) {
        const auto& wifi = *network.wifi;
        drawSubheading("Wi-Fi", 12);
        drawRow("Status", wifi.enabled ? "Enabled" : "Disabled", 20);
        // The network's name and signal are shown just while Wi-Fi is enabled.
        if (wifi.enabled) {
            drawRow("Network", wifi.ssid, 20);
            if (wifi.rssi) {
                // A reading of -55 is written as "-55 dBm (Good)" in green.
                const auto [word, tone] = reporttext::signalQuality(*wifi.rssi);
                drawColouredPair("Signal:", 70, std::to_string(*wifi.rssi) + " dBm (" + word + ")", 220,
                                 {11, QFont::Normal}, toneColor(tone, valueColor_));
            }
        }
    }
    if (network.bluetooth) {
        currentY_ -= 15;
        drawSubheading("Bluetooth", 12);
        drawRow("Status", network.bluetooth->enabled ? "Enabled" : "Disabled", 20);
    }
    // The wired interfaces, which are most machines' connection.
    for (const auto& ethernet : network.ethernet) {
        // The gap separates this interface from what is above it, so it is left out when the
        // interface is the first entry of the section. The comparison is by address, which works
        // because the loop takes its elements by reference.
        if (network.wifi || network.bluetooth || &ethernet != &network.ethernet.front()) currentY_ -= 15;
        drawSubheading("Ethernet (" + ethernet.name + ")", 12);
        drawRow("Status", ethernet.active ? "Connected" : "Not connected", 20);
        drawRow("Hardware Address", ethernet.hardwareAddress, 20);
    }
    // Keeps the section from standing empty under its title.
    if (!network.wifi && !network.bluetooth && network.ethernet.empty()) {
        breakPageIfNeeded(20);
        drawText("No network interfaces", margin, {11, QFont::Normal}, labelColor_);
        currentY_ -= 20;
    }
    endSection();
}

}  // namespace korvel
