#pragma once
// What the preference file may write as it is. XML 1.0 has no way to carry most control
// bytes (not even as character references), a conforming reader folds line ends and, in an
// attribute, tabs and new lines into spaces, and it refuses text that is not UTF-8. Our own
// reader is lenient, but the file must stay readable by any XML tool, so keys and values
// outside this set are written hex-encoded instead (Hex.h).
#include <string_view>

namespace eng {

// True when every byte comes back unchanged from any conforming XML reader: valid UTF-8 of
// XML characters only, no carriage return, and in an attribute no tab or new line either.
bool fitsXml(std::string_view text, bool inAttribute);

}  // namespace eng
