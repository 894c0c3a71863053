#pragma once

#include <QColor>

// The phone platform's own colours: what its alerts, bars, tables, refresh
// controls and HUD draw with whatever application runs on it. The
// application's colours live in its theme (Theme.h), which sits above the
// platform; a platform control that should wear them is given them by the
// application through its setters.
namespace PlatformColors {

// Behind a grouped table.
inline QColor groupedBackground()
{
    return QColor(239, 239, 244);
}
// The hairline under a table row.
inline QColor separator()
{
    return QColor(200, 199, 204);
}
// A table row while pressed or selected.
inline QColor rowHighlight()
{
    return QColor(217, 217, 217);
}
// Over a grid item while pressed or selected.
inline QColor itemHighlight()
{
    return QColor(0, 0, 0, 30);
}
// A tab's badge bubble.
inline QColor badge()
{
    return QColor(255, 59, 48);
}
// The hairline along the tab bar's top edge.
inline QColor tabBarHairline()
{
    return QColor(0, 0, 0, 50);
}
// The copy menu's bubble.
inline QColor editMenu()
{
    return QColor(0, 0, 0, 217);
}
// The pull-to-refresh and load-more texts, and the pull arrow.
inline QColor refreshText()
{
    return QColor(90, 90, 90);
}
inline QColor refreshArrow()
{
    return QColor(120, 120, 120);
}
// The scroll indicator.
inline QColor scrollIndicator()
{
    return QColor(0, 0, 0, 90);
}
// The HUD's panel in its light and dark styles, the light panel's edge, and
// its text. The light panel is opaque: on the white screens beneath it any
// text that showed through would read as part of its own.
inline QColor hudLightPanel()
{
    return QColor(255, 255, 255);
}
inline QColor hudDarkPanel()
{
    return QColor(43, 43, 43, 242);
}
inline QColor hudEdge()
{
    return QColor(200, 200, 200);
}
inline QColor hudLightText()
{
    return QColor(0, 0, 0);
}
inline QColor hudDarkText()
{
    return QColor(255, 255, 255);
}
// The shade over the screen behind an alert.
inline QColor alertDimming()
{
    return QColor(0, 0, 0, 102);
}
// The alert panel, its title and message, its text field's border, the rules
// between its buttons, a button's title, a pressed button and a destructive title.
inline QColor alertPanel()
{
    return QColor(0xff, 0xff, 0xff);
}
inline QColor alertTitle()
{
    return QColor(0x00, 0x00, 0x00);
}
inline QColor alertMessage()
{
    return QColor(0x33, 0x33, 0x33);
}
inline QColor alertFieldBorder()
{
    return QColor(0xc8, 0xc7, 0xcc);
}
inline QColor alertRule()
{
    return QColor(0xdb, 0xdb, 0xdf);
}
inline QColor alertButton()
{
    return QColor(0x00, 0x7a, 0xff);
}
inline QColor alertButtonPressed()
{
    return QColor(0xe5, 0xe5, 0xea);
}
inline QColor alertDestructive()
{
    return QColor(0xff, 0x3b, 0x30);
}

} // namespace PlatformColors
