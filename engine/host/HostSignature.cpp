/*
 * Reads a signature from left to right: each string parameter must match whole, and what follows
 * the closing parenthesis must equal one of three results exactly.
 */
#include "engine/host/HostSignature.h"

namespace eng {
namespace {
const std::string kString = "Ljava/lang/String;";
}

std::optional<HostSignature> HostSignature::parse(const std::string& text) {
    if (text.empty() || text[0] != '(') return std::nullopt;
    HostSignature signature;
    std::size_t at = 1;
    while (at < text.size() && text[at] != ')') {
        if (text.compare(at, kString.size(), kString) != 0) return std::nullopt;
        ++signature.stringParameters;
        at += kString.size();
    }
    if (at >= text.size()) return std::nullopt;
    // For "()I" the loop stops at index 1, so this takes "I".
    const std::string result = text.substr(at + 1);
    if (result == "V") signature.result = Result::Void;
    else if (result == "I") signature.result = Result::Int;
    else if (result == kString) signature.result = Result::String;
    else return std::nullopt;
    return signature;
}

}  // namespace eng
