/*
 * Runs a host lookup on each call and keeps no result, so a caller cannot tell a missing method, a
 * null answer and an empty text apart.
 */
#include "game/analytics/lmAnalysisForAndroid.h"

#include "engine/host/HostCalls.h"

std::string lmAnalysisForAndroid::hostClassPath() {
    return std::string("com/lumora/DeviceUtil") + "/" + "AnalysisUtil";
}

std::string lmAnalysisForAndroid::getJavaString(const std::string& methodName) {
    auto& host = eng::HostCalls::instance();
    auto method = host.find(hostClassPath(), methodName, "()Ljava/lang/String;");
    if (!method) return "";
    eng::HostValue value = host.call(*method);
    if (value.isNull) return "";
    return value.text;
}
