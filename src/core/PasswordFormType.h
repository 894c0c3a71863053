#pragma once

#include <QtGlobal>

// What the password form is opened for (the form's "type"; openers pass the
// number through the screen registry).
enum PasswordFormType : qint64 {
    PasswordFormTypeChangeLogin = 1, // settings
    PasswordFormTypeFindLogin = 2,   // the login screen
    PasswordFormTypeSecondLevel = 3, // a money or transfer form without a second-level password
    PasswordFormTypeRegister = 4,    // opened by no screen
};
