#include "game/analytics/AnalyticsCodec.h"

#include "game/progress/Base64.h"
#include "game/progress/Md5.h"
#include "game/progress/SimpleEncode.h"

std::string analyticsEncodeValue(const std::string& text, bool encodeFlag) {
    if (!encodeFlag) return text;
    return Base64Encode(simple_encode(text));
}

std::string analyticsEncodeKey(const std::string& text, bool encodeFlag) {
    if (!encodeFlag) return text;
    return Base64Encode(md5Hex(simple_encode(text)));
}

std::string writeCompactJson(const Json::Value& value) {
    // FastWriter is marked deprecated in favour of StreamWriterBuilder, but it is the writer
    // whose exact output (final line feed included) the stored queues were written in.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}
