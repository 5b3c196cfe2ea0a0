// Status panes as the main window uses them, the shared polling and blinking
// timers (driven by calling their ticks, not by waiting) and the status bar.
#include "components/framed/FcLabel.h"
#include "components/framed/FcStatus.h"
#include "components/framed/FcStatusBar.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/HintAction.h"
#include "platform/ui/Themes.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/PutControl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts each Invalidate call and still passes it on, so the pane repaints as usual while the test
// sees how many repaints a change asked for.
class CountingPane : public TFcStatusPane {
public:
    using TFcStatusPane::TFcStatusPane;
    void Invalidate() override
    {
        ++Invalidations;
        TFcStatusPane::Invalidate();
    }
    int Invalidations = 0;
};

// A form with a status bar on it, built but not shown; tests that need real painting or mouse
// input show it themselves. Panes are made with the form as owner.
struct BarForm {
    BarForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        bar = new TFcStatusBar(form.get());
        bar->SetParent(form.get());
        form->AfterConstruction();
    }
    std::unique_ptr<TForm> form;
    TFcStatusBar* bar;
};

}  // namespace

TEST(StatusPaneTest, CaptionColourAndStyleAsTheWebStatusSetsThem)
{
    BarForm f;
    auto* pane = new CountingPane(f.form.get());
    pane->SetParent(f.bar);
    // Whatever placing the pane on the bar set off is left out of the count, so only the two
    // caption changes are measured.
    pane->Invalidations = 0;
    pane->SetCaption(QStringLiteral("Ei yhteyttä Web -tulospalveluun."));
    pane->SetCaption(QStringLiteral("Ei yhteyttä Web -tulospalveluun."));
    // The first caption is a change and invalidates once; the second, equal to it, asks for no
    // repaint.
    EXPECT_EQ(pane->Invalidations, 1) << "the same caption twice repaints once";
    pane->Font()->SetColor(clRed);
    pane->Font()->SetStyle(fsBold);
    // While the pane is not blinking, the colour its paint uses follows the font colour.
    EXPECT_EQ(pane->CurrentColor(), clRed) << "the next paint uses the new colour";
    EXPECT_EQ(pane->Font()->Style(), fsBold);
    pane->Font()->SetColor(clWindowText);
    pane->Font()->SetStyle(0);
    pane->SetCaption(QString());
    EXPECT_EQ(pane->CurrentColor(), clWindowText);
    EXPECT_TRUE(pane->Caption().isEmpty());
}

// A hint action handed to a pane with AutoHint shows its hint there and is
// handled; without AutoHint, or another action, the pane leaves it.
TEST(StatusPaneTest, AHintActionShowsItsHintInAnAutoHintPane)
{
    BarForm f;
    auto* pane = new TFcStatusPane(f.form.get());
    pane->SetParent(f.bar);
    pane->SetCaption(QStringLiteral("Valmis"));
    THintAction hint(nullptr);
    hint.SetHint(QStringLiteral("Avaa tapahtuma"));
    TAction other(nullptr);
    other.SetHint(QStringLiteral("Muu"));
    // AutoHint is off here, so even a hint action is refused and the caption stays.
    EXPECT_FALSE(pane->ExecuteAction(&hint));
    EXPECT_EQ(pane->Caption(), QStringLiteral("Valmis"));
    pane->AutoHint = true;
    // With AutoHint on, a plain action is still refused; only the hint action at the next step is
    // handled and puts its hint in the caption.
    EXPECT_FALSE(pane->ExecuteAction(&other));
    EXPECT_EQ(pane->Caption(), QStringLiteral("Valmis"));
    EXPECT_TRUE(pane->ExecuteAction(&hint));
    EXPECT_EQ(pane->Caption(), QStringLiteral("Avaa tapahtuma"));
}

TEST(StatusPaneTest, AutoSizeWidths)
{
    BarForm f;
    auto* pane = new TFcStatusPane(f.form.get());
    pane->SetParent(f.bar);
    pane->SetAutoSize(true);
    // With AutoSize on and no caption the pane keeps a width of 40.
    EXPECT_EQ(pane->Width(), 40) << "empty: the default width";
    pane->SetCaption(QStringLiteral("Versio 2.1"));
    TBitmap m(1, 1);
    m.Canvas()->SetFont(*pane->Font());
    // The expected width is the caption's width, measured with the pane's own font on a one-pixel
    // bitmap, plus a fixed 10 pixels; a caption measuring 50 would give a pane 60 wide.
    EXPECT_EQ(pane->Width(), m.Canvas()->TextWidth(QStringLiteral("Versio 2.1")) + 2 * 1 + 2 + 6);
}

TEST(StatusPaneTest, CaptionRectangleByFrameAndUnderTheGrip)
{
    BarForm f;
    auto* pane = new TFcStatusPane(f.form.get());
    pane->SetParent(f.bar);
    pane->SetBounds(0, 0, 100, 20);
    // In a 100 by 20 pane the default frame leaves 2 pixels on each side: 2,2 to 98,18. Lowered
    // takes 3 and no frame takes 1.
    EXPECT_EQ(pane->GetCaptionRect(), Rect(2, 2, 98, 18));
    pane->SetFrameStyle(fsLowered);
    EXPECT_EQ(pane->GetCaptionRect(), Rect(3, 3, 97, 17));
    pane->SetFrameStyle(fsNone);
    EXPECT_EQ(pane->GetCaptionRect(), Rect(1, 1, 99, 19));

    auto* clock = new TFcClockStatus(f.form.get());
    clock->SetParent(f.bar);
    // The clock is set against the bar's right edge, so it lies under the size grip.
    clock->SetBounds(f.bar->ClientRect().Right - 150, 0, 150, 19);
    EXPECT_TRUE(clock->UnderSizeGrip());
    // The caption's right edge moves in from 148 to 136, leaving 12 pixels for the grip; with the
    // grip hidden those 12 come back.
    EXPECT_EQ(clock->GetCaptionRect().Right, 150 - 2 - 12) << "clear of the grip";
    f.bar->SetShowSizeGrip(false);
    EXPECT_EQ(clock->GetCaptionRect().Right, 150 - 2);
}

TEST(PollingTest, SharedTimerLivesWithThePanesAndSkipsHiddenOnes)
{
    // The shared polling timer is a global made with the first polling pane and freed with the
    // last, so it must be null here and each test must free its panes.
    ASSERT_EQ(PollingControls, nullptr);
    BarForm f;
    auto* a = new TFcPollingStatus(f.form.get());
    auto* b = new TFcPollingStatus(f.form.get());
    ASSERT_NE(PollingControls, nullptr);
    EXPECT_EQ(PollingControls->GetInterval(), 500);
    EXPECT_TRUE(a->GetActive());
    QStringList ticks;
    a->OnTimerExpired = [&](TComponent*) { ticks << "a"; };
    b->OnTimerExpired = [&](TComponent*) { ticks << "b"; };
    // The first tick reaches both panes in the order they were made; after b is hidden only a
    // ticks, giving a,b,a.
    PollingControls->TimerFired();
    b->SetVisible(false);
    PollingControls->TimerFired();
    EXPECT_EQ(ticks.join(','), QStringLiteral("a,b,a"));
    // The interval belongs to the one shared timer, so setting it through b changes it for a as
    // well.
    b->SetInterval(250);
    EXPECT_EQ(a->GetInterval(), 250) << "one timer for every pane";
    delete a;
    delete b;
    EXPECT_EQ(PollingControls, nullptr) << "the last pane frees the timer";
    auto* c = new TFcPollingStatus(f.form.get());
    EXPECT_EQ(PollingControls->GetInterval(), 500) << "a fresh timer";
    // Freeing c leaves the global null again, as the start of this test requires.
    delete c;
}

TEST(PollingTest, ClockChangesItsCaptionOncePerSecond)
{
    BarForm f;
    auto* clock = new TFcClockStatus(f.form.get());
    clock->SetParent(f.bar);
    TDateTime now = EncodeDateTime(2026, 6, 13, 14, 5, 9, 0);
    // The clock asks this handler for the time, so the test sets the time itself instead of
    // reading the real clock.
    clock->OnGetDateTime = [&](TComponent*, TDateTime& t) { t = now; };
    // Loaded takes the first reading, at 14:05:09.
    clock->Loaded();
    EXPECT_EQ(clock->Caption(), QStringLiteral("13.6.2026 14:05:09"));
    int changes = 0;
    QString last = clock->Caption();
    // Six half-second ticks run the time through :09.5, :10, :10.5, :11, :11.5 and :12; the
    // caption changes only at the three whole seconds.
    for (int tick = 0; tick < 6; ++tick) {
        now += 0.5 / 86400;  // half a second per tick
        PollingControls->TimerFired();
        if (clock->Caption() != last)
            ++changes;
        last = clock->Caption();
    }
    EXPECT_EQ(changes, 3);
    const TDateTime running = now;
    // A value at midnight has no time of day, so the caption is the date part alone.
    now = EncodeDateTime(2026, 6, 1, 0, 0, 0, 0);
    PollingControls->TimerFired();
    EXPECT_EQ(clock->Caption(), QStringLiteral("1.6.2026")) << "a day with no time of day is the date alone";
    // The running time, 14:05:12, comes back before the format changes, so hh:nn shows 14:05.
    now = running;
    PollingControls->TimerFired();
    clock->SetFormat(QStringLiteral("hh:nn"));
    EXPECT_EQ(clock->Caption(), QStringLiteral("14:05"));
    clock->SetVisible(false);
    // Two minutes on, at 14:07:12, while the clock is hidden: the tick leaves the caption; once
    // visible again the next tick shows 14:07.
    now += 120.0 / 86400;
    PollingControls->TimerFired();
    EXPECT_EQ(clock->Caption(), QStringLiteral("14:05")) << "a hidden clock is not updated";
    clock->SetVisible(true);
    PollingControls->TimerFired();
    EXPECT_EQ(clock->Caption(), QStringLiteral("14:07"));
}

TEST(BlinkingTest, PhasesColoursAndTheSharedList)
{
    // The blinking timer is also a global, made with the first pane and freed with the last; it
    // starts in the off state.
    ASSERT_EQ(BlinkingControls, nullptr);
    {
        BarForm f;
        auto* pane = new TFcStatusPane(f.form.get());
        ASSERT_NE(BlinkingControls, nullptr);
        EXPECT_EQ(BlinkingControls->BlinkState(), bsOff);
        pane->SetBlinkColor(clRed);
        pane->SetBlinkIntervalOn(300);
        pane->SetBlinkIntervalOff(700);
        // A tick before blinking is turned on leaves the pane in its font colour.
        BlinkingControls->TimerFired();
        EXPECT_EQ(pane->CurrentColor(), clWindowText) << "not blinking: the normal colour";
        pane->SetBlinking(true);
        // Once blinking, the first tick starts the normal phase, which lasts IntervalOff (700);
        // the next starts the blink phase in the blink colour, which lasts IntervalOn (300).
        BlinkingControls->TimerFired();  // to the normal phase
        EXPECT_EQ(BlinkingControls->TimerInterval(), 700);
        EXPECT_EQ(pane->BlinkState(), bsOff);
        BlinkingControls->TimerFired();  // the blink phase
        EXPECT_EQ(pane->CurrentColor(), clRed);
        EXPECT_EQ(pane->BlinkState(), bsOn);
        EXPECT_EQ(BlinkingControls->TimerInterval(), 300) << "the blink colour lasts IntervalOn";
        // Stopping the blink takes the blink colour off at once, without waiting for a tick.
        pane->SetBlinking(false);
        EXPECT_NE(pane->CurrentColor(), clRed);
        // a label's intervals are the same shared ones
        auto* label = new TFcLabel(f.form.get());
        EXPECT_EQ(label->BlinkIntervalOff(), 700);
        label->SetBlinkIntervalOn(250);
        EXPECT_EQ(pane->BlinkIntervalOn(), 250);
        EXPECT_EQ(label->GetBlinkIntervalOn(), 250);
    }
    // The scope's end frees the form with its pane and label, and the global with them.
    EXPECT_EQ(BlinkingControls, nullptr) << "freed with the last pane";
}

TEST(StatusBarTest, ScalingSimpleModeAndGrip)
{
    BarForm f;
    // Without alignment the bar's width follows SetBounds, so the test can resize it freely.
    f.bar->SetAlign(alNone);
    f.bar->SetWidth(400);
    TFcStatusPane* panes[3];
    const int widths[3] = {100, 100, 200};
    for (int i = 0; i < 3; ++i) {
        panes[i] = new TFcStatusPane(f.form.get());
        panes[i]->SetParent(f.bar);
        panes[i]->SetWidth(widths[i]);
    }
    f.bar->AutoScalePanes = true;
    f.bar->SetBounds(0, f.bar->Top(), 401, f.bar->Height());  // the first resize only records the width
    f.bar->SetBounds(0, f.bar->Top(), 400, f.bar->Height());
    // The widths are set again after the resize from 401 to 400, so the scaling below starts from
    // 100, 100 and 200.
    for (int i = 0; i < 3; ++i)
        panes[i]->SetWidth(widths[i]);
    // From 400 to 600 is a factor of 1.5: 100 becomes 150 and 200 becomes 300.
    f.bar->SetBounds(0, f.bar->Top(), 600, f.bar->Height());
    EXPECT_EQ(panes[0]->Width(), 150);
    EXPECT_EQ(panes[1]->Width(), 150);
    EXPECT_EQ(panes[2]->Width(), 300);
    f.bar->SetBounds(0, f.bar->Top(), 40, f.bar->Height());
    EXPECT_EQ(panes[2]->Width(), 300) << "narrower than 50: ignored";

    // One pane is hidden before simple mode, to show that leaving the mode makes even that one
    // visible.
    panes[1]->SetVisible(false);
    f.bar->SetSimpleStatus(true);
    for (TFcStatusPane* p : panes)
        EXPECT_FALSE(p->Visible());
    f.bar->SetSimpleStatus(false);
    for (TFcStatusPane* p : panes)
        EXPECT_TRUE(p->Visible()) << "leaving simple mode shows every pane";

    EXPECT_TRUE(f.bar->SizeGripValid());
    // A form with a fixed dialog border cannot be resized, so the bar offers no size grip.
    f.form->SetBorderStyle(bsDialog);
    EXPECT_FALSE(f.bar->SizeGripValid()) << "a fixed dialog has no grip";

    EXPECT_TRUE(f.bar->AutoStyle());
    f.bar->SetBorderOuter(fsFlat);
    EXPECT_FALSE(f.bar->AutoStyle()) << "an explicit border turns the automatic style off";
    // Loading again does not bring back the automatic style over the border that was set.
    f.bar->Loaded();
    EXPECT_EQ(f.bar->BorderOuter(), fsFlat);
}

TEST(StatusBarTest, GradientRunsFromStopToStart)
{
    BarForm f;
    f.bar->SetBounds(0, 0, 300, 30);
    f.bar->SetVisualStyle(vsGradient);
    f.bar->SetGradientColorStyle(gcsCustom);
    f.bar->SetGradientColorStart(clWhite);
    f.bar->SetGradientColorStop(clGray);
    // The grip is turned off, so only the gradient is painted.
    f.bar->SetShowSizeGrip(false);
    TBitmap shot;
    f.bar->PaintTo(&shot);
    // Exactly grey on the top row and nearly white on the bottom row: the stop colour is at the
    // top and the start colour at the bottom.
    EXPECT_EQ(shot.Pixel(100, 0), clGray) << "grey at the top";
    EXPECT_GT(GetRValue(shot.Pixel(100, 29)), 240);
}

TEST(StatusBarTest, APaneOverTheGripStillResizesTheWindow)
{
    BarForm f;
    // The form is shown because the cursor and mouse events need a real widget.
    f.form->Show();
    auto* pane = new TFcStatusPane(f.form.get());
    pane->SetParent(f.bar);
    // A pane 150 wide set against the bar's right edge, so it covers the grip.
    pane->SetBounds(f.bar->ClientRect().Right - 150, 0, 150, f.bar->Height());
    int presses = 0;
    pane->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++presses; };
    Application->ProcessMessages();
    ASSERT_TRUE(f.bar->SizeGripValid());
    const TRect grip = f.bar->SizeGripRect();
    // A point 6 pixels into the grip, half-way down it.
    const QPoint onGrip(grip.Left + 6, grip.Top + grip.Height() / 2);
    // OverSizeGrip takes pane coordinates, so the pane's left and top are taken from the bar
    // point.
    EXPECT_TRUE(pane->OverSizeGrip(onGrip.x() - pane->Left(), onGrip.y() - pane->Top()));
    // the mouse reaches the widget under the point, as the window system sends it
    QWidget* bar = f.bar->Widget();
    // childAt gives null where no child lies, and then the bar itself gets the event.
    auto under = [bar](const QPoint& P) { return bar->childAt(P) ? bar->childAt(P) : bar; };
    QWidget* paneWidget = under(onGrip);
    ASSERT_EQ(paneWidget, pane->Widget()) << "the pane lies over the grip";
    const QPoint local = paneWidget->mapFrom(bar, onGrip);
    QTest::mouseMove(paneWidget, local);
    EXPECT_EQ(paneWidget->cursor().shape(), Qt::SizeFDiagCursor) << "the grip's cursor through the pane";
    QTest::mousePress(paneWidget, Qt::LeftButton, {}, local);
    QTest::mouseRelease(paneWidget, Qt::LeftButton, {}, local);
    // The press goes to resizing the window, so the pane's OnMouseDown handler never runs.
    EXPECT_EQ(presses, 0) << "the press went to the window's sizing";
    const QPoint elsewhere(pane->Left() + 10, 5);
    // A point 10 pixels into the pane and 5 down, well clear of the grip.
    QTest::mouseClick(under(elsewhere), Qt::LeftButton, {}, under(elsewhere)->mapFrom(bar, elsewhere));
    EXPECT_EQ(presses, 1) << "elsewhere the pane takes its press";
}

// The grip shows over a pane that runs to the bar's right edge, as the main
// window's last pane does: the window's picture has the same grip squares
// in the corner with the pane as without it.
TEST(StatusBarTest, TheGripShowsOverAPaneUnderIt)
{
    // Each call builds and shows a new form and counts the pixels in the bar's bottom-right 16 by
    // 16 square that equal clBtnShadow exactly.
    auto gripPixels = [](bool WithPane, TFcVisualStyle Style) {
        BarForm f;
        f.bar->SetVisualStyle(Style);
        // The automatic style is off and the borders are fixed, so both pictures have the same
        // border and differ only by the panes.
        f.bar->SetAutoStyle(false);
        f.bar->SetBorderOuter(fsFlat);
        f.bar->SetBorderInner(fsFlat);
        f.bar->SetBorderSides(0);
        f.bar->SetBorderWidth(2);
        f.bar->SetHeight(26);
        // Two left-aligned panes of 260 pixels make 520, more than the form's 400, so the second
        // reaches the bar's right edge under the grip.
        for (int i = 0; WithPane && i < 2; ++i) {
            auto* pane = new TFcStatusPane(f.form.get());
            pane->SetParent(f.bar);
            pane->SetAlign(alLeft);
            pane->SetWidth(260);
        }
        f.form->Show();
        QApplication::processEvents();
        const QImage shot = f.form->Widget()->grab().toImage();
        const QPoint corner = f.bar->Widget()->mapTo(f.form->Widget(), QPoint(f.bar->Width(), f.bar->Height()));
        int dark = 0;
        for (int y = corner.y() - 16; y < corner.y(); ++y)
            for (int x = corner.x() - 16; x < corner.x(); ++x)
                dark += TColor(shot.pixelColor(x, y).red() | shot.pixelColor(x, y).green() << 8
                               | shot.pixelColor(x, y).blue() << 16)
                        == ColorToRGB(clBtnShadow);
        return dark;
    };
    for (TFcVisualStyle style : {vsWinXP, vsClassic}) {
        const int bare = gripPixels(false, style);
        // At least 6 shadow pixels in the corner without panes show that the grip is drawn at all.
        EXPECT_GE(bare, 6) << style << ": the grip's squares";
        EXPECT_EQ(gripPixels(true, style), bare) << style;
    }
}

// The pane's alignment places its one line of text: at the left edge, at
// the right edge or about the middle of the pane.
TEST(StatusPaneTest, TheTextSitsWhereItsAlignmentPutsIt)
{
    struct TCase {
        TAlignment Alignment;
        int ExpectLeftFrom, ExpectRightTo;  // where the ink may lie, in pane pixels
    };
    // In a 300-pixel pane the ink must lie within 0 to 120 when left-justified, within 180 to 300
    // when right-justified, and within 60 to 240 when centred.
    const TCase cases[] = {{taLeftJustify, 0, 120}, {taRightJustify, 180, 300}, {taCenter, 60, 240}};
    for (const TCase& c : cases) {
        BarForm f;
        f.bar->SetAutoStyle(false);
        auto* pane = new TFcStatusPane(f.form.get());
        pane->SetParent(f.bar);
        pane->SetAlign(alLeft);
        pane->SetWidth(300);
        pane->SetAlignment(c.Alignment);
        pane->SetCaption(QStringLiteral("Tietokone"));
        f.form->Show();
        QApplication::processEvents();
        const QImage shot = pane->Widget()->grab().toImage();
        int first = shot.width(), last = -1;
        // inside the pane's frame
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 4; x < shot.width() - 4; ++x)
                if (qGray(shot.pixel(x, y)) < 80) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0) << c.Alignment << ": no text drawn";
        EXPECT_GE(first, c.ExpectLeftFrom) << c.Alignment;
        EXPECT_LE(last, c.ExpectRightTo) << c.Alignment;
        if (c.Alignment == taCenter) {
            // The centre of the ink may lie at most 12 pixels from the pane's middle at 150.
            EXPECT_LE(std::abs((first + last) / 2 - 150), 12) << "the middle of the text at the middle of the pane";
        }
    }
}

// Under visual styles the simple caption is drawn in the client rectangle
// itself: its first ink column is where the same text drawn at the client's
// left edge starts.
TEST(StatusBarTest, TheThemedSimpleCaptionStartsAtTheClientEdge)
{
    // Theme use is a global setting, so it is saved here and put back at the end.
    const bool themes = ThemeServicesEnabled();
    SetThemeServicesEnabled(true);
    BarForm f;
    f.bar->SetVisualStyle(vsWinXP);
    f.bar->SetSimpleStatus(true);
    f.bar->SetSimpleCaption(QStringLiteral("Valmis"));
    TBitmap shot;
    f.bar->PaintTo(&shot);
    // A reference picture: the same text in black on white, drawn in the bar's client rectangle
    // with the same single-line, vertically centred flags.
    TBitmap alone(f.bar->Width(), f.bar->Height());
    alone.Canvas()->Brush()->SetColor(clWhite);
    alone.Canvas()->FillRect(Rect(0, 0, alone.Width(), alone.Height()));
    alone.Canvas()->SetFont(*f.bar->Font());
    alone.Canvas()->Font()->SetColor(clBlack);
    alone.Canvas()->Brush()->SetStyle(bsClear);
    TRect r = f.bar->ClientRect();
    alone.Canvas()->DrawText(QStringLiteral("Valmis"), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // the ground of each row is what the bar shows half-way along it
    auto firstInk = [](TBitmap& B) {
        const int y0 = B.Height() / 2 - 4, y1 = B.Height() / 2 + 4;
        for (int x = 2; x < B.Width() / 2; ++x)
            for (int y = y0; y <= y1; ++y)
                if (B.Pixel(x, y) != B.Pixel(B.Width() / 2, y))
                    return x;
        return -1;
    };
    EXPECT_EQ(firstInk(shot), firstInk(alone));
    SetThemeServicesEnabled(themes);
}

// A clock given another caption shows its time again at its next paint, and
// that paint is all: it takes the time in without asking for another paint
// or changing its size from inside its own.
TEST(PollingTest, AClockGivenAnotherCaptionPaintsItsTimeOnce)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* clock = Put<TFcClockStatus>(&form, &form, 10, 10, 150, 20);
    // A year-only format keeps the time's caption the same while the test runs, so only paints are
    // counted.
    clock->SetFormat(QStringLiteral("yyyy"));
    clock->SetAutoSize(true);
    form.AfterConstruction();
    form.Show();
    QApplication::processEvents();
    const QString time = clock->Caption();
    // The counter is attached after the first showing, so only the paints the new caption causes
    // are counted.
    TPaintCounter counter(clock->Widget());
    // The foreign caption causes exactly one paint, and that paint puts the time back.
    EXPECT_EQ(counter.PaintsAfter([clock] { clock->SetCaption(QStringLiteral("Toinen teksti joka on pitkä")); }), 1);
    EXPECT_EQ(clock->Caption(), time) << "the paint shows the time";
    // Events are processed once more, to catch any repaint or resize queued from inside that
    // paint.
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1) << "and nothing more follows";
}

// A tick whose handler frees another polling pane goes on with the panes
// still there and touches none that is gone.
TEST(PollingTest, ATickGoesOnWhenItsHandlerFreesPanes)
{
    BarForm f;
    auto* first = new TFcPollingStatus(f.form.get());
    auto* second = new TFcPollingStatus(f.form.get());
    auto* third = new TFcPollingStatus(f.form.get());
    int thirdTicks = 0;
    third->OnTimerExpired = [&](TComponent*) { ++thirdTicks; };
    // The first pane's handler frees the second during the tick that visits all three.
    first->OnTimerExpired = [&](TComponent*) {
        delete second;
        // The variable is cleared so the test can check that the handler ran.
        second = nullptr;
    };
    PollingControls->TimerFired();
    EXPECT_EQ(second, nullptr);
    // The third pane still gets its one tick, after the freed second pane, which the tick does not
    // touch.
    EXPECT_EQ(thirdTicks, 1) << "the pane after the freed one still has its tick";
}
