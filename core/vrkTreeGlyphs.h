#pragma once
// The pictures of the main window's navigation trees: one 16 x 16 picture
// per kind of node, at the places the trees' levels name them.

class TComponent;
class TImageList;

enum TTreeGlyph {
    tgSeries = 0,          // an event series, folded
    tgSeriesOpen = 1,      // an event series, open
    tgSeason = 2,
    tgEvent = 3,
    tgPersons = 4,         // the "Henkilöt" title
    tgPerson = 5,
    // 6 to 10 are not drawn: no level of the trees shows them.
    tgClubs = 11,          // the "Seurat" title
    tgClub = 12,
    tgCards = 13,          // the "Kilpailukortit" title
    tgCard = 14,
    tgClass = 15,
    tgCount
};

TImageList* MakeTreeGlyphs(TComponent* Owner);
