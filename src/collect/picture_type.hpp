#pragma once
// What a picture is, told by its first bytes, and when a download counts as
// failed.
#include <string>
#include <string_view>

namespace jhc {

// The first ten bytes as upper-case hexadecimal, a byte below 16 as one digit
// and a zero byte as "00" (the form the type table is keyed by).
std::string PictureHeadHex(std::string_view bytes);

// "jpg", "png", "gif", ... or, for an unknown format, the first ten characters
// of the head text followed by ".JPG".
std::string PictureType(std::string_view bytes);

// The 1x1 GIF the picture space answers for a picture it does not have.
std::string_view PlaceholderPicture();

// Empty, the placeholder, or an error page saying "404" before any zero byte.
bool IsFailedPictureDownload(std::string_view bytes);

}  // namespace jhc
