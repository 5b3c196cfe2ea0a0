// An item picked from a combo box's list by the user, with the mouse or the
// keys: the list's close-up comes first and the box's click event follows
// with the picked item as the box's text (a box tells a pick from typing by
// that order); a list left with Escape keeps the text.
#include "platform/ui/Forms.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct PickForm {
    PickForm()
    {
        form->SetBounds(0, 0, 300, 240);
        box = new TComboBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(10, 10, 160, 24);
        box->SetItems({QStringLiteral("H21"), QStringLiteral("D21"), QStringLiteral("H35")});
        box->SetItemIndex(0);
        box->OnClick = [this](TComponent*) { events << QStringLiteral("click ") + box->Text(); };
        box->OnCloseUp = [this](TComponent*) { events << QStringLiteral("closeup"); };
        form->AfterConstruction();
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        box->SetFocus();
        QApplication::processEvents();
    }
    QAbstractItemView* OpenList()
    {
        box->SetDroppedDown(true);
        QAbstractItemView* list = static_cast<QComboBox*>(box->Widget())->view();
        // the list takes no release that might still belong to its opening
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        return list;
    }
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TComboBox* box;
    QStringList events;
};

}  // namespace

TEST(ComboPickTest, AMousePickClosesUpAndThenClicksOnThePickedText)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        PickForm f;
        f.box->SetStyle(style);
        f.box->SetItemIndex(0);
        QAbstractItemView* list = f.OpenList();
        const QPoint d21 = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseMove(list->viewport(), d21);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, d21);
        QApplication::processEvents();
        EXPECT_FALSE(f.box->DroppedDown());
        EXPECT_EQ(f.events.join('|'), QStringLiteral("closeup|click D21")) << "style " << int(style);
    }
}

TEST(ComboPickTest, KeysPickClickAndEscapeKeepsTheText)
{
    PickForm f;
    f.box->SetStyle(csDropDownList);
    f.box->SetItemIndex(0);
    // Down on the closed box takes the next item
    QTest::keyClick(f.box->Widget(), Qt::Key_Down);
    EXPECT_EQ(f.events.join('|'), QStringLiteral("click D21"));
    f.events.clear();

    QAbstractItemView* list = f.OpenList();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.events.join('|'), QStringLiteral("closeup|click H35"));
    f.events.clear();

    list = f.OpenList();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.events.join('|'), QStringLiteral("closeup"));
    EXPECT_EQ(f.box->Text(), QStringLiteral("H35"));
}

// The list takes the keys while it is open, but the box is not left for it,
// not at the list's first opening either: its exit event does not fire and
// it has the focus again when the list closes.
TEST(ComboPickTest, OpeningTheListDoesNotLeaveTheBox)
{
    PickForm f;
    int exits = 0;
    int enters = 0;
    f.box->OnExit = [&](TComponent*) { ++exits; };
    f.box->OnEnter = [&](TComponent*) { ++enters; };
    for (int i = 0; i < 2; ++i) {
        QAbstractItemView* list = f.OpenList();
        ASSERT_TRUE(f.box->DroppedDown());
        QTest::keyClick(list, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(f.box->DroppedDown());
        EXPECT_EQ(exits, 0) << "opening " << i + 1;
        EXPECT_EQ(enters, 0) << "opening " << i + 1;
        EXPECT_TRUE(f.box->Focused());
    }
}

// Emptying a box's items leaves the text typed into it; a pick list, having
// no item chosen any more, shows none.
TEST(ComboPickTest, ClearEmptiesTheItemsOnly)
{
    PickForm f;
    f.box->SetText(QStringLiteral("Rasti 31"));
    f.box->Clear();
    EXPECT_EQ(f.box->Count(), 0);
    EXPECT_EQ(f.box->Text(), QStringLiteral("Rasti 31"));
    EXPECT_EQ(static_cast<QComboBox*>(f.box->Widget())->currentText(), QStringLiteral("Rasti 31"));
    f.box->SetStyle(csDropDownList);
    f.box->SetItems({QStringLiteral("H21")});
    f.box->SetItemIndex(0);
    f.box->Clear();
    EXPECT_EQ(f.box->Text(), QString());
}

// Sorted lists follow the Finnish alphabet: Å, Ä and Ö after Z, accents
// beside their letter, case ignored.
TEST(ComboPickTest, SortedListsAreInFinnishOrder)
{
    PickForm f;
    const QStringList mixed = {QStringLiteral("Ähtäri"), QStringLiteral("zeta"), QStringLiteral("Åland"),
                               QStringLiteral("élan"), QStringLiteral("Öljy"), QStringLiteral("Espoo")};
    const QStringList finnish = {QStringLiteral("élan"), QStringLiteral("Espoo"), QStringLiteral("zeta"),
                                 QStringLiteral("Åland"), QStringLiteral("Ähtäri"), QStringLiteral("Öljy")};
    f.box->SetItems(mixed);
    f.box->SetSorted(true);
    EXPECT_EQ(f.box->Items(), finnish);
    auto* list = new TListBox(f.form.get());
    list->SetParent(f.form.get());
    list->SetItems(mixed);
    list->SetSorted(true);
    EXPECT_EQ(list->Items(), finnish);
    auto* added = new TListBox(f.form.get());
    added->SetParent(f.form.get());
    added->SetSorted(true);
    for (const QString& s : mixed)
        added->AddItem(s);
    EXPECT_EQ(added->Items(), finnish);
}
