#pragma once
// RFC 1321 digest as 32 lower-case hex digits: the preference store's key names and the
// analytics signature are both this text.
#include <string>

std::string md5Hex(const std::string& bytes);
