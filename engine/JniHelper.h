// The bridge to static "Java" methods of the app's activity classes.
//
// On the phone these live in Java; here the desktop shell (or a test) registers a handler per
// class path, method name and JNI signature. Callers look methods up and call them exactly as
// they would through JNI; a method that is not registered gives "" or false and logs the error.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// A value passed to or returned from a static method.
using JniValue = std::variant<std::monostate, std::string, int, bool, float, double, long long>;
using JniArgs = std::vector<JniValue>;
using JniHandler = std::function<JniValue(const JniArgs&)>;

// What a lookup finds; call it like the JNI static-call functions.
struct JniMethodInfo {
    std::string className, methodName, signature;
    JniHandler handler;

    template <typename... A>
    void callStaticVoidMethod(A&&... args) const { handler(JniArgs{toValue(args)...}); }
    template <typename... A>
    bool callStaticBooleanMethod(A&&... args) const;
    template <typename... A>
    std::string callStaticStringMethod(A&&... args) const;

    static JniValue toValue(const char* s) { return std::string(s ? s : ""); }
    static JniValue toValue(const std::string& s) { return s; }
    template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<std::decay_t<T>>>>
    static JniValue toValue(T v);
};

class JniHelper {
public:
    // ---- registration (desktop shell, tests); a second registration replaces the first
    static void registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, JniHandler handler);
    static void registerStaticStringMethod(const std::string& className, const std::string& methodName,
                                           const std::string& signature,
                                           std::function<std::string(const JniArgs&)> handler);
    static void registerStaticBooleanMethod(const std::string& className, const std::string& methodName,
                                            const std::string& signature, std::function<bool(const JniArgs&)> handler);
    static void registerStaticVoidMethod(const std::string& className, const std::string& methodName,
                                         const std::string& signature, std::function<void(const JniArgs&)> handler);
    static void unregisterAllMethods();

    // ---- lookup: false (and a log line) when no such method is registered
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // ---- generic calls: the signature is built from the argument types and the result type
    template <typename... A>
    static std::string callStaticStringMethod(const std::string& className, const std::string& methodName,
                                              A&&... args);
    template <typename... A>
    static bool callStaticBooleanMethod(const std::string& className, const std::string& methodName, A&&... args);
    template <typename... A>
    static void callStaticVoidMethod(const std::string& className, const std::string& methodName, A&&... args);

    // "(" + the argument codes + ")" + result, e.g. signature<std::string>("Z") = "(Ljava/lang/String;)Z".
    template <typename... A>
    static std::string signature(const char* result) { return "(" + (std::string() + ... + code<A>()) + ")" + result; }

private:
    template <typename T>
    static const char* code();
    template <typename... A>
    static bool find(JniMethodInfo& info, const std::string& className, const std::string& methodName,
                     const char* result);
};

// ------------------------------------------------------------------ template definitions

template <typename T, typename>
JniValue JniMethodInfo::toValue(T v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) return v;
    else if constexpr (std::is_same_v<D, float>) return v;
    else if constexpr (std::is_same_v<D, double>) return v;
    else if constexpr (sizeof(D) > sizeof(int)) return static_cast<long long>(v);
    else return static_cast<int>(v);
}

template <typename... A>
bool JniMethodInfo::callStaticBooleanMethod(A&&... args) const {
    JniValue r = handler(JniArgs{toValue(args)...});
    const bool* b = std::get_if<bool>(&r);
    return b && *b;
}

template <typename... A>
std::string JniMethodInfo::callStaticStringMethod(A&&... args) const {
    JniValue r = handler(JniArgs{toValue(args)...});
    const std::string* s = std::get_if<std::string>(&r);
    return s ? *s : std::string();
}

template <typename T>
const char* JniHelper::code() {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
        return "Ljava/lang/String;";
    else if constexpr (std::is_same_v<D, bool>) return "Z";
    else if constexpr (std::is_same_v<D, float>) return "F";
    else if constexpr (std::is_same_v<D, double>) return "D";
    else if constexpr (std::is_integral_v<D> && sizeof(D) > sizeof(int)) return "J";
    else if constexpr (std::is_integral_v<D>) return "I";
    else static_assert(sizeof(D) == 0, "no JNI code for this argument type");
}

template <typename... A>
bool JniHelper::find(JniMethodInfo& info, const std::string& className, const std::string& methodName,
                     const char* result) {
    std::string sig = signature<A...>(result);
    return getStaticMethodInfo(info, className.c_str(), methodName.c_str(), sig.c_str());
}

template <typename... A>
std::string JniHelper::callStaticStringMethod(const std::string& className, const std::string& methodName,
                                              A&&... args) {
    JniMethodInfo info;
    if (!find<A...>(info, className, methodName, "Ljava/lang/String;")) return {};
    return info.callStaticStringMethod(static_cast<A&&>(args)...);
}

template <typename... A>
bool JniHelper::callStaticBooleanMethod(const std::string& className, const std::string& methodName, A&&... args) {
    JniMethodInfo info;
    if (!find<A...>(info, className, methodName, "Z")) return false;
    return info.callStaticBooleanMethod(static_cast<A&&>(args)...);
}

template <typename... A>
void JniHelper::callStaticVoidMethod(const std::string& className, const std::string& methodName, A&&... args) {
    JniMethodInfo info;
    if (!find<A...>(info, className, methodName, "V")) return;
    info.callStaticVoidMethod(static_cast<A&&>(args)...);
}

}  // namespace engine
