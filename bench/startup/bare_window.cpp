// The yardstick of bench_startup: a bare Qt Widgets window of the phone's
// size. Prints "painted rss_kb=<resident KiB>" once it has painted, then quits.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    QTextStream in(&status);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        if (line.startsWith(QLatin1String("VmRSS:")))
            return line.simplified().section(QLatin1Char(' '), 1, 1).toLong();
    }
    return -1;
}

class FirstPaint : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_done)
            return;
        m_done = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("painted rss_kb=%ld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint window(QStringLiteral("登录"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(375, 667);
    window.show();
    return app.exec();
}
