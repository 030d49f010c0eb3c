// Schedules the app's local reminder notification through the Java activity.
#pragma once

#include <string>

class LocalNotification {
public:
    // Calls "showLocalNotification" with the text and the two integers; nothing when the method
    // cannot be found.
    static void show(const std::string& text, int a, int b);
};
