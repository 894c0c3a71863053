// Each run of a suite has a home of its own, made when it starts and removed
// when it ends: nothing one run leaves there reaches another run, whether it
// runs beside it, after it or from another build folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestRunHome : public QObject
{
    Q_OBJECT

    static QString env(const char *name) { return QFile::decodeName(qgetenv(name)); }

private slots:
    // Empty but for the runtime folder, outside the build tree, with every
    // XDG folder inside it. Leaves a file behind for the next run to find.
    void homeIsFreshAndOwn()
    {
        const QString home = env("HOME");
        qInfo().noquote() << "home:" << home;
        QVERIFY(QFileInfo(home).isDir());
        QVERIFY(!QDir::cleanPath(home).startsWith(QDir::cleanPath(env("QX_TEST_BINARY_DIR"))));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("runtime")});
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            QVERIFY2(env(name).startsWith(home + u'/'), name);
        // The runtime folder is the user's alone.
        const QFileDevice::Permissions runtime = QFileInfo(env("XDG_RUNTIME_DIR")).permissions();
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther;
        QVERIFY((runtime & owner) == owner);
        QVERIFY(!(runtime & others));

        QFile left(QDir(home).filePath(QStringLiteral("left-by-a-run")));
        QVERIFY(left.open(QIODevice::WriteOnly));
    }

    // A second run, started while this one holds its home, finds a fresh one,
    // and its home is gone once it ended.
    void anotherRunHasAHomeOfItsOwn()
    {
        QVERIFY(QFile::exists(QDir(env("HOME")).filePath(QStringLiteral("left-by-a-run"))));
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("tst_runhome"), QStringLiteral("homeIsFreshAndOwn")});
        QVERIFY(run.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        static const QRegularExpression homeLine(QStringLiteral("home: (\\S+)"));
        const QRegularExpressionMatch match = homeLine.match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        QVERIFY(match.captured(1) != env("HOME"));
        QVERIFY(!QFileInfo::exists(match.captured(1)));
    }
};

QTEST_GUILESS_MAIN(TestRunHome)
#include "tst_runhome.moc"
