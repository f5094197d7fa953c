#pragma once
// The PhotoFitter of the program: a picture too large for 像片 is decoded with Qt's image
// readers at a size that fits kPhotoFitPixels (JPEG decodes straight at the smaller size, so
// a photo of tens of megapixels never needs its full size in memory) and stored again as a
// JPEG, or a PNG when it has transparent parts. Kept apart from the Qt-free rules.

#include "modules/contacts/Photo.h"

namespace bramblet::contacts {

inline constexpr const char* kPictureUnreadable = "这个图片文件已损坏，无法读取！";

/// Scales a recognised picture down; refused with kPictureUnreadable when it does not decode.
PhotoFit scalePhoto(const Bytes& bytes);

/// A picture file chosen for 像片, checked and scaled down when large (refused with a message
/// when it cannot be read, is no picture or cannot be made small enough).
PhotoFit photoFromFile(const std::string& path);

} // namespace bramblet::contacts
