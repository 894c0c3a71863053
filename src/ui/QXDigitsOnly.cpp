#include "QXDigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void QXDigitsOnly::apply(QLineEdit *field)
{
    if (!field)
        return;
    // [0-9], not \d: other scripts' digits are no amount either.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    field->setValidator(new QRegularExpressionValidator(digits, field));
}
