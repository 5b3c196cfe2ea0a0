// The group box's caption bar: minimising to the bar and restoring, the
// event raised within the call, clicks on the bar, children's states.
#include "components/base/rGroupBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabControl.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct BoxFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrGroupBox* Box = nullptr;
    int Events = 0;
    bool MinimizedInEvent = false;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 400, 300);
        Box = new TrGroupBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 200, 150);
        Box->SetCaption(QStringLiteral("Lähtö"));
        Box->OnMinimizeChange = [this](TComponent*) {
            ++Events;
            MinimizedInEvent = Box->Minimized();
        };
    }

    TEdit* Child(int Top, int Height)
    {
        auto* e = new TEdit(Form.get());
        e->SetParent(Box);
        e->SetBounds(8, Top, 100, Height);
        return e;
    }
};

}  // namespace

TEST_F(BoxFixture, MinimiseRaisesTheEventWithinTheCallAndOnlyOnChange)
{
    Box->SetMinimized(false);
    EXPECT_EQ(Events, 0);
    Box->SetMinimized(true);
    EXPECT_EQ(Events, 1);
    EXPECT_TRUE(MinimizedInEvent);
    EXPECT_TRUE(Box->Minimized());
    Box->SetMinimized(true);
    EXPECT_EQ(Events, 1);
    Box->SetMinimized(false);
    EXPECT_EQ(Events, 2);
    EXPECT_FALSE(MinimizedInEvent);
    EXPECT_EQ(Box->Height(), 150);
    EXPECT_EQ(Box->OriginSize, 150);
}

TEST_F(BoxFixture, ClientAlignedBoxIgnoresMinimise)
{
    Box->SetAlign(alClient);
    Box->SetMinimized(true);
    EXPECT_FALSE(Box->Minimized());
    EXPECT_EQ(Events, 0);
}

TEST_F(BoxFixture, CollapsedHeightFollowsTheFrame)
{
    struct Case {
        TFrameType Frame;
        int Height;
    } cases[] = {{ftSingleLine, 21}, {ft3D, 23}, {ftNone, 19}, {ftDoubleLine, 23}};
    Box->SetCaptionHeight(18);
    for (const Case& c : cases) {
        Box->SetFrameType(c.Frame);
        Box->SetMinimized(true);
        EXPECT_EQ(Box->Height(), c.Height) << int(c.Frame);
        Box->SetMinimized(false);
        EXPECT_EQ(Box->Height(), 150);
    }
}

TEST_F(BoxFixture, RestoreWithoutRecordedSizeMeasuresTheChildren)
{
    Child(5, 10);
    Box->SetMinimized(true);
    Box->OriginSize = 0;  // as the property saver may leave it
    Box->SetMinimized(false);
    EXPECT_EQ(Box->Height(), 14 + 24);  // at least h + 24
    EXPECT_EQ(Box->OriginSize, 14 + 24);  // the measured size is the box's size now
    Box->SetMinimized(true);
    Box->OriginSize = 0;
    Box->Controls(0)->SetTop(60);
    Box->SetMinimized(false);
    EXPECT_EQ(Box->Height(), 70 + 8);
}

TEST_F(BoxFixture, HiddenChildStaysHiddenAndOthersComeBack)
{
    TEdit* shown = Child(20, 21);
    TEdit* hidden = Child(50, 21);
    hidden->Hide();
    Box->SetMinimized(true);
    EXPECT_FALSE(shown->Visible());
    Box->SetMinimized(false);
    EXPECT_TRUE(shown->Visible());
    EXPECT_FALSE(hidden->Visible());
}

TEST_F(BoxFixture, ClicksToggleOnlyWithAButton)
{
    Box->Repaint();
    Box->MouseDown(mbLeft, ssLeft | ssDouble, 50, 5);
    EXPECT_FALSE(Box->Minimized());
    Box->SetMinMaxBtnType(mmbRound);
    TBitmap bmp;
    Box->PaintTo(&bmp);  // the button's place is known once drawn
    Box->MouseDown(mbLeft, ssLeft, 50, 5);
    EXPECT_FALSE(Box->Minimized());
    Box->MouseDown(mbLeft, ssLeft | ssDouble, 50, 5);
    EXPECT_TRUE(Box->Minimized());
    Box->MouseDown(mbLeft, ssLeft, 195, 9);
    EXPECT_FALSE(Box->Minimized());
    EXPECT_EQ(Events, 2);
}

// The same with the operator's mouse on the shown box: a click on the bar
// beside the button and a double click without a button change nothing; with
// a round button a click on it and a double click anywhere on the bar toggle.
TEST_F(BoxFixture, TheMouseTogglesOnTheButtonOrByADoubleClickOnTheBar)
{
    Form->AfterConstruction();
    Form->Show();
    QApplication::processEvents();
    const QPoint onBar(50, 5);
    realinput::Click(Box, onBar, true);
    EXPECT_FALSE(Box->Minimized()) << "no button";
    Box->SetMinMaxBtnType(mmbRound);
    QApplication::processEvents();
    realinput::Click(Box, onBar);
    EXPECT_FALSE(Box->Minimized()) << "a single click beside the button";
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    realinput::Click(Box, onBar, true);
    EXPECT_TRUE(Box->Minimized());
    QApplication::processEvents();
    realinput::Click(Box, QPoint(Box->Width() - 10, 9));
    EXPECT_FALSE(Box->Minimized()) << "a click on the button";
    EXPECT_EQ(Events, 2);
}

TEST_F(BoxFixture, SetAllChildrenSkipsTheExcludedTagWithItsChildren)
{
    TEdit* plain = Child(20, 21);
    auto* inner = new TrGroupBox(Form.get());
    inner->SetParent(Box);
    inner->Tag = 99;
    auto* innerEdit = new TEdit(Form.get());
    innerEdit->SetParent(inner);
    Box->SetAllChildren(chvSetVisibility, false, nullptr, 99);
    EXPECT_FALSE(plain->Visible());
    EXPECT_TRUE(inner->Visible());
    EXPECT_TRUE(innerEdit->Visible());
}

TEST_F(BoxFixture, DisablingReachesControlsOnEveryPage)
{
    auto* pc = new TPageControl(Form.get());
    pc->SetParent(Box);
    auto* p1 = new TTabSheet(Form.get());
    p1->SetPageControl(pc);
    auto* p2 = new TTabSheet(Form.get());
    p2->SetPageControl(pc);
    auto* e2 = new TEdit(Form.get());
    e2->SetParent(p2);
    pc->SetActivePage(p1);
    Box->SetEnabled(false);
    EXPECT_FALSE(e2->Enabled());
    Box->SetEnabled(true);
    EXPECT_TRUE(e2->Enabled());
}

TEST_F(BoxFixture, CaptionFontFollowsTheBoxUntilChangedItself)
{
    TFont f;
    f.SetHeight(-15);
    Box->SetFont(f);
    EXPECT_EQ(Box->CaptionFont()->Height(), -15);
    EXPECT_TRUE(Box->CaptionParentFont());
    Box->CaptionFont()->SetStyle(fsBold);
    EXPECT_FALSE(Box->CaptionParentFont());
    f.SetHeight(-20);
    Box->SetFont(f);
    EXPECT_EQ(Box->CaptionFont()->Height(), -15);
}

// The scaling event tells a scaling for another screen resolution from one
// asked for by the program; the ratio adds up either way.
TEST_F(BoxFixture, TheScalingEventTellsWhetherTheScreenResolutionChanged)
{
    std::vector<std::pair<bool, double>> seen;
    Box->OnChangeScale = [&](int, int, bool isDpiChange, double Ratio) { seen.emplace_back(isDpiChange, Ratio); };
    Box->ScaleBy(3, 2);
    Form->ScaleForPPI(192);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].first) << "asked for by the program";
    EXPECT_DOUBLE_EQ(seen[0].second, 1.5);
    EXPECT_TRUE(seen[1].first) << "the screen's resolution changed";
    EXPECT_DOUBLE_EQ(seen[1].second, 3.0);
    EXPECT_EQ(Box->CurrentPPI(), 192);
    Box->ScaleBy(1, 3);
    EXPECT_FALSE(seen.back().first);
}

TEST_F(BoxFixture, AutoMinimiseWaitsForTheTimeAwayAndRestoresWhenBack)
{
    TPoint mouse = Box->ClientToScreen({300, 300});
    int64_t now = 1000;
    Box->CursorPosSource = [&] { return mouse; };
    Box->TickSource = [&] { return now; };
    Box->CheckAutoMinimize();  // both times 0: the rule is off
    Box->AutoMinimizeTime = 500;
    Box->AutoMaximizeTime = 100;
    Box->CheckAutoMinimize();  // first call records the time
    now += 500;
    Box->CheckAutoMinimize();
    EXPECT_FALSE(Box->Minimized());
    now += 1;
    Box->CheckAutoMinimize();
    EXPECT_TRUE(Box->Minimized());
    mouse = Box->ClientToScreen({5, 5});
    Box->CheckAutoMinimize();
    now += 101;
    Box->CheckAutoMinimize();
    EXPECT_FALSE(Box->Minimized());
    EXPECT_EQ(Events, 2);
}

TEST_F(BoxFixture, CaptionBarColoursAndFrames)
{
    Box->SetCaption(QString());
    Box->SetCaptionColor(clNavy);
    Box->SetFrameType(ftSingleLine);
    Box->SetFrameColor(clRed);
    Form->Show();
    TBitmap bmp;
    Box->PaintTo(&bmp);
    EXPECT_EQ(bmp.Pixel(0, 0), clRed);            // the frame
    EXPECT_EQ(bmp.Pixel(100, 8), clNavy);         // the caption bar, h + 1 high
    EXPECT_NE(bmp.Pixel(100, 16 + 4), clNavy);    // the background below it
    Box->SetCaptionPosition(cpLeft);
    Box->PaintTo(&bmp);
    EXPECT_EQ(bmp.Pixel(8, 100), clNavy);
    // past the bar, which covers columns 1 to 15, and inside the frame on the
    // other sides, with and without a 3D border
    for (const bool ctl3D : {true, false}) {
        Box->SetCtl3D(ctl3D);
        EXPECT_EQ(Box->AdjustedClientRect().Left, 14 + 1 + 1) << ctl3D;
        EXPECT_EQ(Box->AdjustedClientRect().Right, Box->Width() - 1) << ctl3D;
        EXPECT_EQ(Box->AdjustedClientRect().Bottom, Box->Height() - 1) << ctl3D;
    }
    Box->SetCtl3D(true);
    Box->SetMinimized(true);
    EXPECT_EQ(Box->Width(), 14 + 3);  // collapses sideways
}

// Without a bar the caption has no side to stand along: it reads across the
// box on every side the caption may be given.
TEST_F(BoxFixture, CaptionWithoutABarReadsAcrossOnEverySide)
{
    Box->SetCaption(QStringLiteral("WWWWWWWW"));
    Box->SetCaptionHeight(0);
    Box->SetCaptionFontColor(clBlack);
    Box->SetColor(clWhite);
    Form->Show();
    for (TCaptionPosition side : {cpTop, cpLeft, cpRight, cpBottom}) {
        Box->SetCaptionPosition(side);
        TBitmap bmp;
        Box->PaintTo(&bmp);
        int left = bmp.Width(), right = -1, top = bmp.Height(), bottom = -1;
        for (int y = 3; y < bmp.Height() - 3; ++y)
            for (int x = 3; x < bmp.Width() - 3; ++x)
                if (bmp.Pixel(x, y) == clBlack) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << side;
        EXPECT_GT(right - left, 2 * (bottom - top)) << side;  // wide, not tall
    }
}

// The bar's caption reads "&" as an accelerator mark, so a doubled one shows once.
TEST_F(BoxFixture, TheBarsCaptionShowsADoubledAmpersandOnce)
{
    Box->SetCaption(QStringLiteral("&&&&&&&&&&&&"));
    Box->SetCaptionColor(clWhite);
    Box->SetCaptionFontColor(clBlack);
    Form->Show();
    TBitmap bmp;
    Box->PaintTo(&bmp);
    int left = bmp.Width(), right = -1;
    auto dark = [](TColor C) { return (C & 0xFF) < 128 && ((C >> 8) & 0xFF) < 128 && ((C >> 16) & 0xFF) < 128; };
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < bmp.Width() - 2; ++x)
            if (dark(bmp.Pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    TBitmap m(1, 1);
    m.Canvas()->Font()->Assign(*Box->CaptionFont());
    ASSERT_GE(right, 0);
    EXPECT_LE(right - left + 1, m.Canvas()->TextWidth(QStringLiteral("&&&&&&"))) << "six marks, not twelve";
}

TEST_F(BoxFixture, DroppedFilesReachTheEventWithThePointAndTheChildUnderIt)
{
    TEdit* edit = Child(20, 21);
    int drops = 0;
    Box->OnDropFiles = [&](TComponent*, int X, int Y) {
        ++drops;
        EXPECT_EQ(X, 30);
        EXPECT_EQ(Y, 25);
    };
    Box->FilesDropped({QStringLiteral("/tmp/a.txt")}, {30, 25});
    EXPECT_EQ(drops, 0);  // dropping is off
    Box->SetEnableDropFile(true);
    Box->FilesDropped({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")}, {30, 25});
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(Box->DropFilesCount(), 2);
    EXPECT_EQ(Box->DropFileNames(1), QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(Box->DropControl(), edit);
    Box->SetEnabled(false);
    Box->FilesDropped({QStringLiteral("/tmp/c.txt")}, {1, 1});
    EXPECT_EQ(drops, 1);
}

TEST(GroupBoxHintTest, AutoHintShowsTheHintOfTheControlUnderTheMouse)
{
    int argc = 0;
    TApplication app(argc, nullptr);  // the application's hint lives there
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* box = new TrGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 300, 100);
    box->SetCaption(QStringLiteral("Ohje"));
    box->AutoHint = true;
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 150, 80, 25);
    button->SetHint(QStringLiteral("Tallenna|Tallentaa muutokset tietokantaan"));
    form->AfterConstruction();
    form->Show();
    auto enter = [](TControl* C) {
        QEnterEvent e(QPointF(2, 2), C->Widget()->mapToGlobal(QPointF(2, 2)), C->Widget()->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(C->Widget(), &e);
    };
    enter(button);
    EXPECT_EQ(box->Caption(), QStringLiteral("Tallentaa muutokset tietokantaan")) << "the long part";
    EXPECT_EQ(Application->Hint, QStringLiteral("Tallentaa muutokset tietokantaan"));
    // a program that handles the hint itself keeps the caption as it is
    box->SetCaption(QStringLiteral("Ohje"));
    int told = 0;
    Application->OnHint = [&](TComponent*) { ++told; };
    enter(box);
    enter(button);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(box->Caption(), QStringLiteral("Ohje"));
    Application->OnHint = nullptr;
}

// A box counts as lying on a tab when the first parent beyond the enclosing
// group boxes is a tab sheet, a page control or a tab control of any name.
TEST(GroupBoxTabTest, ParentIsTabGoesByTheClassOfTheParent)
{
    TForm form(nullptr);
    auto* tabs = new TTabControl(&form);
    tabs->SetParent(&form);
    tabs->SetName(QStringLiteral("Valinnat"));
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetName(QStringLiteral("PaneeliTabControl"));
    struct Case {
        TWinControl* parent;
        bool onTab;
    } cases[] = {{tabs, true}, {panel, false}};
    for (const Case& c : cases) {
        auto* outer = new TrGroupBox(&form);
        outer->SetParent(c.parent);
        auto* inner = new TrGroupBox(&form);
        inner->SetParent(outer);
        EXPECT_EQ(TrGroupBox::ParentIsTab(inner), c.onTab) << c.parent->Name().toStdString();
    }
}

// Files dragged from the file manager and dropped on the shown box, as the
// window system delivers them: accepted only while dropping is on and the
// box is enabled.
TEST_F(BoxFixture, FilesDroppedFromTheDesktopReachTheBox)
{
    TEdit* edit = Child(20, 21);
    Form->Show();
    int drops = 0;
    Box->OnDropFiles = [&](TComponent*, int, int) { ++drops; };
    auto drop = [&](const QPoint& At) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
        QWidget* w = Box->Widget();
        QDragEnterEvent enter(At, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(At), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropped);
        return dropped.isAccepted();
    };
    struct Case {
        const char* What;
        bool DropOn, Enabled, Taken;
    } cases[] = {{"dropping off", false, true, false}, {"dropping on", true, true, true}, {"disabled box", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Box->SetEnableDropFile(c.DropOn);
        Box->SetEnabled(c.Enabled);
        const int before = drops;
        EXPECT_EQ(drop(QPoint(30, 25)), c.Taken);
        EXPECT_EQ(drops - before, c.Taken ? 1 : 0);
    }
    Box->SetEnabled(true);
    EXPECT_EQ(Box->DropFilesCount(), 2);
    EXPECT_EQ(Box->DropFileNames(0), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(Box->DropPoint().X, 30);
    EXPECT_EQ(Box->DropControl(), edit);
}
