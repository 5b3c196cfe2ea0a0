// The library's sizeable dialogs over a grid of clubs: each opens at its
// inner size, can be made as small as its smallest size allows and no
// smaller, and comes back at the size it was closed with (the global
// property file keeps it), however often it is opened. The smallest sizes
// are those of the whole window on the desktop the dialogs were laid out
// for, frame included; the frame there is 16 pixels wide and 39 high.

#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/grid/TrDBGridCellParamsForm.h"
#include "components/grid/rDBGridPropsForm.h"
#include "components/output/rDBExport.h"
#include "components/output/rDBPrint.h"
#include "components/output/rDBPrintDirect.h"
#include "components/output/rDBPrintDirectPreview.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/dbcontrols/GlobalPropFile.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

struct TSizes {
    const char* Name;
    int ClientWidth, ClientHeight;  // as it opens the first time; 0: not fixed
    int LeastWidth, LeastHeight;    // the whole window's smallest size
};

const TSizes Rows[] = {
    {"Sort", 514, 235, 520, 264},
    {"Fields", 517, 311, 520, 340},  // its height limit is the base dialog's
    {"StoredFilters", 400, 266, 310, 250},
    {"Find", 0, 0, 500, 384},
    {"Filter", 0, 0, 674, 404},
    {"FieldsGroups", 0, 0, 580, 480},
    {"TableProperties", 0, 0, 640, 440},
    {"CellConditions", 0, 0, 600, 200},
    {"ValueToCompare", 0, 0, 360, 312},
    {"PrintPreview", 635, 456, 500, 494},
    {"Export", 491, 371, 492, 400},
    {"PrintToRtf", 504, 342, 480, 356},
    {"PrintDirect", 502, 411, 508, 440},
};

constexpr int FrameWidth = 16, FrameHeight = 39;

class WindowLimits : public ClubsGridFixture, public ::testing::WithParamInterface<TSizes> {
protected:
    void SetUp() override
    {
        ClubsGridFixture::SetUp();
        form->SetName(QStringLiteral("fmClubs"));
        grid->SetName(QStringLiteral("grClubs"));
        path = dir.filePath(QStringLiteral("sorvex.ini"));
        file = OpenGlobalFile(path);
    }
    void TearDown() override
    {
        file.reset();
        ClubsGridFixture::TearDown();
    }
    // The dialog of the row, ready to be shown over the clubs.
    std::unique_ptr<TCustomForm> Make(const std::string& Name)
    {
        if (Name == "Sort") {
            auto f = std::make_unique<TrDBSortForm2>(nullptr);
            f->rDBGrid = grid;
            return f;
        }
        if (Name == "Fields") {
            auto f = std::make_unique<TrDBFieldsForm>(nullptr);
            f->GDS = grid;
            return f;
        }
        if (Name == "StoredFilters") {
            auto f = std::make_unique<TrDBFilterSaverForm>(nullptr);
            f->G = grid;
            return f;
        }
        if (Name == "Find") {
            auto f = std::make_unique<TrDBFindForm>(nullptr);
            f->GDS = grid;
            return f;
        }
        if (Name == "Filter") {
            auto f = std::make_unique<TrDBFilterForm>(nullptr);
            f->GDS = grid;
            return f;
        }
        if (Name == "FieldsGroups") {
            auto f = std::make_unique<TrDBFieldsGroupForm>(nullptr);
            f->Gr = grid;
            return f;
        }
        if (Name == "TableProperties") {
            auto f = std::make_unique<TrDBGridPropsForm>(nullptr);
            f->Gr = grid;
            return f;
        }
        if (Name == "CellConditions")
            return std::make_unique<TrDBGridCellParamsForm>(nullptr, grid);
        if (Name == "ValueToCompare")
            return std::make_unique<TrDBGridCellParamsValuesForm>(nullptr);
        if (Name == "PrintPreview")
            return std::make_unique<TrDBPrintDirectPreviewForm>(nullptr);
        std::unique_ptr<TrDBSourceDlgForm> f;
        if (Name == "Export")
            f = std::make_unique<TrDBExportForm>(nullptr);
        else if (Name == "PrintToRtf")
            f = std::make_unique<TrDBPrintForm>(nullptr);
        else
            f = std::make_unique<TrDBPrintDirectForm>(nullptr);
        f->SetSource(stGrid, grid, clubs.get());
        return f;
    }
    // The program ends (the file is written) and starts again.
    void Restart()
    {
        file.reset();
        file = OpenGlobalFile(path);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TPropSaveFile> file;
};

QSize Inner(const TCustomForm& F) { return QSize(F.Width(), F.Height()); }

TEST_P(WindowLimits, OpensAtItsSizeShrinksToItsLeastAndComesBackAsLeft)
{
    const TSizes& row = GetParam();
    const QSize least(row.LeastWidth - FrameWidth, row.LeastHeight - FrameHeight);

    auto first = Make(row.Name);
    first->Show();
    const QSize opened = Inner(*first);
    if (row.ClientWidth > 0) {
        EXPECT_EQ(opened, QSize(row.ClientWidth, row.ClientHeight)) << "the size it opens with";
    }
    EXPECT_EQ(first->Widget()->window()->minimumSize(), least) << "what the window manager lets the user drag it to";
    first->Close();
    first.reset();

    for (int again = 1; again <= 2; ++again) {
        auto f = Make(row.Name);
        f->Show();
        EXPECT_EQ(Inner(*f), opened) << "opened again, time " << again;
        f->Close();
    }

    // Made as small as it goes, in code as by the user's drag.
    auto small = Make(row.Name);
    small->Show();
    small->SetBounds(small->Left(), small->Top(), 10, 10);
    EXPECT_EQ(Inner(*small), least) << "no smaller than its least size";
    small->Widget()->window()->resize(1, 1);
    EXPECT_EQ(Inner(*small), least);
    small->Close();
    small.reset();
    Restart();
    auto back = Make(row.Name);
    back->Show();
    EXPECT_EQ(Inner(*back), least) << "comes back as small as it was left";
    back->Close();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, WindowLimits, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TSizes>& I) { return std::string(I.param.Name); });

// Every visible control of the window and of its groups, as drawn.
void CollectShown(const TWinControl& Parent, std::vector<const TControl*>& Out)
{
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl* c = Parent.Controls(i);
        if (!c->Visible())
            continue;
        Out.push_back(c);
        if (auto* w = dynamic_cast<const TWinControl*>(c))
            CollectShown(*w, Out);
    }
}

bool Overlap(const TRect& A, const TRect& B)
{
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TSizes RowOf(const std::string& Name)
{
    for (const TSizes& r : Rows)
        if (Name == r.Name)
            return r;
    return {};
}

// The dialogs whose controls were once drawn for their opening size only.
class ControlsInTheWindow : public WindowLimits {};

TEST_P(ControlsInTheWindow, NoTwoOverlapFromTheOpeningToTheLeastSize)
{
    const TSizes& row = GetParam();
    auto f = Make(row.Name);
    // The optional boxes take their places too, as the configuration may show them.
    if (auto* filter = dynamic_cast<TrDBFilterForm*>(f.get()))
        filter->cbDelQuotes->SetVisible(true);
    if (auto* find = dynamic_cast<TrDBFindForm*>(f.get())) {
        find->cbDelQuotes->SetVisible(true);
        find->chIgnoreDiacritics->SetVisible(true);
    }
    f->Show();
    const QSize opened = Inner(*f);
    for (const QSize size : {opened, QSize(opened.width() - 10, opened.height() - 20), QSize(1, 1)}) {
        f->Widget()->window()->resize(size);
        std::vector<const TControl*> shown;
        CollectShown(*f, shown);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->Parent() == shown[j]->Parent()) {
                    EXPECT_FALSE(Overlap(shown[i]->BoundsRect(), shown[j]->BoundsRect()))
                        << shown[i]->Name().toStdString() << " '" << shown[i]->Caption().toStdString() << "' and "
                        << shown[j]->Name().toStdString() << " '" << shown[j]->Caption().toStdString() << "' at "
                        << Inner(*f).width() << " x " << Inner(*f).height();
                }
    }
    f->Close();
}

INSTANTIATE_TEST_SUITE_P(GridDialogs, ControlsInTheWindow, ::testing::Values(RowOf("Find"), RowOf("Filter")),
                         [](const ::testing::TestParamInfo<TSizes>& I) { return std::string(I.param.Name); });

}  // namespace
