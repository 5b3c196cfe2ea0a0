// A control keeps the focus while another window is in front of its window:
// the window system's return of the focus is no new entry (nothing typed is
// shown over), and the control the window gives the focus to instead is
// entered after the kept one is left.
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct TFocusWindow {
    TForm* Form;
    TEdit *First, *Second;
    QStringList Log;

    TFocusWindow()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 300, 200);
        First = Edit(10, QStringLiteral("first"));
        Second = Edit(50, QStringLiteral("second"));
    }
    ~TFocusWindow() { delete Form; }
    TEdit* Edit(int Top, const QString& Name)
    {
        auto* e = new TEdit(Form);
        e->SetParent(Form);
        e->SetBounds(10, Top, 200, 24);
        e->OnEnter = [this, Name](TComponent*) { Log << QStringLiteral("enter ") + Name; };
        e->OnExit = [this, Name](TComponent*) { Log << QStringLiteral("exit ") + Name; };
        return e;
    }
};

void Activate(QWidget* W)
{
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W->windowHandle(), 3000));
    QApplication::processEvents();
}

// Another window in front, then the first window active again, as a message
// box or an editor opened from it comes and goes.
void AnotherWindowInFront(const std::function<void()>& Meanwhile = nullptr)
{
    QWidget other;
    other.setGeometry(500, 100, 200, 100);
    other.show();
    Activate(&other);
    if (Meanwhile)
        Meanwhile();
    other.hide();
}

TEST(FocusKeptTest, TheFocusComingBackIsNoNewEntry)
{
    TFocusWindow w;
    w.Form->Show();
    Activate(w.Form->Widget());
    w.First->SetFocus();
    QApplication::processEvents();
    w.Log.clear();

    AnotherWindowInFront();
    Activate(w.Form->Widget());
    EXPECT_TRUE(w.First->Focused());
    EXPECT_EQ(w.Log, QStringList{}) << w.Log.join(QLatin1Char('|')).toStdString();

    // the window moves the focus on while the other is in front
    AnotherWindowInFront([&] { w.Second->SetFocus(); });
    Activate(w.Form->Widget());
    EXPECT_EQ(w.Log, (QStringList{QStringLiteral("exit first"), QStringLiteral("enter second")}));

}

}  // namespace
