#include "kit/JavaCalls.h"

#include "engine/JniHelper.h"

namespace JavaCalls {

std::string callStaticStringMethod(const char* className, const char* methodName) {
    return engine::JniHelper::callStaticStringMethod(className, methodName, std::string(kStringArgument));
}

bool callStaticBooleanMethod(const char* className, const char* methodName) {
    return engine::JniHelper::callStaticBooleanMethod(className, methodName, std::string(kStringArgument));
}

std::string askStringTwice(const char* className, const char* methodName) {
    if (callStaticStringMethod(className, methodName).empty()) return "";
    return callStaticStringMethod(className, methodName);
}

std::string getCurrentVersionName() { return askStringTwice(kAppActivityClass, "getCurrentVersionName"); }

std::string createAppDir() { return askStringTwice(kAppActivityClass, "createAppDir"); }

std::string getDeviceToken() { return askStringTwice(kEngineActivityClass, "openURL"); }

bool openThroughNotification() { return callStaticBooleanMethod(kAppActivityClass, "openThroughNotification"); }

std::optional<bool> isConnectionTypeFast() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kAppActivityClass, "isConnectionTypeFast", "()Z"))
        return std::nullopt;
    return info.callStaticBooleanMethod();
}

}  // namespace JavaCalls
