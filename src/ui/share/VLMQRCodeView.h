#pragma once

#include <QWidget>

class QLabel;

// The sign view: a white card with the application's logo, made the way its
// designed layout describes it.
class VLMQRCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit VLMQRCodeView(QWidget *parent = nullptr);
    // The view as its layout makes it.
    static VLMQRCodeView *createSignView();

    QLabel *logoView() const { return m_logo; }

private:
    QLabel *m_logo = nullptr;
};
