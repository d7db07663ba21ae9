#include "game/progress/Md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {
// The progress manager writes the board from its destructor at process exit. OpenSSL's own
// exit handler would otherwise tear the library down first and leave that last save hashing
// through freed state, so we ask it not to register one.
void keepCryptoUntilProcessEnd() {
    static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)initialised;
}
}  // namespace

std::string md5Hex(const std::string& bytes) {
    keepCryptoUntilProcessEnd();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest is the one-shot form that works the same on OpenSSL 1.1 and 3.x.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}
