/*
 * Installs on a line edit a validator that admits only ASCII digits plus the given extra
 * characters, and removes only a validator it installed itself.
 */
#include "QXDigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
const char *const kName = "qxDigitsOnly";
}

void QXDigitsOnly::apply(QLineEdit *field, const QString &alsoAllowed)
{
    if (!field)
        return;
    // An earlier validator of ours is dropped first, so a repeated apply replaces it rather than
    // stacking another.
    remove(field);
    // [0-9], not \d: other scripts' digits are no amount either.
    const QRegularExpression digits(QStringLiteral("[0-9%1]*").arg(QRegularExpression::escape(alsoAllowed)));
    // The validator is parented to the field, which is how remove recognises it.
    auto *validator = new QRegularExpressionValidator(digits, field);
    validator->setObjectName(QLatin1String(kName));
    field->setValidator(validator);
}

void QXDigitsOnly::remove(QLineEdit *field)
{
    if (!field)
        return;
    const QValidator *validator = field->validator();
    // It is recognised by object name and parent together, so a validator set elsewhere is left
    // alone.
    if (!validator || validator->objectName() != QLatin1String(kName) || validator->parent() != field)
        return;
    field->setValidator(nullptr);
    delete validator;
}
