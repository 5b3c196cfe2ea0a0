// Keys held down and presses that wander off, as the window system delivers
// them: a held key repeats as press/release pairs marked auto-repeat, and a
// press on a control that takes the focus brings the focus before the press.
#include "components/framed/FcButton.h"
#include "components/framed/FcChkLst.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLstBox.h"
#include "components/framed/FcRadChk.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/Fields.h"
#include "platform/ui/Forms.h"
#include "tests/components_framed/ShownForm.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

void SendKey(QEvent::Type Type, bool Repeat, Qt::Key Key, const QString& Text)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent e(Type, Key, Qt::NoModifier, Text, Repeat);
    QApplication::sendEvent(w, &e);
}

// A key held down for Repeats repeats, then let go.
void HoldKey(int Repeats, Qt::Key Key, const QString& Text)
{
    SendKey(QEvent::KeyPress, false, Key, Text);
    for (int i = 0; i < Repeats; ++i) {
        SendKey(QEvent::KeyRelease, true, Key, Text);
        SendKey(QEvent::KeyPress, true, Key, Text);
    }
    SendKey(QEvent::KeyRelease, false, Key, Text);
}

void HoldSpace(int Repeats) { HoldKey(Repeats, Qt::Key_Space, QStringLiteral(" ")); }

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
    ShownForm f(460, 300);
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
    list->OnChange = [&](TComponent*, int, TCheckBoxState) { ++itemChanges; };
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
    ShownForm f{460, 300};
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
    ShownForm f(460, 300);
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

// A held key that acts on its press goes on acting at every repeat: Down
// walks a list row by row and Backspace eats the text back; a handler of the
// key's release hears it once, when the key is let go.
TEST(HeldKeysTest, HeldKeysRepeatTheirPresses)
{
    ShownForm f(460, 300);
    auto* list = new TFcListBox(f.form.get());
    list->SetParent(f.form.get());
    list->SetBounds(10, 10, 150, 200);
    for (int i = 0; i < 10; ++i)
        list->AddItem(QStringLiteral("Rasti %1").arg(31 + i), nullptr);
    auto* edit = new TFcEdit(f.form.get());
    edit->SetParent(f.form.get());
    edit->SetBounds(200, 10, 150, 24);
    edit->SetText(QStringLiteral("Virtanen"));
    int listReleases = 0, editReleases = 0;
    list->OnKeyUp = [&](TComponent*, Word& Key, TShiftState) { listReleases += Key == VK_DOWN; };
    edit->OnKeyUp = [&](TComponent*, Word& Key, TShiftState) { editReleases += Key == VK_BACK; };
    list->SetItemIndex(0);
    f.Show();

    list->SetFocus();
    QApplication::processEvents();
    HoldKey(4, Qt::Key_Down, QString());
    EXPECT_EQ(list->ItemIndex(), 5) << "the press and four repeats";
    EXPECT_EQ(listReleases, 1);

    edit->SetFocus();
    QApplication::processEvents();
    edit->SetSelStart(int(edit->Text().size()));
    HoldKey(3, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Virt"));
    EXPECT_EQ(editReleases, 1);
}
