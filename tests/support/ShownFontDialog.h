#pragma once
// The font dialog on the screen as the program shows it, answered there by
// the operator's keys: the test gives the steps, this waits for the dialog
// and works it once it is up.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace shownfont {

inline QFontDialog* OnScreen()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()); d && d->isVisible())
            return d;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return nullptr;
}

// The dialog's field showing Text (the family field shows the family, the
// size field the size).
inline QLineEdit* FieldShowing(QWidget* Dialog, const QString& Text)
{
    for (QLineEdit* e : Dialog->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text() == Text)
            return e;
    return nullptr;
}

// The colour list the program adds to the dialog.
inline QComboBox* ColorChoice(QWidget* Dialog)
{
    return Dialog->findChild<QComboBox*>(QStringLiteral("fontColor"));
}

// Answer works the dialog once the next font dialog shows; ran tells it did.
inline void AnswerNext(const std::function<void(QFontDialog*)>& Answer, bool* Ran = nullptr)
{
    QTimer::singleShot(0, [Answer, Ran] {
        QFontDialog* shown = OnScreen();
        if (!shown) {
            ADD_FAILURE() << "no font dialog showed";
            return;
        }
        if (Ran)
            *Ran = true;
        QPointer<QFontDialog> alive = shown;
        Answer(shown);
        // an answer that stopped short leaves no dialog open behind it
        if (alive && alive->isVisible()) {
            ADD_FAILURE() << "the font dialog was left open";
            alive->reject();
        }
    });
}

}  // namespace shownfont
