// Radio groups as the result and editor dialogs use them: the index after
// creation, layout in columns, the changing veto for clicks and for code,
// read-only groups, and the data-bound group over a dataset field.
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcPanel.h"
#include "components/framed/FcRadGrp.h"
#include "platform/database/ClientDataSet.h"
#include "platform/ui/ActnList.h"
#include "platform/database/Fields.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownBox.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A click with the mouse: press and release inside the button.
void ClickButton(TFcGroupButton* B)
{
    // The point (3, 3) lies inside the button's top-left corner, so the press and the release both
    // land on the button. A click needs both, and the release carries no held button in its shift
    // state.
    TControl* c = B;
    c->MouseDown(mbLeft, ssLeft, 3, 3);
    c->MouseUp(mbLeft, 0, 3, 3);
}

void Key(TFcGroupButton* B, Word& K)
{
    // KeyDown is called with an empty shift state. K is passed by reference, so the control can
    // set it to 0 to swallow the key, which the read-only test checks for Space.
    static_cast<TWinControl*>(B)->KeyDown(K, 0);
}

// Builds a 500 by 300 form that owns a 400 by 105 radio group. The form is the group's owner, so
// freeing the form frees the group as well; `group` is a plain pointer that does not own it.
struct GroupForm {
    GroupForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 300);
        group = new TFcRadioGroup(form.get());
        group->SetParent(form.get());
        group->SetBounds(10, 10, 400, 105);
        form->AfterConstruction();
    }
    std::unique_ptr<TForm> form;
    TFcRadioGroup* group;
};

// These are the five captions the tests share, so index 4 is the last item. In the data-bound
// fixture the item at index 4 is paired with the stored value "5".
const QStringList Statuses = {QStringLiteral("OK"), QStringLiteral("DNF"), QStringLiteral("DSQ"),
                              QStringLiteral("MP"), QStringLiteral("DNS")};

}  // namespace

// ItemIndex -1 means nothing is chosen, both on a new group and on one that has just been given
// items. SetItemIndex clamps its argument into range: with three items, 5 becomes 2 and -7 becomes
// -1, and -1 leaves every button unchecked.
TEST(RadioGroupTest, NoSelectionAfterCreationAndClampedIndexes)
{
    GroupForm f;
    EXPECT_EQ(f.group->ItemIndex(), -1);
    EXPECT_EQ(f.group->ButtonCount(), 0) << "a container without items";
    f.group->SetItems({QStringLiteral("Mies"), QStringLiteral("Nainen"), QStringLiteral("Muu")});
    EXPECT_EQ(f.group->ItemIndex(), -1);
    EXPECT_EQ(f.group->ButtonCount(), 3);
    f.group->SetItemIndex(5);
    EXPECT_EQ(f.group->ItemIndex(), 2);
    EXPECT_TRUE(f.group->Buttons(2)->Checked());
    f.group->SetItemIndex(-7);
    EXPECT_EQ(f.group->ItemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.group->Buttons(i)->Checked());
    // The column count is clamped into 1..16, so 0 gives 1 and 20 gives 16.
    f.group->SetColumns(0);
    EXPECT_EQ(f.group->Columns(), 1);
    f.group->SetColumns(20);
    EXPECT_EQ(f.group->Columns(), 16);
    f.group->SetItemIndex(1);
    // With index 1 chosen and the items replaced by a single line, the index is clamped to 0, the
    // last remaining item.
    f.group->SetItems({QStringLiteral("Yksi")});
    EXPECT_EQ(f.group->ItemIndex(), 0) << "an index past the new items moves to the last";
}

TEST(RadioGroupTest, FiveItemsInFourColumns)
{
    GroupForm f;
    // Buttons fill the columns from top to bottom. Five items in four columns need two rows (5 /
    // 4, rounded up), so items 0 and 1 share column 0, items 2 and 3 share column 1, item 4 sits
    // alone in column 2, and column 3 stays empty.
    f.group->SetItems(Statuses);
    f.group->SetColumns(4);
    TRect client = f.group->ClientRect();
    int rows[5], cols[5];
    for (int i = 0; i < 5; ++i) {
        rows[i] = f.group->Buttons(i)->Top();
        cols[i] = f.group->Buttons(i)->Left();
    }
    EXPECT_EQ(cols[0], cols[1]);
    EXPECT_EQ(cols[2], cols[3]);
    EXPECT_LT(cols[1], cols[2]);
    EXPECT_LT(cols[3], cols[4]);
    EXPECT_EQ(rows[0], rows[2]);
    // Each row starts 20 pixels below the one above it: 17 for the item's height plus 3 for
    // spacing.
    EXPECT_EQ(rows[1] - rows[0], 17 + 3) << "item height and vertical spacing";
    EXPECT_EQ(cols[0], 8) << "StartXPos";
    EXPECT_EQ(f.group->Buttons(0)->Height(), 17);
    (void)client;
    // an invisible button takes no cell: the next one moves up into it
    f.group->SetColumns(2);
    // In two columns the second cell is remembered; once button 1 is hidden, button 2 must take
    // exactly that cell.
    const TRect second = f.group->Buttons(1)->BoundsRect();
    f.group->Buttons(1)->SetVisible(false);
    f.group->ArrangeButtons();
    EXPECT_EQ(f.group->Buttons(2)->Top(), second.Top);
    EXPECT_EQ(f.group->Buttons(2)->Left(), second.Left);
    // equal columns
    f.group->Buttons(1)->SetVisible(true);
    f.group->SetColumns(4);
    f.group->SetSpaceEvenly(true);
    // Traced with the test's numbers: (400 - 8 - 0 - 10) / 4 = 382 / 4 = 95 with integer division.
    // Button 2 opens the second column, so it should sit at 95 + 8 = 103 and be 95 wide.
    const int cw = (400 - 8 - 0 - 10) / 4;
    EXPECT_EQ(f.group->Buttons(2)->Left(), cw + 8);
    EXPECT_EQ(f.group->Buttons(2)->Width(), cw);
}

// A banner-style group: its buttons start below the banner, also after the
// banner's height changed.
TEST(RadioGroupTest, BannerGroupButtonsFollowTheBannerHeight)
{
    // The first button's top must stay at or below the banner's height. Raising the banner from 20
    // to 40 moves the buttons down by exactly the 20-pixel difference.
    GroupForm f;
    f.group->SetCaption(QStringLiteral("Tila"));
    f.group->SetItems(Statuses);
    f.group->SetGroupStyle(gsBanner);
    f.group->SetBannerHeight(20);
    const int top = f.group->Buttons(0)->Top();
    EXPECT_GE(top, 20);
    f.group->SetBannerHeight(40);
    EXPECT_EQ(f.group->Buttons(0)->Top(), top + 20);
}

// The handler refuses only index 0. The click on button 0 leaves item 2 checked and fires no
// OnClick; the click on button 3 is allowed, changes the index and fires OnClick once.
TEST(RadioGroupTest, ChangingHandlerRefusesAClick)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    f.group->SetItemIndex(2);
    int clicks = 0;
    f.group->OnClick = [&](TComponent*) { ++clicks; };
    f.group->OnChanging = [](TComponent*, int NewIndex, bool& Allow) { Allow = NewIndex != 0; };
    ClickButton(f.group->Buttons(0));
    EXPECT_EQ(f.group->ItemIndex(), 2);
    EXPECT_TRUE(f.group->Buttons(2)->Checked());
    EXPECT_FALSE(f.group->Buttons(0)->Checked());
    EXPECT_EQ(clicks, 0);
    ClickButton(f.group->Buttons(3));
    EXPECT_EQ(f.group->ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);
}

namespace {

// A container that hears its controls' changed notifications.
struct TListeningPanel : TFcPanel {
    using TFcPanel::TFcPanel;
    // Records every sender before passing the notification to the base class, so the panel still
    // does its normal work and the test can also count the calls.
    void ControlChanged(TControl* Sender) override
    {
        Changed.push_back(Sender);
        TFcPanel::ControlChanged(Sender);
    }
    std::vector<TControl*> Changed;
};

}  // namespace

// An allowed change of the selection tells the containers, a refused one not.
TEST(RadioGroupTest, AnAllowedChangeSendsTheChangedNotification)
{
    GroupForm f;
    auto* panel = new TListeningPanel(f.form.get());
    panel->SetParent(f.form.get());
    panel->SetBounds(0, 150, 480, 140);
    // The group is moved from the form into the panel, so the panel becomes the container that
    // should hear the group's changes.
    f.group->SetParent(panel);
    f.group->SetItems(Statuses);
    f.group->OnChanging = [](TComponent*, int NewIndex, bool& Allow) { Allow = NewIndex != 0; };
    // The allowed click on 1 sends one notification with the group as its sender. The refused
    // click on 0 sends none. SetItemIndex(3) then adds a second notification.
    ClickButton(f.group->Buttons(1));
    ASSERT_EQ(panel->Changed.size(), 1u);
    EXPECT_EQ(panel->Changed[0], f.group);
    ClickButton(f.group->Buttons(0));
    EXPECT_EQ(panel->Changed.size(), 1u) << "refused: nothing changed";
    f.group->SetItemIndex(3);
    EXPECT_EQ(panel->Changed.size(), 2u) << "a selection from code is a change too";
}

TEST(RadioGroupTest, CodeSelectionAsksTheHandlerButKeepsTheNewIndex)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    f.group->SetItemIndex(2);
    QList<int> asked;
    int clicks = 0;
    f.group->OnClick = [&](TComponent*) { ++clicks; };
    bool fromCode = false;
    // The handler records every index it is asked about and reads SettingItemIndex while it is
    // still inside the call. It refuses every change.
    f.group->OnChanging = [&](TComponent*, int NewIndex, bool& Allow) {
        asked << NewIndex;
        fromCode = f.group->SettingItemIndex();
        Allow = false;
    };
    // Even though the handler refuses, a selection made from code still takes effect: the handler
    // is asked once with 0, button 0 ends up checked, and OnClick stays silent.
    f.group->SetItemIndex(0);
    EXPECT_EQ(asked, QList<int>({0}));
    EXPECT_TRUE(fromCode) << "the handler can tell a selection from code";
    EXPECT_EQ(f.group->ItemIndex(), 0) << "a stored value shows even when refused";
    EXPECT_TRUE(f.group->Buttons(0)->Checked());
    EXPECT_EQ(clicks, 0);
}

TEST(RadioGroupTest, ReadOnlyIgnoresTheUserButNotCode)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    // While the group is read-only, a click leaves the index at -1, yet SetItemIndex(3) from code
    // still applies.
    f.group->SetReadOnly(true);
    ClickButton(f.group->Buttons(1));
    EXPECT_EQ(f.group->ItemIndex(), -1);
    f.group->SetItemIndex(3);
    // VK_RIGHT is ignored while the group is read-only, and VK_SPACE is cleared to 0 so nothing
    // else acts on it.
    Word key = VK_RIGHT;
    Key(f.group->Buttons(3), key);
    EXPECT_EQ(f.group->ItemIndex(), 3);
    key = VK_SPACE;
    Key(f.group->Buttons(3), key);
    EXPECT_EQ(key, 0) << "Space is swallowed";
    f.group->SetReadOnly(false);
    // Once writable again, Right moves from 3 to 4, and Right from the last of the five items
    // wraps round to 0.
    key = VK_RIGHT;
    Key(f.group->Buttons(3), key);
    EXPECT_EQ(f.group->ItemIndex(), 4);
    key = VK_RIGHT;
    Key(f.group->Buttons(4), key);
    EXPECT_EQ(f.group->ItemIndex(), 0) << "the arrows wrap round";
}

TEST(RadioGroupTest, ContainerGroupDisablesItsChildren)
{
    GroupForm f;
    // In gsTopLine style the group serves as a plain parent for separate radio buttons. Disabling
    // it disables a; enabling it again restores a but not b, which was disabled on its own
    // beforehand.
    f.group->SetGroupStyle(gsTopLine);
    auto* a = new TFcRadioButton(f.form.get());
    auto* b = new TFcRadioButton(f.form.get());
    a->SetParent(f.group);
    b->SetParent(f.group);
    b->SetEnabled(false);
    f.group->SetEnabled(false);
    EXPECT_FALSE(a->Enabled());
    f.group->SetEnabled(true);
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(b->Enabled()) << "a child disabled before stays disabled";
}

namespace {

// Builds a dataset with ID and a five-character STATUS field and three records holding "5", "4"
// and null. Values pairs item i with a stored string, so "0" goes with OK and "5" with DNS, the
// item at index 4.
struct StatusData {
    StatusData()
    {
        runs.AddField(QStringLiteral("ID"), ftInteger);
        runs.AddField(QStringLiteral("STATUS"), ftWideString, 5);
        runs.CreateDataSet();
        runs.AppendRecord({1, QStringLiteral("5")});
        runs.AppendRecord({2, QStringLiteral("4")});
        runs.AppendRecord({3, QVariant()});
        // Moving to the first record before binding makes the group start on the record that holds
        // "5".
        runs.First();
        src.SetDataSet(&runs);
        form = std::make_unique<TForm>(nullptr);
        group = new TFcDBRadioGroup(form.get());
        group->SetParent(form.get());
        group->SetBounds(0, 0, 400, 60);
        group->SetItems(Statuses);
        group->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("5")});
        group->SetDataSource(&src);
        group->SetDataField(QStringLiteral("STATUS"));
        form->AfterConstruction();
    }
    // Freeing the form first frees the group while the data source and dataset it is bound to
    // still exist.
    ~StatusData() { form.reset(); }
    TClientDataSet runs;
    TDataSource src;
    std::unique_ptr<TForm> form;
    TFcDBRadioGroup* group;
};

}  // namespace

TEST(DBRadioGroupTest, FieldValueChoosesTheItem)
{
    StatusData d;
    // "5" is found at position 4 in Values, so ItemIndex is 4.
    EXPECT_EQ(d.group->ItemIndex(), 4) << "\"5\" is the fifth value";
    EXPECT_EQ(d.group->Value(), QStringLiteral("5"));
    d.runs.Next();
    EXPECT_EQ(d.group->ItemIndex(), -1) << "\"4\" matches no item";
    d.runs.Next();
    EXPECT_EQ(d.group->ItemIndex(), -1) << "a null field selects nothing";
    // With Values cut down to the single string "0", items 1 to 4 have no value and are matched by
    // their captions, so the value "DSQ" selects item 2.
    d.group->SetValues({QStringLiteral("0")});
    d.group->SetValue(QStringLiteral("DSQ"));
    EXPECT_EQ(d.group->ItemIndex(), 2) << "items without a value stand for their caption";
}

namespace {

// An action that works on one kind of target: it counts what it ran and
// updated there.
template <class TTarget>
class TTargetAction : public TAction {
public:
    using TAction::TAction;
    // Only a target that dynamic_casts to TTarget is handled. Execute and Update just record the
    // target, so the test can see which component the group passed on.
    bool HandlesTarget(TComponent* Target) override { return dynamic_cast<TTarget*>(Target) != nullptr; }
    void ExecuteTarget(TComponent* Target) override { executed.push_back(Target); }
    void UpdateTarget(TComponent* Target) override { updated.push_back(Target); }
    std::vector<TComponent*> executed, updated;
};

}  // namespace

// An action handed to the group runs on the group when it works on controls,
// else on the group's data source when it is a data action; one for neither
// is not handled.
TEST(DBRadioGroupTest, ActionsRunOnTheGroupFirstThenOnItsDataSource)
{
    StatusData d;
    TTargetAction<TControl> onControls(nullptr);
    TTargetAction<TDataSource> onData(nullptr);
    TTargetAction<TDataSet> onNothingHere(nullptr);
    // The group is a TControl, so the controls action runs on the group itself.
    EXPECT_TRUE(d.group->ExecuteAction(&onControls));
    EXPECT_TRUE(d.group->UpdateAction(&onControls));
    EXPECT_EQ(onControls.executed, std::vector<TComponent*>{d.group});
    EXPECT_EQ(onControls.updated, std::vector<TComponent*>{d.group});
    // The group is not a TDataSource, so the data action falls through to src. The TDataSet action
    // matches neither the group nor src, so it is reported as not handled.
    EXPECT_TRUE(d.group->ExecuteAction(&onData));
    EXPECT_TRUE(d.group->UpdateAction(&onData));
    EXPECT_EQ(onData.executed, std::vector<TComponent*>{&d.src});
    EXPECT_EQ(onData.updated, std::vector<TComponent*>{&d.src});
    EXPECT_FALSE(d.group->ExecuteAction(&onNothingHere));
    EXPECT_FALSE(d.group->UpdateAction(&onNothingHere));
    // Once the data source is removed, nothing is left for the data action to run on.
    d.group->SetDataSource(nullptr);
    EXPECT_FALSE(d.group->ExecuteAction(&onData)) << "no data source, no data action";
}

TEST(DBRadioGroupTest, ChoiceWritesTheFieldAndARefusalKeepsTheItem)
{
    StatusData d;
    int changes = 0;
    d.group->OnChange = [&](TComponent*) { ++changes; };
    d.group->OnChanging = [](TComponent*, int NewIndex, bool& Allow) { Allow = NewIndex != 0; };
    // The refused click on 0 keeps item 4 and fires no OnChange. The allowed click on 1 sets Value
    // to "1", puts the dataset into dsEdit and fires OnChange once; Post then stores "1" in the
    // field.
    ClickButton(d.group->Buttons(0));
    EXPECT_EQ(d.group->ItemIndex(), 4) << "refused: the current item stays";
    EXPECT_EQ(changes, 0);
    ClickButton(d.group->Buttons(1));
    EXPECT_EQ(d.group->ItemIndex(), 1);
    EXPECT_EQ(d.group->Value(), QStringLiteral("1"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.runs.State(), dsEdit);
    d.runs.Post();
    EXPECT_EQ(d.runs.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("1"));
}

// The group's lists are its own: a line changed, added or removed through
// Items changes the buttons at once, and a value changed through Values is
// the one read from the field and written by a click from then on.
TEST(RadioGroupTest, ChangesThroughItemsReachTheButtons)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    f.group->SetItemIndex(4);
    f.group->Items()->SetStrings(1, QStringLiteral("Keskeytti"));
    EXPECT_EQ(f.group->Buttons(1)->Caption(), QStringLiteral("Keskeytti"));
    f.group->Items()->Add(QStringLiteral("Ei lähtenyt"));
    ASSERT_EQ(f.group->ButtonCount(), 6);
    EXPECT_EQ(f.group->Buttons(5)->Caption(), QStringLiteral("Ei lähtenyt"));
    f.group->Items()->Delete(5);
    f.group->Items()->Delete(4);
    EXPECT_EQ(f.group->ButtonCount(), 4);
    EXPECT_EQ(f.group->ItemIndex(), 3) << "the chosen line gone: the last one left";
}

TEST(DBRadioGroupTest, AValueChangedThroughValuesIsReadAndWritten)
{
    StatusData d;
    d.form->SetBounds(0, 0, 420, 160);
    // 140 pixels leave room for all five rows, so the real click can reach button 2.
    d.group->SetHeight(140);  // room for every button
    d.form->Show();
    // Real mouse input only arrives at an active window, so the test waits up to 3000 ms for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.form->Widget()->windowHandle(), 3000));
    // After Values[1] becomes "4", the second record, which holds "4", selects item 1.
    d.group->Values()->SetStrings(1, QStringLiteral("4"));
    d.runs.Next();  // the field holds "4"
    EXPECT_EQ(d.group->ItemIndex(), 1);
    // Values[2] becomes "7", so a real click on button 2 writes "7", which fits the five-character
    // field and is stored by Post.
    d.group->Values()->SetStrings(2, QStringLiteral("7"));
    realinput::ClickMiddle(d.group->Buttons(2));
    ASSERT_EQ(d.group->ItemIndex(), 2);
    EXPECT_EQ(d.group->Value(), QStringLiteral("7"));
    d.runs.Post();
    EXPECT_EQ(d.runs.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("7"));
}

TEST(RadioGroupTest, GlyphImagesAreFollowedAndForgottenWhenFreed)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    auto* images = new TImageList(f.form.get());
    images->SetSize(15, 15);
    // An image list with no pictures in it turns off custom glyphs.
    f.group->SetCustomGlyphImages(images);
    EXPECT_FALSE(f.group->UseCustomGlyphs()) << "an empty list draws no glyphs";
    TBitmap cell(15, 15);
    // Adding one 15 by 15 picture turns glyphs on at once for the group and its buttons, with a
    // glyph width of 15.
    images->Add(&cell);  // the pictures arrive: the group and its buttons use them at once
    EXPECT_TRUE(f.group->UseCustomGlyphs());
    EXPECT_TRUE(f.group->Buttons(0)->UseCustomGlyphs());
    EXPECT_EQ(f.group->Buttons(0)->GlyphWidth(), 15);
    // Deleting the list clears the references held by the group and its buttons, so the later
    // ArrangeButtons and the UseCustomGlyphs checks do not reach the freed list.
    delete images;
    EXPECT_EQ(f.group->CustomGlyphImages(), nullptr);
    EXPECT_EQ(f.group->Buttons(0)->CustomGlyphImages(), nullptr);
    f.group->ArrangeButtons();  // nothing of the freed list is touched
    EXPECT_FALSE(f.group->UseCustomGlyphs());
    EXPECT_FALSE(f.group->Buttons(0)->UseCustomGlyphs()) << "back to the standard circles";
}

TEST(RadioButtonTest, DownKeyClicksAFocusableButton)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 100);
    auto* a = new TFcRadioButton(form.get());
    a->SetParent(form.get());
    a->SetCaption(QStringLiteral("Kilpailu"));
    auto* b = new TFcRadioButton(form.get());
    b->SetParent(form.get());
    b->SetTop(30);
    form->AfterConstruction();
    form->Show();
    int clicks = 0;
    a->OnClick = [&](TComponent*) { ++clicks; };
    a->SetFocus();
    QApplication::processEvents();
    // The counter is reset after focusing, so only the key presses are counted: plain Down clicks
    // once, Shift+Down does not click.
    clicks = 0;
    realinput::Key(a, Qt::Key_Down);
    EXPECT_EQ(clicks, 1);
    realinput::Key(a, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 1) << "only the plain key";
}

TEST(DBRadioGroupTest, OnlyChoosingKeysPutTheRecordIntoEditMode)
{
    StatusData d;
    d.form->SetBounds(0, 0, 420, 100);
    d.form->Show();
    std::vector<Word> groupKeys;
    d.group->OnKeyDown = [&](TComponent*, Word& K, TShiftState) { groupKeys.push_back(K); };
    d.group->Buttons(4)->SetFocus();
    QApplication::processEvents();
    // A, F5 and F7 choose nothing, so the record stays in dsBrowse.
    for (Qt::Key k : {Qt::Key_A, Qt::Key_F5, Qt::Key_F7})
        realinput::Key(d.group->Buttons(4), k);
    EXPECT_EQ(d.runs.State(), dsBrowse) << "a key that chooses nothing leaves the record alone";
    // Left moves the focus from button 4 to button 3, puts the record into edit mode, and is also
    // reported to the group's OnKeyDown.
    realinput::Key(d.group->Buttons(4), Qt::Key_Left);
    EXPECT_EQ(d.runs.State(), dsEdit);
    EXPECT_TRUE(d.group->Buttons(3)->Focused()) << "Left moves to the previous button";
    EXPECT_NE(std::find(groupKeys.begin(), groupKeys.end(), Word(VK_LEFT)), groupKeys.end())
        << "the group hears the arrow key too";
}

// An arrow key onto a button asks the changing handler once, whether it
// allows the move or refuses it: the focus arriving in the shown window is
// what chooses the button.
TEST(RadioGroupTest, AnArrowKeyAsksTheChangingHandlerOnce)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    f.group->SetItemIndex(1);
    f.form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form->Widget()->windowHandle(), 3000));
    f.group->Buttons(1)->SetFocus();
    QApplication::processEvents();
    QList<int> asked;
    // The handler is installed after the focus has settled, so only the arrow keys are recorded.
    f.group->OnChanging = [&](TComponent*, int NewIndex, bool& Allow) {
        asked << NewIndex;
        Allow = NewIndex != 0;
    };
    // Moving from 1 to 0 is refused after one question: item 1 stays checked and regains the
    // focus. Moving right to 2 is allowed after one question and moves the focus to button 2.
    realinput::Key(f.group->Buttons(1), Qt::Key_Left);
    EXPECT_EQ(asked, QList<int>({0})) << "refused once";
    EXPECT_EQ(f.group->ItemIndex(), 1);
    EXPECT_TRUE(f.group->Buttons(1)->Checked());
    EXPECT_FALSE(f.group->Buttons(0)->Checked());
    EXPECT_TRUE(f.group->Buttons(1)->Focused()) << "the focus goes back to the kept button";
    asked.clear();
    realinput::Key(f.group->Buttons(1), Qt::Key_Right);
    EXPECT_EQ(asked, QList<int>({2})) << "allowed once";
    EXPECT_EQ(f.group->ItemIndex(), 2);
    EXPECT_TRUE(f.group->Buttons(2)->Focused());
}

// Leaving a data-bound group, by Tab or by a click into another control,
// writes the chosen value into the field at once. A field that refuses the
// value keeps the focus in the group, on the chosen button, and the error is
// reported to the operator.
TEST(DBRadioGroupTest, LeavingTheGroupWritesTheField)
{
    int argc = 0;
    // With an application object in place, an exception raised while leaving the group is shown in
    // a message box. The hook collects the box's text and answers it through
    // shownbox::AnswerByKey; the previous hook is restored at the end.
    TApplication app(argc, nullptr);  // reports what leaving the group raises
    StatusData d;
    d.form->SetBounds(0, 0, 420, 140);
    auto* other = new TEdit(d.form.get());
    other->SetParent(d.form.get());
    other->SetBounds(10, 80, 120, 23);
    d.form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.form->Widget()->windowHandle(), 3000));
    QStringList shown;
    const TMessageBoxHook before = SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        shown << R.Text;
        return shownbox::AnswerByKey(R);
    });
    const QString refusal = QStringLiteral("Tila 3 ei käy tälle suoritukselle");
    TField* status = d.runs.FieldByName(QStringLiteral("STATUS"));
    // Two ways of leaving, each run once allowed and once refused, give four rounds in total.
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {{"Tab", [&] { realinput::Key(d.group, Qt::Key_Tab); }},
                {"click", [&] { realinput::ClickMiddle(other); }}};
    for (const auto& way : ways)
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (refused ? ", refused" : ""));
            // The validation throws only in the refused rounds and only for "3". `refused` is
            // captured by value, so each round keeps its own flag.
            status->OnValidate = [&, refused](TField* F) {
                if (refused && F->AsString() == QStringLiteral("3"))
                    throw Exception(refusal);
            };
            d.group->Buttons(4)->SetFocus();
            QApplication::processEvents();
            // Left from button 4 chooses item 3. The field still holds "5" because the value is
            // written only on leaving.
            realinput::Key(d.group, Qt::Key_Left);
            ASSERT_EQ(d.group->ItemIndex(), 3);
            ASSERT_TRUE(d.group->Buttons(3)->Focused());
            EXPECT_EQ(status->AsString(), QStringLiteral("5")) << "the choice is in the group only";
            way.leave();
            QApplication::processEvents();
            // When refused, the single message is shown, the field keeps "5", and the focus
            // returns to button 3 rather than moving to the edit. When allowed, the field becomes
            // "3" and the edit takes the focus.
            if (refused) {
                EXPECT_EQ(shown, QStringList({refusal}));
                EXPECT_EQ(status->AsString(), QStringLiteral("5"));
                EXPECT_TRUE(d.group->Buttons(3)->Focused()) << "back on the chosen button";
                EXPECT_FALSE(other->Focused());
            } else {
                EXPECT_TRUE(shown.isEmpty());
                EXPECT_EQ(status->AsString(), QStringLiteral("3")) << "written on leaving";
                EXPECT_TRUE(other->Focused());
            }
            EXPECT_EQ(d.group->ItemIndex(), 3);
            shown.clear();
            // Cancel discards the edit, so the next round starts again from "5".
            d.runs.Cancel();
        }
    status->OnValidate = nullptr;
    SetMessageBoxHook(before);
}

// A group with its caption check box takes the focus itself; whether the
// focus leaves from the group or from one of its buttons, the group is left
// once, and its field written once.
TEST(DBRadioGroupTest, AGroupWithItsCheckBoxIsLeftOnce)
{
    int argc = 0;
    TApplication app(argc, nullptr);
    StatusData d;
    d.form->SetBounds(0, 0, 420, 140);
    // With the caption check box shown, the group itself can hold the focus, so leaving is tested
    // both from the group and from one of its buttons.
    d.group->SetShowCheckBox(true);
    auto* other = new TEdit(d.form.get());
    other->SetParent(d.form.get());
    other->SetBounds(10, 80, 120, 23);
    d.form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.form->Widget()->windowHandle(), 3000));
    int exits = 0, writes = 0;
    d.group->OnExit = [&](TComponent*) { ++exits; };
    TField* status = d.runs.FieldByName(QStringLiteral("STATUS"));
    status->OnValidate = [&](TField*) { ++writes; };
    const struct {
        const char* name;
        TWinControl* start;
        std::function<void()> leave;
    } cases[] = {
        {"the group, a click", d.group, [&] { realinput::ClickMiddle(other); }},
        {"a button, a click", d.group->Buttons(4), [&] { realinput::ClickMiddle(other); }},
        {"a button, Tab", d.group->Buttons(4), [&] { realinput::Key(d.group, Qt::Key_Tab); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.start->Focused());
        // The record is put into edit mode and item 3 is chosen before the counters are reset, so
        // only what leaving does is counted: one OnExit and one validation that writes "3".
        d.runs.Edit();
        d.group->SetItemIndex(3);
        exits = writes = 0;
        c.leave();
        QApplication::processEvents();
        ASSERT_TRUE(other->Focused());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(status->AsString(), QStringLiteral("3"));
        // Cancel restores the field before the next case starts.
        d.runs.Cancel();
    }
    status->OnValidate = nullptr;
}

// A change from code that the handler refuses puts the focus of the group's
// window on the kept button, also while another window is the active one.
TEST(RadioGroupTest, ARefusedChangeFocusesTheKeptButtonInABackgroundWindow)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    f.group->SetItemIndex(2);
    auto* other = new TEdit(f.form.get());
    other->SetParent(f.form.get());
    other->SetBounds(10, 200, 100, 23);
    // The group's form is shown with the edit focused. A second form is then made the active
    // window, so the group's form is in the background.
    f.form->Show();
    other->SetFocus();
    TForm front(nullptr);
    front.SetBounds(50, 50, 200, 100);
    front.Show();
    QApplication::setActiveWindow(front.Widget());
    QApplication::processEvents();
    ASSERT_FALSE(f.form->Active());
    // The handler refuses everything. Checking button 0 from code keeps button 2 checked and makes
    // it the form's ActiveControl without activating the form.
    f.group->OnChanging = [](TComponent*, int, bool& Allow) { Allow = false; };
    f.group->Buttons(0)->SetChecked(true);
    EXPECT_TRUE(f.group->Buttons(2)->Checked());
    EXPECT_EQ(f.form->ActiveControl(), f.group->Buttons(2));
    EXPECT_FALSE(f.form->Active()) << "the window stays behind";
}

// The buttons follow a new control font (its caption band) also when the
// items have a font of their own.
TEST(RadioGroupTest, ANewControlFontRearrangesButtonsWithTheirOwnFont)
{
    GroupForm f;
    f.group->SetItems(Statuses);
    TFont own;
    // The items get their own copy of the item font at size 9.
    own.Assign(*f.group->ItemFont());
    own.SetSize(9);
    f.group->SetItemFont(own);
    const int top = f.group->Buttons(0)->Top();
    // Tripling the control font enlarges the caption band, which pushes the first button down,
    // while the item font stays at size 9.
    f.group->Font()->SetSize(f.group->Font()->Size() * 3);
    EXPECT_GT(f.group->Buttons(0)->Top(), top);
    EXPECT_EQ(f.group->ItemFont()->Size(), 9) << "the items keep their font";
}
