#pragma once
// The type signatures a host call can have, in the host runtime's own notation: string
// parameters, and a void, 32-bit integer or string result ("()V", "()I",
// "()Ljava/lang/String;", "(Ljava/lang/String;)V"). Backends that marshal values (JNI)
// need to know the kinds; the in-process registry only uses the text as part of its key.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct HostSignature {
    enum class Result { Void, Int, String };
    std::size_t stringParameters = 0;
    Result result = Result::Void;

    // Nothing for a signature outside that set (another parameter or result type, a typo).
    static std::optional<HostSignature> parse(const std::string& text);
};

}  // namespace eng
