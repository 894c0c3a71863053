// One session read: a VLMUserManager field getter answers what the member
// archive file holds now. It looks at the file every time (identity, size and
// times) and decodes it only when it is not the file last decoded, or when it
// changed so recently that its times cannot tell a further change. Reported:
// reads of a settled file (the goal: at most 10 microseconds per read) and reads
// just after a write, which decode the file each time.
//
//   cmake --build <build> --target bench_session && taskset -c 2 <build>/bench/bench_session [reads]
//
// The archive is written under the test-mode data location (~/.qttest), not the real one.
#include "VLMUserManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int reads = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;

    VLMUser user;
    user.code = "13812345678";
    user.headImg = "upload/head/20261214/1.png";
    user.nickName = "小明";
    user.alipayName = "王小明";
    user.userId = qint64(100234);
    user.email = "member@example.cn";
    user.realName = "王小明";
    user.bankName = "中国银行";
    user.bankBranch = "北京分行营业部";
    user.bankCode = "13900000000";
    user.bankNumber = "6222020200112233445";
    user.alipayNumber = "13812345678";
    user.wxnumber = "wx_member01";
    user.inviteCode = "A100233";
    user.ownCode = "A100234";
    user.inviteMan = qint64(100233);
    user.lastTime = "2026-12-13 21:05:11";
    user.regTime = "2026-01-02 09:00:00";
    user.type1 = 1;
    user.type = 2;
    user.state = 1;
    user.token = "8F2C1A7B9E3D4F60A1B2C3D4E5F60718293A4B5C6D7E8F90";
    user.yzCode = "4711";
    user.status = "1";
    user.isSetPwd = true;
    if (!VLMUserManager::saveUser(user)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(VLMUserManager::archivePath()));
        return 1;
    }

    auto *manager = VLMUserManager::defaultUserManager();
    qint64 sum = 0;
    const auto timeReads = [&](int count) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            sum += manager->userId().toLongLong();
        return double(timer.nsecsElapsed()) / 1000.0 / count;
    };

    // Just written: every read decodes (a few thousand reads fit in the window).
    const int freshReads = std::min(reads, 2000);
    const double fresh = timeReads(freshReads);

    // Settled, as the session is from a little after login on.
    QThread::msleep(VLMUserManager::kDefaultTimeGranularityNs / 1000000 + 100);
    timeReads(200); // warm the cache lines and the allocator
    const double settled = timeReads(reads);

    const bool right = sum == qint64(freshReads + 200 + reads) * 100234;
    std::printf("session read just after a write (decodes): %.2f us per read over %d reads\n", fresh, freshReads);
    std::printf("session read of a settled file: %.2f us per read over %d reads (goal <= 10 us)%s\n", settled, reads,
                right ? "" : " [WRONG VALUE]");
    return right && settled <= 10.0 ? 0 : 1;
}
