/*
 * Recognises picture bytes by their leading signature, maps a format to its MIME and vCard type
 * names and back, and decides what fitPhoto lets into 像片. fitPhoto checks the format first and
 * keeps small pictures unchanged. It hands larger ones to the caller's fitter and checks the
 * fitter's answer again against the same two rules.
 */
#include "modules/contacts/Photo.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace bramblet::contacts {
namespace {

// Compares the signature values with the first bytes; fewer bytes than the signature gives false.
bool startsWith(const Bytes& bytes, std::initializer_list<int> signature) {
    if (bytes.size() < signature.size())
        return false;
    return std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](int expected, std::uint8_t b) { return expected == b; });
}

// Reads four bytes from at as a little-endian number, e.g. 0x28 0x00 0x00 0x00 gives 40; the
// caller must make sure at + 3 is inside bytes.
std::uint32_t littleEndian32(const Bytes& bytes, size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// "BM" alone is too weak (any text may start so); a bitmap also names one of the known
// header sizes right after its 14-byte file header.
bool isBitmap(const Bytes& bytes) {
    // 26 bytes cover the 14-byte file header and the header size at offsets 14 to 17, so
    // littleEndian32 stays inside the data.
    if (bytes.size() < 26 || !startsWith(bytes, {'B', 'M'}))
        return false;
    constexpr std::array<std::uint32_t, 6> kHeaderSizes{12, 40, 52, 56, 108, 124};
    const std::uint32_t header = littleEndian32(bytes, 14);
    return std::find(kHeaderSizes.begin(), kHeaderSizes.end(), header) != kHeaderSizes.end();
}

} // namespace

PhotoFormat photoFormat(const Bytes& bytes) {
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF}))
        return PhotoFormat::Jpeg;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return PhotoFormat::Png;
    if (startsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
        startsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'}))
        return PhotoFormat::Gif;
    if (isBitmap(bytes))
        return PhotoFormat::Bmp;
    return PhotoFormat::None;
}

const char* photoMimeType(PhotoFormat format) {
    switch (format) {
    case PhotoFormat::Jpeg:
        return "image/jpeg";
    case PhotoFormat::Png:
        return "image/png";
    case PhotoFormat::Gif:
        return "image/gif";
    case PhotoFormat::Bmp:
        return "image/bmp";
    case PhotoFormat::None:
        break;
    }
    return "";
}

const char* photoTypeName(PhotoFormat format) {
    switch (format) {
    case PhotoFormat::Jpeg:
        return "JPEG";
    case PhotoFormat::Png:
        return "PNG";
    case PhotoFormat::Gif:
        return "GIF";
    case PhotoFormat::Bmp:
        return "BMP";
    case PhotoFormat::None:
        break;
    }
    return "";
}

// Case and an image/ prefix are ignored, so IMAGE/X-MS-BMP and bmp both give Bmp.
PhotoFormat photoFormatNamed(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.starts_with("image/"))
        name.erase(0, 6);
    if (name == "jpeg" || name == "jpg" || name == "pjpeg")
        return PhotoFormat::Jpeg;
    if (name == "png")
        return PhotoFormat::Png;
    if (name == "gif")
        return PhotoFormat::Gif;
    if (name == "bmp" || name == "x-bmp" || name == "x-ms-bmp")
        return PhotoFormat::Bmp;
    return PhotoFormat::None;
}

// The order matters: a non-picture is refused even when it is small, and exactly kMaxPhotoBytes is
// still kept. A refusal from the fitter passes through unchanged. A result the fitter accepts
// becomes kPictureTooLarge when it is still over the limit or is no longer a recognised picture.
PhotoFit fitPhoto(const Bytes& bytes, const PhotoFitter& fitter) {
    if (photoFormat(bytes) == PhotoFormat::None)
        return {{}, kNotAPicture};
    if (bytes.size() <= kMaxPhotoBytes)
        return {bytes, {}};
    if (!fitter)
        return {{}, kPictureTooLarge};
    PhotoFit fit = fitter(bytes);
    if (fit.ok() && (fit.bytes.size() > kMaxPhotoBytes || photoFormat(fit.bytes) == PhotoFormat::None))
        return {{}, kPictureTooLarge};
    return fit;
}

} // namespace bramblet::contacts
