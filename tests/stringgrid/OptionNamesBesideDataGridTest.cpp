// A file that uses the string grid and the platform data grid together: both
// declare dgAlwaysShowSelection, so there each is written with its scope; the
// string grid's other options keep their plain names.
#include "components/stringgrid/rStringGridEd.h"
#include "platform/ui/DBGrids.h"

#include <gtest/gtest.h>

TEST(OptionNamesBesideDataGrid, TheSharedNameIsWrittenWithItsScope)
{
    const TOptionsEx string = dgSelectRange | TOptionEx::dgAlwaysShowSelection;
    const TDBGridOptions data = dgEditing | ::dgAlwaysShowSelection;
    EXPECT_TRUE(string.Contains(StringGridOptions::dgAlwaysShowSelection));
    EXPECT_FALSE(string.Contains(dgDragCell));
    EXPECT_EQ(data & ::dgAlwaysShowSelection, 1u << 9);
}
