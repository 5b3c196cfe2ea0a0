/*
 * Lays out a group box's children and keeps a word-wrapped message line, and the box around it,
 * sized to its text. LayOutFromPlaces hands each child's placement to the box's auto-resize child,
 * with its right and bottom gaps converted to unscaled units, then turns auto-resizing on with no
 * delay. TBoxMessageLine measures its wrapped caption. FitBox resizes the line, shifts the
 * controls below it and changes the box's height by the same amount. FitBoxToMessage hooks the
 * box's auto-position refresh to FitBoxSoon, which queues a single fit on the event loop and
 * ignores further requests until that fit runs.
 */
#include "core/vrkBoxLines.h"

#include "platform/ui/Graphics.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

int Unscaled(const TrGroupBox* Box, int V)
{
    // Divides by the box's scale ratio, so a gap measured on screen is stored unscaled. Example:
    // ratio 1.5 and 30 pixels gives 20.
    return int(std::lround(V / Box->ScaleRatio()));
}

}  // namespace

void LayOutFromPlaces(TrGroupBox* Box, const std::vector<TBoxPlace>& Places)
{
    const TRect cr = Box->AdjustedClientRect();
    const int border = Box->S(Box->AutoResizeChild()->BorderSpacing());
    for (const TBoxPlace& p : Places) {
        const TRect r = p.Child->BoundsRect();
        // "R" and "E" keep the child's right edge as far from the box's as now,
        // "E" and "B" below likewise its bottom edge.
        const bool fromRight = p.Across == gbvaRight || p.Across == gbvaExpand;
        const bool fromBottom = p.Down == gbhaExpand || p.Down == gbhaBottom;
        const int widthLess = fromRight ? Unscaled(Box, cr.Right - border - r.Right) : 0;
        const int heightLess = fromBottom ? Unscaled(Box, cr.Bottom - border - r.Bottom) : 0;
        Box->SetAutoResizeChildComponentPos(p.Child->Name(), p.Across, p.Column, p.Columns, widthLess, p.Down,
                                            heightLess);
    }
    // The children move with the box, not a moment after it.
    Box->AutoResizeChild()->SetAutoResizeDelay(0);
    Box->AutoResizeChild()->SetAutoResizeActive(true);
}

TBoxMessageLine::TBoxMessageLine(TComponent* AOwner) : TFcLabel(AOwner)
{
    SetAutoSize(false);
    SetWordWrap(true);
}

int TBoxMessageLine::NeededHeight()
{
    TBitmap b(1, 1);
    b.Canvas()->SetFont(*Font());
    TRect r(0, 0, std::max(1, Width()), 0);
    const unsigned flags = DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | (ShowAccelChar() ? 0 : DT_NOPREFIX);
    // An empty caption is measured as one space, so the line keeps the height of one text line.
    const int h = b.Canvas()->DrawText(Caption().isEmpty() ? QStringLiteral(" ") : Caption(), r, flags);
    return std::max(h, r.Height());
}

void TBoxMessageLine::FitBox()
{
    auto* box = dynamic_cast<TrGroupBox*>(Parent());
    if (!box || box->Minimized() || box->Minimizing())
        return;
    const int foot = Top() + Height();
    // Never shorter than what stands beside it (a picture), which the box
    // must still hold.
    int height = NeededHeight();
    for (int i = 0; i < box->ControlCount(); ++i)
        if (TControl* c = box->Controls(i); c != this && c->Top() < foot)
            height = std::max(height, c->Top() + c->Height() - Top());
    const int change = height - Height();
    if (change == 0)
        return;
    SetHeight(Height() + change);
    // Controls at or below the old bottom edge move by the same change, so gaps below the line are
    // kept.
    for (int i = 0; i < box->ControlCount(); ++i)
        if (TControl* c = box->Controls(i); c != this && c->Top() >= foot)
            c->SetTop(c->Top() + change);
    box->SetHeight(box->Height() + change);
}

void TBoxMessageLine::FitBoxSoon()
{
    if (FFitQueued)
        return;
    FFitQueued = true;
    // FFitGuard is the timer's context object, so Qt drops the call if that object is destroyed
    // before the timer fires.
    QTimer::singleShot(0, FFitGuard.get(), [this] {
        FFitQueued = false;
        FitBox();
    });
}

void TBoxMessageLine::TextChanged()
{
    TFcLabel::TextChanged();
    FitBox();
}

void FitBoxToMessage(TrGroupBox* Box, TBoxMessageLine* Line)
{
    Box->OnRefreshAutoPosition = [Line](TComponent*) { Line->FitBoxSoon(); };
}
