// The grid's look and sort settings changed while it is shown: each setter
// keeps the new value and the grid paints again; the filtered-field marks
// set to what they are paint nothing.
#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/grid/TrDBGridFilterBar.h"
#include "platform/ui/ImgList.h"
#include "tests/support/PaintCounter.h"

TEST_F(RDBGridTest, LookAndSortSettersRepaintTheShownGrid)
{
    form->Show();
    QApplication::processEvents();
    TImageList images(form.get());
    // two title images, so that a title button of image 0 has a width
    const TBitmap glyph(16, 16);
    images.Add(&glyph);
    images.Add(&glyph);
    ExpectSetterRepaints(grid, {
        {"ColorOddRow", [this] { grid->SetColorOddRow(clYellow); }, [this] { return grid->ColorOddRow() == clYellow; }},
        {"ColorActiveRow", [this] { grid->SetColorActiveRow(clAqua); }, [this] { return grid->ColorActiveRow() == clAqua; }},
        {"ColorHotTrackRow", [this] { grid->SetColorHotTrackRow(clSilver); }, [this] { return grid->ColorHotTrackRow() == clSilver; }},
        {"FontColorFiltered", [this] { grid->SetFontColorFiltered(clRed); }, [this] { return grid->FontColorFiltered() == clRed; }},
        {"GlyphLookStyle", [this] { grid->SetGlyphLookStyle(glsFlatGray); }, [this] { return grid->GlyphLookStyle() == glsFlatGray; }},
        {"SortFieldName", [this] { grid->SetSortFieldName(QStringLiteral("NAME, ,CLUB")); },
         [this] { return grid->SortFieldName() == QStringLiteral("NAME,CLUB"); }},
        {"SortDesc", [this] { grid->SetSortDesc(true); }, [this] { return grid->SortDesc(); }},
        {"SortDirections", [this] { grid->SetSortDirections(QStringLiteral(" D ,x")); },
         [this] { return grid->SortDirections() == QStringLiteral("D,A"); }},
        {"TitleImageList", [this, &images] { grid->SetTitleImageList(&images); }, [this, &images] { return grid->TitleImageList() == &images; }},
        {"DataImageList", [this, &images] { grid->SetDataImageList(&images); }, [this, &images] { return grid->DataImageList() == &images; }},
        {"TitleButtons", [this] { grid->TitleButtons.Add(QStringLiteral("NAME=0")); },
         [this] { return grid->GetTitleButtonsWidth(grid->DataSet()->FieldByName(QStringLiteral("NAME")), false) > 0; }},
        {"TitleImages", [this] { grid->TitleImages.Add(QStringLiteral("NAME=1")); },
         [this] { return grid->Title_GetImageIndex(QStringLiteral("NAME")) == 1; }},
        {"FieldsFilterButton", [this] { grid->FieldsFilterButton.Add(QStringLiteral("CLUB")); },
         [this] {
             // only the listed column filters now: CLUB (column 2), not NAME
             const TrDBGridFilterBar* bar = TrDBGridFilterBar::Of(grid);
             return bar->IsFilterColumn(2, false) && !bar->IsFilterColumn(1, false);
         }},
        {"FieldsFixedColumnWidth", [this] { grid->FieldsFixedColumnWidth.Add(QStringLiteral("ID")); },
         [this] { return grid->IsFixedColumnWidth(grid->DataSet()->FieldByName(QStringLiteral("ID")), QStringLiteral("ID")); }},
    }, false);
    TPaintCounter counter(grid->Widget());
    // an unfiltered grid marks no field; the same empty list again paints nothing
    ASSERT_TRUE(grid->FilteredFieldNames().isEmpty());
    EXPECT_EQ(counter.PaintsAfter([this] { grid->SetFilteredFieldNames(QString()); }), 0);
}
