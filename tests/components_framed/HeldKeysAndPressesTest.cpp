// Keys held down and presses that wander off, as the window system delivers
// them: a held key repeats as press/release pairs marked auto-repeat, and a
// press on a control that takes the focus brings the focus before the press.
#include "components/framed/FcButton.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcRadChk.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

struct ShownForm {
    ShownForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 460, 300);
    }
    void Show()
    {
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
};

void SendKey(QEvent::Type Type, bool Repeat)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent e(Type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), Repeat);
    QApplication::sendEvent(w, &e);
}

// Space held down for Repeats repeats, then let go.
void HoldSpace(int Repeats)
{
    SendKey(QEvent::KeyPress, false);
    for (int i = 0; i < Repeats; ++i) {
        SendKey(QEvent::KeyRelease, true);
        SendKey(QEvent::KeyPress, true);
    }
    SendKey(QEvent::KeyRelease, false);
}

QPoint InWindow(TControl* C, QPoint At) { return C->Widget()->mapTo(C->Widget()->window(), At); }
QWindow* WindowOf(TControl* C) { return C->Widget()->window()->windowHandle(); }

// A press on a control that takes the focus by clicks: the window system
// hands it the focus first (as a mouse focus), then the press.
void PressAt(TControl* C, QPoint At)
{
    C->Widget()->setFocus(Qt::MouseFocusReason);
    QTest::mousePress(WindowOf(C), Qt::LeftButton, Qt::NoModifier, InWindow(C, At));
}

}  // namespace

// Holding Space on a push button, a check box or a check list's item clicks
// it once, when the key is let go, however long the key repeats.
TEST(HeldKeysTest, HoldingSpaceClicksOnce)
{
    ShownForm f;
    auto* button = new TFcButton(f.form.get());
    button->SetParent(f.form.get());
    button->SetBounds(10, 10, 90, 25);
    auto* box = new TFcCheckBox(f.form.get());
    box->SetParent(f.form.get());
    box->SetBounds(10, 50, 120, 20);
    box->SetCaption(QStringLiteral("Tulosta kuitti"));
    auto* list = new TFcCheckList(f.form.get());
    list->SetParent(f.form.get());
    list->SetBounds(150, 10, 200, 120);
    list->SetItems({QStringLiteral("Kello"), QStringLiteral("Versio")});
    int buttonClicks = 0, boxClicks = 0, itemChanges = 0;
    button->OnClick = [&](TComponent*) { ++buttonClicks; };
    box->OnClick = [&](TComponent*) { ++boxClicks; };
    list->OnStateChange = [&](TComponent*, int, TCheckBoxState) { ++itemChanges; };
    list->SetItemIndex(0);
    f.Show();

    const std::vector<std::pair<TWinControl*, std::function<void()>>> cases = {
        {button, [&] { EXPECT_EQ(buttonClicks, 1); }},
        {box, [&] { EXPECT_EQ(boxClicks, 1); EXPECT_TRUE(box->Checked()); }},
        {list, [&] { EXPECT_EQ(itemChanges, 1); EXPECT_EQ(list->GetItemState(0), cbChecked); }},
    };
    for (const auto& [control, check] : cases) {
        control->SetFocus();
        QApplication::processEvents();
        HoldSpace(5);
        check();
    }
}

namespace {

struct StatusRecord {
    StatusRecord()
    {
        runs.AddField(QStringLiteral("ID"), ftInteger);
        runs.AddField(QStringLiteral("STATUS"), ftWideString, 5);
        runs.CreateDataSet();
        runs.AppendRecord({1, QStringLiteral("0")});
        runs.First();
        src.SetDataSet(&runs);
        group = new TFcDBRadioGroup(f.form.get());
        group->SetParent(f.form.get());
        group->SetBounds(10, 10, 400, 60);
        group->SetItems({QStringLiteral("OK"), QStringLiteral("DNF"), QStringLiteral("DSQ")});
        group->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        group->SetDataSource(&src);
        group->SetDataField(QStringLiteral("STATUS"));
        group->OnClick = [this](TComponent*) { ++clicks; };
        group->OnChange = [this](TComponent*) { ++changes; };
        f.Show();
    }
    ~StatusRecord() { f.form.reset(); }
    TClientDataSet runs;
    TDataSource src;
    ShownForm f;
    TFcDBRadioGroup* group;
    int clicks = 0, changes = 0;
};

}  // namespace

// A data-bound status group in a record still being browsed: a press on an
// item dragged off before the release chooses nothing and leaves the record
// alone; a click chooses the item once, with one click and one change, and
// the record takes it.
TEST(HeldKeysTest, ARadioItemIsChosenByTheReleaseOnIt)
{
    StatusRecord r;
    ASSERT_EQ(r.group->ItemIndex(), 0);
    TControl* dnf = r.group->Buttons(1);
    const QPoint on = InWindow(dnf, QPoint(6, dnf->Height() / 2));
    const QPoint off = InWindow(r.group, QPoint(r.group->Width() - 5, r.group->Height() - 3));

    PressAt(dnf, QPoint(6, dnf->Height() / 2));
    QTest::mouseMove(WindowOf(dnf), off);
    QTest::mouseRelease(WindowOf(dnf), Qt::LeftButton, Qt::NoModifier, off);
    EXPECT_EQ(r.group->ItemIndex(), 0) << "dragged off: nothing chosen";
    EXPECT_FALSE(r.group->Buttons(1)->Checked());
    EXPECT_EQ(r.runs.State(), dsBrowse);
    EXPECT_EQ(r.clicks + r.changes, 0);

    PressAt(dnf, QPoint(6, dnf->Height() / 2));
    QTest::mouseRelease(WindowOf(dnf), Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_EQ(r.group->ItemIndex(), 1);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.runs.State(), dsEdit);
    r.runs.Post();
    EXPECT_EQ(r.runs.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("1"));
}

// Tabbing onto a plain radio button still chooses it; the mouse's focus does
// not (only its release on the button).
TEST(HeldKeysTest, TheKeyboardsFocusChoosesARadioButtonTheMousesDoesNot)
{
    ShownForm f;
    auto* a = new TFcRadioButton(f.form.get());
    a->SetParent(f.form.get());
    a->SetBounds(10, 10, 100, 20);
    a->SetCaption(QStringLiteral("Mies"));
    auto* b = new TFcRadioButton(f.form.get());
    b->SetParent(f.form.get());
    b->SetBounds(10, 40, 100, 20);
    b->SetCaption(QStringLiteral("Nainen"));
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    f.Show();

    PressAt(b, QPoint(5, 10));
    EXPECT_TRUE(b->Focused());
    EXPECT_FALSE(b->Checked()) << "not yet at the press";
    QTest::mouseRelease(WindowOf(b), Qt::LeftButton, Qt::NoModifier, InWindow(b, QPoint(5, 10)));
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(clicks, 1);

    a->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(a->Checked()) << "the keyboard's focus chooses";
}
