#include "kit/LocalNotification.h"

#include "kit/JavaCalls.h"
#include "engine/JniHelper.h"

void LocalNotification::show(const std::string& text, int a, int b) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, JavaCalls::kAppActivityClass, "showLocalNotification",
                                                "(Ljava/lang/String;II)V"))
        return;
    info.callStaticVoidMethod(text, a, b);
}
