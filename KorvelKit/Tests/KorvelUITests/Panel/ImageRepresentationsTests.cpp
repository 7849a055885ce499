#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "KorvelUI/ImageRepresentations.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {
namespace {

QImage filled(int pixels, double ratio, QColor colour) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    image.setDevicePixelRatio(ratio);
    return image;
}

struct ImageRepresentationsTest : testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(ImageRepresentationsTest, RepresentationIsTheTallestOfExactlyThatWidth) {
    const std::vector<QImage> images = {filled(32, 1, Qt::red), filled(64, 2, Qt::green), filled(16, 1, Qt::blue),
                                        filled(48, 1, Qt::black)};
    const auto chosen = representation(images, 32);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->height(), 64);
    EXPECT_EQ(chosen->pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(representation(images, 24));
    EXPECT_FALSE(representation({}, 32));
    // Of two equally tall ones the last given.
    const auto last = representation({filled(32, 1, Qt::red), filled(32, 1, Qt::blue)}, 32);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ImageRepresentationsTest, ReducedKeepsOnlyThatWidthOrTheWholeIcon) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(filled(16, 1, Qt::red)));
    icon.addPixmap(QPixmap::fromImage(filled(32, 1, Qt::blue)));
    const QIcon only = reduced(icon, 32);
    EXPECT_EQ(only.availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(reduced(icon, 20).availableSizes().size(), 2);
}

TEST_F(ImageRepresentationsTest, IconOfSizeDrawsTheChosenRepresentationIntoTheSquare) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(filled(16, 1, Qt::red)));
    icon.addPixmap(QPixmap::fromImage(filled(32, 1, Qt::blue)));
    const QImage small = iconOfSize(icon, 32, 16);
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixelColor(8, 8), QColor(Qt::blue));
    // No 40-wide representation: the whole icon, which picks its own best size (the 16 red one fits 16).
    const QImage whole = iconOfSize(icon, 40, 16);
    EXPECT_EQ(whole.pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(ImageRepresentationsTest, FileTypesAreReadFromNamesAndContents) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath("picture.png");
    ASSERT_TRUE(filled(4, 1, Qt::red).save(picture));
    const QString script = folder.filePath("script");  // no extension: known by its first line
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello\n");
    file.close();

    const FileIconNames pictureNames = fileIconNames(picture);
    EXPECT_EQ(pictureNames.mimeType, "image/png");
    EXPECT_EQ(pictureNames.iconName, "image-png");
    EXPECT_EQ(pictureNames.genericIconName, "image-x-generic");
    EXPECT_FALSE(pictureNames.directory);
    EXPECT_EQ(fileIconNames(script).mimeType, "application/x-shellscript");
    const FileIconNames folderNames = fileIconNames(folder.path());
    EXPECT_TRUE(folderNames.directory);
    EXPECT_EQ(folderNames.mimeType, "inode/directory");
}

TEST_F(ImageRepresentationsTest, FileIconArrivesOnTheContextsThreadAndNotAfterItIsGone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QObject context;
    bool delivered = false;
    Qt::HANDLE deliveredOn = nullptr;
    loadFileIcon(folder.path(), 32, true, &context, [&](QIcon) {
        delivered = true;
        deliveredOn = QThread::currentThreadId();
    });
    EXPECT_FALSE(delivered);  // never inline: the lookup runs on a worker
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered; }, 60'000));
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());

    bool late = false;
    {
        QObject shortLived;
        loadFileIcon(folder.path(), 32, true, &shortLived, [&](QIcon) { late = true; });
    }
    platform::backgroundWork().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(late);
}

class Painted : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(20, 40, 200)); }
};

TEST_F(ImageRepresentationsTest, SnapshotIsTheWidgetAsDrawn) {
    Painted widget;
    widget.resize(30, 20);
    const auto picture = snapshotImage(widget);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->deviceIndependentSize().toSize(), QSize(30, 20));
    EXPECT_EQ(picture->pixelColor(5, 5), QColor(20, 40, 200));
    widget.resize(0, 20);
    EXPECT_FALSE(snapshotImage(widget));
}

}  // namespace
}  // namespace korvel
