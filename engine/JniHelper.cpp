/*
 * Keeps a process-wide table of handlers keyed by class, method name and signature, and looks them
 * up for the call templates. The typed registration methods wrap their handler into the general
 * form and all store through registerStaticMethod. One mutex guards the table; a lookup copies the
 * handler out, so the call itself runs without the lock.
 */
#include "engine/JniHelper.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/Log.h"

namespace engine {
namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;  // class, name, signature

struct Registry {
    std::mutex mutex;
    std::map<MethodKey, JniHandler> methods;
};

// A function-local static is built on first use, so registering from another file's static
// initializer works too.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void JniHelper::registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, JniHandler handler) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    // The signature is part of the key, so "(I)V" and "(F)V" under one name are separate entries.
    registry().methods[{className, methodName, signature}] = std::move(handler);
}

void JniHelper::registerStaticStringMethod(const std::string& className, const std::string& methodName,
                                           const std::string& signature,
                                           std::function<std::string(const JniArgs&)> handler) {
    registerStaticMethod(className, methodName, signature,
                         [h = std::move(handler)](const JniArgs& a) -> JniValue { return h(a); });
}

void JniHelper::registerStaticBooleanMethod(const std::string& className, const std::string& methodName,
                                            const std::string& signature, std::function<bool(const JniArgs&)> handler) {
    registerStaticMethod(className, methodName, signature,
                         [h = std::move(handler)](const JniArgs& a) -> JniValue { return h(a); });
}

void JniHelper::registerStaticVoidMethod(const std::string& className, const std::string& methodName,
                                         const std::string& signature, std::function<void(const JniArgs&)> handler) {
    // The empty JniValue returned here holds no string or bool, so reading it as one gives "" or
    // false.
    registerStaticMethod(className, methodName, signature, [h = std::move(handler)](const JniArgs& a) -> JniValue {
        h(a);
        return {};
    });
}

// A JniMethodInfo filled earlier holds its own handler copy and can still be called.
void JniHelper::unregisterAllMethods() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().methods.clear();
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Checked first because building a std::string key from a null pointer is undefined.
    if (!className || !methodName || !signature) {
        log("JniHelper: a static method lookup needs a class, a name and a signature");
        return false;
    }
    {
        // This scope ends the lock before logging. On a miss, info is left untouched.
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto it = registry().methods.find({className, methodName, signature});
        if (it != registry().methods.end()) {
            info = JniMethodInfo{className, methodName, signature, it->second};
            return true;
        }
    }
    log("JniHelper: no static method %s.%s with signature %s", className, methodName, signature);
    return false;
}

}  // namespace engine
