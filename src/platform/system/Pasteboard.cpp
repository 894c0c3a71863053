/*
 * Reads and writes plain text on the system clipboard, doing nothing or returning an empty string
 * when there is no clipboard.
 */
#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

void Pasteboard::setString(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString Pasteboard::string()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return {};
}
