#pragma once

#include "PayPasswordFlow.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;
class QXBasicViewModel;
class ViewController;

// What the provide-help and get-help forms do alike around their own fields
// and checks: loading what they show, reading an amount field, their buttons
// and help texts, and sending through the second-level password. Owned by the
// form it serves.
class MoneyForm : public QObject
{
    Q_OBJECT
public:
    using Loaded = std::function<void(const QJsonObject &reply)>;
    using Failed = std::function<void(const QString &message)>;

    MoneyForm(ViewController *form, const QString &successText);
    ~MoneyForm() override;

    PayPasswordFlow *passwordFlow() const { return m_flow; }

    // GETs what the form shows (the form begins and ends the load) through
    // the base view model's load, so an ended session leads to login. The
    // request belongs to this helper, so neither callback runs once the form
    // is gone: `loaded` gets an accepted reply (the status overlay dismissed
    // first), `failed` a refusal's "msg", the transport's text, or nothing
    // for an ended session.
    void load(const QString &path, Loaded loaded, Failed failed);

    // The send button: nothing while a request is on its way; a check's
    // failure is shown; else the password prompt, which sends with `send`.
    void submit(const QString &failure, PayPasswordFlow::Sender send);
    // POSTs the form's request through the password flow, which judges the
    // answer; an Owned request goes with the form, a Detached one goes on.
    void post(const QString &path, const QVariantMap &fields, Action::Lifetime lifetime);

    // Pushes the help article with the given id under the title.
    void showArticle(int articleId, const QString &title);

    // The orange send button (filled) or a flat text button; neither takes focus.
    static QPushButton *button(const QString &title, const char *name, QWidget *parent, bool filled);
    // The amount in a field: the text trimmed and cut to `maxDigits`, written
    // back once the member typed more, and its value.
    static qint64 amountOf(QLineEdit *field, int maxDigits);

private:
    ViewController *m_form;
    PayPasswordFlow *m_flow;
    QXBasicViewModel *m_loader = nullptr;
};
