#pragma once
// Bytes as lower-case hexadecimal digits and back: any byte survives a text channel this
// way (the preference file's escaped entries, the runner's one-line command protocol).
#include <optional>
#include <string>
#include <string_view>

namespace eng {

std::string hexEncode(std::string_view bytes);
// Null when the text is not an even run of hexadecimal digits.
std::optional<std::string> hexDecode(std::string_view text);

}  // namespace eng
