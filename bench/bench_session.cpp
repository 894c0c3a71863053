// One session read: a VLMUserManager field getter decodes the member archive
// file anew each time. Goal: at most 30 microseconds per read.
//
//   cmake --build <build> --target bench_session && <build>/bench/bench_session [reads]
//
// The archive is written under the test-mode data location (~/.qttest), not the real one.
#include "VLMUserManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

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
    for (int i = 0; i < 200; ++i) // warm the page cache and the allocator
        sum += manager->userId().toLongLong();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < reads; ++i)
        sum += manager->userId().toLongLong();
    const double micros = double(timer.nsecsElapsed()) / 1000.0 / reads;

    std::printf("session read (VLMUserManager::userId): %.2f us per read over %d reads (goal <= 30 us)%s\n",
                micros, reads, sum == qint64(reads + 200) * 100234 ? "" : " [WRONG VALUE]");
    return 0;
}
