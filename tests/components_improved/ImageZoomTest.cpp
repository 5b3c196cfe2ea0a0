// The zoomable picture view and the picture editor window.
#include "components/base/rImageEdit.h"
#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rImageZoom.h"
#include "components/base/rdlg.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ZoomFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TrImageZoom* View = nullptr;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 500, 500);
        View = new TrImageZoom(Form.get());
        View->SetParent(Form.get());
        View->SetBounds(0, 0, 400, 400);
    }

    void Picture(int W, int H)
    {
        View->Picture()->Bitmap()->SetSize(W, H);
        View->PictureChanged();
    }
};

}  // namespace

TEST_F(ZoomFixture, ZoomStepsAndLimits)
{
    Picture(100, 100);
    View->SetZoom(0);
    View->SetZoom(-5);
    EXPECT_EQ(View->Zoom(), 100);
    View->ZoomIn(5, false);
    EXPECT_EQ(View->Zoom(), 105);
    View->ZoomOut(5, false);
    EXPECT_EQ(View->Zoom(), 99);  // Floor of 99.75
    View->SetZoom(1);
    View->ZoomOut(25, false);
    EXPECT_EQ(View->Zoom(), 1);
    View->SetZoom(5000);
    EXPECT_EQ(View->Zoom(), 5000);
}

TEST_F(ZoomFixture, FittingAndLockedZoom)
{
    Picture(2000, 1000);
    View->SetReduceToFit(true);
    EXPECT_DOUBLE_EQ(View->InternalZoom(), 20);
    EXPECT_EQ(View->Zoom(), 100);
    View->SetReduceToFit(false);
    View->Fit();
    EXPECT_EQ(View->Zoom(), 20);
    View->SetLockOriginalZoom(true);
    EXPECT_DOUBLE_EQ(View->InternalZoom(), 100);
    View->SetLockOriginalZoom(false);
    Picture(1, 1);
    View->SetZoom(100);
    View->SetAutoFit(true);
    EXPECT_DOUBLE_EQ(View->InternalZoom(), 100);  // too small to fit
}

TEST_F(ZoomFixture, RotationSwapsTheSides)
{
    Picture(300, 200);
    View->SetRotateType(rt090);
    EXPECT_EQ(View->GetPictureWidth(), 200);
    EXPECT_EQ(View->GetPictureHeight(), 300);
}

TEST_F(ZoomFixture, InformationAndReadOnlyMenu)
{
    EXPECT_EQ(View->PictureInfo(), QStringLiteral("(empty)"));
    View->OnPopupMenu();
    EXPECT_EQ(View->GetPopupItem(32)->Caption(), QStringLiteral("(empty)"));
    Picture(640, 480);
    View->SetZoom(50);
    View->ImgGraphicType = gtBMP;
    EXPECT_EQ(View->PictureInfo(), QStringLiteral("BMP: 640 x 480; Zoom: 50%"));
    View->SetReadOnly(true);
    View->OnPopupMenu();
    EXPECT_FALSE(View->GetPopupItem(1)->Enabled());
    EXPECT_FALSE(View->GetPopupItem(3)->Enabled());
    EXPECT_TRUE(View->GetPopupItem(2)->Enabled());
    EXPECT_TRUE(View->GetPopupItem(5)->Enabled());
    EXPECT_FALSE(View->CutImageToClipboard());
    EXPECT_FALSE(View->PasteImageFromClipboard());
    EXPECT_TRUE(View->CopyImageToClipboard());
    View->ImgGraphicType = gtError;
    EXPECT_EQ(View->PictureInfo(), QStringLiteral("(corrupted)"));
}

TEST(ImageEditTest, BrightnessAndContrast)
{
    TBitmap src(3, 1);
    src.SetPixel(0, 0, RGB(0, 0, 0));
    src.SetPixel(1, 0, RGB(255, 255, 255));
    src.SetPixel(2, 0, RGB(128, 200, 10));
    TBitmap out;
    ChangeBrightContr(&src, &out, 100, 0, 100, 100);
    EXPECT_EQ(out.Pixel(0, 0), RGB(100, 100, 100));
    EXPECT_EQ(out.Pixel(1, 0), RGB(255, 255, 255));
    ChangeBrightContr(&src, &out, 0, -100, 0, 0);
    EXPECT_EQ(out.Pixel(0, 0), RGB(110, 110, 110));
    EXPECT_EQ(out.Pixel(1, 0), RGB(144, 144, 144));
    ChangeBrightContr(&src, &out, 0, 100, 0, 0);
    EXPECT_EQ(GetRValue(out.Pixel(2, 0)), 134);
}

TEST(ImageEditTest, ModalAndNonModalWindows)
{
    TPicture pic;
    pic.Bitmap()->SetSize(40, 30);
    pic.Bitmap()->Canvas()->Brush()->SetColor(RGB(50, 50, 50));
    pic.Bitmap()->Canvas()->FillRect(Rect(0, 0, 40, 30));
    // view only: Close alone, and closing returns false
    auto old = SetModalHook([](TCustomForm* f) {
        auto* e = dynamic_cast<TrImageEditForm*>(f);
        EXPECT_FALSE(e->btOk->Visible());
        EXPECT_TRUE(e->btClose->Visible());
        EXPECT_EQ(e->Img->BorderColor(), clWindowFrame) << "the view keeps its frame";
        f->SetBounds(11, 12, 700, 400);
        return int(mrAbort);
    });
    EXPECT_FALSE(ShowImageEdit(nullptr, &pic, nullptr, false, true));
    EXPECT_EQ(TrImageEditForm::LastPos.Width(), 700);
    EXPECT_EQ(TrImageEditForm::LastPos.Height(), 400);
    const TRect last = TrImageEditForm::LastPos;
    // editable: the brightness moves the channels together and OK writes back
    SetModalHook([last](TCustomForm* f) {
        auto* e = dynamic_cast<TrImageEditForm*>(f);
        // the last window's size (the offscreen platform moves windows by their frame)
        EXPECT_EQ(e->Width(), last.Width());
        EXPECT_EQ(e->Height(), last.Height());
        EXPECT_TRUE(e->btOk->Visible());
        e->trBrAll->SetPosition(100);
        EXPECT_EQ(e->trBrG->Position(), 100);
        return int(mrOk);
    });
    EXPECT_TRUE(ShowImageEdit(nullptr, &pic, nullptr, true, true));
    EXPECT_EQ(pic.Bitmap()->Pixel(5, 5), RGB(150, 150, 150));
    // restore original brings back the untouched picture
    SetModalHook([](TCustomForm* f) {
        auto* e = dynamic_cast<TrImageEditForm*>(f);
        e->trContr->SetPosition(40);
        e->ReloadBmp();
        EXPECT_EQ(e->trContr->Position(), 0);
        return int(mrOk);
    });
    EXPECT_TRUE(ShowImageEdit(nullptr, &pic, nullptr, true, true));
    EXPECT_EQ(pic.Bitmap()->Pixel(5, 5), RGB(150, 150, 150));
    SetModalHook(old);
    // not modal: returns at once and never changes the caller's picture
    EXPECT_FALSE(ShowImageEdit(nullptr, &pic, nullptr, true, false));
}

// The background text is the caller's to show or hide: it is drawn over a
// picture as well as over an empty view.
TEST_F(ZoomFixture, BackgroundTextShowsOverAPictureToo)
{
    Form->Show();
    View->Font()->SetColor(clRed);
    View->SetBackgroundText(QStringLiteral("Kuvateksti"));
    View->SetShowBackgroundText(true);
    auto redPixels = [this] {
        TBitmap b;
        View->PaintTo(&b);
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (const TColor p = b.Pixel(x, y); (p & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100)
                    ++n;  // red ink, smoothed edges too
        return n;
    };
    EXPECT_GT(redPixels(), 0) << "an empty view";
    Picture(40, 30);
    View->Picture()->Bitmap()->Canvas()->Brush()->SetColor(clWhite);
    View->Picture()->Bitmap()->Canvas()->FillRect(Rect(0, 0, 40, 30));
    View->PictureChanged();
    EXPECT_GT(redPixels(), 0) << "a view with a picture";
    View->SetShowBackgroundText(false);
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(ZoomFixture, ScrollBarsFollowAndMoveTheZoomedPicture)
{
    Form->Show();
    View->SetScrollBar(true);
    Picture(1000, 800);
    ASSERT_EQ(View->TypeScrollBar(), tsBoth);
    EXPECT_EQ(View->ClientWidth(), 384);  // the bars take their room from the client
    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;
    for (QScrollBar* b : View->Widget()->findChildren<QScrollBar*>())
        (b->orientation() == Qt::Vertical ? vbar : hbar) = b;
    ASSERT_TRUE(vbar && hbar);
    EXPECT_TRUE(vbar->isVisible());
    EXPECT_EQ(vbar->maximum(), 800 - 384);
    EXPECT_EQ(hbar->pageStep(), 384);
    // a click below the thumb pages by half the client height
    QTest::mouseClick(vbar, Qt::LeftButton, {}, QPoint(vbar->width() / 2, vbar->height() - 20));
    EXPECT_EQ(View->ZoomOffset().Y, 192);
    // the bar to the end, the line arrows by one pixel
    View->Scroll(true, TrImageZoom::scBottom);
    EXPECT_EQ(View->ZoomOffset().X, 1000 - 384);
    View->Scroll(true, TrImageZoom::scLineUp);
    EXPECT_EQ(View->ZoomOffset().X, 1000 - 385);
    // dragging the picture moves the thumbs with it
    // (under the size-all cursor while held, the view's own one after)
    QTest::mousePress(View->Widget(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(View->Widget()->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(View->Widget(), QPoint(250, 150));
    QTest::mouseRelease(View->Widget(), Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_NE(View->Widget()->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(View->Cursor(), crDefault);
    EXPECT_EQ(hbar->value(), View->ZoomOffset().X);
    EXPECT_EQ(vbar->value(), 242);
    // fitted, the bars go away and the client is whole again
    View->Fit();
    EXPECT_EQ(View->TypeScrollBar(), tsNone);
    EXPECT_FALSE(vbar->isVisible());
    EXPECT_EQ(View->ClientWidth(), 400);
}

TEST_F(ZoomFixture, LoadingRaisesTheLoadedEvent)
{
    std::vector<int> events;
    auto old = ParioCompConfig.Global_OnParioCompGeneralEvent;
    ParioCompConfig.Global_OnParioCompGeneralEvent = [&](TComponent*, int Event, TComponent*, TComponent*, QVariant&) { events.push_back(Event); };
    auto* v = new TrImageZoom(nullptr);
    v->BeginLoading();
    v->EndLoading();
    delete v;
    ParioCompConfig.Global_OnParioCompGeneralEvent = old;
    EXPECT_EQ(events, (std::vector<int>{1101, 1102}));
}

// Reading a picture reports its start and end; with incremental display the
// view repaints when the picture says it is worth showing.
TEST_F(ZoomFixture, PictureReadingProgressReachesOnProgress)
{
    TBitmap source(30, 20);
    const QByteArray png = source.SaveToData("PNG");
    std::vector<std::pair<TProgressStage, int>> seen;
    TRect last;
    View->OnProgress = [&](TComponent* Sender, TProgressStage Stage, int Percent, bool, const TRect& R, const QString&) {
        EXPECT_EQ(Sender, View);
        seen.emplace_back(Stage, Percent);
        last = R;
    };
    int paints = 0;
    View->OnPaint = [&](TComponent*) { ++paints; };
    Form->Show();
    QApplication::processEvents();
    const int before = paints;
    View->Picture()->LoadFromData(png);
    EXPECT_EQ(seen, (std::vector<std::pair<TProgressStage, int>>{{psStarting, 0}, {psEnding, 100}}));
    EXPECT_EQ(last, Rect(0, 0, 30, 20));
    EXPECT_EQ(paints, before) << "no repaint inside the reading without incremental display";
    View->SetIncrementalDisplay(true);
    View->Picture()->LoadFromData(png);
    EXPECT_GT(paints, before) << "repainted at the end of the reading";
}

// The editor's page buttons are one group: the shown page's button is down
// and the pages themselves show no tabs.
TEST(ImageEditTest, PageButtonsAreOneGroupOverTablessPages)
{
    TrImageEditForm e(nullptr);
    EXPECT_TRUE(e.bt1->Down());
    EXPECT_EQ(e.pcEdit->ActivePage(), e.ts1);
    EXPECT_EQ(e.ts1->Caption(), QStringLiteral("Brightness, contrast"));
    EXPECT_EQ(e.ts2->Caption(), QStringLiteral("Color balance (RGB)"));
    EXPECT_FALSE(e.ts1->TabVisible());
    e.Show();
    QTest::mouseClick(e.bt2->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(e.pcEdit->ActivePage(), e.ts2);
    EXPECT_TRUE(e.bt2->Down());
    EXPECT_FALSE(e.bt1->Down());
    EXPECT_EQ(e.btZoomIn->ImageIndex, 1);
    EXPECT_EQ(e.btZoomOut->ImageIndex, 2);
    EXPECT_EQ(e.btZoomFit->ImageIndex, 0);
    EXPECT_EQ(e.btZoomIn->Images, static_cast<TCustomImageList*>(e.ImgZoomEna));
    EXPECT_EQ(e.btClose->ImageIndex, 2);
    EXPECT_EQ(e.btClose->Images, static_cast<TCustomImageList*>(e.ImgDlgEna));
}

// With UseFocus the focus rectangle comes and goes with the focus: a click
// that takes the focus and the focus leaving both paint the view again.
TEST_F(ZoomFixture, FocusChangesRepaintTheView)
{
    Picture(100, 100);
    View->UseFocus = true;
    auto* other = new TEdit(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 420, 100, 21);
    Form->AfterConstruction();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()->windowHandle()));
    other->SetFocus();
    TPaintCounter counter(View->Widget());
    EXPECT_GT(counter.PaintsAfter([&] { realinput::Click(View, QPoint(200, 200)); }), 0);
    EXPECT_TRUE(View->Focused());
    EXPECT_GT(counter.PaintsAfter([&] { other->SetFocus(); }), 0);
    EXPECT_FALSE(View->Focused());
}

// A size outside 1 to 500 percent is refused also when given directly: a
// negative or huge size would wipe the picture or exhaust the memory.
TEST_F(ZoomFixture, ResizeOutsideItsRangeKeepsThePicture)
{
    Picture(80, 40);
    for (int percent : {-50, 501, 100000}) {
        EXPECT_FALSE(View->ResizePic(percent)) << percent;
        EXPECT_EQ(View->Picture()->Width(), 80) << percent;
    }
    EXPECT_TRUE(View->ResizePic(50));
    EXPECT_EQ(View->Picture()->Width(), 40);
    EXPECT_EQ(View->Picture()->Height(), 20);
}

// The wheel turned towards the operator zooms in by 5 percent, away zooms out,
// as the window system delivers a wheel notch.
TEST_F(ZoomFixture, WheelNotchesZoomByFivePercent)
{
    Picture(100, 100);
    Form->Show();
    auto wheel = [&](QPoint Delta) {
        const QPoint at(200, 200);
        QWheelEvent e(at, View->Widget()->mapToGlobal(at), QPoint(), Delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(View->Widget(), &e);
    };
    struct Case {
        const char* what;
        std::vector<QPoint> deltas;
        int Zoom;
    } cases[] = {
        {"a notch down", {{0, -120}}, 105},
        {"a notch up", {{0, 120}}, 99},
        {"sideways", {{-120, 0}, {120, 0}}, 99},
        {"a fine-step wheel's notch in three parts", {{0, -40}, {0, -40}}, 99},
        {"its third part", {{0, -40}}, 104},
        {"turning back drops the part of a notch", {{0, -60}, {0, 60}, {0, 60}}, 98},
    };
    for (const Case& c : cases) {
        for (QPoint d : c.deltas)
            wheel(d);
        EXPECT_EQ(View->Zoom(), c.Zoom) << c.what;
    }
}

// The view's own size event and hooks, and points mapped in one call.
TEST_F(ZoomFixture, ResizeEventAndPointMapping)
{
    struct View2 : TrImageZoom {
        using TrImageZoom::TrImageZoom;
        int resized = 0;
        void DoResize() override
        {
            ++resized;
            TrImageZoom::DoResize();
        }
    };
    auto* view = new View2(Form.get());
    view->SetParent(Form.get());
    view->SetBounds(0, 0, 200, 200);
    view->Picture()->Bitmap()->SetSize(400, 400);
    view->PictureChanged();
    int events = 0;
    view->OnResize = [&](TComponent* Sender) {
        ++events;
        EXPECT_EQ(Sender, view);
    };
    const int before = view->resized;
    view->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(view->resized, before + 1);
    view->SetZoom(50);
    const TPoint p = view->Src2Pict({30, 40});
    EXPECT_EQ(p.X, view->XSrc2Pict(30));
    EXPECT_EQ(p.Y, view->YSrc2Pict(40));
    EXPECT_EQ(p.X, 60);
    const TPoint back = view->Pict2Src(p);
    EXPECT_EQ(back.X, 30);
    EXPECT_EQ(back.Y, 40);
}

// "Save to file..." into a folder that does not exist: the error is shown
// in the library's error dialog and goes no further (the program's handler
// of unexpected errors would end the program).
TEST_F(ZoomFixture, ASaveThatCannotBeWrittenIsToldAndTheProgramGoesOn)
{
    Picture(20, 10);
    QStringList shown;
    auto oldModal = SetModalHook([&](TCustomForm* f) {
        if (auto* d = dynamic_cast<TrDlgForm*>(f))
            for (auto* l : d->Lines)
                shown << l->Caption();
        return int(mrOk);
    });
    const QString target = QDir::tempPath() + QStringLiteral("/ei-ole-kansiota-%1/kuva.png").arg(QCoreApplication::applicationPid());
    auto oldDialog = SetCommonDialogHook([&](TCommonDialog* d, QString&) {
        static_cast<TOpenDialog*>(d)->FileName = target;
        return true;
    });
    TMenuItem* save = View->GetPopupItem(5);
    ASSERT_NE(save, nullptr);
    EXPECT_NO_THROW(save->Click());
    bool saved = true;
    EXPECT_NO_THROW(saved = View->SaveAsFile(target));
    EXPECT_FALSE(saved);
    SetCommonDialogHook(oldDialog);
    SetModalHook(oldModal);
    EXPECT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.join(QLatin1Char(' ')).contains(target));
    EXPECT_FALSE(QFile::exists(target));
}

// Calling code sets the view's published members by their names: the
// editor entry and read-only mode are stored as they are; the colour follows
// the parent's until a background colour is given, which also ends the
// parent-backed painting that lets the parent's picture show through.
TEST_F(ZoomFixture, PublishedDefaultsAndParentBackedPainting)
{
    EXPECT_EQ(View->DragMode(), dmManual);
    EXPECT_EQ(View->DragCursor, crSizeAll);
    EXPECT_FALSE(View->ParentBackground());
    EXPECT_TRUE(View->ParentDoubleBuffered());
    EXPECT_TRUE(View->ParentColor());
    View->SetShowEditor(ieEditModal);
    EXPECT_EQ(View->ShowEditor(), ieEditModal);
    View->SetReadOnly(true);
    EXPECT_TRUE(View->ReadOnly());
    EXPECT_FALSE(View->CanModify());
    Form->DoubleBuffered = true;
    View->SetParentDoubleBuffered(true);
    EXPECT_TRUE(View->DoubleBuffered);

    Form->Show();
    Form->SetColor(clRed);
    EXPECT_EQ(View->Color(), clRed) << "the parent's colour";
    auto middle = [this] {
        TBitmap b;
        Form->PaintTo(&b);
        return b.Pixel(View->Left() + View->Width() / 2, View->Top() + View->Height() / 2);
    };
    View->SetBackgroundColor(clYellow);
    EXPECT_FALSE(View->ParentColor());
    EXPECT_EQ(middle(), clYellow);
    View->SetParentBackground(true);
    EXPECT_EQ(middle(), clRed) << "the parent shows through";
    View->SetBackgroundColor(clLime);
    EXPECT_FALSE(View->ParentBackground());
    EXPECT_EQ(middle(), clLime);
}

// One view dragged onto another with the mouse, DragMode automatic: the
// dragged view hears OnStartDrag, the view under the mouse OnDragOver
// (entering, then moving) with the dragged view as source, on release
// OnDragDrop when it took the drop (else OnDragOver leaving), and the dragged
// view OnEndDrag naming the view it was dropped on (nullptr: none). In the
// default manual mode the same gesture starts no drag.
// Dragging a picture larger than the view moves it by the mouse's way; the
// view takes its own drop only then, so a picture that fits stays put.
TEST_F(ZoomFixture, DraggingThePictureMovesItWhileItIsLargerThanTheView)
{
    View->SetBounds(10, 10, 150, 150);
    Form->Show();
    View->OnDragOver = [&](TComponent*, TComponent* Source, int, int, TDragState, bool&) { EXPECT_EQ(Source, View); };
    int ends = 0;
    View->OnEndDrag = [&](TComponent*, TComponent*, int, int) { ++ends; };
    const struct {
        int W, H;
        TPoint Offset;
    } cases[] = {{1000, 800, {40, 30}}, {100, 80, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.W);
        Picture(c.W, c.H);
        View->SetZoom(100);
        ends = 0;
        realinput::DragOnto(View, QPoint(100, 100), View, QPoint(60, 70), 4);
        EXPECT_EQ(View->ZoomOffset().X, c.Offset.X);
        EXPECT_EQ(View->ZoomOffset().Y, c.Offset.Y);
        EXPECT_EQ(ends, 1) << "a press begins the drag at once";
        EXPECT_FALSE(View->Dragging());
    }
}

TEST_F(ZoomFixture, AViewDraggedOntoAnotherHearsTheDragEventsInOrder)
{
    View->SetBounds(10, 10, 150, 150);
    auto* other = new TrImageZoom(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(250, 10, 150, 150);
    Form->Show();
    std::vector<std::string> log;
    auto name = [&](TComponent* C) { return C == View ? "view" : C == other ? "other" : C ? "?" : "none"; };
    bool accept = true;
    View->OnStartDrag = [&](TComponent* S) { log.push_back(std::string("start ") + name(S)); };
    other->OnDragOver = [&](TComponent* S, TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
        EXPECT_EQ(S, other);
        EXPECT_EQ(Source, View);
        if (State != dsDragLeave)
            EXPECT_TRUE(X >= 0 && Y >= 0 && X < other->Width() && Y < other->Height()) << X << "," << Y;
        log.push_back(State == dsDragEnter ? "enter" : State == dsDragMove ? "move" : "leave");
        Accept = accept;
    };
    other->OnDragDrop = [&](TComponent* S, TComponent* Source, int X, int Y) {
        log.push_back(std::string("drop on ") + name(S) + " from " + name(Source) + " at " + std::to_string(X) + "," + std::to_string(Y));
    };
    View->OnEndDrag = [&](TComponent* S, TComponent* Target, int, int) {
        log.push_back(std::string("end ") + name(S) + " onto " + name(Target));
    };
    const struct {
        TDragMode Mode;
        bool Accept;
        std::vector<std::string> Expected;
    } cases[] = {
        {dmAutomatic, true, {"start view", "enter", "move", "drop on other from view at 75,75", "end view onto other"}},
        {dmAutomatic, false, {"start view", "enter", "move", "leave", "end view onto none"}},
        // the picture's move is a drag of the view at once, heard as any drag
        {dmManual, true, {"start view", "enter", "move", "drop on other from view at 75,75", "end view onto other"}},
        {dmManual, false, {"start view", "enter", "move", "leave", "end view onto none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode) * 10 + c.Accept);
        log.clear();
        accept = c.Accept;
        View->SetDragMode(c.Mode);
        realinput::DragOnto(View, QPoint(75, 75), other, QPoint(75, 75), 4);
        // the moves over the dragged view itself tell nobody
        std::vector<std::string> seen;
        for (const std::string& e : log)
            if (seen.empty() || e != "move" || seen.back() != "move")
                seen.push_back(e);
        EXPECT_EQ(seen, c.Expected);
        EXPECT_FALSE(View->Dragging());
    }
}
