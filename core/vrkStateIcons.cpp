/*
 * Draws each state picture once, on first request, into a 24 x 24 bitmap kept in a static table
 * indexed by the icon's value, and hands that bitmap to picture controls. MakeStateIcon makes and
 * places a control, then goes through ShowStateIcon, which assigns the kept bitmap and sets the
 * control's text to the same sign from Looks. ShowStateIconOf copies both from another control
 * instead.
 */
#include "core/vrkStateIcons.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"

#include <memory>

namespace {

constexpr int Size = 24;

struct TIconLook {
    const char16_t* Sign;
    TColor Color;
};

// In TStateIcon order.
constexpr TIconLook Looks[] = {
    {u"?", RGB(0, 120, 215)}, {u"\u2714", RGB(0, 150, 0)}, {u"\u2714", RGB(160, 160, 160)}, {u"!", RGB(215, 40, 30)},
    {u"\u2191", RGB(0, 90, 160)},   {u"\u2193", RGB(0, 90, 160)}};

// A disc for question and OK, a warning triangle for attention, the sign
// in white on it; the corners are left out when the picture is drawn.
void DrawIcon(TBitmap& B, TStateIcon Icon)
{
    const TIconLook& look = Looks[Icon];
    TCanvas* c = B.Canvas();
    // Fuchsia fills the whole square first, so the corners the disc or triangle does not cover
    // keep that colour.
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, Size, Size));
    c->Brush()->SetColor(look.Color);
    c->Pen()->SetColor(look.Color);
    int signTop = 3;
    if (Icon == siAttention) {
        c->Polygon({TPoint(Size / 2, 1), TPoint(Size - 1, Size - 2), TPoint(0, Size - 2)});
        signTop = 7;
    } else {
        c->Ellipse(1, 1, Size - 1, Size - 1);
    }
    // A clear brush draws the sign without a background box over the shape.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clWhite);
    c->Font()->SetStyle(fsBold);
    c->Font()->SetHeight(Icon == siAttention ? -13 : -15);
    const QString sign = QString::fromUtf16(look.Sign);
    // The disc's sign is centred: a sign 18 pixels high starts at (24 - 18) / 2 = 3; the
    // triangle's sign starts lower, at 7, where the triangle is wider.
    const int top = Icon == siAttention ? signTop : (Size - c->TextHeight(sign)) / 2;
    c->TextOut((Size - c->TextWidth(sign)) / 2, top, sign);
}

// Each picture is drawn once and kept for the program's life.
const TBitmap* IconBitmap(TStateIcon Icon)
{
    // One slot per entry of Looks, so the enum and Looks must keep the same order.
    static std::unique_ptr<TBitmap> made[std::size(Looks)];
    std::unique_ptr<TBitmap>& b = made[Icon];
    if (!b) {
        b = std::make_unique<TBitmap>();
        b->SetSize(Size, Size);
        DrawIcon(*b, Icon);
        b->SetTransparent(true);
    }
    return b.get();
}

}  // namespace

TImage* MakeStateIcon(TComponent* Owner, TWinControl* Parent, const char* Name, TStateIcon Icon, int Left, int Top)
{
    auto* img = new TImage(Owner);
    img->SetName(QString::fromLatin1(Name));
    img->SetParent(Parent);
    img->SetBounds(Left, Top, Size, Size);
    img->Center = true;
    ShowStateIcon(img, Icon);
    return img;
}

void ShowStateIcon(TImage* Image, TStateIcon Icon)
{
    Image->Picture()->AssignBitmap(IconBitmap(Icon));
    Image->SetText(QString::fromUtf16(Looks[Icon].Sign));
    Image->Invalidate();
}

void ShowStateIconOf(TImage* Image, TImage* From)
{
    Image->Picture()->Assign(From->Picture());
    Image->SetText(From->Text());
    Image->Invalidate();
}
