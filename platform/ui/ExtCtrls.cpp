/*
 * Provides simple visual controls and a timer on top of the framework's control classes. Most of
 * these controls paint themselves through the control's Canvas, using 3D edges, scaled pictures or
 * outlined shapes. The scroll box wraps a QScrollArea whose inner widget grows to hold every
 * child, and the timer wraps a QTimer. Constructors set default sizes directly in FWidth and
 * FHeight. Changes to the pen, brush or picture repaint the control through OnChange callbacks.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/ui/ControlWidget.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

// ---- TCustomPanel ---------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
}

void TCustomPanel::AdjustClientRect(TRect& R)
{
    // The client area shrinks by one bevel width for each bevel that is not bvNone. For example, a
    // width of 2 with both bevels shown insets the children by 4 on each side.
    TCustomControl::AdjustClientRect(R);
    int bevel = 0;
    if (FBevelOuter != bvNone)
        bevel += FBevelWidth;
    if (FBevelInner != bvNone)
        bevel += FBevelWidth;
    R.Inflate(-bevel, -bevel);
}

void TCustomPanel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // Each bevel either leaves r alone (bvNone), shrinks it without drawing (bvSpace), or draws a
    // frame. A lowered frame passes the shadow colour first and a raised one passes the highlight
    // colour first.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        if (cut == bvSpace) {
            r.Inflate(-FBevelWidth, -FBevelWidth);
            return;
        }
        Frame3D(c, r, cut == bvLowered ? clBtnShadow : clBtnHighlight, cut == bvLowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
    };
    bevel(FBevelOuter);
    // The border width is the gap between the outer bevel and the inner one.
    r.Inflate(-FBorderWidth, -FBorderWidth);
    bevel(FBevelInner);
    if (ShowCaption && !FText.isEmpty()) {
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(FFont);
        // Any alignment other than left or right justify centres the caption. It is drawn on one
        // line, centred vertically, over a clear brush so that the panel's background shows
        // through.
        const unsigned align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
        c->DrawText(FText, r, align | DT_VCENTER | DT_SINGLELINE);
    }
}

// ---- TBevel ------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 50;
    FHeight = 50;
}

void TBevel::Paint()
{
    TCanvas* c = Canvas();
    // bsLowered gives the shadow colour as a and the highlight as b; any other style swaps them.
    // The a colour always goes to the first frame or line drawn.
    const TColor a = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor b = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    auto line = [&](int x1, int y1, int x2, int y2, TColor col) {
        c->Pen()->SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    switch (FShape) {
    case bsBox:
        Frame3D(c, r, a, b, 1);
        break;
    case bsFrame: {
        // The frame shape is two one-pixel rectangles offset by one pixel: the outer one in a,
        // shortened at the right and bottom, and the inner one in b.
        TRect outer = r;
        outer.Right--;
        outer.Bottom--;
        Frame3D(c, outer, a, a, 1);
        TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
        Frame3D(c, inner, b, b, 1);
        break;
    }
    case bsTopLine:
        line(0, 0, FWidth, 0, a);
        line(0, 1, FWidth, 1, b);
        break;
    case bsBottomLine:
        // The bottom and right lines sit on the last two pixel rows or columns, mirroring the top
        // and left lines at 0 and 1.
        line(0, FHeight - 2, FWidth, FHeight - 2, a);
        line(0, FHeight - 1, FWidth, FHeight - 1, b);
        break;
    case bsLeftLine:
        line(0, 0, 0, FHeight, a);
        line(1, 0, 1, FHeight, b);
        break;
    case bsRightLine:
        line(FWidth - 2, 0, FWidth - 2, FHeight, a);
        line(FWidth - 1, 0, FWidth - 1, FHeight, b);
        break;
    case bsSpacer:
        break;
    }
}

// ---- TImage --------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FWidth = 105;
    FHeight = 105;
    // With AutoSize on, a non-empty picture resizes the control to the picture's size. Every
    // change repaints the control.
    FPicture->OnChange = [this] {
        if (AutoSize && !FPicture->Empty())
            SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
        Invalidate();
    };
}

TImage::~TImage() = default;

TRect TImage::DestRect() const
{
    int w = FPicture->Width(), h = FPicture->Height();
    // The picture is scaled when Stretch is set, or when Proportional is set and the picture is
    // larger than the control. With Proportional alone, a smaller picture keeps its own size.
    if (Stretch || (Proportional && (w > FWidth || h > FHeight))) {
        if (Proportional && w > 0 && h > 0) {
            // The smaller ratio wins, so the whole picture fits. A 200x100 picture in a 100x100
            // control has ratios of 0.5 and 1, so it becomes 100x50.
            if (double(FWidth) / w < double(FHeight) / h) {
                h = MulDiv(h, FWidth, w);
                w = FWidth;
            } else {
                w = MulDiv(w, FHeight, h);
                h = FHeight;
            }
        } else {
            // Stretch without Proportional, or a picture with a zero side, fills the control
            // exactly without keeping the aspect ratio.
            w = FWidth;
            h = FHeight;
        }
    }
    TRect r = Rect(0, 0, w, h);
    // Centring offsets the picture by half the space left over. A 100x50 picture in a 100x100
    // control starts at (0, 25).
    if (Center)
        r.Offset((FWidth - w) / 2, (FHeight - h) / 2);
    return r;
}

void TImage::Paint()
{
    if (!FPicture->Empty())
        Canvas()->StretchDraw(DestRect(), FPicture->Graphic());
}

// ---- TPaintBox / TShape ------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 65;
    FHeight = 65;
    FPen.OnChange = [this] { Invalidate(); };
    FBrush.OnChange = [this] { Invalidate(); };
}

void TShape::Paint()
{
    TCanvas* c = Canvas();
    c->SetPen(FPen);
    c->SetBrush(FBrush);
    // The shape is inset by half the pen width and shrunk by the pen width less one, so a thick
    // outline stays inside the control. A pen of 3 on a 65x65 shape gives x = y = 1 and w = h =
    // 63.
    int x = FPen.Width() / 2, y = x, w = FWidth - FPen.Width() + 1, h = FHeight - FPen.Width() + 1;
    // The square and circle variants use the shorter side and are centred along the longer one.
    if (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle) {
        const int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (Shape) {
    case stRectangle:
    case stSquare:
        c->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        // The corners are rounded by a quarter of the shorter side.
        c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
        break;
    case stEllipse:
    case stCircle:
        c->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---- TScrollBox ------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
}

QWidget* TScrollBox::CreateWidget()
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::StyledPanel);
    FInner = new TControlWidget(this, false);
    FInner->setAutoFillBackground(true);
    area->setWidget(FInner);
    // Because the inner widget is not resizable, it keeps the size AlignControls gives it, and
    // children outside the visible area bring up the scroll bars.
    area->setWidgetResizable(false);
    return area;
}

QWidget* TScrollBox::ClientWidget() const
{
    // Widget() is called before FInner is returned; CreateWidget is the code that sets FInner.
    Widget();
    return FInner;
}

void TScrollBox::AlignControls(TControl* AControl, TRect& R)
{
    TWinControl::AlignControls(AControl, R);
    // the inner area covers every child
    int w = FWidth - 4, h = FHeight - 4;
    for (int i = 0; i < ControlCount(); ++i) {
        w = std::max(w, Controls(i)->Left() + Controls(i)->Width());
        h = std::max(h, Controls(i)->Top() + Controls(i)->Height());
    }
    if (FInner)
        FInner->resize(w, h);
}

void TScrollBox::ScrollInView(TControl* Control)
{
    // FWidget is taken to be the QScrollArea made by CreateWidget.
    if (auto* area = static_cast<QScrollArea*>(FWidget); area && Control)
        area->ensureWidgetVisible(Control->Widget());
}

// ---- TTimer ------------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>())
{
    // Each timeout calls Timer, which calls OnTimer when it is set.
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Timer(); });
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    // UpdateTimer holds back while Loading() is true; this call starts the timer after loading if
    // the other conditions allow it.
    UpdateTimer();
}

// Enabling a running timer, or giving it the interval it already has, keeps
// its countdown: callers that arm a timer again and again (a wait that is to
// end some time after the first request) rely on it. A new interval, or
// switching off and on, starts the countdown afresh.
void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(int Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // an interval of 0 never fires: a timer without an interval is switched off
    if (FEnabled && FInterval > 0 && !Loading()) {
        // Calling start on an active QTimer restarts it from the full interval.
        FTimer->start(FInterval);
    } else {
        FTimer->stop();
    }
}
