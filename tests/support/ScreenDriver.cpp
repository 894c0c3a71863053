#include "ScreenDriver.h"

#include "AlertController.h"
#include "ProgressHUD.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

void ScreenDriver::type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
}

bool ScreenDriver::spinnerShown()
{
    for (const auto &entry : ProgressHUD::history())
        if (entry.first == HUDKind::Spinner)
            return true;
    return false;
}

void ScreenDriver::closeAlerts()
{
    while (AlertController *alert = AlertController::current())
        alert->dismiss();
    QCoreApplication::processEvents();
}
