#pragma once
// Reads one string fact from the host's analytics class.
#include <string>

class lmAnalysisForAndroid {
public:
    // The host's static "()Ljava/lang/String;" method of that name; "" when it is missing or
    // returns null.
    static std::string getJavaString(const std::string& methodName);
    // "com/lumora/DeviceUtil/AnalysisUtil".
    static std::string hostClassPath();
};
