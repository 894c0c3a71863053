#pragma once

#include "ViewController.h"

class QLabel;

// "关于我们": the logo and the application's version.
class VLMPAboutMarketViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VLMPAboutMarketViewController(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_versionLabel; }
    // "版本号 V<short version>".
    static QString versionText(const QString &shortVersion);

protected:
    void viewDidLoad() override;

private:
    QLabel *m_versionLabel = nullptr;
};
