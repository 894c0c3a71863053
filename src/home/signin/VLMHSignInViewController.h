#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"

#include <QDate>
#include <QList>

class HomeSignInView;
class QPushButton;
class QScrollArea;
class VLMHCalendarView;
class VLMHSignInViewModel;

// Daily sign-in: the month's number and the daily bonus, the month calendar
// with the days already signed marked, and the sign-in button. The calendar
// shows the month of the moment the screen opens (the application's clock).
class VLMHSignInViewController : public QXBasicViewController
{
    Q_OBJECT
public:
    explicit VLMHSignInViewController(QWidget *parent = nullptr);

    void startRequest() override;
    // The sign-in button's action.
    void signIn();

    QScrollArea *scrollView() const { return m_scrollView; }
    HomeSignInView *signInView() const { return m_signInView; }
    VLMHCalendarView *calendarView() const { return m_calendarView; }
    QPushButton *signButton() const { return m_signButton; }
    VLMHSignInViewModel *viewModel() const { return m_viewModel; }
    QList<int> dateArray() const { return m_dateArray; }
    bool isSign() const;
    QDate today() const { return m_today; }

    // What an accepted load does once the view model holds the reply.
    void fetchDidSucceed();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initView();

    QDate m_today;
    QScrollArea *m_scrollView = nullptr;
    HomeSignInView *m_signInView = nullptr;
    VLMHCalendarView *m_calendarView = nullptr;
    QPushButton *m_signButton = nullptr;
    VLMHSignInViewModel *m_viewModel = nullptr;
    QList<int> m_dateArray;
};
