// The grid's click: a cell chosen by the keyboard is chosen as a click on it
// would choose it, once per gesture, and a key that moves nowhere clicks
// nothing; the data grid clicks when a key takes it to another record.
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Gesture {
    const char* Name;
    Qt::Key Key;  // Qt::Key_unknown: a mouse click on the cell (Col, Row)
    int Col, Row;
    int Clicks;
    int RowAfter, ColAfter;
};

// Runs a gesture on a grid standing on its first data cell.
void Check(TCustomGrid* Grid, TForm* Form, const Gesture& G, int& Clicks)
{
    Form->Show();
    Grid->SetFocus();
    QApplication::processEvents();
    Clicks = 0;
    if (G.Key == Qt::Key_unknown) {
        const TRect r = Grid->CellRect(G.Col, G.Row);
        realinput::Click(Grid, QPoint(r.Left + 4, r.Top + 4));
    } else {
        realinput::Key(Grid, G.Key);
    }
    EXPECT_EQ(Clicks, G.Clicks) << G.Name;
    EXPECT_EQ(Grid->Row(), G.RowAfter) << G.Name;
    EXPECT_EQ(Grid->Col(), G.ColAfter) << G.Name;
}

// A grid of the class filling a window of its own, counting its clicks.
template <class TGrid>
TGrid* PlaceGrid(std::unique_ptr<TForm>& Form, int& Clicks)
{
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    auto* grid = new TGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(0, 0, 380, 280);
    grid->OnClick = [&Clicks](TComponent*) { ++Clicks; };
    return grid;
}

}  // namespace

TEST(GridKeyClickTest, StringGridClicksOncePerChoice)
{
    const Gesture gestures[] = {
        {"Down", Qt::Key_Down, 0, 0, 1, 2, 1},
        {"Right", Qt::Key_Right, 0, 0, 1, 1, 2},
        {"Up on the first data row", Qt::Key_Up, 0, 0, 0, 1, 1},
        {"Left on the first data column", Qt::Key_Left, 0, 0, 0, 1, 1},
        {"End", Qt::Key_End, 0, 0, 1, 1, 3},
        {"a mouse click on another cell", Qt::Key_unknown, 2, 3, 1, 3, 2},
    };
    for (const Gesture& g : gestures) {
        std::unique_ptr<TForm> form;
        int clicks = 0;
        auto* grid = PlaceGrid<TStringGrid>(form, clicks);
        grid->SetColCount(4);
        grid->SetRowCount(5);
        Check(grid, form.get(), g, clicks);
    }
}

TEST(GridKeyClickTest, DataGridClicksWhenAKeyTakesItToAnotherRecord)
{
    const Gesture gestures[] = {
        {"Down", Qt::Key_Down, 0, 0, 1, 2, 1},
        {"Up on the first record", Qt::Key_Up, 0, 0, 0, 1, 1},
        {"Page down", Qt::Key_PageDown, 0, 0, 1, 4, 1},
        {"Right", Qt::Key_Right, 0, 0, 1, 1, 2},
    };
    for (const Gesture& g : gestures) {
        TClientDataSet data;
        data.AddField(QStringLiteral("ID"), ftInteger);
        data.AddField(QStringLiteral("NAME"), ftWideString, 20);
        data.CreateDataSet();
        for (int i = 1; i <= 4; ++i)
            data.AppendRecord({i, QStringLiteral("rivi %1").arg(i)});
        data.First();
        TDataSource source;
        source.SetDataSet(&data);
        std::unique_ptr<TForm> form;
        int clicks = 0;
        auto* grid = PlaceGrid<TDBGrid>(form, clicks);
        grid->SetDataSource(&source);
        Check(grid, form.get(), g, clicks);
        if (g.Clicks > 0 && g.Key != Qt::Key_Right) {
            EXPECT_EQ(data.RecNo(), g.RowAfter) << g.Name;
        }
        form.reset();
    }
}
