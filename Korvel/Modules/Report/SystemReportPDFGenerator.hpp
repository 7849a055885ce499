#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include "Korvel/Modules/Report/SystemReport.hpp"

class QFont;
class QPainter;
class QPdfWriter;

namespace korvel {

/// One thing the generator drew, in PDF points with the origin at the page's bottom-left corner (y upward):
/// the layout the tests check, and nothing else reads.
struct ReportLayoutItem {
    enum class Kind { text, band, rule };
    Kind kind = Kind::text;
    int page = 0;   // 0 is the first page
    QRectF box;     // x, y of the bottom edge, width, height
    std::string text;
    double fontSize = 0;
    bool bold = false;
    QColor color;
    double lineHeight = 0;  // a text's line, drawn down from the top of its box
};

/// Draws a SystemReport as a US Letter PDF in memory: the title block, then the sections in their fixed order.
/// Every item that would reach below the page's content area starts a new page first, so nothing is cut off.
/// One generation at a time per generator; synchronous on the caller's thread.
class SystemReportPDFGenerator {
public:
    static constexpr double pageWidth = 612;
    static constexpr double pageHeight = 792;
    static constexpr double margin = 50;
    static constexpr double lineHeight = 18;
    static constexpr double sectionSpacing = 25;
    static constexpr double firstLineY = 722;
    static constexpr double lowestCursor = 90;  // margin plus 40
    static constexpr double textBoxWidth = 512;
    static constexpr double textRightEdge = 562;

    SystemReportPDFGenerator();
    ~SystemReportPDFGenerator();

    /// The document, or none when no PDF could be made.
    std::optional<QByteArray> generatePDF(const SystemReport& report);

    /// What the last generation drew, and how many pages it had.
    const std::vector<ReportLayoutItem>& layout() const { return layout_; }
    int pageCount() const { return pageNumber_ - 1; }

private:
    struct Font {
        double size;
        int weight;  // QFont::Weight
    };

    static QFont qtFont(Font font);
    double valueColumn(const std::string& label, double labelX, double valueX) const;
    void startNewPage();
    void breakPageIfNeeded(double needed);
    /// The box's width for a text at `x`: within `maxWidth`, the text column and the right margin.
    static double boxWidth(double x, double maxWidth);
    /// The lines `text` takes in a box of `width`, broken between words (anywhere in a word longer than a line).
    int lineCount(const QString& text, Font font, double width) const;
    /// `text` as a box of `width` shows it: on one line ending in an ellipsis, or wrapped, at most a page of lines.
    QString shownText(const std::string& text, Font font, double width, bool wrap) const;
    /// Draws `text` from the cursor: on one line ending in an ellipsis where it does not fit, or, with `wrap`, on as
    /// many lines as it takes, one row's height apart. Returns the lines drawn.
    int drawText(const std::string& text, double x, Font font, const QColor& color, double maxWidth = textBoxWidth,
                 bool wrap = false);
    void drawSectionHeader(const std::string& title, double following = 0);
    /// A label and its value on one row; with `wrap` a value too long for the row goes on under itself, so that a
    /// long name stays readable whole.
    void drawRow(const std::string& label, const std::optional<std::string>& value, double indent = 0,
                 bool wrap = false);
    /// The height drawRow takes for these (0 for no value).
    double rowHeight(const std::string& label, const std::optional<std::string>& value, double indent, bool wrap) const;
    /// The height drawSubheading takes for `text`: a long name wraps.
    double subheadingHeight(const std::string& text, double size) const;
    /// What a drive's block draws, each with the height it takes: measured first, so that a block is kept on one
    /// page where that leaves less than a third of a page empty, and is otherwise broken after its first rows.
    std::vector<std::pair<double, std::function<void()>>> driveBlock(const SystemReport::StorageInfo::StorageDevice& device);
    /// The most a section or block may ask to keep together: a page's room.
    static constexpr double pageRoom = firstLineY - lowestCursor;
    void drawSubheading(const std::string& text, double size);
    void drawSmartSubheading();
    void drawColouredPair(const std::string& label, double labelX, const std::string& value, double valueX,
                          Font font, const QColor& color);
    void drawSeparator();
    void drawHeader(const SystemReport& report);
    void endSection() { currentY_ -= sectionSpacing; }

    void drawSystemIdentification(const SystemReport::MacIdentification& identification);
    void drawProcessorInformation(const SystemReport::ProcessorInfo& processor);
    void drawBatteryInformation(const SystemReport::BatteryInfo& battery);
    void drawMemoryInformation(const SystemReport::MemoryInfo& memory);
    void drawStorageDevices(const std::vector<SystemReport::StorageInfo::StorageDevice>& devices);
    void drawSystemUsage(const SystemReport::SystemUsage& usage);
    void drawThermalSensors(const std::vector<SystemReport::ThermalInfo::Sensor>& sensors);
    void drawUSBDevices(const std::vector<SystemReport::USBInfo::USBDevice>& devices);
    void drawNetworkInterfaces(const SystemReport::NetworkInfo& network);

    double currentY_ = 0;
    int pageNumber_ = 1;
    QPdfWriter* writer_ = nullptr;
    QPainter* painter_ = nullptr;
    std::vector<ReportLayoutItem> layout_;

    const QColor headerColor_;
    const QColor sectionColor_;
    const QColor labelColor_;
    const QColor valueColor_;
    const QColor separatorColor_;
};

namespace reporttext {
/// The texts and colour rules of the sections, shared with the tests.
std::string uptimeText(double seconds);  // "" when the seconds are not a finite 64-bit count
std::string powerOnTimeText(std::int64_t hours);
enum class Tone { neutral, green, yellow, orange, red };
Tone batteryHealthTone(double percent);
Tone driveStatusTone(const std::string& status);
Tone driveTemperatureTone(std::int64_t celsius);
Tone sensorTemperatureTone(double celsius);
/// (quality word, tone) of a Wi-Fi signal.
std::pair<std::string, Tone> signalQuality(std::int64_t rssi);
}  // namespace reporttext

}  // namespace korvel
