#include "core/vrkTreeGlyphs.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"

#include <vector>

namespace {

constexpr TColor kMask = clFuchsia;
constexpr TColor kFolder = 0x40C8F0;      // the titles' folders (RGB 240, 200, 64)
constexpr TColor kFolderEdge = 0x2080B0;

void Fill(TCanvas* C, TColor Brush, TColor Pen)
{
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Brush);
    C->Pen()->SetColor(Pen);
}

// A ring binder holding the series' seasons; open, its cover lies back.
void Binder(TCanvas* C, bool Open)
{
    Fill(C, 0x9C5A1E, 0x5C300C);
    if (Open) {
        C->Polygon({{1, 4}, {6, 2}, {6, 14}, {1, 15}});
        Fill(C, clWhite, 0x5C300C);
        C->Rectangle(6, 2, 15, 15);
        C->Pen()->SetColor(0xB0B0B0);
        for (int y = 5; y <= 11; y += 3) {
            C->MoveTo(8, y);
            C->LineTo(13, y);
        }
    } else {
        C->Rectangle(3, 1, 14, 15);
        Fill(C, clWhite, 0x5C300C);
        C->Rectangle(6, 4, 12, 8);
    }
    Fill(C, 0xC0C0C0, 0x606060);
    for (int y = 3; y <= 11; y += 4)
        C->Rectangle(Open ? 5 : 2, y, Open ? 8 : 5, y + 2);
}

// A calendar page: the season.
void Calendar(TCanvas* C)
{
    Fill(C, clWhite, 0x606060);
    C->Rectangle(1, 2, 15, 15);
    Fill(C, 0x2020C0, 0x2020C0);
    C->Rectangle(1, 2, 15, 6);
    Fill(C, 0x808080, 0x808080);
    for (int y = 8; y <= 12; y += 3)
        for (int x = 3; x <= 11; x += 4)
            C->Rectangle(x, y, x + 2, y + 2);
}

// A control flag on its stake: the event.
void ControlFlag(TCanvas* C)
{
    Fill(C, 0x404040, 0x404040);
    C->Rectangle(2, 1, 4, 16);
    Fill(C, clWhite, 0x606060);
    C->Rectangle(4, 2, 14, 11);
    Fill(C, 0x0070F0, 0x0070F0);  // orange
    C->Polygon({{13, 3}, {13, 10}, {5, 10}});
}

// A person's head and shoulders, whole size or small on a folder.
void Person(TCanvas* C, int X, int Y, int Size, TColor Colour)
{
    Fill(C, Colour, Colour);
    C->Ellipse(X + Size / 4, Y, X + Size - Size / 4, Y + Size / 2);
    C->Pie(X, Y + Size / 2, X + Size, Y + Size + Size / 2, X + Size, Y + Size, X, Y + Size);
}

// A pennant on a pole: a club.
void Pennant(TCanvas* C, int X, int Y, int Size, TColor Colour)
{
    Fill(C, 0x404040, 0x404040);
    C->Rectangle(X, Y, X + 2, Y + Size);
    Fill(C, Colour, Colour);
    C->Polygon({{X + 2, Y}, {X + Size, Y + Size / 4}, {X + 2, Y + Size / 2}});
}

// A punching card with its chip: a special card.
void Card(TCanvas* C, int X, int Y, int W, int H)
{
    Fill(C, 0x2020C0, 0x101060);
    C->Rectangle(X, Y, X + W, Y + H);
    Fill(C, 0x30C0E0, 0x30C0E0);
    C->Rectangle(X + 2, Y + H / 2 - 2, X + 2 + W / 3, Y + H / 2 + 2);
}

// A start triangle: a class and its course.
void StartTriangle(TCanvas* C)
{
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(0xA000A0);
    C->Pen()->SetWidth(2);
    C->Polygon({{8, 2}, {14, 13}, {2, 13}});
    C->Pen()->SetWidth(1);
}

// A title's folder, with the sign of what it holds drawn small on it.
void Folder(TCanvas* C)
{
    Fill(C, kFolder, kFolderEdge);
    C->Rectangle(1, 3, 7, 6);
    C->Rectangle(1, 5, 15, 15);
}

void Draw(TCanvas* C, int Glyph)
{
    switch (Glyph) {
    case tgSeries: Binder(C, false); break;
    case tgSeriesOpen: Binder(C, true); break;
    case tgSeason: Calendar(C); break;
    case tgEvent: ControlFlag(C); break;
    case tgPersons: Folder(C); Person(C, 6, 6, 7, 0xA05020); break;
    case tgPerson: Person(C, 2, 1, 12, 0xA05020); break;
    case tgClubs: Folder(C); Pennant(C, 5, 7, 8, 0x208020); break;
    case tgClub: Pennant(C, 3, 1, 13, 0x208020); break;
    case tgCards: Folder(C); Card(C, 4, 8, 10, 6); break;
    case tgCard: Card(C, 1, 3, 14, 10); break;
    case tgClass: StartTriangle(C); break;
    default: break;  // a free place
    }
}

}  // namespace

TImageList* MakeTreeGlyphs(TComponent* Owner)
{
    auto* list = new TImageList(Owner);
    list->SetSize(16, 16);
    for (int g = 0; g < tgCount; ++g) {
        TBitmap b;
        b.SetSize(16, 16);
        TCanvas* c = b.Canvas();
        c->Brush()->SetColor(kMask);
        c->FillRect(TRect(0, 0, 16, 16));
        Draw(c, g);
        list->AddMasked(&b, kMask);
    }
    return list;
}
