#pragma once

#include <QtGlobal>

// Where the login screen was opened from, which decides where a successful
// login leads. Any value other than 0 and 2 acts as LoginEnterFromSettings.
enum LoginEnterFrom : quint64 {
    LoginEnterFromDefault = 0,      // launch, forced return, the money forms: a new tab shell
    LoginEnterFromSettings = 1,     // presented after a logout: closes itself
    LoginEnterFromNotification = 2, // a notification opened while logged out: tab shell, then the notification
};
