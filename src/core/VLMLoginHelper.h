#pragma once

#include <QString>

#include <functional>

class ViewController;

// Conveniences around the login: whether a member is logged in, the login
// screen presented from a screen, and a login by phone number alone.
class VLMLoginHelper
{
public:
    using MessageBlock = std::function<void(const QString &msg)>;

    static bool isUserLogedIn();
    // Logged in: true. Otherwise the login screen is presented over `screen` and the answer is false.
    static bool isUserLogedInInViewController(ViewController *screen);
    // `screen` presents a navigation controller with a new login screen; answers false.
    static bool switchToLoginVc(ViewController *screen);

    // Asks the service for a session for `phone` ("user/login?code=").
    // Accepted (status 1 or more): the record is stored as the login screen
    // stores it, then `success` gets "msg"; refused: nothing is stored and
    // `failure` gets "msg". Reply callbacks run only when `success` is given.
    // A transport failure gives `failure` the client's text. A phone number
    // that is not all digits is not sent: `failure` says so.
    static void loginWithPhone(const QString &phone, MessageBlock success, MessageBlock failure);

    VLMLoginHelper() = delete;
};
