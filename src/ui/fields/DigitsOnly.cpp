#include "DigitsOnly.h"

#include <QLineEdit>
#include <QValidator>

namespace {
const char *const kName = "qxDigitsOnly";

// Keeps ASCII digits and the allowed characters of whatever is typed or
// pasted and drops the rest, so a pasted " 138 0000 0001" arrives as digits.
class DigitsValidator : public QValidator
{
public:
    DigitsValidator(const QString &alsoAllowed, QObject *parent)
        : QValidator(parent)
        , m_alsoAllowed(alsoAllowed)
    {
        setObjectName(QLatin1String(kName));
    }

    State validate(QString &input, int &pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            // [0-9], not isDigit(): other scripts' digits are no amount either.
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || m_alsoAllowed.contains(c)) {
                kept.append(c);
                if (i < pos)
                    ++keptBeforeCursor;
            }
        }
        input = kept;
        pos = keptBeforeCursor;
        return Acceptable;
    }

private:
    QString m_alsoAllowed;
};
} // namespace

void DigitsOnly::apply(QLineEdit *field, const QString &alsoAllowed)
{
    if (!field)
        return;
    remove(field);
    field->setValidator(new DigitsValidator(alsoAllowed, field));
}

void DigitsOnly::remove(QLineEdit *field)
{
    if (!field)
        return;
    const QValidator *validator = field->validator();
    if (!validator || validator->objectName() != QLatin1String(kName) || validator->parent() != field)
        return;
    field->setValidator(nullptr);
    delete validator;
}
