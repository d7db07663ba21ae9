#pragma once
// What every in-process harness shares (docs/fuzz.md). A harness defines
// LLVMFuzzerTestOneInput for one reader: it must never crash, hang, leak or reach undefined
// behaviour whatever the bytes, and where the reader promises more (a round trip, a bound),
// the harness checks that too and aborts when it does not hold, which the fuzzer reports as
// a crash with its input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace harness {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The input cut in two at the first `mark` (the second part empty when there is none), so
// one input can carry two files.
inline std::pair<std::string, std::string> split(const std::string& input, std::string_view mark) {
    const std::size_t at = input.find(mark);
    if (at == std::string::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + mark.size())};
}

// A promise of the reader that did not hold: reported like a crash, with the input.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "harness: %s\n", what);
    std::abort();
}

}  // namespace harness
