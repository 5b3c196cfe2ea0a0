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

// The runners' table in an editing grid on a form, as a window shows it.
struct PasteGrid {
    RunnerData data{TRunnerSource::Firebird};
    TDataSource src;
    TForm form{nullptr};
    TrDBGrid* grid;

    PasteGrid()
    {
        src.SetDataSet(&data.DataSet());
        form.SetBounds(0, 0, 800, 300);
        grid = new TrDBGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 780, 280);
        grid->SetOptions(grid->Options() | dgEditing);
        grid->OptionsEx2().Editors.AllowPasteMultipleCells = true;
        grid->SetDataSource(&src);
        form.AfterConstruction();
    }

    // Ctrl+V with Text on the clipboard, in the first record's column Field;
    // the table is then read back.
    void Paste(const QString& Field, const QString& Text)
    {
        TDataSet& ds = data.DataSet();
        ds.First();
        grid->SetSelectedIndex(grid->GetFieldNameColumnIndex(Field));
        Clipboard()->SetAsText(Text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(grid->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(grid->Widget(), &release);
        EXPECT_EQ(ds.State(), dsBrowse) << "every line was a record of its own and was posted";
        ds.Close();
        ds.Open();  // read back from the table
    }
};

}  // namespace

// A name typed with an opening quotation mark only ("Jussi, as from a text
// editor) is an ordinary character: the line's other cell and the next lines
// still reach their own columns and records. A cell quoted as the copy
// writes it loses its quotes.
TEST(RDBGridPasteFb, AQuoteNotClosedInItsLineSwallowsNothing)
{
    PasteGrid g;
    g.Paste(QStringLiteral("NAME"),
            QStringLiteral("\"Jussi\tKiito-Tampere\r\nP\u00e4ivi\tRasti\r\n\"Aamu \"\"Virta\"\"\"\tOK Espoo\r\n"));
    TDataSet& ds = g.data.DataSet();
    EXPECT_EQ(g.data.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Values(ds, "NAME"), (QStringList{QStringLiteral("\"Jussi"), QStringLiteral("P\u00e4ivi"),
                                                QStringLiteral("Aamu \"Virta\""), QStringLiteral("aalto"),
                                                QStringLiteral("\u00d6hman")}));
    EXPECT_EQ(Values(ds, "CLUB"), (QStringList{QStringLiteral("Kiito-Tampere"), QStringLiteral("Rasti"),
                                                QStringLiteral("OK Espoo"), QStringLiteral("Rasti"), QStringLiteral("Kiito")}));
}

// Text that other programs on Linux put on the clipboard ends its lines with
// LF alone: each line still fills its own record, and a cell quoted with its
// own line break (as a spreadsheet writes it) stays one cell.
TEST(RDBGridPasteFb, LinesEndingInLineFeedsFillARecordEach)
{
    struct Case {
        const char* Field;
        QString Text;
        const char* Checked;
        QStringList Expected;
    };
    const Case cases[] = {
        {"NAME", QStringLiteral("Aaa\tBbb\nCcc\tDdd\n"), "CLUB",
         {QStringLiteral("Bbb"), QStringLiteral("Ddd"), QString(), QStringLiteral("Rasti"), QStringLiteral("Kiito")}},
        {"NAME", QStringLiteral("Aaa\tBbb\nCcc\tDdd\n"), "NAME",
         {QStringLiteral("Aaa"), QStringLiteral("Ccc"), QStringLiteral("O'Neil"), QStringLiteral("aalto"), QStringLiteral("\u00d6hman")}},
        {"SECS", QStringLiteral("1\n2\n3"), "SECS",
         {QStringLiteral("1,00"), QStringLiteral("2,00"), QStringLiteral("3,00"), QString(), QStringLiteral("3000,00")}},
        {"NAME", QStringLiteral("Eee\t\"Rivi 1\nRivi 2\"\nFff\tGgg\n"), "CLUB",
         {QStringLiteral("Rivi 1\r\nRivi 2"), QStringLiteral("Ggg"), QString(), QStringLiteral("Rasti"), QStringLiteral("Kiito")}},
        {"NAME", QStringLiteral("Hhh\r\nIii\nJjj"), "NAME",
         {QStringLiteral("Hhh"), QStringLiteral("Iii"), QStringLiteral("Jjj"), QStringLiteral("aalto"), QStringLiteral("\u00d6hman")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        PasteGrid g;
        g.Paste(QLatin1String(c.Field), c.Text);
        EXPECT_EQ(g.data.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(Values(g.data.DataSet(), c.Checked), c.Expected);
    }
}
