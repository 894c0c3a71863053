/*
 * Keeps an alert's title, message, style, actions and text fields but shows nothing. Show,
 * dismiss, painting, key handling and layout do nothing, lookups answer empty or null, and
 * triggerAction reports false. Alerts come only from alert and actionSheet, each returning a new
 * object with no parent.
 */
#include "AlertController.h"

#include <QLineEdit>
#include <QPushButton>

AlertController *AlertController::alert(const QString &t, const QString &m) { return new AlertController(t, m, Style::Alert); }
AlertController *AlertController::actionSheet(const QString &t, const QString &m) { return new AlertController(t, m, Style::ActionSheet); }
AlertController::AlertController(const QString &t, const QString &m, Style s) : m_style(s), m_title(t), m_message(m) {}
AlertController::~AlertController() = default;
void AlertController::addAction(const QString &title, AlertActionStyle style, std::function<void()> handler) { m_actions.append({title, style, std::move(handler)}); }
// The field is parented to the alert, so it is deleted with it. The bool argument is ignored.
QLineEdit *AlertController::addTextField(bool) { auto *f = new QLineEdit(this); m_fields.append(f); return f; }
QList<QLineEdit *> AlertController::textFields() const { return m_fields; }
void AlertController::show(ViewController *) {}
void AlertController::dismiss() {}
// Titles come in the order the actions were added, duplicates included.
QStringList AlertController::actionTitles() const { QStringList out; for (const auto &a : m_actions) out << a.title; return out; }
QPushButton *AlertController::actionButton(const QString &) const { return nullptr; }
AlertController *AlertController::current() { return nullptr; }
QList<AlertController *> AlertController::visibleAlerts() { return {}; }
bool AlertController::triggerAction(const QString &) { return false; }
bool AlertController::eventFilter(QObject *, QEvent *) { return false; }
void AlertController::paintEvent(QPaintEvent *) {}
void AlertController::keyPressEvent(QKeyEvent *) {}
void AlertController::build() {}
void AlertController::layoutPanel() {}
void AlertController::runAction(int) {}
