// Test-only natives of com.lumora.gumdroprush.tests.Probe: they make the game's own host
// calls (PlatformInfo, the analytics door) and raw lookups through the host-call facility on
// request, so Java tests can check what arrives on their side and what comes back. Strings
// cross as UTF-8 byte arrays, so no JNI string conversion of ours is trusted by the tests.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "engine/backends/jni/JniHostBackend.h"
#include "game/analytics/lmAnalysisForAndroid.h"
#include "game/shell/PlatformInfo.h"

namespace {

std::mutex logMutex;
std::vector<std::string> logLines;

std::string bytesOf(JNIEnv* env, jbyteArray bytes) {
    if (!bytes) return std::string();
    const jsize length = env->GetArrayLength(bytes);
    std::string text(static_cast<std::size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
    return text;
}

jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (bytes) env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

std::string asciiOf(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// The bridge's string operations by name; the caller ignores mobileexitgame's result, but
// the tests look at it too.
const std::map<std::string, std::string (*)()>& stringOperations() {
    static const std::map<std::string, std::string (*)()> operations = {
        {"getDeviceID", &PlatformInfo::getDeviceID},
        {"getChannel", &PlatformInfo::getChannel},
        {"getVersion", &PlatformInfo::getVersion},
        {"mobileexitgame", &PlatformInfo::mobileexitgame},
    };
    return operations;
}

const std::map<std::string, void (*)()>& voidOperations() {
    static const std::map<std::string, void (*)()> operations = {
        {"askAd", &PlatformInfo::askAd},           {"showAd", &PlatformInfo::showAd},
        {"showBannerAd", &PlatformInfo::showBannerAd}, {"hideBannerAd", &PlatformInfo::hideBannerAd},
        {"loadAwardAd", &PlatformInfo::loadAwardAd}, {"showAwardAd", &PlatformInfo::showAwardAd},
    };
    return operations;
}

// A void call and a string call of the bridge, alternately; counts the answers that were right.
// The string goes through getJavaString, which does not log every call as getVersion does.
int callRepeatedly(int count, const std::string& expectedVersion) {
    int right = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            PlatformInfo::askAd();
            ++right;
        } else if (PlatformInfo::getJavaString("getVersion") == expectedVersion) {
            ++right;
        }
    }
    return right;
}

}  // namespace

extern "C" {

// Its own entry, so loading this library does not run the game library's one again.
JNIEXPORT jint JNI_OnLoad(JavaVM*, void*) {
    eng::addLogListener([](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    });
    return JNI_VERSION_1_4;
}

JNIEXPORT jboolean JNICALL Java_com_lumora_gumdroprush_tests_Probe_jniBackendInUse(JNIEnv*, jclass) {
    return eng::javaVirtualMachine() != nullptr ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_com_lumora_gumdroprush_tests_Probe_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        lines.swap(logLines);
    }
    jclass bytesType = env->FindClass("[B");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), bytesType, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jbyteArray line = toBytes(env, lines[i]);
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return result;
}

JNIEXPORT jbyteArray JNICALL Java_com_lumora_gumdroprush_tests_Probe_bridgeString(JNIEnv* env, jclass, jstring op) {
    const std::string name = asciiOf(env, op);
    auto it = stringOperations().find(name);
    if (it != stringOperations().end()) return toBytes(env, it->second());
    // Any other name: the bridge's getJavaString with that method name.
    return toBytes(env, PlatformInfo::getJavaString(name.c_str()));
}

JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_tests_Probe_bridgeVoid(JNIEnv* env, jclass, jstring op) {
    auto it = voidOperations().find(asciiOf(env, op));
    if (it != voidOperations().end()) it->second();
}

JNIEXPORT jint JNICALL Java_com_lumora_gumdroprush_tests_Probe_networkState(JNIEnv*, jclass) {
    return PlatformInfo::getNetworkState();
}

JNIEXPORT jboolean JNICALL Java_com_lumora_gumdroprush_tests_Probe_hasBannerAd(JNIEnv*, jclass) {
    return PlatformInfo::hasBannerAd() ? JNI_TRUE : JNI_FALSE;
}

// Null bytes pass a null URL (the maker's page).
JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_tests_Probe_jump2Url(JNIEnv* env, jclass, jbyteArray url) {
    if (!url) {
        PlatformInfo::jump2Url(nullptr);
        return;
    }
    const std::string text = bytesOf(env, url);
    PlatformInfo::jump2Url(text.c_str());
}

JNIEXPORT jbyteArray JNICALL Java_com_lumora_gumdroprush_tests_Probe_analyticsString(JNIEnv* env, jclass, jstring method) {
    return toBytes(env, lmAnalysisForAndroid::getJavaString(asciiOf(env, method)));
}

// A raw lookup through the facility and a call without arguments, on this thread or on a new
// native one: null when not found, else "void", the integer, "null" or the string (the tests
// use ASCII answers here), or "failed" when the call threw.
JNIEXPORT jstring JNICALL Java_com_lumora_gumdroprush_tests_Probe_lookupAndCall(JNIEnv* env, jclass, jstring classPath,
                                                                             jstring name, jstring signature,
                                                                             jboolean onNativeThread) {
    const std::string path = asciiOf(env, classPath), method = asciiOf(env, name), sig = asciiOf(env, signature);
    bool found = false;
    std::string answer;
    auto lookUp = [&] {
        auto& host = eng::HostCalls::instance();
        auto resolved = host.find(path, method, sig);
        if (!resolved) return;
        found = true;
        const eng::HostValue value = host.call(*resolved);
        if (value.failed) answer = "failed";
        else if (sig.back() == 'V') answer = "void";
        else if (sig.back() == 'I') answer = std::to_string(value.number);
        else answer = value.isNull ? "null" : value.text;
    };
    if (onNativeThread) {
        std::thread worker(lookUp);
        worker.join();
    } else {
        lookUp();
    }
    return found ? env->NewStringUTF(answer.c_str()) : nullptr;
}

JNIEXPORT jint JNICALL Java_com_lumora_gumdroprush_tests_Probe_callRepeatedly(JNIEnv* env, jclass, jint count,
                                                                           jboolean onNativeThread,
                                                                           jstring expectedVersion) {
    const std::string expected = asciiOf(env, expectedVersion);
    if (!onNativeThread) return callRepeatedly(count, expected);
    int right = 0;
    std::thread worker([&] { right = callRepeatedly(count, expected); });
    worker.join();
    return right;
}

}  // extern "C"
