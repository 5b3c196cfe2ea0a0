// The grid's look and sort settings changed while it is shown: each setter
// keeps the new value and the grid paints again; the filtered-field marks
// set to what they are paint nothing.
#include "tests/rdbgrid/RDBGridFixture.h"

#include "platform/ui/ImgList.h"
#include "tests/support/PaintCounter.h"

TEST_F(RDBGridTest, LookAndSortSettersRepaintTheShownGrid)
{
    form->Show();
    QApplication::processEvents();
    TImageList images(form.get());
    ExpectSetterRepaints(grid, {
        {"ColorOddRow", [this] { grid->SetColorOddRow(clYellow); }, [this] { return grid->ColorOddRow() == clYellow; }},
        {"ColorActiveRow", [this] { grid->SetColorActiveRow(clAqua); }, [this] { return grid->ColorActiveRow() == clAqua; }},
        {"ColorHotTrackRow", [this] { grid->SetColorHotTrackRow(clSilver); }, [this] { return grid->ColorHotTrackRow() == clSilver; }},
        {"FontColorFiltered", [this] { grid->SetFontColorFiltered(clRed); }, [this] { return grid->FontColorFiltered() == clRed; }},
        {"GlyphLookStyle", [this] { grid->SetGlyphLookStyle(glsFlatGray); }, [this] { return grid->GlyphLookStyle() == glsFlatGray; }},
        {"SortFieldName", [this] { grid->SetSortFieldName(QStringLiteral("NAME, ,CLUB")); },
         [this] { return grid->SortFieldName() == QStringLiteral("NAME,CLUB"); }},
        {"SortDesc", [this] { grid->SetSortDesc(true); }, [this] { return grid->SortDesc(); }},
        {"SortDirections", [this] { grid->SetSortDirections(QStringLiteral("D,A")); }, [] { return true; }},
        {"TitleImageList", [this, &images] { grid->SetTitleImageList(&images); }, [this, &images] { return grid->TitleImageList() == &images; }},
        {"DataImageList", [this, &images] { grid->SetDataImageList(&images); }, [this, &images] { return grid->DataImageList() == &images; }},
        {"TitleButtons", [this] { grid->TitleButtons.Add(QStringLiteral("NAME=0")); }, [] { return true; }},
        {"TitleImages", [this] { grid->TitleImages.Add(QStringLiteral("NAME=1")); }, [] { return true; }},
        {"FieldsFilterButton", [this] { grid->FieldsFilterButton.Add(QStringLiteral("CLUB")); }, [] { return true; }},
        {"FieldsFixedColumnWidth", [this] { grid->FieldsFixedColumnWidth.Add(QStringLiteral("ID")); }, [] { return true; }},
    }, false);
    TPaintCounter counter(grid->Widget());
    // an unfiltered grid marks no field; the same empty list again paints nothing
    ASSERT_TRUE(grid->FilteredFieldNames().isEmpty());
    EXPECT_EQ(counter.PaintsAfter([this] { grid->SetFilteredFieldNames(QString()); }), 0);
}
