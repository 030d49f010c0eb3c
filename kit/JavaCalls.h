// The calls into the app's Java activity, through the engine's static-method registry.
//
// The string and boolean methods all take one fixed string argument, kStringArgument. A missing
// method gives "" or false (the registry logs the failed look-up). Callers that use a string
// answer ask twice: once to see that the answer is not empty, once more to take it.
#pragma once

#include <optional>
#include <string>

namespace JavaCalls {

// Class paths of the two activity classes (the desktop shell registers its methods under them).
inline constexpr const char* kAppActivityClass = "com/gridlark/game/AppActivity";
inline constexpr const char* kEngineActivityClass = "com/gridlark/engine/EngineActivity";
// The one argument every string-taking method receives.
inline constexpr const char* kStringArgument = "(Ljava/lang/String;)V";

// ---- the generic pattern
// One call of a "(Ljava/lang/String;)Ljava/lang/String;" method; "" when it is missing.
std::string callStaticStringMethod(const char* className, const char* methodName);
// One call of a "(Ljava/lang/String;)Z" method; false when it is missing.
bool callStaticBooleanMethod(const char* className, const char* methodName);
// Asks once; when the answer is not empty asks again and returns that second answer; else "".
std::string askStringTwice(const char* className, const char* methodName);

// ---- the methods the app uses
std::string getCurrentVersionName();  // the app's version name, "" when none
std::string createAppDir();           // a writable folder ending with a separator, "" on failure
std::string getDeviceToken();         // the push token ("openURL" of the engine activity), "" when none
bool openThroughNotification();       // this launch came from the reminder notification
// "()Z" looked up and called directly; no value when the method cannot be found, so each caller
// logs its own text and picks its own default.
std::optional<bool> isConnectionTypeFast();

}  // namespace JavaCalls
