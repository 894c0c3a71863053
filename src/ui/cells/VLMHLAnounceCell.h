#pragma once

#include "QXConfigCell.h"

#include <QPointer>

class QLabel;
class QScrollArea;

// A row of three announcement panels in a scroll view, one under the other
// 44 points apart, so scrolling by 44 brings the next one up. Each panel
// takes taps.
class VLMHLAnounceCell : public QXConfigCell
{
    Q_OBJECT
public:
    static constexpr int kPanelStep = 44;
    static constexpr int kPanelHeight = 33;

    explicit VLMHLAnounceCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHLAnounceCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHLAnounceCell"); }
    static qreal rowHeight() { return 121.0; }

    QWidget *view1() const { return m_panels.at(0); }
    QWidget *view2() const { return m_panels.at(1); }
    QWidget *view3() const { return m_panels.at(2); }
    QScrollArea *scrollView() const { return m_scrollView; }
    // The panels' top edges in the scroll view's content.
    int view1topMargin() const { return 0; }
    int view2TopMargin() const { return kPanelStep; }
    int view3topMargin() const { return 2 * kPanelStep; }

    // The panels' texts, first to third.
    void setPanelTexts(const QStringList &texts);
    QLabel *panelLabel(int index) const;

    // A tap on a panel; kept for whoever wants to act on it.
    void gestureAction(QWidget *panel);
    QWidget *lastTappedPanel() const { return m_lastTapped; }

protected:
    void awakeFromNib() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QList<QWidget *> m_panels;
    QList<QLabel *> m_labels;
    QPointer<QWidget> m_lastTapped;
};
