#pragma once

#include <QtGlobal>

// The member record's `type`: the member's level.
enum MemberLevel : qint64 {
    MemberLevelJunior = 0, // "初级"
    MemberLevelMiddle = 1, // "中级"
    MemberLevelSenior = 2, // "高级"
    MemberLevelSuper = 3,  // "超级"
};
