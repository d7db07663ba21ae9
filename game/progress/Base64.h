#pragma once
// Standard-alphabet Base64 with "=" padding and no line breaks. The preference store wraps
// every value twice in it and the analytics queues once, so both must agree byte for byte.
#include <string>

std::string Base64Encode(const unsigned char* bytes, unsigned int length);
std::string Base64Encode(const std::string& text);

// Decodes up to the end, the first "=", or the first character outside the alphabet, and
// ignores the rest: a stored value with a trailing newline still reads back as written.
std::string Base64Decode(const std::string& text);
