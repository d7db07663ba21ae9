#pragma once
// One-byte XOR scrambler for the analytics queue: it only keeps the stored queue from being
// plain text to a casual look, it is not a cipher. Encode and decode are the same XOR.
#include <string>

class simpleEncode {
public:
    // Scrambles the string in place and returns the result.
    std::string SimEncode(std::string& text) const;
    std::string SimDecode(std::string& text) const;

    // The mask is part of the stored queue format: changing it makes old queues unreadable.
    static constexpr unsigned char kMask = 0x5A;
};

std::string simple_encode(std::string text);
std::string simple_decode(std::string text);
