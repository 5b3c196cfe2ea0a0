// Pasting table text into a grid over a Firebird table by the key Ctrl+V:
// each line of the text goes into its own record, which is stored.

#include "components/grid/rDBGrid.h"
#include "platform/database/DataSource.h"
#include "platform/database/Fields.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "tests/grid/FilterDataFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QStringList Values(TDataSet& D, const char* Name)
{
    QStringList r;
    for (D.First(); !D.Eof(); D.Next())
        r << D.FieldByName(QLatin1String(Name))->AsString();
    return r;
}

}  // namespace

// A name typed with an opening quotation mark only ("Jussi, as from a text
// editor) is an ordinary character: the line's other cell and the next lines
// still reach their own columns and records. A cell quoted as the copy
// writes it loses its quotes.
TEST(RDBGridPasteFb, AQuoteNotClosedInItsLineSwallowsNothing)
{
    RunnerData data(TRunnerSource::Firebird);
    TDataSet& ds = data.DataSet();
    TDataSource src;
    src.SetDataSet(&ds);
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 300);
    auto* grid = new TrDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 780, 280);
    grid->SetOptions(grid->Options() | dgEditing);
    grid->OptionsEx2().Editors.AllowPasteMultipleCells = true;
    grid->SetDataSource(&src);
    form.AfterConstruction();
    ds.First();
    grid->SetSelectedIndex(grid->GetFieldNameColumnIndex(QStringLiteral("NAME")));

    Clipboard()->SetAsText(QStringLiteral("\"Jussi\tKiito-Tampere\r\nP\u00e4ivi\tRasti\r\n\"Aamu \"\"Virta\"\"\"\tOK Espoo\r\n"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(grid->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(grid->Widget(), &release);

    EXPECT_EQ(ds.State(), dsBrowse) << "every line was a record of its own and was posted";
    ds.Close();
    ds.Open();  // read back from the table
    EXPECT_EQ(data.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Values(ds, "NAME"), (QStringList{QStringLiteral("\"Jussi"), QStringLiteral("P\u00e4ivi"),
                                                QStringLiteral("Aamu \"Virta\""), QStringLiteral("aalto"),
                                                QStringLiteral("\u00d6hman")}));
    EXPECT_EQ(Values(ds, "CLUB"), (QStringList{QStringLiteral("Kiito-Tampere"), QStringLiteral("Rasti"),
                                                QStringLiteral("OK Espoo"), QStringLiteral("Rasti"), QStringLiteral("Kiito")}));
}
