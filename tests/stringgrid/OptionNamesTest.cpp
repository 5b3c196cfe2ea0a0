// The grid's options as calling code writes them: members by their own
// names, a set joined with |, one member standing for the set holding it.
#include "StringGridFixture.h"

TEST_F(StringGridTest, OptionsAreWrittenByTheirNamesAndNeverTakenForOrdinals)
{
    const TOptionsEx both = dgSelectRange | dgAlwaysShowSelection;
    EXPECT_TRUE(both.Contains(dgSelectRange));
    EXPECT_TRUE(both.Contains(dgAlwaysShowSelection));
    EXPECT_FALSE(both.Contains(dgDragCell));
    EXPECT_TRUE(both - dgSelectRange == TOptionsEx(dgAlwaysShowSelection));
    EXPECT_TRUE(TOptionsEx() == OptEx(dgDragCell) - dgDragCell);

    // Shift+Right then Shift+Down selects a range only with dgSelectRange;
    // dgSelectRange's ordinal is dgDragCell's bit, and dgDragCell |
    // dgAlwaysShowSelection as plain numbers is dgSelectRange's bit.
    struct Case {
        const char* Options;
        TOptionsEx Set;
        bool Range;
    } cases[] = {
        {"dgSelectRange", dgSelectRange, true},
        {"dgDragCell | dgAlwaysShowSelection", dgDragCell | dgAlwaysShowSelection, false},
        {"empty", TOptionsEx(), false},
    };
    Fill({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}});
    for (const Case& c : cases) {
        grid->SetOptionsEx(c.Set);
        EXPECT_TRUE(grid->OptionsEx() == c.Set) << c.Options;
        ShowFocused(1, 1);
        grid->ResetSelRange();
        SendKey(grid->Widget(), Qt::Key_Right, QString(), Qt::ShiftModifier);
        SendKey(grid->Widget(), Qt::Key_Down, QString(), Qt::ShiftModifier);
        EXPECT_EQ(grid->IsRangeSelected(), c.Range) << c.Options;
        EXPECT_EQ(bool(grid->OptionsEx() & dgSelectRange), c.Range) << c.Options;
    }
    form->Hide();
}
