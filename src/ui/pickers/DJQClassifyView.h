#pragma once

#include "WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class DJQClassifyView;
class QLabel;
class QPushButton;
class QScrollArea;

class DJQClassifyViewDelegate
{
public:
    virtual ~DJQClassifyViewDelegate() = default;
    // A button was tapped (also the one already selected); `tag` is 1-based.
    virtual void classView(DJQClassifyView *view, qint64 tag)
    {
        Q_UNUSED(view)
        Q_UNUSED(tag)
    }
};

// A row of title buttons, 44 high and as wide as the main screen on white.
// Up to five titles share the width; with six or more, five fill the screen
// and the rest scroll sideways. Buttons are "classifyButton<n>" (1-based),
// the separators "classifyLine<n>", the scroll area "scollView".
class DJQClassifyView : public QWidget
{
    Q_OBJECT
public:
    DJQClassifyView(const QColor &color, const QStringList &titles, QWidget *parent = nullptr);
    static DJQClassifyView *classifyViewWithColor(const QColor &color, const QStringList &titles);

    void click(QPushButton *button);

    // Not owned; held weakly when it is a QObject.
    void setDelegate(DJQClassifyViewDelegate *delegate);
    DJQClassifyViewDelegate *delegate() const;

    QColor color() const { return m_color; }
    QStringList array() const { return m_array; }
    qint64 selectTag() const { return m_selectTag; }
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    QScrollArea *scollView() const { return m_scollView; }
    // The 1-based button, or null.
    QPushButton *button(qint64 tag) const;
    // The width the buttons are laid out on.
    int contentWidth() const;

private:
    void initButtons();
    void initLines();

    QColor m_color;
    QStringList m_array;
    qint64 m_selectTag = 0;
    qint64 m_type = 0;
    QScrollArea *m_scollView = nullptr;
    QWidget *m_content = nullptr;
    QList<QPushButton *> m_buttons;
    WeakDelegate<DJQClassifyViewDelegate> m_delegate;
};
