#pragma once
// Contact photos: the bytes of a JPEG, PNG, GIF or BMP file, recognised by their first
// bytes (not by a file name), kept in 像片 as they are when they are small enough. A larger
// picture is scaled down by a PhotoFitter (the window layer's, which can decode pictures)
// or refused with a message; it is never dropped silently.

#include "data/Database.h"

#include <cstddef>
#include <functional>
#include <string>

namespace bramblet::contacts {

enum class PhotoFormat { None, Jpeg, Png, Gif, Bmp };

/// The picture format of `bytes` by its signature; None for anything else.
PhotoFormat photoFormat(const Bytes& bytes);
/// "image/jpeg" … for a format; "" for None.
const char* photoMimeType(PhotoFormat format);
/// "JPEG", "PNG", "GIF", "BMP" (the vCard 3.0 type names); "" for None.
const char* photoTypeName(PhotoFormat format);
/// The format a MIME type or a type name names ("image/png", "PNG", "jpg"), None if unknown.
PhotoFormat photoFormatNamed(std::string name);

/// The largest photo kept as it is. Bigger ones are scaled down to fit kPhotoFitPixels.
inline constexpr std::size_t kMaxPhotoBytes = 2 * 1024 * 1024;
/// The longer side of a scaled-down photo, in pixels.
inline constexpr int kPhotoFitPixels = 1024;

inline constexpr const char* kNotAPicture = "这个文件不是图片文件（JPEG、PNG、GIF或BMP）！";
inline constexpr const char* kPictureTooLarge = "图片太大，无法缩小到2MB以内！";

/// What a photo check or fit gives: the bytes to store, or a message why there are none.
struct PhotoFit {
    Bytes bytes;
    std::string refusal; ///< empty when `bytes` is the photo to store
    bool scaled = false; ///< the picture was scaled down to fit
    bool ok() const { return refusal.empty(); }
};

/// Scales a recognised picture that is larger than kMaxPhotoBytes down to a stored size.
using PhotoFitter = std::function<PhotoFit(const Bytes&)>;

/// Checks a picture for 像片: not a picture → refused; small enough → kept; too large →
/// handed to `fitter`, or refused when there is none.
PhotoFit fitPhoto(const Bytes& bytes, const PhotoFitter& fitter);

} // namespace bramblet::contacts
