#pragma once

#include <QtGlobal>

// The mode the password form is opened in.
enum PasswordFormType : qint64 {
    PasswordFormTypeChangeLogin = 1, // settings: change the login password
    PasswordFormTypeFindLogin = 2,   // login screen: find the login password
    PasswordFormTypeSecondLevel = 3, // the forms that move money: set the second-level password
    PasswordFormTypeRegister = 4,    // registration (no screen opens it)
};
