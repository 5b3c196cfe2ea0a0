#pragma once
// The operator's mouse and keyboard for window tests: real mouse and key
// events delivered to a control's window as the window system delivers them
// (a window that a modal dialog blocks never gets them), the desktop's input
// method composing in the focused field, and a modal showing whose steps run
// inside its own modal loop. Needs Qt6::Test.

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace realinput {

// A left click at a point of a control (its own coordinates).
inline void Click(TControl* Control, QPoint At, bool Double = false)
{
    QWidget* w = Control->Widget();
    QWindow* window = w->window()->windowHandle();
    const QPoint p = w->mapTo(w->window(), At);
    if (Double)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, p);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, p);
}

// A turn of the wheel at a point of a control (its own coordinates; Delta
// 120 a notch away from the operator, -120 towards), handed to the control's
// window as the window system hands it: the window gives it to the widget
// under the pointer, which may be an inner part of the control such as its
// own scroll bar. That widget.
inline QWidget* Wheel(TControl* Control, QPoint At, int Delta)
{
    QWidget* top = Control->Widget()->window();
    const QPointF inWindow = Control->Widget()->mapTo(top, QPointF(At));
    QWheelEvent e(inWindow, top->mapToGlobal(inWindow), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    static_cast<QObject*>(top->windowHandle())->event(&e);
    QApplication::processEvents();
    return top->childAt(inWindow.toPoint());
}

inline void ClickMiddle(TControl* Control) { Click(Control, QPoint(Control->Width() / 2, Control->Height() / 2)); }

// The showing tool button of an action, clicked with the mouse; false when
// the window has none.
inline bool ClickActionButton(TComponent& Form, TAction* Action)
{
    for (int i = 0; i < Form.ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TControl*>(Form.Components(i)); b && b->Action() == Action && b->Visible()) {
            ClickMiddle(b);
            return true;
        }
    return false;
}

// The left button pressed at a point of a control, the mouse moved by
// (Dx, Dy) with the button held, and released there: a splitter dragged.
inline void Drag(TControl* Control, QPoint At, int Dx, int Dy)
{
    QWidget* w = Control->Widget();
    const QPoint to = w->mapToGlobal(At + QPoint(Dx, Dy));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, At);
    QMouseEvent move(QEvent::MouseMove, QPointF(At + QPoint(Dx, Dy)), QPointF(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(to));
}

// The left button pressed at a point of one control, the mouse moved in
// Steps to a point of another control of the same window with the button
// held, and released there, all through the window as the window system
// delivers it (the pressed control keeps the mouse): one control dragged
// onto another. Held runs with the button still held over the target.
inline void DragOnto(TControl* From, QPoint At, TControl* To, QPoint ToAt, int Steps = 4,
                     const std::function<void()>& Held = {})
{
    QWidget* top = From->Widget()->window();
    QWindow* window = top->windowHandle();
    const QPoint a = From->Widget()->mapTo(top, At), b = To->Widget()->mapTo(top, ToAt);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, a);
    for (int i = 1; i <= Steps; ++i)
        QTest::mouseMove(window, a + (b - a) * i / Steps);
    if (Held)
        Held();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, b);
}

// "Paste" of an edit field's own menu, opened by the right button at the
// field's left end and clicked: false when no menu opened or its Paste
// was missing or disabled.
inline bool PasteByFieldMenu(QWidget* Field)
{
    QWidget* window = Field->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, Field->mapTo(window, QPoint(4, Field->height() / 2)));
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
            paste = a;
    if (!paste || !paste->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
    QApplication::processEvents();
    return true;
}

// A combo box's list opened by a click on its button (at the box's right
// end) and the item at Index picked from it by a click.
inline void PickFromList(TControl* Box, int Index)
{
    Click(Box, QPoint(Box->Width() - 6, Box->Height() / 2));
    QAbstractItemView* list = qobject_cast<QComboBox*>(Box->Widget())->view();
    // the list takes no release that might still belong to its opening
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QPoint at = list->visualRect(list->model()->index(Index, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// The row of a lookup box's open list whose text Matches, clicked as the
// operator clicks it; false when the list shows no such row.
inline bool ClickListRow(TDBLookupComboBox* Combo, const std::function<bool(const QString&)>& Matches)
{
    TPopupDataList* list = Combo->DataList();
    if (!list)
        return false;
    for (int i = list->TopRecord(); i < list->TopRecord() + list->RowCount(); ++i) {
        if (!Matches(list->RowText(i)))
            continue;
        const int rowHeight = (list->Height() - 2) / list->RowCount();
        QTest::mouseClick(list->Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, 1 + (i - list->TopRecord()) * rowHeight + rowHeight / 2));
        return true;
    }
    return false;
}

// A key pressed and released in the window of a control (to its focused
// control). Ctrl with a letter carries the control character as its text
// (Ctrl+A is U+0001), as the desktop's keyboard gives it and as Windows
// types it; the toolkit's test keys would carry the plain letter, which a
// field that refuses letters (a number field) takes for a typed letter.
inline void Key(TControl* InWindowOf, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    QWindow* window = InWindowOf->Widget()->window()->windowHandle();
    if ((M & Qt::ControlModifier) && !(M & Qt::AltModifier) && K >= Qt::Key_A && K <= Qt::Key_Z)
        QTest::sendKeyEvent(QTest::Click, window, K, QString(QChar(char16_t(K - Qt::Key_A + 1))), M);
    else
        QTest::keyClick(window, K, M);
}

// Text typed key by key into the focused control of the window (Latin-1).
inline void Type(TControl* InWindowOf, const QString& Text)
{
    QWindow* window = InWindowOf->Widget()->window()->windowHandle();
    for (const QChar c : Text) {
        if (c.unicode() < 128)
            QTest::keyClick(window, c.toLatin1());
        else  // å, ä, ö: the key of the letter with the letter as its text
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// The desktop's input method at work in the focused field: Text shown as the
// composition so far (the caret after it), then committed, as an input
// method sends them.
inline void ShowComposition(const QString& Text)
{
    QInputMethodEvent e(Text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(Text.size()), 1, QVariant())});
    QApplication::sendEvent(QApplication::focusObject(), &e);
    QApplication::processEvents();
}

inline void CommitComposition(const QString& Text)
{
    QInputMethodEvent e;
    e.setCommitString(Text);
    QApplication::sendEvent(QApplication::focusObject(), &e);
    QApplication::processEvents();
}

// The hint that pops up when the mouse rests on a control: the tool tip event
// the window system's resting mouse brings, on the control's own widget.
// Empty when none pops up.
inline QString RestOn(TControl* Control, QPoint At = QPoint(3, 3))
{
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000);
    QWidget* w = Control->Widget();
    QHelpEvent e(QEvent::ToolTip, At, w->mapToGlobal(At));
    QApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Shows the window modally and runs Steps in its modal loop; a window still
// open after them is closed (mrAbort), so the test never waits.
inline int ShowModalWith(TCustomForm& Form, const std::function<void()>& Steps)
{
    QTimer::singleShot(0, [&] {
        Steps();
        if (Form.Visible() && Form.ModalResult() == mrNone)
            Form.SetModalResult(mrAbort);
    });
    return Form.ShowModal();
}

}  // namespace realinput
