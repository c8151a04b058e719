#pragma once
// References to this machine's files hidden in a description as a browser
// reads it: character references decoded, blanks and control characters
// inside the scheme dropped. Texts from the marketplace name local files only
// to have the seller's machine hand them over as pictures; the program's own
// references to the copies it stored are written after these filters run.
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// Whether an address, as it stands in an attribute value or a style's url(),
// names a local file once read as a browser reads it: a "file:" scheme in any
// spelling, a drive letter ("C:"), an absolute or relative path, also one
// climbing with "..". Web addresses (any other scheme, "//host"), fragments
// ("#top") and empty values are not local.
bool IsLocalAddress(std::string_view address);

// Removes from an HTML description (quotes doubled) the values of the
// address attributes (src, href, background, ...) and the style url()s that
// are local, and gives them back as they stood, in order.
std::vector<std::string> RemoveLocalDescriptionReferences(std::string& description);

// Removes from a mobile description every <img> content that is not a web
// address ("http://", "https://"), and gives them back as they stood.
std::vector<std::string> RemoveLocalWirelessReferences(std::string& wirelessDesc);

}  // namespace jhc
