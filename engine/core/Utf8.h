#pragma once
// Writing one code point as UTF-8: the one encoder the labels and the host strings share.
#include <string>

namespace eng {

// Appends `code` (a valid code point; callers replace what is not one first) as UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace eng
