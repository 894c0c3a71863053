#pragma once

#include <QString>

// The members of the service's demo data the suites log in as, named by what
// each of them shows, with the passwords every one of them types.
namespace DemoMember {

// Every demo member's login password, and the second-level password of those
// that have one.
inline const QString password = QStringLiteral("abc123");
inline const QString payPassword = QStringLiteral("123456");

// Activated; balances, orders in every state, unread messages, an avatar.
inline const QString active = QStringLiteral("13800000001");
// Activated; no provide order yet, the other side of the first one's orders.
inline const QString second = QStringLiteral("13800000002");
// Not activated yet (state 4), holds two activation codes.
inline const QString notActivated = QStringLiteral("13800000003");
// First-login data missing (state 0); no second-level password.
inline const QString firstLogin = QStringLiteral("13800000004");
// Activated, no second-level password set.
inline const QString noPayPassword = QStringLiteral("13800000005");

} // namespace DemoMember
