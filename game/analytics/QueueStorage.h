#pragma once
// Where one analytics queue's text lives: the plain preference file (not the encrypted
// store). With the encode flag on, the key is hashed and the text scrambled and kept in
// KoviIO's Base64 form. Every save writes the file at once, so no event is lost on a kill.
#include <string>

void saveQueueText(const std::string& key, const std::string& text, bool encodeFlag);
// "" when nothing is stored under the key.
std::string loadQueueText(const std::string& key, bool encodeFlag);
