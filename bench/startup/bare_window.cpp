// The yardstick of bench_startup: a bare Qt Widgets window of the phone's
// size, with the client's own first-paint probe (Qt only, header-only).
#include "../../src/app/StartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("登录"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(375, 667);
    app.installEventFilter(new StartupProbe([&window](QObject *watched) { return watched == &window; }, &app));
    window.show();
    return app.exec();
}
