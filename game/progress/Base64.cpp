/*
 * Turns bytes into Base64 text and back by regrouping bits: three bytes become four 6-bit values,
 * and the reverse. The string encoder hands its bytes to the pointer one, and the decoder uses
 * sextet as the inverse of the alphabet table. No state is kept between calls.
 */
#include "game/progress/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for every byte that ends decoding.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(const unsigned char* bytes, unsigned int length) {
    std::string out;
    if (bytes == nullptr || length == 0) return out;
    out.reserve((length + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    // One or two bytes may be left over; their missing bits count as zero and "=" fills the group
    // to four characters: "M" (77) gives the sextets 19 and 16, so "TQ==".
    const unsigned int rest = length - i;
    if (rest > 0) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = rest > 1 ? bytes[i + 1] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += rest > 1 ? kAlphabet[(b1 & 15) << 2] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(const std::string& text) {
    return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<unsigned int>(text.size()));
}

std::string Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned int group = 0;  // sextets packed so far
    int count = 0;
    for (unsigned char c : text) {
        const int v = sextet(c);
        if (v < 0) break;
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A short last group still yields its whole bytes: two sextets hold 12 bits, so the low 4 are
    // dropped ("TQ" packs to 1232, and 1232 >> 4 is 77); three hold 18, so the low 2 go. A single
    // sextet is less than a byte and yields nothing.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
