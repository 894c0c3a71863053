/*
 * Qt Test cases that drive the amount keypad attached to a line edit and the date picker sheet
 * with simulated clicks and key presses, each in a fresh window. init builds and activates a
 * window of the main screen's size with animations off, and cleanup deletes it together with every
 * widget a test parented to it. The keys cases are table-driven: each row sets the pad's limits,
 * prefilled text, a key string that keyNumber turns into pad keys, and the text expected
 * afterwards. The sheet cases check the text of each picker mode, the slide-up and slide-away
 * geometry, confirm and cancel, and following a resized host.
 */
#include "PhoneWindow.h"
#include "QXDatePickerView.h"
#include "QXNumberKeyboard.h"
#include "Theme.h"
#include "ViewController.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QtTest>

// The amount keypad and the date picker sheet, driven by taps.
class TestKeypadAndDatePicker : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;

    // Turns a character of the data table into a pad key: '.', '<' and '0' map to the named keys,
    // any other digit to its own value, so '7' clicks key 7.
    static int keyNumber(QChar c)
    {
        if (c == QLatin1Char('.'))
            return QXNumberKeyboard::DecimalPointKey;
        if (c == QLatin1Char('<'))
            return QXNumberKeyboard::BackspaceKey;
        if (c == QLatin1Char('0'))
            return QXNumberKeyboard::ZeroKey;
        return c.digitValue();
    }

private slots:
    void init()
    {
        // With animations off, shown widgets take their final geometry at once;
        // slidesUpConfirmsAndCancels switches them on and back off itself.
        ViewController::setAnimationsEnabled(false);
        m_window = new QWidget;
        // The geometry checks below assume this size is 375 by 667.
        m_window->resize(PhoneWindow::mainScreenBounds().size());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // A field gets the focus only in the active window.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanup()
    {
        // Deleting the window also deletes the fields and sheets the tests parented to it, so the
        // tests do not free them.
        delete m_window;
        m_window = nullptr;
    }

    // Keys: digits, "." the point, "<" backspace; the field starts with `start`.
    void keys_data()
    {
        QTest::addColumn<qint64>("maxDigit");
        QTest::addColumn<qint64>("maxDecimals");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << qint64(10) << qint64(2) << ""
                                << "123"
                                << "123";
        QTest::newRow("ten fill the field") << qint64(10) << qint64(2) << ""
                                            << "12345678901"
                                            << "1234567890";
        QTest::newRow("full field refuses the point") << qint64(10) << qint64(2) << ""
                                                      << "1234567890."
                                                      << "1234567890";
        // The point counts toward maxDigit: eight digits, the point and one decimal make ten
        // characters, so the second 9 is refused.
        QTest::newRow("point counts as a character") << qint64(10) << qint64(2) << ""
                                                     << "12345678.99"
                                                     << "12345678.9";
        QTest::newRow("two decimals, then refused") << qint64(10) << qint64(2) << ""
                                                    << "3.145"
                                                    << "3.14";
        // Backspace removes the 4, leaving "3.1", which again takes a second decimal.
        QTest::newRow("backspace after full decimals") << qint64(10) << qint64(2) << ""
                                                       << "3.14<5"
                                                       << "3.15";
        QTest::newRow("point on empty") << qint64(10) << qint64(2) << ""
                                        << "."
                                        << "0.";
        QTest::newRow("second point refused") << qint64(10) << qint64(2) << ""
                                              << "1.2."
                                              << "1.2";
        // With no decimals allowed the point is refused, and the next digit is simply appended.
        QTest::newRow("no decimals allowed") << qint64(10) << qint64(0) << ""
                                             << "5.5"
                                             << "55";
        QTest::newRow("leading zero dropped") << qint64(10) << qint64(2) << ""
                                              << "07"
                                              << "7";
        QTest::newRow("zero zero stays zero") << qint64(10) << qint64(2) << ""
                                              << "00"
                                              << "0";
        QTest::newRow("zero point seven") << qint64(10) << qint64(2) << ""
                                          << "0.7"
                                          << "0.7";
        QTest::newRow("zero after point kept") << qint64(10) << qint64(2) << ""
                                               << "0.0"
                                               << "0.0";
        QTest::newRow("backspace on empty") << qint64(10) << qint64(2) << ""
                                            << "<<"
                                            << "";
        // The point gives "0.", backspace leaves "0", and the 5 then replaces that leading zero.
        QTest::newRow("backspace to a leading zero") << qint64(10) << qint64(2) << ""
                                                     << "0.<5"
                                                     << "5";
        // The negative limit is clamped to 0, so the 4 and the point are both refused, while
        // backspace still shortens the prefilled "12".
        QTest::newRow("negative limit is 0") << qint64(-3) << qint64(2) << "12"
                                             << "4.<"
                                             << "1";
        // "9.9" already fills three characters, so the last 9 is refused.
        QTest::newRow("short limit") << qint64(3) << qint64(1) << ""
                                     << "9.99"
                                     << "9.9";
        // Text longer than the limit is kept as it is, and every further digit is refused.
        QTest::newRow("prefilled too long") << qint64(4) << qint64(2) << "123456"
                                            << "7"
                                            << "123456";
    }
    void keys()
    {
        QFETCH(qint64, maxDigit);
        QFETCH(qint64, maxDecimals);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        auto *field = new QLineEdit(m_window);
        field->show();
        field->setText(start);
        QXNumberKeyboard *pad = QXNumberKeyboard::numberKeyboardWithTextField(field);
        // The defaults are checked before the row's limits replace them.
        QCOMPARE(pad->maxDigit(), 10);
        QCOMPARE(pad->maxDecimalpointDigit(), 2);
        pad->setMaxDigit(maxDigit);
        pad->setMaxDecimalpointDigit(maxDecimals);
        // maxDigit reads back clamped at zero.
        QCOMPARE(pad->maxDigit(), qMax<qint64>(0, maxDigit));
        // Giving the field focus is what brings the pad up.
        field->setFocus();
        QVERIFY(pad->isVisible());
        QSignalSpy edited(field, &QLineEdit::textEdited);
        for (QChar c : keys)
            QTest::mouseClick(pad->key(keyNumber(c)), Qt::LeftButton);
        QCOMPARE(field->text(), text);
        QVERIFY(field->hasFocus()); // the keys never take the focus
        // textEdited is checked only when the text changed; its last emission must carry the final
        // text.
        if (text != start)
            QCOMPARE(edited.last().at(0).toString(), text);
    }

    // A hardware keyboard goes through the same rules; other characters are no amount.
    void typedKeysFollowTheRules()
    {
        auto *field = new QLineEdit(m_window);
        field->show();
        QXNumberKeyboard::numberKeyboardWithTextField(field);
        field->setFocus();
        // The first 0 is replaced by the 7, and 'a' and '-' are ignored. Then ".12" fills both
        // decimals, so the 3 is refused: "7.12".
        QTest::keyClicks(field, QStringLiteral("0a7.1-23"));
        QCOMPARE(field->text(), QStringLiteral("7.12"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("7.1"));
    }

    void layoutAndDone()
    {
        auto *field = new QLineEdit(m_window);
        field->show();
        QXNumberKeyboard *pad = QXNumberKeyboard::numberKeyboardWithTextField(field);
        QVERIFY(!pad->isVisible());
        // The pad's height is 44 + 216: the keys' view starts 44 below the pad's top.
        QCOMPARE(pad->size(), QSize(375, 260));
        QCOMPARE(pad->view()->geometry(), QRect(0, 44, 375, 216));
        // Keys of (W - 20) / 3 by (H - 25) / 4 with 5-point gaps.
        QCOMPARE(pad->key(1)->geometry(), QRect(5, 5, 118, 47));
        // Key 12 sits in the third column and fourth row.
        QCOMPARE(pad->key(12)->geometry(), QRect(2 * 123 + 5, 3 * 52 + 5, 118, 47));
        QCOMPARE(pad->key(10)->findChild<QLabel *>()->text(), QStringLiteral("∙"));
        QCOMPARE(pad->key(11)->findChild<QLabel *>()->text(), QStringLiteral("0"));
        // Key 12 shows an icon rather than a label.
        QVERIFY(pad->key(12)->findChild<QLabel *>()->text().isEmpty());
        QVERIFY(!pad->key(12)->icon().isNull());
        QCOMPARE(pad->doneButton()->text(), QStringLiteral("完成"));

        field->setFocus();
        QVERIFY(pad->isVisible());
        // The shown pad rests on the window's bottom edge.
        QCOMPARE(pad->geometry().bottom(), m_window->height() - 1);
        QTest::mouseClick(pad->doneButton(), Qt::LeftButton);
        QVERIFY(!field->hasFocus());
        QVERIFY(!pad->isVisible());

        // A field gone leaves a keypad that does nothing.
        delete field;
        // Lets any queued work for the deleted field run; the case passes as long as nothing
        // crashes.
        QCoreApplication::processEvents();
    }

    void wideScreenKeypad()
    {
        // The screen size is read when the pad is built, so it is changed only around the
        // construction and restored at once for the later cases.
        PhoneWindow::setMainScreenSize(QSize(414, 736));
        QXNumberKeyboard pad;
        PhoneWindow::setMainScreenSize(QSize(375, 667));
        // On the 414-wide screen the pad is 270 high instead of 260.
        QCOMPARE(pad.size(), QSize(414, 270));
        // Clicking a key with no field attached must do nothing.
        pad.clickButton(5); // no field: nothing happens
    }

    // ---- date picker sheet ----

    void dateTexts_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<QString>("text");
        // The 59 seconds are absent from the expected text, which keeps only hours and minutes.
        const QDateTime morning(QDate(2026, 3, 5), QTime(7, 4, 59));
        QTest::newRow("date only keeps hours and minutes")
            << qint64(QXDatePickerView::Date) << morning << "2026-03-05 07:04";
        QTest::newRow("date and time") << qint64(QXDatePickerView::DateAndTime)
                                       << QDateTime(QDate(2026, 12, 31), QTime(23, 59)) << "2026-12-31 23:59";
        QTest::newRow("time") << qint64(QXDatePickerView::Time) << QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                              << "2026-01-01 00:00";
    }
    void dateTexts()
    {
        QFETCH(qint64, mode);
        QFETCH(QDateTime, picked);
        QFETCH(QString, text);
        QXDatePickerView *sheet = QXDatePickerView::dataPickerWithMode(mode, m_window);
        QCOMPARE(sheet->datePickerMode(), mode);
        sheet->datePicker()->setDateTime(picked);
        QCOMPARE(sheet->date(), text);
        // dateTime() keeps the picked date even though date() drops the seconds.
        QCOMPARE(sheet->dateTime().date(), picked.date());
        // A sheet built without a mode starts in Date mode.
        QCOMPARE(QXDatePickerView().datePickerMode(), qint64(QXDatePickerView::Date));
    }

    void slidesUpConfirmsAndCancels()
    {
        ViewController::setAnimationsEnabled(true);
        auto *sheet = new QXDatePickerView(m_window);
        // Before it is shown, the sheet waits at y 667, just below the bottom edge.
        QCOMPARE(sheet->geometry(), QRect(0, 667, 375, 260)); // just below the edge
        sheet->show();
        QVERIFY(sheet->slide());
        QCOMPARE(sheet->slide()->duration(), 300);
        // The end value is 667 - 44 - 216 = 407: the button bar and the picker rise into view.
        QCOMPARE(sheet->slide()->endValue().toRect(), QRect(0, 667 - 44 - 216, 375, 260));
        // QTRY waits for the 300 ms animation to finish.
        QTRY_COMPARE(sheet->geometry(), QRect(0, 407, 375, 260));
        QCOMPARE(sheet->cancleBtn()->geometry(), QRect(15, 0, 44, 44));
        // The confirm button is right-aligned 15 points in: 375 - 44 - 15 = 316.
        QCOMPARE(sheet->confirmBtn()->geometry(), QRect(375 - 44 - 15, 0, 44, 44));
        QCOMPARE(sheet->cancleBtn()->text(), QStringLiteral("取消"));
        QCOMPARE(sheet->confirmBtn()->text(), QStringLiteral("确定"));
        QCOMPARE(sheet->datePicker()->geometry().top(), 44);
        QVERIFY(sheet->cancleBtn()->styleSheet().contains(Theme::css(Theme::sheetButtonTitle())));

        // A layout pass while up slides to the same place.
        sheet->layoutSubviews();
        // A relayout while the sheet is up keeps the target at 407 rather than restarting from
        // below the edge.
        QCOMPARE(sheet->slide()->endValue().toRect(), QRect(0, 407, 375, 260));

        // Confirming runs the owner's action and leaves the sheet up.
        QString confirmed;
        // The action reads date() at click time, so it sees the date set on the next line.
        sheet->confirmBtnDidSelectedWithTarget(this, [&] { confirmed = sheet->date(); });
        sheet->datePicker()->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QTest::mouseClick(sheet->confirmBtn(), Qt::LeftButton);
        QCOMPARE(confirmed, QStringLiteral("2026-12-14 09:30"));
        QVERIFY(sheet->isVisible());

        // "取消" slides it away, runs the block, then takes it off the view;
        // the sheet itself stays for its owner, who may show it again.
        QPointer<QXDatePickerView> guard(sheet);
        int dismissed = 0;
        sheet->dissmissBlock = [&] { ++dismissed; };
        QCOMPARE(sheet->superview(), m_window);
        QTest::mouseClick(sheet->cancleBtn(), Qt::LeftButton);
        // Cancel retargets the slide to the bottom edge.
        QCOMPARE(sheet->slide()->endValue().toRect().top(), 667);
        QTRY_COMPARE(dismissed, 1);
        QVERIFY(!sheet->isVisible());
        QVERIFY(!sheet->superview());
        // Flushing deferred deletes shows the sheet was not scheduled for deletion: the guard
        // stays set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);

        // Showing it again puts it back into the window and slides it up.
        sheet->show();
        QCOMPARE(sheet->superview(), m_window);
        QTRY_COMPARE(sheet->geometry(), QRect(0, 407, 375, 260));
        QTest::mouseClick(sheet->cancleBtn(), Qt::LeftButton);
        QTRY_COMPARE(dismissed, 2);
        QVERIFY(!sheet->isVisible());
        delete sheet;
        ViewController::setAnimationsEnabled(false);
    }

    void followsItsHost()
    {
        auto *sheet = new QXDatePickerView(m_window);
        sheet->show();
        QCOMPARE(sheet->geometry(), QRect(0, 407, 375, 260));
        // After the resize the sheet moves to 736 - 260 = 476 and widens to 414.
        m_window->resize(414, 736);
        QCOMPARE(sheet->geometry(), QRect(0, 736 - 260, 414, 260));
        // right() is x + width - 1, so 414 - 15 - 1 = 398 is the confirm button's right edge, 15
        // points in.
        QCOMPARE(sheet->confirmBtn()->geometry().right(), 414 - 15 - 1);
    }
};

QTEST_MAIN(TestKeypadAndDatePicker)
#include "tst_keypadanddatepicker.moc"
