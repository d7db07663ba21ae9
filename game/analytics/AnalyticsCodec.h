#pragma once
// The two encodings every analytics key and value passes through, and the one JSON writer
// the queues and the upload use. With the encode flag off (how the game is configured) both
// encodings are the identity.
#include <json/json.h>

#include <string>

// Values: Base64 of the scrambled text.
std::string analyticsEncodeValue(const std::string& text, bool encodeFlag);
// Keys: Base64 of the hex MD5 of the scrambled text.
std::string analyticsEncodeKey(const std::string& text, bool encodeFlag);

// Compact form: no spaces, members in ascending byte order of their keys, one line feed at
// the end. The stored queues and the server's parser both depend on exactly this form.
std::string writeCompactJson(const Json::Value& value);
