// The picture editor window as the user meets it: the ways out of it, the
// keys of its track bars, the mouse on its buttons and link, and its size.
#include "components/base/rImageEdit.h"
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using realinput::Click;
using realinput::Key;

// The editor window opened last (an earlier one may still be open).
TrImageEditForm* OpenEditor()
{
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (auto* e = dynamic_cast<TrImageEditForm*>(Screen->Forms(i)); e && e->Visible())
            return e;
    return nullptr;
}

void FillPicture(TPicture* Pic, TColor Color)
{
    Pic->Bitmap()->SetSize(40, 30);
    Pic->Bitmap()->Canvas()->Brush()->SetColor(Color);
    Pic->Bitmap()->Canvas()->FillRect(Rect(0, 0, 40, 30));
}

// Runs the editor modally as ShowImageEdit opens it, with Steps run in its
// modal loop on the window shown; a window still open after them is noted and
// closed, so the test never waits.
struct EditorRun {
    bool Result = false;
    bool StayedOpen = false;
    void Run(TPicture* Pic, bool Editable, const std::function<void(TrImageEditForm*)>& Steps)
    {
        StayedOpen = false;
        QTimer::singleShot(0, [&] {
            TrImageEditForm* e = OpenEditor();
            if (!e) {
                ADD_FAILURE() << "no editor window";
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            (void)QTest::qWaitForWindowExposed(e->Widget()->windowHandle());
            Steps(e);
            QApplication::processEvents();
            if (e->Visible()) {
                StayedOpen = true;
                e->SetModalResult(mrAbort);
            }
        });
        Result = ShowImageEdit(nullptr, Pic, nullptr, Editable, true);
    }
};

// Brightness raised by 20 with the track bar's own key, as a change to keep or drop.
void Brighten(TrImageEditForm* E)
{
    E->trBrAll->SetFocus();
    Key(E, Qt::Key_PageDown);
}

void CloseBox(TrImageEditForm* E)
{
    E->Widget()->window()->windowHandle()->close();
}

}  // namespace

// Every way out of the window, in both of its forms: OK keeps the change and
// answers true; Cancel, Close, Escape, the close box and Alt+F4 drop it and
// answer false; Enter on a track bar leaves the window open.
TEST(ImageEditWindowTest, WaysOutKeepOrDropTheChange)
{
    struct Case {
        const char* Way;
        bool Editable;
        std::function<void(TrImageEditForm*)> Do;
        bool Result, Kept, StaysOpen;
    } cases[] = {
        {"Ok", true, [](TrImageEditForm* e) { realinput::ClickMiddle(e->btOk); }, true, true, false},
        {"Enter on Ok", true, [](TrImageEditForm* e) { e->btOk->SetFocus(); Key(e, Qt::Key_Return); }, true, true, false},
        {"Cancel", true, [](TrImageEditForm* e) { realinput::ClickMiddle(e->btCancel); }, false, false, false},
        {"Escape", true, [](TrImageEditForm* e) { Key(e, Qt::Key_Escape); }, false, false, false},
        {"close box", true, CloseBox, false, false, false},
        {"Alt+F4", true, [](TrImageEditForm* e) { Key(e, Qt::Key_F4, Qt::AltModifier); }, false, false, false},
        {"Enter on a track bar", true, [](TrImageEditForm* e) { Key(e, Qt::Key_Return); }, false, false, true},
        {"Close", false, [](TrImageEditForm* e) { realinput::ClickMiddle(e->btClose); }, false, false, false},
        {"Escape", false, [](TrImageEditForm* e) { Key(e, Qt::Key_Escape); }, false, false, false},
        {"close box", false, CloseBox, false, false, false},
        {"Alt+F4", false, [](TrImageEditForm* e) { Key(e, Qt::Key_F4, Qt::AltModifier); }, false, false, false},
        {"Enter on a track bar", false, [](TrImageEditForm* e) { Key(e, Qt::Key_Return); }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Way) + (c.Editable ? ", editing" : ", viewing"));
        TPicture pic;
        FillPicture(&pic, RGB(50, 50, 50));
        EditorRun run;
        run.Run(&pic, c.Editable, [&](TrImageEditForm* e) {
            EXPECT_EQ(e->btOk->Visible(), c.Editable);
            EXPECT_EQ(e->btCancel->Visible(), c.Editable);
            EXPECT_EQ(e->btClose->Visible(), !c.Editable);
            Brighten(e);
            ASSERT_EQ(e->Img->Picture()->Bitmap()->Pixel(5, 5), RGB(70, 70, 70));
            c.Do(e);
        });
        EXPECT_EQ(run.StayedOpen, c.StaysOpen);
        EXPECT_EQ(run.Result, c.Result);
        EXPECT_EQ(pic.Bitmap()->Pixel(5, 5), c.Kept ? RGB(70, 70, 70) : RGB(50, 50, 50));
    }
}

// A window opened without waiting frees itself when closed and leaves the
// caller's picture as it was.
TEST(ImageEditWindowTest, AWindowNotWaitedForFreesItselfOnClosing)
{
    TPicture pic;
    FillPicture(&pic, RGB(50, 50, 50));
    const int before = Screen->FormCount();
    EXPECT_FALSE(ShowImageEdit(nullptr, &pic, nullptr, true, false));
    TrImageEditForm* e = OpenEditor();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e->Widget()->windowHandle()));
    EXPECT_TRUE(e->btClose->Visible());
    Brighten(e);
    Key(e, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screen->FormCount() == before; }, 3000));
    EXPECT_EQ(pic.Bitmap()->Pixel(5, 5), RGB(50, 50, 50));
}

// The track bars' keys move them as the desktop's track bars do: a line with
// the arrows, a page of the bar's own size with Page Up and Page Down, to the
// ends with Home and End; each move shows the picture recomputed.
TEST(ImageEditWindowTest, TrackBarKeysMoveByLineAndPage)
{
    struct Case {
        const char* Bar;
        TTrackBar* TrImageEditForm::*Member;
        Qt::Key K;
        int Position;
    } cases[] = {
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_PageDown, 20},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_PageUp, -20},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_Right, 1},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_Down, 1},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_Left, -1},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_Up, -1},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_End, 220},
        {"brightness", &TrImageEditForm::trBrAll, Qt::Key_Home, -220},
        {"contrast", &TrImageEditForm::trContr, Qt::Key_PageDown, 10},
        {"contrast", &TrImageEditForm::trContr, Qt::Key_PageUp, -10},
        {"contrast", &TrImageEditForm::trContr, Qt::Key_End, 100},
        {"R", &TrImageEditForm::trBrR, Qt::Key_PageDown, 20},
        {"G", &TrImageEditForm::trBrG, Qt::Key_PageUp, -20},
        {"B", &TrImageEditForm::trBrB, Qt::Key_End, 255},
        {"B", &TrImageEditForm::trBrB, Qt::Key_Home, -255},
    };
    TPicture pic;
    FillPicture(&pic, RGB(100, 100, 100));
    EditorRun run;
    run.Run(&pic, true, [&](TrImageEditForm* e) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Bar) + " " + QKeySequence(c.K).toString().toStdString());
            e->ReloadBmp();
            TTrackBar* bar = e->*c.Member;
            const bool channel = bar == e->trBrR || bar == e->trBrG || bar == e->trBrB;
            realinput::ClickMiddle(channel ? e->bt2 : e->bt1);
            bar->SetFocus();
            Key(e, c.K);
            EXPECT_EQ(bar->Position(), c.Position);
            // the picture follows: the red of the recomputed picture
            const int r = GetRValue(e->Img->Picture()->Bitmap()->Pixel(5, 5));
            if (bar == e->trBrAll || bar == e->trBrR)
                EXPECT_EQ(r, std::clamp(100 + c.Position, 0, 255));
            else if (bar == e->trContr)
                EXPECT_EQ(r, std::clamp(int(std::nearbyint(std::exp(c.Position / 50.0) * (100 - 127) + 127)), 0, 255));
            else
                EXPECT_EQ(r, 100);
        }
        e->SetModalResult(mrCancel);
    });
}

// The buttons and the link with the mouse (a focused button also with Enter
// and Space): zoom in and out by a quarter, fit to the window, and "Restore
// original" back to the untouched picture at zoom 100.
TEST(ImageEditWindowTest, ButtonsAndLinkWithTheMouse)
{
    TPicture pic;
    pic.Bitmap()->SetSize(1200, 900);
    EditorRun run;
    run.Run(&pic, true, [&](TrImageEditForm* e) {
        const int fitted = e->Img->Zoom();
        EXPECT_LT(fitted, 100);
        realinput::ClickMiddle(e->btZoomIn);
        EXPECT_EQ(e->Img->Zoom(), int(std::ceil(125.0 * fitted / 100)));
        realinput::ClickMiddle(e->btZoomOut);
        realinput::ClickMiddle(e->btZoomFit);
        EXPECT_EQ(e->Img->Zoom(), fitted);
        // Enter and Space press the focused button, and the window stays open
        e->btZoomIn->SetFocus();
        Key(e, Qt::Key_Return);
        EXPECT_EQ(e->Img->Zoom(), int(std::ceil(125.0 * fitted / 100)));
        Key(e, Qt::Key_Space);
        EXPECT_GT(e->Img->Zoom(), int(std::ceil(125.0 * fitted / 100)));
        EXPECT_TRUE(e->Visible());
        realinput::ClickMiddle(e->btZoomFit);
        e->trBrAll->SetFocus();
        Key(e, Qt::Key_End);
        ASSERT_EQ(GetRValue(e->Img->Picture()->Bitmap()->Pixel(5, 5)), 255);
        Click(e->btReload, QPoint(5, 5));
        EXPECT_EQ(e->trBrAll->Position(), 0);
        EXPECT_EQ(e->trBrB->Position(), 0);
        EXPECT_EQ(e->Img->Zoom(), 100);
        EXPECT_EQ(e->Img->Picture()->Bitmap()->Pixel(5, 5), RGB(255, 255, 255));
        e->SetModalResult(mrCancel);
    });
}

// The editor opens with the inner area it was laid out with; a second editor
// takes the bounds the first had when it closed, also when nobody resized the
// first; the user cannot drag it smaller than its smallest size.
TEST(ImageEditWindowTest, SizeAndTheNextWindowsBounds)
{
    TrImageEditForm::LastPos = TRect();
    TPicture pic;
    FillPicture(&pic, clWhite);
    TRect first;
    EditorRun run;
    run.Run(&pic, false, [&](TrImageEditForm* e) {
        EXPECT_EQ(e->ClientWidth(), 616);
        EXPECT_EQ(e->ClientHeight(), 425);
        const QSize least = e->Widget()->window()->minimumSize();
        EXPECT_EQ(least, QSize(616, 281)) << "what the window manager lets the user drag it to";
        EXPECT_EQ(e->Widget()->window()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "a sizeable border";
        first = e->BoundsRect();
        CloseBox(e);
    });
    EXPECT_EQ(TrImageEditForm::LastPos.Width(), first.Width());
    EXPECT_EQ(TrImageEditForm::LastPos.Height(), first.Height());
    run.Run(&pic, false, [&](TrImageEditForm* e) {
        EXPECT_EQ(e->Width(), first.Width());
        EXPECT_EQ(e->Height(), first.Height());
        CloseBox(e);
    });
}

// The hourglass shown while the picture is recomputed gives way to the
// default cursor, whatever cursor was there before.
TEST(ImageEditWindowTest, BrightnessSetsTheDefaultCursorAfterwards)
{
    TBitmap src(4, 4), out;
    Screen->SetCursor(crHourGlass);
    ChangeBrightContr(&src, &out, 10, 0, 10, 10);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// Calling code finds the window's parts by their names, with their captions,
// ranges, page sizes, ticks and short cuts.
TEST(ImageEditWindowTest, PartsByTheirNames)
{
    TrImageEditForm e(nullptr);
    struct Named {
        const char* Name;
        TComponent* Field;
    } fields[] = {
        {"Img", e.Img},         {"pmImg", e.pmImg},     {"pmZoomIn", e.pmZoomIn}, {"pmZoomOut", e.pmZoomOut},
        {"pmZoomFit", e.pmZoomFit}, {"N1", e.N1},       {"pmReload", e.pmReload}, {"Panel5", e.Panel5},
        {"Label6", e.Label6},   {"bt1", e.bt1},         {"bt2", e.bt2},           {"btReload", e.btReload},
        {"btZoomIn", e.btZoomIn}, {"btZoomOut", e.btZoomOut}, {"btZoomFit", e.btZoomFit}, {"pcEdit", e.pcEdit},
        {"ts1", e.ts1},         {"ts2", e.ts2},         {"trBrAll", e.trBrAll},   {"trContr", e.trContr},
        {"trBrR", e.trBrR},     {"trBrG", e.trBrG},     {"trBrB", e.trBrB},       {"btClose", e.btClose},
        {"Label9", e.Label9},   {"Label1", e.Label1},   {"Label3", e.Label3},     {"Label4", e.Label4},
        {"Label5", e.Label5},
    };
    for (const Named& n : fields) {
        ASSERT_NE(n.Field, nullptr) << n.Name;
        EXPECT_EQ(e.FindComponent(QLatin1String(n.Name)), n.Field) << n.Name;
    }
    EXPECT_EQ(e.Panel5->Width(), 265);
    EXPECT_EQ(e.Label6->Parent(), e.Panel5);
    EXPECT_EQ(e.btReload->Parent(), e.Panel5);
    for (TLabel* l : {e.Label9, e.Label1})
        EXPECT_EQ(l->Parent(), e.ts1) << l->Name().toStdString();
    for (TLabel* l : {e.Label3, e.Label4, e.Label5})
        EXPECT_EQ(l->Parent(), e.ts2) << l->Name().toStdString();
    struct Caption {
        const char* Name;
        const char* Text;
    } labels[] = {{"Label6", "Zoom:"}, {"Label9", "Brightness:"}, {"Label1", "Contrast:"}, {"Label3", "R:"},
                  {"Label4", "G:"},    {"Label5", "B:"},          {"btReload", "Restore original"}};
    for (const Caption& c : labels) {
        auto* l = dynamic_cast<TLabel*>(e.FindComponent(QLatin1String(c.Name)));
        ASSERT_NE(l, nullptr) << c.Name;
        EXPECT_EQ(l->Caption(), QLatin1String(c.Text)) << c.Name;
    }
    struct Bar {
        TTrackBar* T;
        int Min, Max, Page, Tick;
    } bars[] = {{e.trBrAll, -220, 220, 20, 10}, {e.trContr, -100, 100, 10, 5}, {e.trBrR, -255, 255, 20, 15},
                {e.trBrG, -255, 255, 20, 15},   {e.trBrB, -255, 255, 20, 15}};
    for (const Bar& b : bars) {
        EXPECT_EQ(b.T->Min(), b.Min) << b.T->Name().toStdString();
        EXPECT_EQ(b.T->Max(), b.Max) << b.T->Name().toStdString();
        EXPECT_EQ(b.T->PageSize(), b.Page) << b.T->Name().toStdString();
        EXPECT_EQ(b.T->Frequency(), b.Tick) << b.T->Name().toStdString();
    }
    struct Item {
        TMenuItem* M;
        const char* Caption;
        const char* Keys;
    } items[] = {{e.pmZoomIn, "Zoom in", "Ctrl+I"},   {e.pmZoomOut, "Zoom out", "Ctrl+O"},
                 {e.pmZoomFit, "Fit to window", "Ctrl+F"}, {e.N1, "-", ""},
                 {e.pmReload, "Restore original", "Ctrl+Q"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e.pmImg->Items()->Items(i), items[i].M);
        EXPECT_EQ(items[i].M->Caption(), QLatin1String(items[i].Caption));
        EXPECT_EQ(items[i].M->ShortCut(), *items[i].Keys ? TextToShortCut(QLatin1String(items[i].Keys)) : scNone);
    }
    EXPECT_EQ(e.Caption(), QStringLiteral("Picture editing"));
    EXPECT_EQ(e.PopupMenu(), e.pmImg);
    EXPECT_EQ(e.pBottom->Height(), 103);
    EXPECT_EQ(e.pcEdit->Width(), 240);
    EXPECT_EQ(e.btClose->Caption(), QStringLiteral("Close"));
    EXPECT_EQ(e.btClose->ModalResult(), mrAbort);
    EXPECT_TRUE(e.btClose->Cancel());
    EXPECT_EQ(e.Img->ShowEditor(), ieNone);
    EXPECT_TRUE(e.Img->ScrollBar());
    EXPECT_EQ(e.Img->BackgroundColor(), clBtnFace);
    EXPECT_FALSE(e.Img->SaveInJPG);
}

// A see-through picture is edited in its own colours: brightness adds to the
// colour of a half-transparent pixel, not to what it lets through, and OK
// gives an opaque picture as the editor works on colours alone.
TEST(ImageEditWindowTest, ASeeThroughPictureIsEditedInItsOwnColours)
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(qRgba(200, 100, 50, 128));
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));
    TPicture pic;
    pic.LoadFromData(png);
    const QRgb own = qUnpremultiply(pic.Bitmap()->Image().pixel(2, 2));  // as stored, near 200, 100, 50
    EditorRun run;
    run.Run(&pic, true, [](TrImageEditForm* e) {
        Brighten(e);
        realinput::ClickMiddle(e->btOk);
    });
    ASSERT_TRUE(run.Result);
    const QImage& out = pic.Bitmap()->Image();
    EXPECT_EQ(out.pixel(2, 2), qRgba(qRed(own) + 20, qGreen(own) + 20, qBlue(own) + 20, 255));
    EXPECT_EQ(out.pixel(0, 0), qRgba(20, 20, 20, 255));
}
