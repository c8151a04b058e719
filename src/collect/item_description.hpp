#pragma once
// The item's description, selling-point line and mobile description, and the
// local copies of their pictures.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_environment.hpp"
#include "settings/description_modes.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

struct DescriptionTexts {
  std::string description;  // quotes doubled, addresses normalised
  std::string subtitle;
  std::string wirelessDesc;  // "<wapDesc>" + pages + "</wapDesc>"
};

// The longest title folder name, in the bytes of its name on the disk
// (UTF-8): file systems take 255, and a Chinese character takes three.
inline constexpr std::size_t kTitleFolderMaxBytes = 200;

// The title folder name: the title without the characters a folder name
// cannot hold or that would let it climb out of the picture folder and
// without those GBK lacks, cut at
// a character so that its name on the disk fits kTitleFolderMaxBytes.
std::string TitleFolderName(std::string_view title);

// Quotes doubled, protocol-relative and https addresses made http, backslashes
// removed (description); the mobile description's <img> addresses likewise.
std::string NormaliseDescription(std::string_view description);
std::string NormaliseWirelessDescription(std::string_view wirelessDesc);

// Removes every "file:" reference (any letter case) from text and gives them
// back in order. A reference starts at "file:" where an address can start
// (at the text's start or after a quote, "(", "=", ">" or a blank) and runs to the quote that opened it (the
// description's quotes are doubled), to ")" after "(", or otherwise to a blank, a quote,
// "<" or ">". Texts from the marketplace name local files only to have the
// seller's machine hand them over as pictures: the program's own references
// are written after this, to the files it stored.
std::vector<std::string> RemoveFileReferences(std::string& text);

// Where the description source and the mobile description are read; empty
// when a mall item's answer names no description.
std::string DescriptionSourceAddress(std::string_view itemAnswer, bool isMall, std::string_view mobileDetailHost,
                                     std::string_view itemId);
std::string MobileDescriptionAddress(std::string_view descCdnHost, std::string_view itemId);

// Reads the three texts (logging the two description lines), with the
// "file:" references of the description and the mobile description removed
// and logged one by one.
DescriptionTexts ReadDescriptionTexts(std::string_view itemAnswer, bool isMall, std::string_view itemId,
                                      const EndpointSettings& endpoints, const ItemPosition& position,
                                      CollectEnvironment& env);

struct DescriptionPictureOptions {
  PictureMode pictureMode = PictureMode::All;
  PictureFailureMode pictureFailureMode = PictureFailureMode::RetryThenRemove;
  // A normalised Windows folder ("D:/x"): the texts then point at the copy
  // of the package in that folder instead of this machine's files.
  std::string portableFolder;
};

// The first tries of the pictures of the description's image tags, then of
// the mobile description's, the skipped ones left out, in the order
// LocalizeDescriptionPictures takes them; the pictures of the description's
// backgrounds it queues itself when it comes to them.
std::vector<PictureRequest> DescriptionPictureRequests(const DescriptionTexts& texts,
                                                       const DescriptionPictureOptions& options);

// Downloads the description pictures into picFolder + "/" + title folder and
// points the texts at them; failed pictures are kept or removed by the mode.
// picFolder is GBK text (OutputFolder + PackageName). Gives the number of
// pictures stored.
int LocalizeDescriptionPictures(DescriptionTexts& texts, std::string_view title, std::string_view picFolder,
                                const DescriptionPictureOptions& options, const ItemPosition& position,
                                CollectEnvironment& env);

// The local reference of a description picture: a file address for the HTML
// description ("file:///" before the full path), the plain path for the
// mobile one.
std::string FileAddress(std::string_view fullPath);

}  // namespace jhc
