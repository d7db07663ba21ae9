#pragma once
// Where one analytics queue's text lives: the plain preference file (not the encrypted
// store). With the encode flag on, the key is hashed and the text scrambled and kept in
// KoviIO's Base64 form. Every save hands the file to its writer at once, so no event is lost
// on a kill, and costs the main thread no write.
#include <memory>
#include <string>

// Returns the stored value's handle (see storedQueueValue).
std::shared_ptr<const std::string> saveQueueText(const std::string& key, const std::string& text, bool encodeFlag);
// "" when nothing is stored under the key.
std::string loadQueueText(const std::string& key, bool encodeFlag);
// What the preference file holds for the queue now, as a handle (null when nothing): while it
// is the handle an earlier save returned, nobody has stored anything else since.
std::shared_ptr<const std::string> storedQueueValue(const std::string& key, bool encodeFlag);
