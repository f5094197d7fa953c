// Scaling photos that are too large to keep: a bitmap of a few megabytes, a picture of
// 50 MB, a transparent PNG, and a damaged file, through the rule that decides what is kept.

#include "modules/contacts/PhotoScaler.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace bramblet;
using namespace bramblet::contacts;

namespace {

Bytes encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return Bytes(data.begin(), data.end());
}

QImage decoded(const Bytes& bytes) {
    return QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// A red square in the middle of a plain background, or (`noise`) of random colours that no
// compression can shrink.
QImage picture(int width, int height, QImage::Format format, QColor background, bool noise = false) {
    QImage image(width, height, format);
    image.fill(background);
    if (noise) {
        QRandomGenerator random(13);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (random.generate() & 0x00FFFFFF) | (background.alpha() << 24));
        }
    }
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::red);
    return image;
}

TEST(PhotoScaler, LargePicturesAreScaledToFitAndStayPictures) {
    struct Case {
        const char* what;
        QImage image;
        const char* format;
        PhotoFormat stored;
        QSize size;
    };
    const Case cases[] = {
        {"a 3 MB bitmap",
         picture(1200, 900, QImage::Format_RGB32, Qt::white),
         "BMP",
         PhotoFormat::Jpeg,
         {1024, 768}},
        {"a 50 MB bitmap",
         picture(4100, 4100, QImage::Format_RGB888, Qt::blue),
         "BMP",
         PhotoFormat::Jpeg,
         {1024, 1024}},
        {"a tall transparent picture",
         picture(700, 1400, QImage::Format_ARGB32, Qt::transparent, true),
         "PNG",
         PhotoFormat::Png,
         {512, 1024}},
    };
    for (const Case& c : cases) {
        const Bytes bytes = encoded(c.image, c.format);
        ASSERT_GT(bytes.size(), kMaxPhotoBytes) << c.what;
        const PhotoFit fit = fitPhoto(bytes, scalePhoto);
        ASSERT_TRUE(fit.ok()) << c.what << fit.refusal;
        EXPECT_TRUE(fit.scaled);
        EXPECT_LE(fit.bytes.size(), kMaxPhotoBytes);
        EXPECT_EQ(photoFormat(fit.bytes), c.stored) << c.what;
        const QImage back = decoded(fit.bytes);
        EXPECT_EQ(back.size(), c.size) << c.what;
        // The middle of the picture is still its red square.
        EXPECT_GT(back.pixelColor(back.width() / 2, back.height() / 2).red(), 200) << c.what;
    }
}

TEST(PhotoScaler, ADamagedLargePictureIsRefused) {
    Bytes bytes = encoded(picture(1200, 900, QImage::Format_RGB32, Qt::white), "BMP");
    bytes.resize(40); // the header promises pixels that are not there
    bytes.resize(kMaxPhotoBytes + 1, 0);
    std::fill(bytes.begin() + 30, bytes.begin() + 34, 0xFF); // and an unknown compression
    const PhotoFit fit = fitPhoto(bytes, scalePhoto);
    EXPECT_FALSE(fit.ok());
    EXPECT_EQ(fit.refusal, kPictureUnreadable);
}

} // namespace
