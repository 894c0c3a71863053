#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// How a new screen looks: every colour, font and plain label comes from here,
// by its role, never as numbers at the call site.
//
//   table->setBackgroundColor(Theme::greyBackground());
//   m_title = Theme::label(this, "titleLabel", 15, Theme::bodyText());
//   m_amount = Theme::label(this, "amountLabel", 16, Theme::orange(), Qt::AlignRight | Qt::AlignVCenter);
//   button->setStyleSheet(Theme::styleSheet(QStringLiteral("QPushButton { background: @theme; }")));
//
// A colour a new screen needs that is not here yet is added here, named by
// what it is for; a colour already here under another role is used by that
// name. Cells take their reuse identifier from their class (ClassNamedCell.h).
// The phone platform's own controls (alerts, bars, the HUD, table chrome)
// draw with the platform's colours, in PlatformColors.h.
namespace Theme {

// Bars, selected tab titles, filled reload buttons, the share editor.
inline QColor theme()
{
    return QColor(177, 51, 200);
}
// Behind overlays, empty-list cells and grouped tables.
inline QColor greyBackground()
{
    return QColor(238, 238, 243);
}
// Amounts and the money forms' send buttons.
inline QColor orange()
{
    return QColor(255, 81, 1);
}
// A warning inside a row (an order's state that needs the member).
inline QColor red()
{
    return QColor(255, 1, 1);
}
// The mask's message, and the dark status overlay's panel.
inline QColor darkText()
{
    return QColor(43, 43, 43);
}
// The dark status popup's panel: nearly opaque, so no text beneath shows
// through its white text.
inline QColor darkPanel()
{
    return QColor(43, 43, 43, 242);
}
// Titles and body text inside cells.
inline QColor bodyText()
{
    return QColor(51, 51, 51);
}
// Captions, secondary lines.
inline QColor secondaryText()
{
    return QColor(102, 102, 102);
}
// Hints beside a field.
inline QColor hintText()
{
    return QColor(136, 136, 136);
}
// Text that steps back in a row: times, states, a title beside its value;
// and the outline of a button on a coloured band while it cannot be used.
inline QColor faintText()
{
    return QColor(153, 153, 153);
}
// Tab titles that are not selected.
inline QColor tabTitle()
{
    return faintText();
}
// The time above a message.
inline QColor timeText()
{
    return tabTitle();
}
// A button that cannot be used now.
inline QColor disabledButton()
{
    return QColor(200, 200, 200);
}
// Bar item titles that are disabled.
inline QColor disabledBarItem()
{
    return QColor(209, 209, 209);
}
// Thin separators and borders.
inline QColor separator()
{
    return QColor(211, 211, 211);
}
// A light band behind a group of cells.
inline QColor lightBackground()
{
    return QColor(245, 245, 245);
}
// The empty-list cell's button.
inline QColor emptyCellButton()
{
    return QColor(102, 99, 192);
}

// The platform's system font at a pixel size.
inline QFont systemFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
inline QFont boldSystemFont(int pixelSize)
{
    return systemFont(pixelSize, true);
}

// A label of one line of plain text (never read as markup, since it mostly
// shows what the service sent), named `name` for tests, in the system font at
// `pixelSize` and in `colour`.
QLabel *label(QWidget *parent, const QString &name, int pixelSize, const QColor &colour,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
// The colour `widget` draws its text in, wherever it sits (a table row as
// well); a label's colour changes through this too.
void setTextColour(QWidget *widget, const QColor &colour);

// Behind the sign-in calendar's day grid.
inline QColor calendarBackground()
{
    return QColor(254, 249, 255);
}
// The amount keypad: its background, its keys and a key while pressed.
inline QColor keypadBackground()
{
    return QColor(188, 192, 199);
}
inline QColor keypadKey()
{
    return QColor(252, 252, 252);
}
inline QColor keypadKeyPressed()
{
    return QColor(220, 220, 220);
}
// The titles of a sheet's bar buttons ("取消", "确定").
inline QColor sheetButtonTitle()
{
    return QColor(80, 156, 252);
}
// The guide's page dots that are not the current one.
inline QColor pageDot()
{
    return QColor(211, 211, 211);
}
// A pale rule or track: under the order detail's head, behind a progress bar's fill.
inline QColor paleLine()
{
    return QColor(230, 230, 230);
}
// The password form's last confirming button.
inline QColor confirmButton()
{
    return QColor(254, 145, 0);
}
// A text that opens a page, as the agreement link.
inline QColor linkText()
{
    return QColor(0, 122, 255);
}
// The shade over a list while a sheet above it is out, at a part of its opacity.
inline QColor dimming()
{
    return darkText();
}
// A text view's placeholder unless the screen gives another.
inline QColor placeholderText()
{
    return QColor(Qt::lightGray);
}
// The line ViewExtension draws between two points.
inline QColor guideLine()
{
    return QColor::fromRgbF(1, 0, 0, 1);
}

// A colour as a style sheet writes it: "rgb(r, g, b)", or "rgba(...)" when
// it is not opaque.
inline QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A style sheet with colours named by role: "@theme", "@grey", "@orange",
// "@red", "@body", "@secondary", "@hint", "@disabled", "@separator", "@light",
// "@emptyButton", "@faint", "@pale" stand for the colours of those roles.
inline QString styleSheet(QString sheet)
{
    const struct
    {
        const char *token;
        QColor colour;
    } roles[] = {
        {"@theme", theme()},
        {"@grey", greyBackground()},
        {"@orange", orange()},
        {"@red", red()},
        {"@body", bodyText()},
        {"@secondary", secondaryText()},
        {"@hint", hintText()},
        {"@disabled", disabledButton()},
        {"@separator", separator()},
        {"@light", lightBackground()},
        {"@emptyButton", emptyCellButton()},
        {"@faint", faintText()},
        {"@pale", paleLine()},
    };
    for (const auto &role : roles)
        sheet.replace(QLatin1String(role.token), css(role.colour));
    return sheet;
}

} // namespace Theme
