// The improved tab and page controls: the caller contracts of SetActiveTabEx
// and ActiveTabCaption, refusals, close buttons, hot tracking and drawing.
#include "components/base/rTabControlEx.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {

struct TabFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrTabControlEx* Tabs = nullptr;
    int Changes = 0;
    bool Allow = true;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 400, 200);
        Tabs = new TrTabControlEx(Form.get());
        Tabs->SetParent(Form.get());
        Tabs->SetBounds(0, 0, 300, 100);
        Tabs->OwnerDraw = true;
        Tabs->HotTrack = true;
        Tabs->SetTabs({QStringLiteral("Lähtö"), QStringLiteral("Maali")});
        Tabs->OnChange = [this](TComponent*) { ++Changes; };
        Tabs->OnChanging = [this](TComponent*, bool& allow) { allow = Allow; };
    }
};

// A page control with three pages "Sivu 1" to "Sivu 3" on a 400 x 200 window.
TrPageControlEx* ThreePages(TForm& Form, TTabSheet* (&Pages)[3])
{
    Form.SetBounds(0, 0, 400, 200);
    auto* pc = new TrPageControlEx(&Form);
    pc->SetParent(&Form);
    for (int i = 0; i < 3; ++i) {
        Pages[i] = new TTabSheet(&Form);
        Pages[i]->SetPageControl(pc);
        Pages[i]->SetCaption(QStringLiteral("Sivu %1").arg(i + 1));
    }
    return pc;
}

}  // namespace

TEST_F(TabFixture, SetActiveTabExChangesOnceAndTellsWithinTheCall)
{
    EXPECT_EQ(Tabs->ActiveTabCaption(), QStringLiteral("Lähtö"));
    QString captionInEvent;
    Tabs->OnChange = [&](TComponent*) {
        ++Changes;
        captionInEvent = Tabs->ActiveTabCaption();
    };
    EXPECT_FALSE(Tabs->SetActiveTabEx(0));
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(Tabs->SetActiveTabEx(1));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(captionInEvent, QStringLiteral("Maali"));
}

TEST_F(TabFixture, RefusalLeavesTheTab)
{
    Allow = false;
    EXPECT_FALSE(Tabs->SetActiveTabEx(1));
    Tabs->MouseDown(mbLeft, ssLeft, Tabs->TabRect(1).Left + 3, Tabs->TabRect(1).Top + 3);
    EXPECT_EQ(Tabs->TabIndex(), 0);
    EXPECT_EQ(Changes, 0);
    Allow = true;
    Tabs->MouseDown(mbLeft, ssLeft, Tabs->TabRect(1).Left + 3, Tabs->TabRect(1).Top + 3);
    EXPECT_EQ(Tabs->ActiveTabCaption(), QStringLiteral("Maali"));
    EXPECT_EQ(Changes, 1);
}

TEST_F(TabFixture, WithoutTabsCaptionIsEmptyAndObjectNone)
{
    Tabs->SetTabs({});
    EXPECT_EQ(Tabs->ActiveTabCaption(), QString());
    EXPECT_EQ(Tabs->ActiveTabObject(), nullptr);
}

TEST_F(TabFixture, AccelCharsDoubleEachTime)
{
    Tabs->SetTabs({QStringLiteral("A&B")});
    Tabs->ReplaceAccelChar();
    EXPECT_EQ(Tabs->Tabs()[0], QStringLiteral("A&&B"));
    Tabs->ReplaceAccelChar();
    EXPECT_EQ(Tabs->Tabs()[0], QStringLiteral("A&&&&B"));
    Tabs->AddSpaceForCloseBtn(false);
    EXPECT_EQ(Tabs->Tabs()[0], QStringLiteral("A&&&&B    "));
    Tabs->AddSpaceForCloseBtn(true);
    EXPECT_EQ(Tabs->Tabs()[0], QStringLiteral("  A&&&&B  "));
}

TEST_F(TabFixture, CloseButtonsCloseTabsUnlessRefused)
{
    Tabs->TabPropsEx()->SetShowCloseBtn(true);
    Tabs->TabPropsEx()->OnTabGetProps = [](TComponent*, int TabIndex, TFont*, TColor&, bool& CanClose) {
        if (TabIndex == 0)
            CanClose = false;
    };
    auto clickClose = [&](int Index) {
        const TRect r = Tabs->TabPropsEx()->CloseBtnRect(Index);
        Tabs->MouseDown(mbLeft, ssLeft, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    };
    EXPECT_FALSE(Tabs->TabPropsEx()->CloseBtnShown(0));
    clickClose(0);
    EXPECT_EQ(Tabs->TabCount(), 2);
    bool refuse = true;
    Tabs->TabPropsEx()->OnTabClose = [&](TComponent*, int, bool& CanClose) { CanClose = !refuse; };
    clickClose(1);
    EXPECT_EQ(Tabs->TabCount(), 2);
    refuse = false;
    clickClose(1);
    ASSERT_EQ(Tabs->TabCount(), 1);
    EXPECT_EQ(Tabs->TabIndex(), 0);
    EXPECT_EQ(Tabs->ActiveTabCaption(), QStringLiteral("Lähtö"));
}

TEST_F(TabFixture, ClosingTheLastTabLeavesNoneSelected)
{
    Tabs->SetTabs({QStringLiteral("Ainoa")});
    Tabs->TabPropsEx()->SetShowCloseBtn(true);
    const TRect r = Tabs->TabPropsEx()->CloseBtnRect(0);
    Tabs->MouseDown(mbLeft, ssLeft, r.Left + 2, r.Top + 2);
    EXPECT_EQ(Tabs->TabCount(), 0);
    EXPECT_EQ(Tabs->TabIndex(), -1);
    EXPECT_EQ(Tabs->ActiveTabCaption(), QString());
}

TEST_F(TabFixture, HotTabIsNeverTheSelectedOne)
{
    const TRect r1 = Tabs->TabRect(1), r0 = Tabs->TabRect(0);
    Tabs->MouseMove(0, r1.Left + 3, r1.Top + 3);
    EXPECT_EQ(Tabs->TabPropsEx()->HotTabIndex(), 1);
    Tabs->MouseMove(0, r0.Left + 3, r0.Top + 3);
    EXPECT_EQ(Tabs->TabPropsEx()->HotTabIndex(), -1);
    Tabs->MouseMove(0, r1.Left + 3, r1.Top + 3);
    Tabs->MouseLeave();
    EXPECT_EQ(Tabs->TabPropsEx()->HotTabIndex(), -1);
}

TEST_F(TabFixture, StandardDrawingFillsTheSelectedTabAndStripsItsTop)
{
    Tabs->TabPropsEx()->SetDrawThemed(false);
    Tabs->TabPropsEx()->SetSelectedTabColor(clMoneyGreen);
    Form->Show();
    TBitmap bmp;
    Tabs->PaintTo(&bmp);
    TRect r = Tabs->TabRect(0);
    r.Inflate(2, 2);  // the selected tab is drawn larger
    EXPECT_EQ(bmp.Pixel(r.Left + r.Width() / 2, r.Top + 1), 0x0080FF);
    EXPECT_EQ(bmp.Pixel(r.Left + 6, r.Bottom - 4), clMoneyGreen);
}

// Calling code hands the tab drawing an owner-draw request for one tab: the
// tab is drawn on the request's surface even where that surface was clipped,
// the answer is 1, and nothing drawn on the surface afterwards paints over it.
TEST_F(TabFixture, DrawItemMessageDrawsOneTabOnTheRequestsSurface)
{
    Tabs->TabPropsEx()->SetDrawThemed(false);
    Tabs->TabPropsEx()->SetSelectedTabColor(clMoneyGreen);
    Tabs->TabPropsEx()->SetTabColor(clYellow);
    Form->Show();
    TBitmap bmp(300, 100);
    TCanvas* dc = bmp.Canvas();
    dc->Brush()->SetColor(clWhite);
    dc->FillRect(Rect(0, 0, 300, 100));
    dc->IntersectClipRect(Rect(0, 0, 0, 0));
    struct Request {
        int Tab;
        TOwnerDrawState State;
        int Grow;  // the selected tab is drawn larger
        TColor Fill;
    } requests[] = {{0, odSelected, 2, clMoneyGreen}, {1, 0, 0, clYellow}};
    for (const Request& q : requests) {
        TDrawItemStruct item;
        item.itemID = q.Tab;
        item.itemState = q.State;
        item.rcItem = Tabs->TabRect(q.Tab);
        item.hDC = dc;
        TWMDrawItem message;
        message.DrawItemStruct = &item;
        Tabs->TabPropsEx()->DrawItemMessage(message);
        EXPECT_EQ(message.Result, 1) << q.Tab;
        dc->Brush()->SetColor(clRed);
        dc->FillRect(Rect(0, 0, 300, 100));
        TRect r = Tabs->TabRect(q.Tab);
        r.Inflate(q.Grow, q.Grow);
        EXPECT_EQ(dc->Pixel(r.Left + 6, r.Bottom - 4), q.Fill) << q.Tab;
    }
    TRect r = Tabs->TabRect(0);
    r.Inflate(2, 2);
    EXPECT_EQ(bmp.Pixel(r.Left + r.Width() / 2, r.Top + 1), 0x0080FF);
    EXPECT_EQ(bmp.Pixel(r.Right + 20, r.Bottom + 20), clWhite) << "the surface outside the tabs is left as it was";
}

TEST(PageControlExTest, ActivePageEx)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* pc = new TrPageControlEx(form.get());
    pc->SetParent(form.get());
    pc->SetBounds(0, 0, 300, 200);
    TTabSheet* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new TTabSheet(form.get());
        pages[i]->SetPageControl(pc);
        pages[i]->SetCaption(QStringLiteral("Sivu %1").arg(i + 1));
    }
    pc->SetActivePage(pages[0]);
    int changes = 0;
    bool allow = false;
    pc->OnChange = [&](TComponent*) { ++changes; };
    pc->OnChanging = [&](TComponent*, bool& a) { a = allow; };
    EXPECT_FALSE(pc->SetActivePageEx(pages[1]));
    allow = true;
    EXPECT_FALSE(pc->SetActivePageEx(pages[0]));
    EXPECT_TRUE(pc->SetActiveTabEx(2));
    EXPECT_EQ(pc->ActiveTabCaption(), QStringLiteral("Sivu 3"));
    EXPECT_EQ(changes, 1);
    // closing a page that is not the active one hides that page only
    pc->HostCloseTab(0);
    EXPECT_FALSE(pages[0]->TabVisible());
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    pc->HostCloseTab(1);  // tabs are counted among the shown ones: tab 1 is now the third page's
    EXPECT_FALSE(pages[2]->TabVisible());
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_EQ(pc->VisiblePageCount(), 1);
}

// The drawing helper, right-end button and label carry the control's name,
// which a window gives the control after making it.
TEST(PageControlExTest, SubComponentsAreNamedAfterTheControl)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* tabs = new TrTabControlEx(form.get());
    tabs->SetParent(form.get());
    tabs->SetName(QStringLiteral("tabKasittely"));
    auto* pc = new TrPageControlEx(form.get());
    pc->SetParent(form.get());
    pc->SetName(QStringLiteral("pcPages"));
    form->AfterConstruction();
    EXPECT_EQ(tabs->TabPropsEx()->Name(), QStringLiteral("tabKasittelyTabPropsEx"));
    EXPECT_EQ(tabs->TabRightButton()->Name(), QStringLiteral("tabKasittelyRightButton"));
    EXPECT_EQ(tabs->TabRightLabel()->Name(), QStringLiteral("tabKasittelyRightLabel"));
    EXPECT_EQ(pc->TabPropsEx()->Name(), QStringLiteral("pcPagesTabPropsEx"));
    EXPECT_EQ(pc->TabRightButton()->Name(), QStringLiteral("pcPagesRightButton"));
    EXPECT_EQ(pc->TabRightLabel()->Name(), QStringLiteral("pcPagesRightLabel"));
    EXPECT_EQ(tabs->FindComponent(QStringLiteral("tabKasittelyRightButton")), tabs->TabRightButton());
}

// An owner-drawn tab shows its text as the window system shows tab texts: "&"
// marks the next letter and "&&" is one ampersand, so ReplaceAccelChar makes
// a text's ampersands show as they were typed.
TEST_F(TabFixture, OwnerDrawnTabsShowDoubledAmpersandsOnce)
{
    Tabs->TabPropsEx()->SetDrawThemed(false);
    Tabs->SetTabs({QStringLiteral("WWWW"), QStringLiteral("&&&&&&&&&&&&&&&&")});
    Tabs->ReplaceAccelChar();  // 32 ampersands that show as 16
    Form->Show();
    TBitmap bmp;
    Tabs->PaintTo(&bmp);
    const TRect r = Tabs->TabRect(1);
    int left = r.Right, right = r.Left - 1;
    for (int x = r.Left + 3; x < r.Right - 3; ++x)
        for (int y = r.Top + 3; y < r.Bottom - 2; ++y)
            if (const TColor p = bmp.Pixel(x, y); GetRValue(p) + GetGValue(p) + GetBValue(p) < 300) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    TCanvas measure;
    measure.Font()->Assign(*Tabs->Font());
    const int shown = measure.TextWidth(QString(16, QLatin1Char('&')));
    ASSERT_GT(right, left);
    EXPECT_LE(right - left + 1, shown + 2);
}

// The close button's place under the mouse is the hot button, also on a tab
// that shows no button of its own (a drawing handler may draw one there).
TEST_F(TabFixture, HotButtonFollowsTheMouseOverTheButtonsPlace)
{
    Form->Show();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "button shown" : "no button");
        Tabs->TabPropsEx()->SetShowCloseBtn(shown);
        const TRect b = Tabs->TabPropsEx()->CloseBtnRect(1), t = Tabs->TabRect(1);
        QTest::mouseMove(Tabs->Widget(), QPoint(t.Left + 3, t.Top + 3));
        EXPECT_EQ(Tabs->TabPropsEx()->HotTabIndex(), 1);
        EXPECT_EQ(Tabs->TabPropsEx()->HotBtnIndex(), -1);
        QTest::mouseMove(Tabs->Widget(), QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
        EXPECT_EQ(Tabs->TabPropsEx()->HotBtnIndex(), 1);
    }
}

// A right click on a tab makes it active and opens the tab's menu once; the
// window system's own context-menu request that follows the press opens no
// second menu. Below the tabs the control's own menu opens, as on any control.
TEST_F(TabFixture, RightClickOnATabOpensItsMenuOnce)
{
    auto* own = new TPopupMenu(Form.get());
    auto* other = new TPopupMenu(Form.get());
    Tabs->SetPopupMenu(own);
    Tabs->TabPropsEx()->OnTabGetPopupMenu = [&](TComponent*, int TabIndex, TPopupMenu*& Menu) {
        if (TabIndex == 1)
            Menu = other;
    };
    QStringList opened;
    const auto keep = TPopupMenu::PopupHook;
    TPopupMenu::PopupHook = [&](TPopupMenu* M) { opened << (M == own ? QStringLiteral("own") : QStringLiteral("other")); };
    Form->Show();
    // as the X window system delivers a right click: the press, the context
    // menu request it raises, the release
    auto rightClick = [&](const QPoint& At) {
        QWidget* w = Tabs->Widget();
        QTest::mousePress(w, Qt::RightButton, {}, At);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, At, w->mapToGlobal(At));
        QApplication::sendEvent(w, &menu);
        QTest::mouseRelease(w, Qt::RightButton, {}, At);
    };
    const TRect t = Tabs->TabRect(1);
    struct Case {
        const char* Where;
        QPoint At;
        QStringList Opened;
    } cases[] = {{"on tab 1", QPoint(t.Left + 4, t.Top + 4), {QStringLiteral("other")}},
                 {"below the tabs", QPoint(t.Left + 4, t.Bottom + 20), {QStringLiteral("own")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        opened.clear();
        rightClick(c.At);
        EXPECT_EQ(opened, c.Opened);
    }
    TPopupMenu::PopupHook = keep;
    EXPECT_EQ(Tabs->TabIndex(), 1);
}

// A page whose tab was closed (hidden) after the others leaves the tab before
// it the last one: that tab keeps its whole width near the right end, where
// only tabs with others after them make room for the right-end controls.
TEST(PageControlExTest, TheLastShownTabIsTheLastTab)
{
    auto form = std::make_unique<TForm>(nullptr);
    TTabSheet* pages[3];
    TrPageControlEx* pc = ThreePages(*form, pages);
    pc->OwnerDraw = true;
    pc->TabPropsEx()->SetDrawThemed(false);
    pc->TabPropsEx()->SetTabColor(clMoneyGreen);
    pages[2]->SetTabVisible(false);
    pc->SetActivePage(pages[0]);
    const TRect last = pc->TabRect(1);
    pc->SetBounds(0, 0, last.Right + 20, 150);  // the tab ends inside the right end's 38 pixels
    form->Show();
    TBitmap bmp;
    pc->PaintTo(&bmp);
    EXPECT_EQ(bmp.Pixel(last.Right - 6, (last.Top + last.Bottom) / 2), clMoneyGreen);
}

// The tab events of a page control count the shown tabs, as the window system
// numbers them: with the first page's tab closed, the second page is tab 0.
TEST(PageControlExTest, TabEventsCountTheShownTabs)
{
    auto form = std::make_unique<TForm>(nullptr);
    TTabSheet* pages[3];
    TrPageControlEx* pc = ThreePages(*form, pages);
    pc->SetBounds(0, 0, 380, 150);
    pc->OwnerDraw = true;
    pc->TabPropsEx()->SetShowCloseBtn(true);
    pages[0]->SetTabVisible(false);
    pc->SetActivePage(pages[2]);
    std::set<int> drawn;
    pc->TabPropsEx()->OnTabGetProps = [&](TComponent*, int TabIndex, TFont*, TColor&, bool&) { drawn.insert(TabIndex); };
    int closing = -1;
    pc->TabPropsEx()->OnTabClose = [&](TComponent*, int TabIndex, bool&) { closing = TabIndex; };
    form->Show();
    TBitmap bmp;
    pc->PaintTo(&bmp);
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    const TRect b = pc->TabPropsEx()->CloseBtnRect(0);
    QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(closing, 0);
    EXPECT_FALSE(pages[1]->TabVisible()) << "the second page's tab was the one pressed";
    EXPECT_TRUE(pages[2]->TabVisible());
}

// A page control's own tab-drawing handler draws every shown tab in place of
// the control's drawing, told which tab is the active one; nothing of the
// control's own tab drawing (colours, strips) is laid over it.
TEST(PageControlExTest, OwnDrawTabHandlerDrawsEveryTab)
{
    auto form = std::make_unique<TForm>(nullptr);
    TTabSheet* pages[3];
    TrPageControlEx* pc = ThreePages(*form, pages);
    pc->SetBounds(0, 0, 380, 150);
    pc->OwnerDraw = true;
    pc->TabPropsEx()->SetDrawThemed(false);
    pc->TabPropsEx()->SetTabColor(clMoneyGreen);
    pc->TabPropsEx()->SetSelectedTabColor(clMoneyGreen);
    pc->SetActivePage(pages[1]);
    std::map<int, bool> drawn;
    pc->OnDrawTab = [&](TPageControl* Control, int TabIndex, const TRect& Rect, bool Active) {
        EXPECT_EQ(Control, pc);
        drawn[TabIndex] = Active;
        Control->Canvas()->Brush()->SetStyle(bsSolid);
        Control->Canvas()->Brush()->SetColor(Active ? clRed : clBlue);
        Control->Canvas()->FillRect(Rect);
    };
    form->Show();
    TBitmap bmp;
    pc->PaintTo(&bmp);
    EXPECT_EQ(drawn, (std::map<int, bool>{{0, false}, {1, true}, {2, false}}));
    for (int i = 0; i < 3; ++i) {
        const TRect r = pc->TabRect(i);
        EXPECT_EQ(bmp.Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i == 1 ? clRed : clBlue) << "tab " << i;
        EXPECT_EQ(bmp.Pixel(r.Left + 6, r.Top + 3), i == 1 ? clRed : clBlue) << "tab " << i;
    }
}
