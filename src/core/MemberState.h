#pragma once

#include <QtGlobal>

// The member record's `state`.
enum MemberState : qint64 {
    MemberStateIncomplete = 0, // the first-login data are missing: login opens the first-login form
    MemberStateActivated = 1,  // set by the client after a successful activation
    MemberStateInactive = 4,   // the home grid asks for an activation code first
};
