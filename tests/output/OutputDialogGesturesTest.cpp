// The operator's ways out of the export dialog and the two print dialogs, and
// through their fields, each sent as the window system sends it: the close
// box (the close event it sends for the box and for Alt+F4), Escape, Enter
// while typing in each edit, and a choice in each list by keys alone and by
// single clicks. What each gesture leaves behind is checked: the window, and
// the files written (or not).

#include "components/base/rdlg.h"
#include "components/output/rDBExport.h"
#include "components/output/rDBPrint.h"
#include "components/output/rDBPrintDirect.h"
#include "components/output/rDBPrintDirectPreview.h"
#include "platform/print/Printers.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/gestures/Gestures.h"
#include "tests/output/ExportFixture.h"
#include "tests/support/RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

enum class TDialog { Export, PrintRtf, PrintDirect };

struct TRow {
    TDialog Dialog;
    TGesture Gesture;
};

const char* DialogName(TDialog D)
{
    switch (D) {
    case TDialog::Export: return "Export";
    case TDialog::PrintRtf: return "PrintToRtf";
    case TDialog::PrintDirect: return "PrintDirect";
    }
    return "";
}

std::string RowName(const ::testing::TestParamInfo<TRow>& Info)
{
    return std::string(DialogName(Info.param.Dialog)) + "_" + GestureName(Info.param.Gesture);
}

bool IsDialog(TDialog D, TCustomForm* F)
{
    switch (D) {
    case TDialog::Export: return dynamic_cast<TrDBExportForm*>(F);
    case TDialog::PrintRtf: return dynamic_cast<TrDBPrintForm*>(F);
    case TDialog::PrintDirect: return dynamic_cast<TrDBPrintDirectForm*>(F);
    }
    return false;
}

// The single click that takes an entry of a list that a click dropped down:
// on another entry than the chosen one, in the list as shown.
bool ClickOtherEntry(TWinControl* List)
{
    auto* combo = qobject_cast<QComboBox*>(List->Widget());
    if (!combo || !combo->view() || !combo->view()->isVisible())
        return false;
    QAbstractItemView* view = combo->view();
    const int other = combo->currentIndex() + 1 < combo->count() ? combo->currentIndex() + 1 : combo->currentIndex() - 1;
    const QRect r = view->visualRect(view->model()->index(other, 0));
    // A click within the double-click interval of the opening click counts
    // as its second one: the list takes no click until its own timer for
    // that interval has been delivered, which a busy machine may do late.
    // The operator's second click comes later: once the interval is over
    // (and the twentieth by which a coarse timer may run late), the events
    // due by then are delivered before the click.
    QElapsedTimer since;
    since.start();
    const qint64 interval = QApplication::doubleClickInterval() * 21 / 20 + 1;
    QTest::qWaitFor([&] { return since.elapsed() > interval; }, int(interval) + 5000);
    QApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    gesture::Settle();
    return combo->currentIndex() == other;
}

class OutputDialogGestures : public ::testing::TestWithParam<TRow> {
protected:
    void SetUp() override
    {
        SetPrintersForTesting(QStringList{QStringLiteral("Desk"), QStringLiteral("Office")}, QStringLiteral("Desk"));
        ParioCompConfig.rDBPrintCfg.PrintData_Dir = printData.path();
        ParioCompConfig.RTFRepDlgCfg.ExportExcelNoFileName = true;
        data = MakeAwkwardTable();
        grid = std::make_unique<TExportGrid>(data.get());
        grid->Form->Show();
        previousModal = SetModalHook([this](TCustomForm* F) {
            if (dynamic_cast<TrDlgForm*>(F)) {
                ++messages;
                return int(mrOk);
            }
            if (dynamic_cast<TrDBPrintDirectPreviewForm*>(F)) {
                ++previews;
                return int(mrCancel);
            }
            if (IsDialog(GetParam().Dialog, F) && steps) {
                const auto s = std::move(steps);
                steps = nullptr;
                s(F);
            }
            return int(mrCancel);
        });
        // the save dialog is answered with a new file of the export folder each time
        previousCommon = SetCommonDialogHook([this](TCommonDialog* D, QString&) {
            auto* save = dynamic_cast<TSaveDialog*>(D);
            if (!save)
                return false;
            save->FileName = exportDir.filePath(QStringLiteral("export%1.%2").arg(++saves).arg(save->DefaultExt));
            return true;
        });
    }
    void TearDown() override
    {
        SetModalHook(previousModal);
        SetCommonDialogHook(previousCommon);
        SetPrintersForTesting(std::nullopt);
        ParioCompConfig.rDBPrintCfg.PrintData_Dir.clear();
    }

    // Opens the dialog as the grid action module does and runs one gesture on
    // its Index'th edit or list (all of them in turn for those gestures).
    TSeen Go(int Index)
    {
        TSeen seen;
        steps = [&](TCustomForm* F) {
            seen.Reached = true;
            gesture::BackTo(F);
            gesture::Perform(F, GetParam().Gesture, Index, seen);
            if (GetParam().Gesture == TGesture::ListClick && seen.OpenAfter && Index < seen.Controls)
                seen.ChoiceTaken = ClickOtherEntry(gesture::Lists(F)[Index]);
            // the list dropped down again by keys and closed with Escape: the
            // Escape is the list's, the dialog stays
            if (GetParam().Gesture == TGesture::ListKeys && seen.OpenAfter && Index < seen.Controls) {
                gesture::Lists(F)[Index]->SetFocus();
                gesture::Settle();
                realinput::Key(F, Qt::Key_Down, Qt::AltModifier);
                gesture::Settle();
                realinput::Key(F, Qt::Key_Escape);
                gesture::Settle();
                seen.OpenAfter = F->Visible();
            }
            seen.ListShown = false;
            for (TWinControl* l : gesture::Lists(F))
                if (auto* c = dynamic_cast<TComboBox*>(l); c && c->DroppedDown())
                    seen.ListShown = true;
            if (F->Visible())
                gesture::CloseLists(F);
        };
        switch (GetParam().Dialog) {
        case TDialog::Export: DBExport(grid->Grid, true, true, false, false); break;
        case TDialog::PrintRtf: DBPrint(grid->Grid, true, true, QString()); break;
        case TDialog::PrintDirect: DBPrintDirect(grid->Grid, true, true, QString()); break;
        }
        return seen;
    }
    // Exported files and printed documents (not the page templates that
    // the first print writes beside them).
    int Written() const
    {
        static const QRegularExpression document(QStringLiteral("^printdata\\d+\\.rtf$"));
        const QStringList documents = QDir(printData.path()).entryList(QDir::Files).filter(document);
        return int(QDir(exportDir.path()).entryList(QDir::Files).size() + documents.size());
    }

    QuietOpener opener;
    QTemporaryDir exportDir, printData;
    std::unique_ptr<TClientDataSet> data;
    std::unique_ptr<TExportGrid> grid;
    std::function<void(TCustomForm*)> steps;
    int messages = 0, previews = 0, saves = 0;
    TModalHook previousModal;
    TCommonDialogHook previousCommon;
};

TEST_P(OutputDialogGestures, EachWayOutLeavesWhatItShould)
{
    const TGesture g = GetParam().Gesture;
    const std::string where = "after " + std::string(GestureName(g));
    if (g == TGesture::CloseBox || g == TGesture::Escape) {
        const TSeen seen = Go(0);
        ASSERT_TRUE(seen.Reached);
        EXPECT_FALSE(seen.OpenAfter) << where;
        EXPECT_EQ(seen.ModalResult, mrCancel) << where;
        EXPECT_EQ(Written(), 0) << where << ": the dialog was left, nothing is written";
        EXPECT_EQ(messages, 0);
        return;
    }
    for (int i = 0;; ++i) {
        const int before = Written();
        const int previewsBefore = previews;
        const TSeen seen = Go(i);
        ASSERT_TRUE(seen.Reached);
        if (i == 0) {
            ASSERT_GT(seen.Controls, 0) << "the dialog offers none to try";
        }
        if (i >= seen.Controls)
            break;
        SCOPED_TRACE(seen.Control.toStdString());
        EXPECT_TRUE(seen.OpenAfter) << where << ": the dialog went";
        EXPECT_EQ(messages, 0) << where;
        if (g == TGesture::EnterInEdit) {
            EXPECT_TRUE(seen.TextKept) << "the typed text was lost";
            // Enter runs the dialog's default button: the export and the
            // print to RTF write their document, the direct print previews
            if (GetParam().Dialog == TDialog::PrintDirect) {
                EXPECT_EQ(Written(), before);
                EXPECT_EQ(previews, previewsBefore + 1);
            } else {
                EXPECT_EQ(Written(), before + 1);
            }
        } else {
            EXPECT_TRUE(seen.ChoiceTaken) << "the list did not take the choice";
            EXPECT_FALSE(seen.ListShown) << "a list stayed down";
            EXPECT_EQ(Written(), before) << "a choice in a list wrote a file";
            EXPECT_EQ(previews, previewsBefore);
        }
    }
}

std::vector<TRow> Rows()
{
    std::vector<TRow> rows;
    for (TDialog d : {TDialog::Export, TDialog::PrintRtf, TDialog::PrintDirect})
        for (TGesture g : {TGesture::CloseBox, TGesture::Escape, TGesture::EnterInEdit, TGesture::ListKeys, TGesture::ListClick})
            rows.push_back({d, g});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(OutputDialogs, OutputDialogGestures, ::testing::ValuesIn(Rows()), RowName);

}  // namespace

