// The library's dataset dialogs over a grid of clubs: each has its border
// and frame icons, opens at least at its smallest size with its controls
// inside it, and comes back where it was left (the global property file
// keeps the place); a dialog with a dialog border keeps its own size, which
// the user cannot change, whatever size the file holds. The two sizeable
// ones can be made as small as their smallest size allows and come back at
// the size they were left with. The smallest sizes are those of the whole
// window on the desktop the dialogs were laid out for, frame included; the
// frame there is 16 pixels wide and 39 high.

#include "components/base/ParioCompGlobalCfg.h"
#include "components/dbcontrols/rDBFieldsForm.h"
#include "components/dbcontrols/rDBFieldsGroupForm.h"
#include "components/dbcontrols/rDBFilterForm.h"
#include "components/dbcontrols/rDBFilterSaver.h"
#include "components/dbcontrols/rDBFindForm.h"
#include "components/dbcontrols/rDBSortForm2.h"
#include "components/grid/TPropSaveMain.h"
#include "components/grid/TrDBGridCellParamsForm.h"
#include "components/grid/rDBDlgBaseForm.h"
#include "components/grid/rDBGridPropsForm.h"
#include "components/output/rDBExport.h"
#include "components/output/rDBPrint.h"
#include "components/output/rDBPrintDirect.h"
#include "components/output/rDBPrintDirectPreview.h"
#include "tests/dbcontrols/ClubsGridFixture.h"
#include "tests/dbcontrols/GlobalPropFile.h"
#include "components/base/ParioCompGlobalCfg.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

struct TSizes {
    const char* Name;
    int ClientWidth, ClientHeight;  // as it opens the first time; 0: not fixed
    int LeastWidth, LeastHeight;    // the whole window's smallest size
    TFormBorderStyle Border;
    TBorderIcons Icons;
};

const TSizes Rows[] = {
    {"Sort", 514, 235, 520, 264, bsDialog, biSystemMenu},
    {"Fields", 517, 311, 520, 340, bsDialog, biSystemMenu},  // its height limit is the base dialog's
    {"StoredFilters", 400, 266, 310, 250, bsDialog, biSystemMenu},
    {"Find", 0, 0, 500, 384, bsDialog, biSystemMenu},
    {"Filter", 0, 0, 674, 404, bsDialog, biSystemMenu},
    {"FieldsGroups", 0, 0, 580, 480, bsDialog, biSystemMenu},
    {"TableProperties", 0, 0, 640, 440, bsDialog, biSystemMenu},
    {"CellConditions", 0, 0, 600, 200, bsSizeable, biSystemMenu},
    {"ValueToCompare", 0, 0, 360, 312, bsDialog, biSystemMenu},
    {"PrintPreview", 635, 456, 500, 494, bsSizeable, biSystemMenu | biMaximize},
    {"Export", 491, 371, 492, 400, bsDialog, biSystemMenu},
    {"PrintToRtf", 504, 342, 480, 356, bsDialog, biSystemMenu},
    {"PrintDirect", 502, 411, 508, 440, bsDialog, biSystemMenu},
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

TSizes RowOf(const std::string& Name)
{
    for (const TSizes& r : Rows)
        if (Name == r.Name)
            return r;
    return {};
}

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

QSize Inner(const TCustomForm& F) { return QSize(F.Width(), F.Height()); }

QSize Least(const TSizes& Row) { return QSize(Row.LeastWidth - FrameWidth, Row.LeastHeight - FrameHeight); }

// Every shown control lies within the client area of the window or group
// that holds it, where it can be seen and reached.
void ExpectControlsInside(const TCustomForm& F)
{
    std::vector<const TControl*> shown;
    CollectShown(F, shown);
    for (const TControl* c : shown) {
        const TRect area = c->Parent()->ClientRect();
        const TRect r = c->BoundsRect();
        EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= area.Width() && r.Bottom <= area.Height())
            << c->Name().toStdString() << " '" << c->Caption().toStdString() << "' at " << r.Left << "," << r.Top << " "
            << r.Width() << " x " << r.Height() << " in " << c->Parent()->Name().toStdString() << " of " << area.Width()
            << " x " << area.Height();
    }
}

TEST_P(WindowLimits, OpensWithItsBorderAtLeastAtItsLeastSizeWithItsControlsInside)
{
    const TSizes& row = GetParam();
    auto f = Make(row.Name);
    f->Show();
    EXPECT_EQ(f->BorderStyle(), row.Border);
    EXPECT_EQ(f->BorderIcons(), row.Icons) << "no help icon without the help hook";
    const QSize opened = Inner(*f);
    if (row.ClientWidth > 0) {
        EXPECT_EQ(opened, QSize(row.ClientWidth, row.ClientHeight)) << "the size it opens with";
    }
    EXPECT_GE(opened.width(), Least(row).width());
    EXPECT_GE(opened.height(), Least(row).height());
    QWidget* window = f->Widget()->window();
    EXPECT_EQ(window->size(), opened) << "the window shows the size the dialog has";
    if (row.Border == bsDialog) {
        EXPECT_EQ(window->minimumSize(), opened) << "what the window manager lets the user drag it to";
        EXPECT_EQ(window->maximumSize(), opened);
        window->resize(opened + QSize(60, 40));
        EXPECT_EQ(Inner(*f), opened) << "a dialog border does not size";
    } else {
        EXPECT_EQ(window->minimumSize(), Least(row)) << "what the window manager lets the user drag it to";
    }
    ExpectControlsInside(*f);
    f->Close();

    // The library's help hook adds the help icon.
    const TProcOnHelp hook = ParioCompConfig.Global_ProcOnHelp;
    ParioCompConfig.Global_ProcOnHelp = [](TCustomForm*, int) {};
    auto helped = Make(row.Name);
    helped->Show();
    ParioCompConfig.Global_ProcOnHelp = hook;
    EXPECT_EQ(helped->BorderStyle(), row.Border);
    EXPECT_EQ(helped->BorderIcons(), row.Icons | biHelp);
    helped->Close();
}

// The property file as an earlier version of the program left it, when
// every dataset dialog was sizeable: another place and another size. A
// dialog comes back at that place with its own size; a sizeable window at
// that size too.
TEST_P(WindowLimits, ComesBackAtTheStoredPlaceAndAsItsBorderAllowsAtTheStoredSize)
{
    const TSizes& row = GetParam();
    auto first = Make(row.Name);
    first->Show();
    const QSize opened = Inner(*first);
    const QString xy = dynamic_cast<TrDBDlgBaseForm&>(*first).rDlgPropSave->GetFormKey() + QStringLiteral("_XY");
    first->Close();
    first.reset();

    const QSize stored = row.Border == bsDialog ? opened + QSize(40, 30) : Least(row) + QSize(10, 10);
    file->WriteInteger(xy, QStringLiteral("Left"), 12);
    file->WriteInteger(xy, QStringLiteral("Top"), 14);
    file->WriteInteger(xy, QStringLiteral("Right"), 12 + stored.width());
    file->WriteInteger(xy, QStringLiteral("Bottom"), 14 + stored.height());
    Restart();
    for (int again = 1; again <= 2; ++again) {
        auto f = Make(row.Name);
        f->Show();
        EXPECT_EQ(f->Left(), 12) << "opened again, time " << again;
        EXPECT_EQ(f->Top(), 14);
        EXPECT_EQ(Inner(*f), row.Border == bsDialog ? opened : stored);
        EXPECT_EQ(f->Widget()->window()->size(), Inner(*f));
        f->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, WindowLimits, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TSizes>& I) { return std::string(I.param.Name); });

// The sizeable ones, made as small as they go by the user's drag or in
// code, stop at their least size and come back that small.
class SizeableWindow : public WindowLimits {};

TEST_P(SizeableWindow, ShrinksToItsLeastAndComesBackAsLeft)
{
    const TSizes& row = GetParam();
    auto small = Make(row.Name);
    small->Show();
    small->SetBounds(small->Left(), small->Top(), 10, 10);
    EXPECT_EQ(Inner(*small), Least(row)) << "no smaller than its least size";
    small->Widget()->window()->resize(1, 1);
    EXPECT_EQ(Inner(*small), Least(row));
    small->Close();
    small.reset();
    Restart();
    auto back = Make(row.Name);
    back->Show();
    EXPECT_EQ(Inner(*back), Least(row)) << "comes back as small as it was left";
    back->Close();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SizeableWindow, ::testing::Values(RowOf("CellConditions"), RowOf("PrintPreview")),
                         [](const ::testing::TestParamInfo<TSizes>& I) { return std::string(I.param.Name); });

// The dialogs whose controls were once drawn for their opening size only:
// laid out again for the least size (set in code), still none on another.
class ControlsInTheWindow : public WindowLimits {};

TEST_P(ControlsInTheWindow, NoTwoOverlapAtTheOpeningOrTheLeastSize)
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
    for (const QSize size : {opened, QSize(1, 1)}) {
        f->SetBounds(f->Left(), f->Top(), size.width(), size.height());
        ExpectControlsInside(*f);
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
