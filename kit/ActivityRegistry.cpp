// Registration of the desktop activity's methods in the engine's static-method registry, under
// the names and signatures the app calls them by.
#include <string>

#include "kit/ActivityStandIn.h"
#include "engine/JniHelper.h"

namespace gridlark::activity {
namespace {

constexpr const char* kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kStringToBool = "(Ljava/lang/String;)Z";

std::string stringArg(const engine::JniArgs& args, size_t i) {
    const std::string* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : std::string();
}

int intArg(const engine::JniArgs& args, size_t i) {
    const int* v = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
    return v ? *v : 0;
}

}  // namespace

void registerMethods() {
    using engine::JniArgs;
    using engine::JniHelper;
    JniHelper::registerStaticVoidMethod(kMainActivityClass, "showLocalNotification", "(Ljava/lang/String;II)V",
                                        [](const JniArgs& a) { showLocalNotification(stringArg(a, 0), intArg(a, 1), intArg(a, 2)); });
    JniHelper::registerStaticStringMethod(kMainActivityClass, "getCurrentVersionName", kStringToString,
                                          [](const JniArgs&) { return versionName(); });
    JniHelper::registerStaticStringMethod(kMainActivityClass, "createAppDir", kStringToString,
                                          [](const JniArgs&) { return createAppDir(); });
    JniHelper::registerStaticBooleanMethod(kMainActivityClass, "openThroughNotification", kStringToBool,
                                           [](const JniArgs&) { return openThroughNotification(); });
    JniHelper::registerStaticBooleanMethod(kMainActivityClass, "isConnectionTypeFast", "()Z",
                                           [](const JniArgs&) { return isConnectionTypeFast(); });
    JniHelper::registerStaticStringMethod(kEngineActivityClass, "openURL", kStringToString,
                                          [](const JniArgs&) { return deviceToken(); });
}

}  // namespace gridlark::activity
