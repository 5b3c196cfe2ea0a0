/*
 * Shows a month calendar as a control whose Date is a whole-day TDateTime, kept in FDate and
 * copied into the calendar widget whenever one exists. CreateWidget builds the widget from FDate
 * and routes its clicks, activations and selection changes back. DateSelected stores the picked
 * day and raises OnClick. In popup mode the widget never takes the focus, so SendKey is how the
 * keys reach it.
 */
#include "platform/ui/MonthCalendar.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QTableView>
#include <QApplication>

namespace {

// TDateTime counts days from 30 December 1899, and the time of day is dropped: 45000.75 gives day
// 45000, and -0.5 floors to -1, which is 29 December 1899.
QDate ToQDate(TDateTime V)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(V)));
}

// The inverse of ToQDate, giving whole days only: 1 January 1900 gives 2.
TDateTime FromQDate(const QDate& D)
{
    return TDateTime(QDate(1899, 12, 30).daysTo(D));
}

}  // namespace

// Defaults used before any widget exists; with AutoSize on, CreateWidget replaces this size with
// the widget's size hint.
TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 225;
    FHeight = 160;
    FAutoSize = true;
    FColor = clWindow;
    FTabStop = true;
}

QWidget* TMonthCalendar::CreateWidget()
{
    auto* cal = new QCalendarWidget;
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setGridVisible(false);
    cal->setFirstDayOfWeek(Qt::Monday);
    // the program's texts are Finnish: month and day names too
    cal->setLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    // A date set before the widget was made becomes its first selection.
    cal->setSelectedDate(ToQDate(FDate));
    // As a popup it is a frameless window above the others that never takes activation or focus,
    // so the keyboard stays with the control that opened it.
    if (FPopupWindow) {
        cal->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                            | Qt::WindowStaysOnTopHint);
        cal->setAttribute(Qt::WA_ShowWithoutActivating);
        cal->setFocusPolicy(Qt::NoFocus);
        cal->setStyleSheet(QStringLiteral("QCalendarWidget { border: 1px solid #646464; }"));
    }
    // The fields are written directly because the widget is only being made and is not placed yet.
    if (FAutoSize) {
        const QSize s = cal->sizeHint();
        FWidth = s.width();
        FHeight = s.height();
    }
    // A single click and an activation both report the day through DateSelected.
    QObject::connect(cal, &QCalendarWidget::clicked, [this](const QDate& d) { DateSelected(FromQDate(d)); });
    QObject::connect(cal, &QCalendarWidget::activated, [this](const QDate& d) { DateSelected(FromQDate(d)); });
    // Stepping with the keys changes the selection without a click, and this keeps FDate in step
    // with it. The handler is skipped while SetDate writes, so the floored value it stored stands.
    QObject::connect(cal, &QCalendarWidget::selectionChanged, [this, cal] {
        if (!FSetting)
            FDate = FromQDate(cal->selectedDate());
    });
    return cal;
}

void TMonthCalendar::SetDate(TDateTime Value)
{
    // Only whole days are kept, matching what the widget can show.
    FDate = std::floor(Value);
    if (FWidget) {
        FSetting = true;
        static_cast<QCalendarWidget*>(FWidget)->setSelectedDate(ToQDate(FDate));
        FSetting = false;
    }
}

void TMonthCalendar::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value && FWidget) {
        const QSize s = FWidget->sizeHint();
        SetBounds(FLeft, FTop, s.width(), s.height());
    }
}

void TMonthCalendar::ShowNoActivate()
{
    QWidget* w = Widget();
    FVisible = true;
    w->show();
}

void TMonthCalendar::HideNoActivate()
{
    FVisible = false;
    if (FWidget)
        FWidget->hide();
}

// Maps the arrow keys and Return to Qt keys; any other key is ignored.
void TMonthCalendar::SendKey(Word Key)
{
    int qt = 0;
    switch (Key) {
    case VK_LEFT: qt = Qt::Key_Left; break;
    case VK_RIGHT: qt = Qt::Key_Right; break;
    case VK_UP: qt = Qt::Key_Up; break;
    case VK_DOWN: qt = Qt::Key_Down; break;
    case VK_RETURN: qt = Qt::Key_Return; break;
    default: return;
    }
    // The calendar's own widget leaves the keys to the table of days inside
    // it, which steps the day (and the month at its ends) and picks on Return.
    QWidget* target = Widget();
    if (auto* days = target->findChild<QTableView*>())
        target = days;
    // Both press and release are delivered synchronously, as a real key stroke would be.
    QKeyEvent press(QEvent::KeyPress, qt, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qt, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The day is stored before OnClick runs, so the handler reads the new Date.
void TMonthCalendar::DateSelected(TDateTime Value)
{
    FDate = Value;
    if (OnClick)
        OnClick(this);
}
