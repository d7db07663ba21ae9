/*
 * Converts through a UTF-16 buffer with an explicit length, so an embedded NUL does not end the
 * text.
 */
#include "engine/backends/jni/JniStrings.h"

#include "engine/host/Utf16.h"

namespace eng {

static_assert(sizeof(jchar) == sizeof(char16_t), "a Java char is one UTF-16 unit");

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // The units are copied into our own buffer, so no Java characters need releasing afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

}  // namespace eng
