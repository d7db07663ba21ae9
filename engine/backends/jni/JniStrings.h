#pragma once
// Game strings (UTF-8) to Java strings and back, through UTF-16: JNI's own UTF functions
// speak "modified UTF-8", which is wrong for characters outside the Basic Multilingual
// Plane (emoji, rare Chinese characters) and for an embedded NUL.
#include <jni.h>

#include <string>

namespace eng {

// A new local reference, or null with an exception pending (out of memory).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// A null reference reads as "".
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace eng
