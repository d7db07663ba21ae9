#include "tools/collector/RecordIdentity.h"

#include <openssl/sha.h>

namespace {

// Each part with its length in front, so no two different lists of parts give the same bytes.
void addPart(std::string& out, const std::string& part) {
    out += std::to_string(part.size());
    out += ':';
    out += part;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The one-shot call: the generic digest interface looks the algorithm up on every call,
    // which shows at a thousand records an upload.
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}

}  // namespace

std::string installationOf(const std::vector<std::string>& profile) {
    std::string out;
    addPart(out, profileValue(profile, "appname"));
    addPart(out, profileValue(profile, "device_id_type"));
    addPart(out, profileValue(profile, "device_id"));
    return out;
}

std::string installationKey(const std::vector<std::string>& profile) {
    return sha256Hex("installation;" + installationOf(profile)).substr(0, 32);
}

std::string uploadKey(const std::vector<std::string>& profile) {
    std::string out = "upload;";
    for (const std::string& value : profile) addPart(out, value);
    return sha256Hex(out);
}

RecordKeys::RecordKeys(const std::string& installation)
    : installation_(installation),
      // The installation's digest first: one upload's records then sit side by side in the
      // unique index, so storing a thousand of them touches a few index pages, not a thousand.
      prefix_(sha256Hex("installation;" + installation).substr(0, 16)) {}

std::string RecordKeys::key(const std::string& queue, const std::string& record) const {
    std::string out = "record;";
    addPart(out, installation_);
    addPart(out, queue);
    addPart(out, record);
    return prefix_ + sha256Hex(out).substr(0, 32);
}

std::string recordKey(const std::string& installation, const std::string& queue, const std::string& record) {
    return RecordKeys(installation).key(queue, record);
}
