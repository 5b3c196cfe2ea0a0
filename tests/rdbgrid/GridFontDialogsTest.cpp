// The grid's font choices worked on the shown font dialog with real keys:
// "Text font" gives the grid and every column the font and colour chosen,
// "Title row font" and the memo dialog's "Font..." keep a font confirmed
// unchanged as it was named, and a cancelled dialog changes nothing.

#include "tests/rdbgrid/RDBGridFixture.h"

#include "components/base/rMemoEx.h"
#include "components/grid/rDBGridCellForms.h"
#include "components/grid/rDBGridPropsForm.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ShownFontDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// The dialog shown on Grid; Body works it, then it is closed.
void WithShownDialog(TrDBGrid* Grid, const std::function<void(TrDBGridPropsForm&)>& Body)
{
    TrDBGridPropsForm f(nullptr);
    f.Gr = Grid;
    f.AdjustVisibility(true, true, true, true);
    QTimer::singleShot(0, [&] {
        Body(f);
        QApplication::processEvents();
        f.SetModalResult(mrClose);
    });
    f.ShowModal();
}

// Picks the colour named Name in the font dialog's colour list by typing it,
// then leaves the dialog with Key.
std::function<void(QFontDialog*)> PickColor(const QString& Name, Qt::Key Key)
{
    return [Name, Key](QFontDialog* d) {
        QComboBox* color = shownfont::ColorChoice(d);
        ASSERT_NE(color, nullptr) << "the font dialog offers the text colour";
        color->setFocus();
        QTest::keyClicks(color, Name);
        EXPECT_EQ(color->currentText(), Name);
        QTest::keyClick(color, Key);
    };
}

}  // namespace

TEST_F(RDBGridTest, TextFontTakesTheColourChosenInTheFontDialog)
{
    struct Case {
        const char* What;
        Qt::Key Key;
        TColor Expected;
    };
    const Case cases[] = {
        {"confirmed", Qt::Key_Return, clRed},
        {"cancelled", Qt::Key_Escape, clWindowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        grid->Font()->SetColor(clWindowText);
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            grid->Columns()->Items(i)->Font()->SetColor(clWindowText);
        bool answered = false;
        WithShownDialog(grid, [&](TrDBGridPropsForm& f) {
            shownfont::AnswerNext(PickColor(QStringLiteral("Red"), c.Key), &answered);
            QTest::mouseClick(f.btFont->Widget(), Qt::LeftButton);
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(grid->Font()->Color(), c.Expected);
        ASSERT_GT(grid->Columns()->Count(), 0);
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            EXPECT_EQ(grid->Columns()->Items(i)->Font()->Color(), c.Expected) << "column " << i;
    }
}

TEST_F(RDBGridTest, FontsConfirmedUnchangedKeepTheirNames)
{
    grid->Font()->SetName(QStringLiteral("Tahoma"));
    grid->TitleFont()->SetName(QStringLiteral("MS Sans Serif"));
    const auto confirm = [](QFontDialog* d) { QTest::keyClick(d, Qt::Key_Return); };
    WithShownDialog(grid, [&](TrDBGridPropsForm& f) {
        shownfont::AnswerNext(confirm);
        QTest::mouseClick(f.btFont->Widget(), Qt::LeftButton);
        shownfont::AnswerNext(confirm);
        QTest::mouseClick(f.btFontTitle->Widget(), Qt::LeftButton);
    });
    EXPECT_EQ(grid->Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid->Columns()->Items(0)->Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid->TitleFont()->Name(), QStringLiteral("MS Sans Serif"));

    // the memo dialog's "Font..." runs its FontDlg on the memo's font
    TrDBGridMemoForm memo(nullptr);
    memo.Memo->Font()->SetName(QStringLiteral("Tahoma"));
    memo.Memo->Font()->SetSize(10);
    bool answered = false;
    shownfont::AnswerNext([](QFontDialog* d) {
        QLineEdit* size = shownfont::FieldShowing(d, QStringLiteral("10"));
        ASSERT_NE(size, nullptr);
        size->setFocus();
        QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(size, QStringLiteral("14"));
        QTest::keyClick(size, Qt::Key_Return);
    }, &answered);
    memo.mnFont->Click();
    EXPECT_TRUE(answered);
    EXPECT_EQ(memo.FontDlg->Font.Size(), 14);
    EXPECT_EQ(memo.Memo->Font()->Size(), 14);
    EXPECT_EQ(memo.Memo->Font()->Name(), QStringLiteral("Tahoma"));
}
