// The data-aware edit and its caption label: colours by edit state, label
// texts and placement, visibility, and the cleaning of typed numbers.

#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/CustomHint.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/dbcontrols/RefusingExitHook.h"
#include "tests/dbcontrols/RunFixture.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <QWidget>

namespace {

using EditTest = RunFixture;

// An image list of one blank 16 x 16 picture: enough for the edit's buttons.
void WithOneImage(TImageList& Images)
{
    Images.SetSize(16, 16);
    TBitmap bmp(16, 16);
    Images.Add(&bmp, nullptr);
}

TEST_F(EditTest, ShowsTheReadOnlyColourUntilItsDatasetIsEdited)
{
    auto* e = Make<TrDBEdit>();
    e->SetColor(clWindow);
    e->SetReadOnlyColor(0xF3F3F3);
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    EXPECT_EQ(e->Text(), QStringLiteral("Anna Aalto"));
    EXPECT_EQ(e->Color(), TColor(0xF3F3F3)) << "browse state";
    runs.Edit();
    EXPECT_EQ(e->Color(), clWindow);
    runs.Cancel();
    EXPECT_EQ(e->Color(), TColor(0xF3F3F3));
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    runs.Edit();
    EXPECT_EQ(e->Color(), clWindow) << "bound again, it keeps its editing colour";
    runs.Cancel();

    auto* ro = Make<TrDBEdit>(100, 100);
    ro->SetColor(clWindow);
    ro->SetDataSource(&src, QStringLiteral("RUN_ID"));
    ro->SetReadOnly(true);
    runs.Edit();
    EXPECT_EQ(ro->Color(), ro->ReadOnlyColor()) << "ReadOnly keeps the read-only colour in edit state";
    runs.Cancel();

    auto* free = Make<TrDBEdit>(100, 160);
    free->SetColor(clWindow);
    free->UpdateState(nullptr);
    EXPECT_EQ(free->Color(), clWindow) << "no data source counts as editing";
}

TEST_F(EditTest, StateLinkNamesItselfAsTheSenderOfItsEvents)
{
    std::vector<TDataLink*> senders;
    const auto note = [&](TDataLink* S) { senders.push_back(S); };
    TrDataLink link(note, note, note);
    link.SetDataSource(&src);
    runs.Edit();
    runs.Cancel();
    ASSERT_FALSE(senders.empty());
    for (TDataLink* s : senders)
        EXPECT_EQ(s, &link);
}

TEST_F(EditTest, LabelTakesItsTextFromTheFieldAndFollowsTheControl)
{
    F("PERSON_NAME")->SetDisplayLabel(QStringLiteral("Nimi"));
    auto* e = Make<TrDBEdit>(100, 40, 120, 25);
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    TDBBoundLabel* l = e->DBEditLabel();
    EXPECT_EQ(l->Caption(), QStringLiteral("Nimi:"));
    l->SetFieldCaptionSuffix(QString());
    EXPECT_EQ(l->Caption(), QStringLiteral("Nimi"));
    l->SetOwnCaption(QStringLiteral("Henkilö"));
    EXPECT_EQ(l->Caption(), QStringLiteral("Henkilö"));
    EXPECT_EQ(l->Parent(), form.get());
    // Above the control with a gap of 1 pixel, or left of it with 3.
    EXPECT_EQ(l->Left(), 100);
    EXPECT_EQ(l->Top(), 40 - l->Height() - 1);
    l->SetPosition(lpLeftCenter);
    EXPECT_EQ(l->Left(), 100 - l->Width() - 3);
    e->SetBounds(200, 80, 120, 25);
    EXPECT_EQ(l->Left(), 200 - l->Width() - 3) << "the label moves with the control";
    EXPECT_EQ(l->Top(), 80 + (25 - l->Height()) / 2);
    const TPoint p = BoundLabelPos(lpLeftCenter, Bounds(100, 40, 120, 25), 60, 13, TMargins{}, false, 0);
    EXPECT_EQ(p.X, 37);
    EXPECT_EQ(p.Y, 46);
    // A bigger font of the form (the label follows it) keeps the label at
    // the control's left edge and centred on it.
    const int narrow = l->Width();
    TFont big;
    big.Assign(*form->Font());
    big.SetSize(big.Size() * 2);
    form->SetFont(big);
    ASSERT_GT(l->Width(), narrow);
    EXPECT_EQ(l->Left(), 200 - l->Width() - 3);
    EXPECT_EQ(l->Top(), 80 + (25 - l->Height()) / 2);

    // A required field gets a mark: the auto-sized label grows by it.
    const int plain = l->Width();
    F("PERSON_NAME")->SetRequired(true);
    l->SetRequiredMarkSpace(5);
    EXPECT_GT(l->Width(), plain + 5);

    // Hiding and showing the control keeps a label hidden on its own.
    l->SetVisible(false);
    e->SetVisible(false);
    e->SetVisible(true);
    EXPECT_FALSE(l->Visible());
    l->SetVisible(true);
    e->SetVisible(false);
    EXPECT_FALSE(l->Visible());
    e->SetVisible(true);
    EXPECT_TRUE(l->Visible());
    e->SetEnabled(false);
    EXPECT_FALSE(l->Enabled());
}

TEST_F(EditTest, TypedNumbersLoseTheirBlanksAndInvisibleFieldsChangeNothingByDefault)
{
    auto* e = Make<TrDBEdit>();
    e->SetDataSource(&src, QStringLiteral("TIME_SEC"));
    runs.Edit();
    e->SetText(QStringLiteral("1 000\u00A0"));
    e->Change();
    runs.Post();
    EXPECT_EQ(F("TIME_SEC")->AsInteger(), 1000);
    EXPECT_EQ(CleanLastEOL(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\r\nb"));

    F("TIME_SEC")->SetVisible(false);
    e->UpdateState(nullptr);
    EXPECT_TRUE(e->Visible());
}

// The edit's button click events are the buttons' own: a click on either
// glyph raises the edit's event with the edit as sender.
TEST_F(EditTest, TheEditsButtonEventsAreTheButtonsClicks)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    TImageList images(form.get());
    WithOneImage(images);
    e->SetImages(&images);
    QStringList clicks;
    e->OnLeftButtonClick = [&](TComponent* S) { clicks << (S == e ? QStringLiteral("left") : QStringLiteral("?")); };
    e->OnRightButtonClick = [&](TComponent* S) { clicks << (S == e ? QStringLiteral("right") : QStringLiteral("?")); };
    for (TrDBEditButton* b : {e->RightButton(), e->LeftButton()}) {
        b->ImageIndex = 0;
        b->SetVisible(true);
        QTest::mouseClick(b->Glyph()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }
    EXPECT_EQ(clicks, (QStringList{QStringLiteral("right"), QStringLiteral("left")}));
}

// A glyph made for a button alone belongs to that button's edit and shows
// the button's images.
TEST_F(EditTest, AGlyphMadeForAButtonBelongsToItsEdit)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    TrDBEditButton* b = e->RightButton();
    b->ImageIndex = 0;
    b->HotImageIndex = 2;
    auto* g = new TrDBEditButton::TGlyph(b);
    EXPECT_EQ(g->Owner(), static_cast<TComponent*>(e));
    EXPECT_EQ(g->State(), TrDBEditButton::TGlyph::bsNormal);
    EXPECT_EQ(g->CurrentImageIndex(), 0);
    g->MouseEnter();
    EXPECT_EQ(g->CurrentImageIndex(), 2);
}

// The buttons at the ends of the edit: images by state, a click, the
// text's room; and the whole value as the hint when the edit cuts it off.
// A titled hint on a side button pops up over it in place of its plain hint,
// while the button's ShowHint lets a hint pop up, until it is taken away.
TEST_F(EditTest, SideButtonsCustomHintPopsUpInPlaceOfThePlainHint)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    TImageList images(form.get());
    WithOneImage(images);
    e->SetImages(&images);
    TrDBEditButton* b = e->RightButton();
    b->ImageIndex = 0;
    b->SetVisible(true);
    b->SetHint(QStringLiteral("Avaa"));
    TrDBEditButton::TGlyph* g = b->Glyph();
    auto* hint = new TCustomHint(form.get());
    hint->SetTitle(QStringLiteral("Seura"));
    hint->SetDescription(QStringLiteral("Valitse <seura>"));
    b->SetCustomHint(hint);
    EXPECT_EQ(b->CustomHint(), hint);
    EXPECT_EQ(realinput::RestOn(g), QStringLiteral("<b>Seura</b><br>Valitse &lt;seura&gt;"));
    g->SetShowHint(false);
    e->SetHint(QStringLiteral("Nimi"));
    EXPECT_EQ(realinput::RestOn(g), QStringLiteral("Nimi")) << "without ShowHint the edit's hint, as for a plain one";
    g->SetShowHint(true);
    hint->SetTitle(QString());
    hint->SetDescription(QString());
    EXPECT_EQ(realinput::RestOn(g), QStringLiteral("Avaa")) << "an empty one leaves the plain hint";
    hint->SetDescription(QStringLiteral("Valitse"));
    EXPECT_EQ(realinput::RestOn(g), QStringLiteral("Valitse"));
    delete hint;
    EXPECT_EQ(b->CustomHint(), nullptr) << "a freed hint is forgotten";
    EXPECT_EQ(realinput::RestOn(g), QStringLiteral("Avaa"));
}

TEST_F(EditTest, SideButtonsShowTheirImagesAndClickAndLongValuesBecomeTheHint)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    TImageList images(form.get());
    images.SetSize(16, 16);
    TBitmap bmp(16, 16);
    images.Add(&bmp, nullptr);
    images.Add(&bmp, nullptr);
    EXPECT_FALSE(e->RightButton()->Visible()) << "invisible until asked for";
    e->SetImages(&images);
    TrDBEditButton* b = e->RightButton();
    b->ImageIndex = 0;
    b->HotImageIndex = 1;
    b->SetVisible(true);
    TrDBEditButton::TGlyph* g = b->Glyph();
    EXPECT_EQ(g->Width(), 16);
    images.SetSize(20, 20);
    EXPECT_EQ(g->Width(), 20) << "a change in the image list reaches the buttons";
    images.SetSize(16, 16);
    EXPECT_EQ(g->Left() + g->Width(), e->Width() - 4) << "at the right end, inside the border";
    e->SetCtl3D(false);
    EXPECT_EQ(g->Left() + g->Width(), e->Width() - 2) << "inside a flat edit's thin frame";
    e->SetCtl3D(true);
    EXPECT_EQ(g->Left() + g->Width(), e->Width() - 4);
    EXPECT_EQ(g->CurrentImageIndex(), 0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(g->Widget(), &enter);
    EXPECT_EQ(g->State(), TrDBEditButton::TGlyph::bsHot);
    EXPECT_EQ(g->CurrentImageIndex(), 1);
    TComponent* sender = nullptr;
    b->OnClick = [&](TComponent* S) { sender = S; };
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(sender, e) << "the edit is the sender";
    // Without OnClick the glyph's action runs; with both, OnClick wins.
    TAction action(form.get());
    int executed = 0;
    action.OnExecute = [&](TComponent*) { ++executed; };
    b->SetAction(&action);
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(executed, 0);
    b->OnClick = nullptr;
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(executed, 1);
    b->SetAction(nullptr);
    b->OnClick = [&](TComponent* S) { sender = S; };
    b->ButtonClickAction = caHTTP;
    e->SetDataSource(&src, QStringLiteral("NOTES"));
    runs.Next();
    sender = nullptr;
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(sender, nullptr) << "an empty text opens nothing";
    runs.First();

    // Hints: a long value is shown whole, a short one not, an own hint stays.
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    e->SetWidth(40);
    QApplication::sendEvent(e->Widget(), &enter);
    EXPECT_EQ(e->Hint(), QStringLiteral("Anna Aalto"));
    e->SetWidth(300);
    QApplication::sendEvent(e->Widget(), &enter);
    EXPECT_TRUE(e->Hint().isEmpty());
    e->SetHint(QStringLiteral("Juoksijan nimi"));
    e->SetWidth(40);
    QApplication::sendEvent(e->Widget(), &enter);
    EXPECT_EQ(e->Hint(), QStringLiteral("Juoksijan nimi"));

    // A right-aligned field shows its value at the right while not typed into.
    F("TIME_SEC")->SetAlignment(TFieldAlignment::RightJustify);
    e->SetDataSource(&src, QStringLiteral("TIME_SEC"));
    runs.Next();
    runs.First();
    auto* line = qobject_cast<QLineEdit*>(e->Widget());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
}

}  // namespace

namespace {

// A name typed into an emptied required field, then a click away: the
// application's hook (asked while the field is still empty) refuses and
// takes the focus back, but the control was left: the typed name is in the
// field and OnExit has run. The next click away leaves for good.
class LeaveTest : public RunFixture {
protected:
    void TypedNameSurvivesTheRefusingHook(TWinControl* C)
    {
        auto* other = Make<TEdit>(100, 300, 120, 23);
        F("PERSON_NAME")->SetRequired(true);
        runs.Edit();
        F("PERSON_NAME")->Clear();
        int exits = 0;
        C->OnExit = [&](TComponent*) { ++exits; };
        RefusingExitHook hook;
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        C->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(C->Focused());
        realinput::Type(C, QStringLiteral("Cecilia"));
        realinput::ClickMiddle(other);
        QApplication::processEvents();
        EXPECT_EQ(hook.Asked, 1);
        EXPECT_EQ(exits, 1) << "the control's own exit handling ran";
        EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Cecilia"));
        EXPECT_TRUE(C->Focused()) << "the hook took the focus back";
        realinput::ClickMiddle(other);
        QApplication::processEvents();
        EXPECT_EQ(hook.Asked, 1) << "a filled field is left without asking";
        EXPECT_TRUE(other->Focused());
        F("PERSON_NAME")->SetRequired(false);
        runs.Cancel();
    }
};

TEST_F(LeaveTest, EditWritesTheTypedTextAndRunsOnExitAlsoWhenTheHookTakesTheFocusBack)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    e->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    TypedNameSurvivesTheRefusingHook(e);
}

TEST_F(LeaveTest, MemoWritesTheTypedTextAndRunsOnExitAlsoWhenTheHookTakesTheFocusBack)
{
    auto* m = Make<TrDBMemo>(100, 40, 200, 120);
    m->SetDataSource(&src, QStringLiteral("PERSON_NAME"));
    TypedNameSurvivesTheRefusingHook(m);
}

}  // namespace

namespace {

struct RecordingMenu : TPopupMenu {
    explicit RecordingMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
    void Popup(int X, int Y) override { At.push_back({X, Y}); }
    std::vector<TPoint> At;
};

// A side button with a drop-down menu opens it on a left press, at the
// glyph's left edge and the edit's height below the glyph's top; no click
// runs then.
TEST_F(EditTest, SideButtonMenuOpensTheEditsHeightBelowTheGlyphsTop)
{
    auto* e = Make<TrDBEdit>(100, 40, 160, 25);
    TImageList images(form.get());
    WithOneImage(images);
    e->SetImages(&images);
    TrDBEditButton* b = e->RightButton();
    b->ImageIndex = 0;
    b->SetVisible(true);
    auto* menu = new RecordingMenu(form.get());
    b->SetDropDownMenu(menu);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    TrDBEditButton::TGlyph* g = b->Glyph();
    ASSERT_GT(g->Top(), 0) << "centred in the edit";
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_EQ(menu->At.size(), 1u);
    const TPoint top = g->ClientToScreen({0, 0});
    EXPECT_EQ(menu->At[0], TPoint(top.X, top.Y + e->Height()));
    EXPECT_EQ(clicks, 0);
    // A menu freed while the edit lives is forgotten: the press clicks again.
    delete menu;
    EXPECT_EQ(b->DropDownMenu(), nullptr);
    QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// Ctrl+F in a memo asks for the text; confirmed empty, the search finds
// nothing and says "Not found" (the information box). Both boxes are shown
// and answered by Enter.
TEST_F(EditTest, MemoSearchConfirmedEmptyIsNotFound)
{
    auto* m = Make<TrDBMemo>(10, 10, 300, 100);
    m->SetDataSource(&src, QStringLiteral("NOTES"));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    m->SetFocus();
    QApplication::processEvents();
    QStringList shown;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        QString texts = w->windowTitle();
        for (const QLabel* l : w->findChildren<QLabel*>())
            texts += QLatin1Char('|') + l->text();
        if (!shown.isEmpty() && shown.back() == texts)
            return;
        shown << texts;
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    });
    poll.start();
    realinput::Key(m, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    poll.stop();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1String(" / ")).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Input"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Information"))) << "the \"Not found\" box: " << shown[1].toStdString();
}

}  // namespace
