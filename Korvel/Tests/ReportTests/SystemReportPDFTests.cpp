#include <map>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <fstream>

#include <QApplication>
#include <gtest/gtest.h>

#include "Korvel/Modules/Report/SystemReportCollector.hpp"
#include "Korvel/Modules/Report/SystemReportPDFGenerator.hpp"
#include "Korvel/Tests/ReportTests/ReportFixtures.hpp"

namespace korvel {
namespace {

using namespace reportfixtures;
using Item = ReportLayoutItem;

SystemReport laptopReport() {
    Laptop laptop;
    SystemReportCollector collector;
    return collector.buildReport(Date::fromUnixTime(1'750'000'000), laptop.batch, laptop.inventory, laptop.catalog);
}

/// 40 sensors, 8 drives with health reports, 12 USB devices: several pages.
SystemReport longReport() {
    auto report = laptopReport();
    report.thermal.sensors.clear();
    for (int i = 0; i < 30; ++i)
        report.thermal.sensors.push_back({"t" + std::to_string(i), "Sensor " + std::to_string(i), 40.0 + i * 1.5, "°C",
                                          SensorType::temperature});
    for (int i = 0; i < 10; ++i)
        report.thermal.sensors.push_back({"f" + std::to_string(i), "Fan " + std::to_string(i), 1200.0 + i * 100, "RPM",
                                          SensorType::fan});
    const auto model = report.storage.devices.at(0);
    report.storage.devices.clear();
    for (int i = 0; i < 8; ++i) {
        auto device = model;
        device.name = "Drive " + std::to_string(i);
        device.smart->attributes = {{"Reallocated Sectors Count", "0"}, {"Program Fail Count", "0"},
                                    {"Erase Fail Count", "0"}, {"Wear Leveling Count", "3"}};
        report.storage.devices.push_back(device);
    }
    for (int i = 0; i < 9; ++i) report.usb.devices.push_back({"Hub " + std::to_string(i), "Vendor"});
    return report;
}

std::vector<const Item*> texts(const std::vector<Item>& layout, const std::string& text) {
    std::vector<const Item*> found;
    for (const auto& item : layout)
        if (item.kind == Item::Kind::text && item.text == text) found.push_back(&item);
    return found;
}

class SystemReportPDF : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "ReportTests";
        static char* argv[] = {name, nullptr};
        if (!qGuiApp) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Kept to the end, as in the other GUI tests. A static application is destroyed among the statics at
            // exit, after Qt's own font storage, and takes the text engines' FreeType data with it unfreed.
            new QApplication(argc, argv);
        }
    }
    SystemReportPDFGenerator generator;
};

TEST_F(SystemReportPDF, TitleBlockAndFirstSectionSitWhereTheLayoutSays) {
    const auto pdf = generator.generatePDF(laptopReport());
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF-"));
    const auto& layout = generator.layout();
    ASSERT_FALSE(texts(layout, "KORVEL").empty());
    EXPECT_DOUBLE_EQ(texts(layout, "KORVEL")[0]->box.y(), 722 - 32 - 5);
    const auto rule = std::find_if(layout.begin(), layout.end(), [](const Item& i) { return i.kind == Item::Kind::rule; });
    ASSERT_NE(rule, layout.end());
    EXPECT_DOUBLE_EQ(rule->box.y(), 622);
    const auto band = std::find_if(layout.begin(), layout.end(), [](const Item& i) { return i.kind == Item::Kind::band; });
    ASSERT_NE(band, layout.end());
    EXPECT_EQ(band->text, "System Identification");
    EXPECT_DOUBLE_EQ(band->box.y(), 567);
    EXPECT_DOUBLE_EQ(band->box.y() + band->box.height(), 602);
}

TEST_F(SystemReportPDF, SectionsFollowTheirConditions) {
    auto report = laptopReport();
    generator.generatePDF(report);
    EXPECT_EQ(texts(generator.layout(), "Battery Information").size(), 1u);
    EXPECT_EQ(texts(generator.layout(), "Thermal Sensors").size(), 1u);
    report.battery.reset();
    report.thermal.sensors.clear();
    report.storage.devices.clear();
    report.usb.devices.clear();
    generator.generatePDF(report);
    EXPECT_TRUE(texts(generator.layout(), "Battery Information").empty());
    EXPECT_TRUE(texts(generator.layout(), "Thermal Sensors").empty());
    EXPECT_EQ(texts(generator.layout(), "Storage Devices").size(), 1u);
    EXPECT_EQ(texts(generator.layout(), "No USB devices connected").size(), 1u);
}

TEST_F(SystemReportPDF, ValuesAreFormattedWithoutTheLocale) {
    generator.generatePDF(laptopReport());
    const auto& layout = generator.layout();
    EXPECT_EQ(texts(layout, "87.5%").size(), 1u);
    EXPECT_EQ(texts(layout, "3500 / 4000 mAh").size(), 1u);
    // Memory in binary units under their own names, as the dashboard writes it.
    EXPECT_EQ(texts(layout, "16 GiB").size(), 1u);
    EXPECT_EQ(texts(layout, "10 GiB (62.5%)").size(), 1u);
    EXPECT_EQ(texts(layout, "1 days, 2 hours").size(), 0u);
    EXPECT_EQ(texts(layout, "51 days, 10 hours").size(), 1u);  // 1234 power-on hours
    EXPECT_EQ(texts(layout, "1 day, 2 hours, 3 minutes").size(), 1u);  // 93,784 s
    EXPECT_EQ(texts(layout, "0.52, 0.61, 0.70").size(), 1u);
    EXPECT_EQ(texts(layout, "-55 dBm (Good)").size(), 1u);
    const auto vram = texts(layout, "VRAM:");
    ASSERT_EQ(vram.size(), 1u);
    EXPECT_EQ((vram[0] + 1)->text, "2 GiB");  // a row draws its label, then its value
    EXPECT_EQ(texts(layout, "2900 RPM").size(), 1u);
    EXPECT_EQ(texts(layout, "3 devices connected").size(), 1u);
}

TEST_F(SystemReportPDF, NoPercentageWithoutATotal) {
    auto report = laptopReport();
    report.memory.totalSize = 0;
    report.storage.devices[0].capacity = 0;
    report.storage.devices[0].usagePercent.reset();
    generator.generatePDF(report);
    const auto& layout = generator.layout();
    for (const auto& item : layout) {
        EXPECT_EQ(item.text.find("nan"), std::string::npos) << item.text;
        EXPECT_EQ(item.text.find("inf"), std::string::npos) << item.text;
    }
    EXPECT_EQ(texts(layout, "10 GiB").size(), 1u);
}

// Memory in Linux's words: the kernel's share, and compressed memory only where zswap or zram holds pages.
TEST_F(SystemReportPDF, MemoryRowsUseLinuxWordsAndCompressedOnlyWhereMemoryIsCompressed) {
    for (const std::int64_t compressed : {std::int64_t{0}, std::int64_t{512} * 1024 * 1024}) {
        SCOPED_TRACE(compressed);
        auto report = laptopReport();
        ASSERT_TRUE(report.memory.pressure);
        report.memory.pressure->compressed = compressed;
        generator.generatePDF(report);
        const auto& layout = generator.layout();
        EXPECT_EQ(texts(layout, "Kernel Memory:").size(), 1u);
        EXPECT_TRUE(texts(layout, "Wired Memory:").empty());
        EXPECT_EQ(texts(layout, "Compressed:").size(), compressed > 0 ? 1u : 0u);
    }
}

// A reading that is no number leaves its row out; nothing prints "nan" or "inf".
TEST_F(SystemReportPDF, NoValueThatIsNoNumberReachesThePage) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    auto report = laptopReport();
    report.usage.loadAverage = std::vector<double>{nan, inf, 1.0};
    report.usage.uptime = nan;
    report.thermal.sensors = {{"t", "CPU", nan, "°C", SensorType::temperature},
                              {"u", "GPU", -inf, "°C", SensorType::temperature},
                              {"v", "SSD", 41.0, "°C", SensorType::temperature},
                              {"f", "Fan", inf, "RPM", SensorType::fan}};
    report.processor.cpu.frequency = nan;
    report.battery->health = inf;
    report.battery->temperature = nan;
    report.storage.devices[0].usagePercent = nan;
    generator.generatePDF(report);
    const auto& layout = generator.layout();
    for (const auto& item : layout) {  // as printf writes them: "nan", "-nan", "inf", "-inf"
        EXPECT_EQ(item.text.find("nan"), std::string::npos) << item.text;
        EXPECT_EQ(item.text.find("inf"), std::string::npos) << item.text;
    }
    EXPECT_TRUE(texts(layout, "Load Average:").empty());
    EXPECT_TRUE(texts(layout, "CPU:").empty());
    EXPECT_EQ(texts(layout, "41.0°C").size(), 1u) << "the readings that are numbers stay";
}

// The wired interfaces are drawn; with no interface at all the section says so instead of standing empty.
TEST_F(SystemReportPDF, NetworkInterfacesShowEthernetAndSayWhenThereIsNone) {
    auto report = laptopReport();
    report.network = {};
    report.network.ethernet = {{"eth0", "52:54:00:12:34:56", std::nullopt, true}};
    generator.generatePDF(report);
    EXPECT_EQ(texts(generator.layout(), "Ethernet (eth0)").size(), 1u);
    EXPECT_EQ(texts(generator.layout(), "Connected").size(), 1u);
    EXPECT_EQ(texts(generator.layout(), "52:54:00:12:34:56").size(), 1u);
    EXPECT_TRUE(texts(generator.layout(), "No network interfaces").empty());
    report.network = {};
    generator.generatePDF(report);
    EXPECT_EQ(texts(generator.layout(), "No network interfaces").size(), 1u);
}

// A desktop without battery or graphics details: the first page is filled, the drive is not sent to the next page
// while its name and first rows still fit (it keeps together what a reader needs to see at once).
TEST_F(SystemReportPDF, TheFirstPageIsFilledBeforeADriveMovesOn) {
    auto report = laptopReport();
    report.battery.reset();
    report.processor.gpu.clear();
    report.processor.cpu.frequency.reset();
    report.identification = {};
    report.identification.modelName = "Unknown";
    report.storage.devices[0].smart.reset();
    generator.generatePDF(report);
    const auto bands = [&](const std::string& title) { return texts(generator.layout(), title); };
    ASSERT_EQ(bands("Storage Devices").size(), 1u);
    EXPECT_EQ(bands("Storage Devices")[0]->page, 0);
    ASSERT_EQ(texts(generator.layout(), "Capacity:").size(), 1u);
    EXPECT_EQ(texts(generator.layout(), "Capacity:")[0]->page, 0) << "the drive's name does not end the page alone";
}

// Each section's title sits in the middle of its band, not at its top.
TEST_F(SystemReportPDF, SectionTitlesAreCentredInTheirBands) {
    generator.generatePDF(laptopReport());
    const auto& layout = generator.layout();
    int bands = 0;
    for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
        if (layout[i].kind != Item::Kind::band) continue;
        ++bands;
        const Item& title = layout[i + 1];
        ASSERT_EQ(title.text, layout[i].text);
        const double bandMiddle = layout[i].box.y() + layout[i].box.height() / 2;
        const double lineMiddle = title.box.y() + title.box.height() - title.lineHeight / 2;
        EXPECT_NEAR(lineMiddle, bandMiddle, 0.5) << title.text;
        EXPECT_GT(title.lineHeight, 10) << title.text;
    }
    EXPECT_GE(bands, 8);
}

TEST_F(SystemReportPDF, LongReportBreaksBeforeEveryRowThatWouldNotFit) {
    const auto pdf = generator.generatePDF(longReport());
    ASSERT_TRUE(pdf);
    const auto& layout = generator.layout();
    EXPECT_GE(generator.pageCount(), 3);
    for (const auto& item : layout) {
        if (item.kind == Item::Kind::rule) continue;
        EXPECT_GE(item.box.y(), 90 - 5) << item.text << " on page " << item.page;
        EXPECT_LE(item.box.y() + item.box.height(), 727.0) << item.text << " on page " << item.page;
        EXPECT_LE(item.box.x() + item.box.width(), 572.0) << item.text;
        EXPECT_GE(item.page, 0);
        EXPECT_LT(item.page, generator.pageCount());
    }
    // Every one of the first fifteen sensors and every fan is there; a label and its value share a page and a line.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(texts(layout, "Sensor " + std::to_string(i) + ":").size(), 1u) << i;
    EXPECT_TRUE(texts(layout, "Sensor 15:").empty());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(texts(layout, "Fan " + std::to_string(i) + ":").size(), 1u) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(texts(layout, "Drive " + std::to_string(i)).size(), 1u) << i;
    auto labels = texts(layout, "Capacity:");
    std::erase_if(labels, [](const Item* item) { return item->box.x() != 70; });  // the drives', not the battery's
    EXPECT_EQ(labels.size(), 8u);
    for (const Item* label : labels) {
        const Item& value = *(label + 1);  // a row draws its label, then its value
        EXPECT_NE(value.text.find(" GB"), std::string::npos) << value.text;
        EXPECT_EQ(label->page, value.page);
        EXPECT_DOUBLE_EQ(label->box.y(), value.box.y());
    }
    EXPECT_EQ(texts(layout, "12 devices connected").size(), 1u);
    EXPECT_EQ(texts(layout, "Hub 6").size(), 1u);
    EXPECT_TRUE(texts(layout, "Hub 7").empty());  // ten listed of twelve
    // KORVEL_REPORT_PDF_OUT=<folder> keeps the long and the laptop report there, to be looked at page by page.
    if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT")) {
        std::ofstream(std::string(out) + "/long.pdf", std::ios::binary).write(pdf->constData(), pdf->size());
        const auto laptop = generator.generatePDF(laptopReport());
        std::ofstream(std::string(out) + "/laptop.pdf", std::ios::binary).write(laptop->constData(), laptop->size());
    }
}

// A drive's block (its name, sizes, mount point and health) stays on one page where moving it leaves at most a
// third of a page empty; otherwise it starts where it is, its name with its first three rows, and goes on over the
// page. Nor does the section move on from a page with room for its first rows. The rows before the drives are
// shifted by one graphics card at a time, so that the page ends everywhere among them.
TEST_F(SystemReportPDF, ADrivesBlockStaysOnOnePageUnlessThatLeavesAThirdEmpty) {
    constexpr double third = (722.0 - 90.0) / 3;
    int movedDrives = 0, partedDrives = 0;
    for (int cards = 0; cards <= 6; ++cards) {
        SCOPED_TRACE(cards);
        auto report = longReport();
        const auto card = report.processor.gpu.front();
        report.processor.gpu.assign(cards, card);
        generator.generatePDF(report);
        const auto& layout = generator.layout();
        std::map<int, double> lowest;  // the lowest box bottom of each page
        for (const auto& item : layout)
            if (!lowest.contains(item.page) || item.box.y() < lowest[item.page]) lowest[item.page] = item.box.y();
        const Item* name = nullptr;
        int rowsWithName = 0;
        bool parted = false;
        for (const auto& item : layout) {
            if (item.kind == Item::Kind::band) {
                name = nullptr;
                const bool first = std::none_of(layout.begin(), layout.end(), [&](const Item& other) {
                    return other.page == item.page && &other < &item;
                });
                if (item.text == "Storage Devices" && first && item.page > 0) {
                    EXPECT_LT(lowest[item.page - 1] - 90, third) << "the drives moved on from a page with room";
                }
            }
            if (item.kind != Item::Kind::text) continue;
            if (item.text.rfind("Drive ", 0) == 0 && item.fontSize == 12) {
                name = &item;
                rowsWithName = 0;
                parted = false;
                // A drive first on its page: the page before had less than a third left.
                const bool first = std::none_of(layout.begin(), layout.end(), [&](const Item& other) {
                    return other.page == item.page && &other < &item && other.kind == Item::Kind::text;
                });
                if (first && item.page > 0) {
                    ++movedDrives;
                    EXPECT_LT(lowest[item.page - 1] - 90, third + 40) << item.text << " moved from a page with room";
                }
            } else if (name) {
                if (item.page == name->page) {
                    if (item.text.ends_with(":")) ++rowsWithName;
                } else if (!parted) {
                    parted = true;
                    ++partedDrives;
                    EXPECT_GE(rowsWithName, 3) << name->text << " parted from its first rows";
                    EXPECT_GE(name->box.y() + name->box.height() - 95, third - 1) << name->text << " parted on a full page";
                }
            }
            if (item.text == "Storage Devices") name = nullptr;
        }
    }
    EXPECT_GT(movedDrives + partedDrives, 0) << "no page ended among the drives: the test shows nothing";
}

// Long drive names, mount points and USB device names wrap whole, as the model's and the processor's do.
TEST_F(SystemReportPDF, LongDriveMountAndDeviceNamesAreWrappedNotCut) {
    auto report = laptopReport();
    std::string drive, mount = "/media/someone", device;
    for (int i = 0; drive.size() < 160; ++i) drive += "Enclosure" + std::to_string(i) + " ";
    for (int i = 0; mount.size() < 160; ++i) mount += "/folder-" + std::to_string(i);
    for (int i = 0; device.size() < 160; ++i) device += "Controller" + std::to_string(i) + " ";
    report.storage.devices.resize(1);
    report.storage.devices[0].name = drive;
    report.storage.devices[0].mountPoint = mount;
    report.usb.devices = {{device, "Vendor"}};
    const auto pdf = generator.generatePDF(report);
    ASSERT_TRUE(pdf);
    if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT"))  // kept there to be looked at
        std::ofstream(std::string(out) + "/long-drive-names.pdf", std::ios::binary).write(pdf->constData(), pdf->size());
    for (const auto& [text, next] : {std::pair{drive, std::string("Capacity:")}, std::pair{mount, std::string()},
                                     std::pair{device, std::string("Vendor:")}}) {
        SCOPED_TRACE(text);
        const auto shown = texts(generator.layout(), text);
        ASSERT_EQ(shown.size(), 1u) << "not drawn whole";
        EXPECT_LE(shown[0]->box.x() + shown[0]->box.width(), 562.0);
        EXPECT_GE(shown[0]->box.height(), 11 + 10 + 18) << "not wrapped";
        if (next.empty()) continue;
        const Item* below = nullptr;  // the row that follows the name
        for (const Item* item : texts(generator.layout(), next))
            if (item > shown[0] && !below) below = item;
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->page, shown[0]->page);
        EXPECT_LE(below->box.y() + below->box.height(), shown[0]->box.y() + 10.5) << "the next row overlaps";
    }
}

// A name longer than its row is wrapped onto the lines under it, whole and inside the margins, and the next row
// comes after its last line.
TEST_F(SystemReportPDF, ALongGraphicsNameIsWrappedNotCut) {
    auto report = laptopReport();
    std::string name;
    for (int i = 0; name.size() < 400; ++i) name += "Adapter" + std::to_string(i) + " ";
    name += std::string(90, 'W');  // a word longer than a line is broken too
    report.processor.gpu.resize(1);
    report.processor.gpu[0].name = name;
    const auto pdf = generator.generatePDF(report);
    ASSERT_TRUE(pdf);
    if (const char* out = std::getenv("KORVEL_REPORT_PDF_OUT"))  // kept there to be looked at
        std::ofstream(std::string(out) + "/long-name.pdf", std::ios::binary).write(pdf->constData(), pdf->size());
    const auto& layout = generator.layout();
    const auto shown = texts(layout, name);
    ASSERT_EQ(shown.size(), 1u) << "the name is not drawn whole";
    const Item& value = *shown[0];
    EXPECT_LE(value.box.x() + value.box.width(), 562.0);
    EXPECT_GE(value.box.height(), 11 + 10 + 3 * 18) << "not wrapped over several lines";
    const auto vendor = texts(layout, "Vendor:");
    ASSERT_FALSE(vendor.empty());
    EXPECT_EQ(vendor[0]->page, value.page);
    EXPECT_LE(vendor[0]->box.y() + vendor[0]->box.height(), value.box.y() + 10.5) << "the next row overlaps the name";

    // A name longer than a page holds (a broken driver's) fills the page and ends in an ellipsis, never past it.
    report.processor.gpu[0].name = std::string(20000, 'Q');
    generator.generatePDF(report);
    bool found = false;
    for (const auto& item : generator.layout()) {
        if (item.text.rfind("QQQQ", 0) != 0) continue;
        found = true;
        EXPECT_GE(item.box.y(), 90 - 5);
        EXPECT_LE(item.box.y() + item.box.height(), 727.0);
        EXPECT_TRUE(item.text.ends_with("…"));
    }
    EXPECT_TRUE(found);
}

TEST_F(SystemReportPDF, NoSectionTitleEndsAPageAlone) {
    generator.generatePDF(longReport());
    const auto& layout = generator.layout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].kind != Item::Kind::band) continue;
        // The band, its title, then what comes under it, all on one page.
        ASSERT_LT(i + 2, layout.size()) << layout[i].text << " is the last thing drawn";
        EXPECT_EQ(layout[i + 2].page, layout[i].page) << layout[i].text;
    }
}

TEST_F(SystemReportPDF, TwoGenerationsGiveTheSameLayout) {
    generator.generatePDF(longReport());
    const auto first = generator.layout();
    const int pages = generator.pageCount();
    generator.generatePDF(longReport());
    ASSERT_EQ(generator.layout().size(), first.size());
    EXPECT_EQ(generator.pageCount(), pages);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(generator.layout()[i].box, first[i].box);
}

TEST_F(SystemReportPDF, LongValuesStayInsideThePage) {
    auto report = laptopReport();
    report.identification.hardwareUUID = std::string(300, 'X');
    generator.generatePDF(report);
    bool found = false;
    for (const auto& item : generator.layout()) {
        if (item.text.rfind("XXXX", 0) != 0) continue;
        found = true;
        EXPECT_LE(item.box.x() + item.box.width(), 562.0);
        EXPECT_NE(item.text.find("…"), std::string::npos);
    }
    EXPECT_TRUE(found);
}

TEST(SystemReportTexts, UptimePowerOnAndTones) {
    using namespace reporttext;
    EXPECT_EQ(uptimeText(300), "0 hours, 5 minutes");
    EXPECT_EQ(uptimeText(3660), "1 hour, 1 minute");
    EXPECT_EQ(uptimeText(174600), "2 days, 0 hours, 30 minutes");
    EXPECT_EQ(uptimeText(86400), "1 day, 0 hours, 0 minutes");
    EXPECT_EQ(uptimeText(59), "0 hours, 0 minutes");
    EXPECT_EQ(uptimeText(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(powerOnTimeText(23), "23 hours");
    EXPECT_EQ(powerOnTimeText(24), "1 days, 0 hours");
    EXPECT_EQ(powerOnTimeText(49), "2 days, 1 hours");
    EXPECT_EQ(batteryHealthTone(79.9), Tone::red);
    EXPECT_EQ(batteryHealthTone(80.0), Tone::yellow);
    EXPECT_EQ(batteryHealthTone(90.0), Tone::green);
    EXPECT_EQ(driveStatusTone("PASSED"), Tone::green);
    EXPECT_EQ(driveStatusTone("Warning"), Tone::orange);
    EXPECT_EQ(driveStatusTone("FAILING"), Tone::red);
    EXPECT_EQ(driveStatusTone("missing"), Tone::neutral);
    EXPECT_EQ(driveTemperatureTone(50), Tone::neutral);
    EXPECT_EQ(driveTemperatureTone(51), Tone::orange);
    EXPECT_EQ(driveTemperatureTone(60), Tone::orange);
    EXPECT_EQ(driveTemperatureTone(61), Tone::red);
    EXPECT_EQ(sensorTemperatureTone(60), Tone::neutral);
    EXPECT_EQ(sensorTemperatureTone(60.5), Tone::orange);
    EXPECT_EQ(sensorTemperatureTone(80), Tone::orange);
    EXPECT_EQ(sensorTemperatureTone(80.1), Tone::red);
    EXPECT_EQ(signalQuality(-49).first, "Excellent");
    EXPECT_EQ(signalQuality(-50).first, "Good");
    EXPECT_EQ(signalQuality(-59).first, "Good");
    EXPECT_EQ(signalQuality(-60).first, "Fair");
    EXPECT_EQ(signalQuality(-69).first, "Fair");
    EXPECT_EQ(signalQuality(-70).first, "Poor");
}

}  // namespace
}  // namespace korvel
