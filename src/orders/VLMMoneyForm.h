#pragma once

#include "VLMPayPasswordFlow.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;
class ViewController;

// What the provide-help and get-help forms do alike around their own fields
// and checks: loading what they show, reading an amount field, their buttons
// and help texts, and sending through the second-level password. Owned by the
// form it serves.
class VLMMoneyForm : public QObject
{
    Q_OBJECT
public:
    using Loaded = std::function<void(const QJsonObject &reply)>;

    VLMMoneyForm(ViewController *form, const QString &successText);
    ~VLMMoneyForm() override;

    VLMPayPasswordFlow *passwordFlow() const { return m_flow; }

    // GETs what the form shows with the activity indicator on meanwhile; once
    // answered the indicator is off, the spinner gone, and `loaded` (with the
    // reply, whatever its status) or `failed` runs while the form lives.
    // False, with nothing sent, when the network is out of reach. `owner`
    // ties the request to an object (null: not tied).
    bool load(const QString &path, QObject *owner, Loaded loaded, std::function<void()> failed);

    // The send button: nothing while a request is on its way; a check's
    // failure is shown; else the password prompt, which sends with `send`.
    void submit(const QString &failure, VLMPayPasswordFlow::Sender send);
    // POSTs the form's request; the password flow judges the answer.
    void post(const QString &path, const QVariantMap &fields, QObject *owner);

    // Pushes the help article with the given id under the title.
    void showArticle(int articleId, const QString &title);

    // The orange send button (filled) or a flat text button; neither takes focus.
    static QPushButton *button(const QString &title, const char *name, QWidget *parent, bool filled);
    // The amount in a field: the text trimmed and cut to `maxDigits`, written
    // back once the member typed more, and its value.
    static qint64 amountOf(QLineEdit *field, int maxDigits);

private:
    ViewController *m_form;
    VLMPayPasswordFlow *m_flow;
};
