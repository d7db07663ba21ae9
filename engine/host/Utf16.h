#pragma once
// UTF-8 <-> UTF-16, for hosts whose strings are UTF-16 (a Java virtual machine). Its own
// "modified UTF-8" writes characters outside the Basic Multilingual Plane as two 3-byte
// surrogates, which no UTF-8 reader accepts, so our strings cross as UTF-16 instead.
// Broken input never fails: every malformed sequence or lone surrogate becomes U+FFFD.
#include <cstddef>
#include <string>

namespace eng {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* units, std::size_t count);
inline std::string utf16ToUtf8(const std::u16string& text) { return utf16ToUtf8(text.data(), text.size()); }

}  // namespace eng
