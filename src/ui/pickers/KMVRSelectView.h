#pragma once

#include "Theme.h"
#include "WeakDelegate.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class KMVRSelectView;
class QButtonGroup;

class QPushButton;
class QVariantAnimation;

class KMVRSelectViewDelegate
{
public:
    virtual ~KMVRSelectViewDelegate() = default;
    // A tab other than the selected one was tapped; `tag` is its 1-based number.
    virtual void selectView(KMVRSelectView *view, qint64 tag)
    {
        Q_UNUSED(view)
        Q_UNUSED(tag)
    }
};

// The three-tab strip at the top of the account tab: one button per title, a
// count badge near the right end of each third of the strip, and an orange
// underline that slides under the chosen tab. 44 high and as wide as the main
// screen. Buttons are "selectButton<n>" (1-based), the badges "offerLabel",
// "receviceLabel" and "knickLabel", the underline "lineLabel".
class KMVRSelectView : public QWidget
{
    Q_OBJECT
public:
    // `tag`: the 1-based tab selected at creation.
    KMVRSelectView(const QColor &color, const QStringList &titles, qint64 tag, QWidget *parent = nullptr);
    static KMVRSelectView *KMVRSelectViewWithColor(const QColor &color, const QStringList &titles, qint64 tag);

    static QColor selectionColor() { return Theme::orange(); }

    // Shows each element's text on the subview tagged index + 4 (hidden for 0),
    // where there is one; the strip itself makes none.
    void setNumberArray(const QVariantList &numbers);
    QVariantList numberArray() const { return m_numberArray; }

    // The badges of the first, second and third tab: hidden at 0, otherwise
    // red with the count, 99 at most.
    void setOfferNum(qint64 n);
    void setReceviceNum(qint64 n);
    void setKnickNum(qint64 n);
    qint64 offerNum() const { return m_offerNum; }
    qint64 receviceNum() const { return m_receviceNum; }
    qint64 knickNum() const { return m_knickNum; }

    // A tap on a tab button.
    void click(QPushButton *button);

    // Not owned; held weakly when it is a QObject.
    void setDelegate(KMVRSelectViewDelegate *delegate);
    KMVRSelectViewDelegate *delegate() const;

    QColor color() const { return m_color; }
    QStringList array() const { return m_array; }
    qint64 selectTag() const { return m_selectTag; }
    qint64 tag() const { return m_tag; }
    QLabel *lineLabel() const { return m_lineLabel; }
    QLabel *offerLabel() const { return m_offerLabel; }
    QLabel *receviceLabel() const { return m_receviceLabel; }
    QLabel *knickLabel() const { return m_knickLabel; }
    // The button of the 1-based tab, or null.
    QPushButton *button(qint64 tag) const;

private:
    void initView();
    void setBadge(QLabel *label, qint64 n);

    QColor m_color;
    QStringList m_array;
    qint64 m_selectTag = 1;
    qint64 m_tag = 1;
    qint64 m_offerNum = 0;
    qint64 m_receviceNum = 0;
    qint64 m_knickNum = 0;
    QVariantList m_numberArray;
    QList<QPushButton *> m_buttons;
    QLabel *m_offerLabel = nullptr;
    QLabel *m_receviceLabel = nullptr;
    QLabel *m_knickLabel = nullptr;
    QPointer<QLabel> m_lineLabel;
    int m_lineBuiltX = 0;
    QPointer<QVariantAnimation> m_lineAnimation;
    WeakDelegate<KMVRSelectViewDelegate> m_delegate;
};
