/*
 * Flips the mask's bits in every byte; the same XOR applied twice restores the byte, so decoding
 * simply calls encoding.
 */
#include "game/progress/SimpleEncode.h"

std::string simpleEncode::SimEncode(std::string& text) const {
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) ^ kMask);
    return text;
}

std::string simpleEncode::SimDecode(std::string& text) const {
    return SimEncode(text);
}

std::string simple_encode(std::string text) {
    return simpleEncode().SimEncode(text);
}

std::string simple_decode(std::string text) {
    return simpleEncode().SimDecode(text);
}
