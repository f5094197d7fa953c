/*
 * Decodes an oversized picture from memory with QImageReader, shrinks it to fit a kPhotoFitPixels
 * square and encodes it again. photoFromFile reads a file and runs fitPhoto with scalePhoto as the
 * fitter, and fitPhoto then checks the size of what scalePhoto wrote.
 */
#include "modules/contacts/PhotoScaler.h"

#include "modules/contacts/ContactExchange.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace bramblet::contacts {
namespace {

// An alpha channel alone is not enough: every pixel is checked, so a PNG with no transparent pixel
// is still encoded as JPEG.
bool hasTransparency(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                return true;
        }
    }
    return false;
}

} // namespace

PhotoFit scalePhoto(const Bytes& bytes) {
    // fromRawData does not copy, so the reader works on bytes directly, and bytes must stay alive
    // while it reads.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return {{}, kPictureUnreadable};
    // A 4000×3000 picture gets 1024×768; an 800×600 one keeps its size, because fitted would
    // enlarge it.
    const QSize fitted = full.scaled(QSize(kPhotoFitPixels, kPhotoFitPixels), Qt::KeepAspectRatio);
    const QSize target = full.width() > fitted.width() || full.height() > fitted.height() ? fitted : full;
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, kPictureUnreadable};
    // Readers without ScaledSize return the full image, which is scaled here instead.
    if (image.width() > target.width() || image.height() > target.height())
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    const bool transparent = hasTransparency(image);
    QImageWriter writer(&output, transparent ? "png" : "jpeg");
    if (!transparent)
        writer.setQuality(85);
    // JPEG carries no alpha, so the image is flattened to RGB32 first; a failed write is reported
    // as kPictureTooLarge.
    if (!writer.write(transparent ? image : image.convertToFormat(QImage::Format_RGB32)))
        return {{}, kPictureTooLarge};
    PhotoFit fit;
    fit.bytes.assign(encoded.begin(), encoded.end());
    fit.scaled = true;
    return fit;
}

PhotoFit photoFromFile(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return {{}, "读取文件失败！"};
    return fitPhoto(Bytes(bytes->begin(), bytes->end()), scalePhoto);
}

} // namespace bramblet::contacts
