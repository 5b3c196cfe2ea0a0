#pragma once
// Counts the paints a shown control gets: its own window's and those of the
// windows inside it (a combo's edit, a grid's viewport). A setter that
// should show its value paints at least once; one that should not, never.
// With a table of setter cases run on a control shown on a form of its own.

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* W)
    {
        W->installEventFilter(this);
        for (QWidget* inner : W->findChildren<QWidget*>())
            inner->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
    // The paints that Step brings, pending ones run before and after it.
    int PaintsAfter(const std::function<void()>& Step)
    {
        QApplication::processEvents();
        const int before = Paints;
        Step();
        QApplication::processEvents();
        return Paints - before;
    }
    int Paints = 0;
};

// One setter: Set gives the property a value other than the one it has.
struct TSetterCase {
    const char* Name;
    std::function<void()> Set;
    std::function<bool()> Stored;
};

// Each case paints the control again and keeps its value; with
// SameValuePaintsNothing the same value once more paints nothing.
inline void ExpectSetterRepaints(TControl* Control, const std::vector<TSetterCase>& Cases, bool SameValuePaintsNothing = true)
{
    TPaintCounter counter(Control->Widget());
    for (const TSetterCase& c : Cases) {
        EXPECT_GT(counter.PaintsAfter(c.Set), 0) << c.Name << ": a new value paints the control again";
        EXPECT_TRUE(c.Stored()) << c.Name << ": the value is kept";
        if (SameValuePaintsNothing) {
            EXPECT_EQ(counter.PaintsAfter(c.Set), 0) << c.Name << ": the same value again paints nothing";
        }
    }
}

// A control of class T on a shown form of its own.
template <class T>
struct TShownControl {
    TShownControl()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(10, 10, 300, 200);
        form->AfterConstruction();
        form->Show();
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
    T* control;
};
