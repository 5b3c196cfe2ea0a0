// The grid's picture dialog as the program builds it (the data-aware
// picture installed): its tool buttons, pressed with the mouse, keep the kind
// of the stored picture, store a loaded file in the file's own kind, and cut
// the picture onto the clipboard.
#include "components/base/rImageZoom.h"
#include "components/base/rpictool.h"
#include "components/dbcontrols/rDBGridPropsDialogs.h"
#include "components/grid/rDBGridCellForms.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/RealInput.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a blank W by H bitmap, wraps it in a picture and saves it into bytes in Kind's format.
// SetUp uses it to give record 1 a 40 by 30 JPEG, and the cut test checks those sizes on the
// clipboard.
QByteArray PictureBytes(int W, int H, TrGraphicType Kind)
{
    TBitmap bmp;
    bmp.SetSize(W, H);
    TPicture pic;
    pic.AssignBitmap(&bmp);
    QByteArray bytes;
    SavePictureToStream(&pic, bytes, Kind);
    return bytes;
}

// The kind of stored bytes, by their signature.
QString KindOf(const QByteArray& Bytes)
{
    // This check comes first, so a null field value (record 2) and a cleared picture both read as
    // "empty".
    if (Bytes.isEmpty())
        return QStringLiteral("empty");
    // Only leading bytes are compared, and anything unmatched is "other", so a test that expects a
    // kind fails instead of matching by chance.
    if (Bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("JPG");
    if (Bytes.startsWith("\x89PNG"))
        return QStringLiteral("PNG");
    if (Bytes.startsWith("BM"))
        return QStringLiteral("BMP");
    return QStringLiteral("other");
}

class GridPictureDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDBGridPropsDialogs();
        pics.AddField(QStringLiteral("ID"), ftInteger);
        pics.AddField(QStringLiteral("PHOTO"), ftGraphic);
        pics.CreateDataSet();
        // Record 1 stands for "over a stored JPEG" and record 2, with a null photo, for "into an
        // empty field".
        pics.AppendRecord({1, PictureBytes(40, 30, gtJPG)});
        pics.AppendRecord({2, QVariant()});
        src.SetDataSet(&pics);
        // Both files are saved from this one 24 by 16 bitmap, so the names given to SaveToFile
        // differ only in their extension. The load cases expect PNG from kuva.png and JPG from
        // kuva.jpg.
        TBitmap png(24, 16);
        png.SaveToFile(Dir.filePath(QStringLiteral("kuva.png")));
        png.SaveToFile(Dir.filePath(QStringLiteral("kuva.jpg")));
    }
    // The dialog over record Id, shown modally; Steps run inside it.
    void WithDialog(int Id, const std::function<void(TrDBGridGraphicForm&)>& Steps)
    {
        // Locate makes Id the current record before the dialog over Source is shown.
        pics.Locate(QStringLiteral("ID"), Id);
        TrDBGridGraphicForm f(nullptr);
        f.SetBounds(0, 0, 560, 420);
        // With IsEdit set the editing buttons start enabled; the permission test clears it inside
        // the dialog and calls SetAll.
        f.IsEdit = true;
        f.Field = pics.FieldByName(QStringLiteral("PHOTO"));
        f.Source = &src;
        realinput::ShowModalWith(f, [&] { Steps(f); });
        // A dialog that changed the field leaves the dataset in dsEdit; posting here writes the
        // change so Stored can read it back.
        if (pics.State() == dsEdit)
            pics.Post();
    }
    QString Stored(int Id)
    {
        pics.Locate(QStringLiteral("ID"), Id);
        return KindOf(pics.FieldByName(QStringLiteral("PHOTO"))->AsBytes());
    }
    // Clicks the middle of the button with real mouse input, so an enabled or disabled state
    // decides what happens.
    static void Press(TControl* B) { realinput::ClickMiddle(B); }
    TClientDataSet pics;
    TDataSource src;
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(GridPictureDialog, CutPutsThePictureOnTheClipboardAndEmptiesTheField)
{
    // With the clipboard cleared first, GetBitmap below succeeds only if Cut put the picture
    // there.
    Clipboard()->Clear();
    WithDialog(1, [](TrDBGridGraphicForm& f) {
        EXPECT_EQ(f.BorderStyle(), bsSizeable) << "the picture dialog grows with the window";
        ASSERT_TRUE(f.tbClear->Enabled());
        Press(f.tbClear);
        EXPECT_TRUE(f.DBImg->Picture()->Empty());
    });
    EXPECT_EQ(Stored(1), QStringLiteral("empty"));
    TBitmap cut;
    ASSERT_TRUE(Clipboard()->GetBitmap(&cut)) << "the cut picture is on the clipboard";
    EXPECT_EQ(cut.Width(), 40);
    EXPECT_EQ(cut.Height(), 30);

    // Insert puts it back; an empty field takes the dialog's kind, a bitmap.
    WithDialog(1, [](TrDBGridGraphicForm& f) { Press(f.tbPaste); });
    // Nothing is left to keep after the cut, so the empty field takes the dialog's kind and reads
    // as "BMP".
    EXPECT_EQ(Stored(1), QStringLiteral("BMP"));
}

TEST_F(GridPictureDialog, InsertAndLoadKeepTheRightKind)
{
    TBitmap other(50, 20);
    const struct {
        const char* What;
        int Id;
        std::function<void(TrDBGridGraphicForm&)> Do;
        const char* Kind;
    } cases[] = {
        {"Insert over a JPEG keeps JPEG", 1, [&](TrDBGridGraphicForm& f) { Clipboard()->AssignBitmap(&other); Press(f.tbPaste); }, "JPG"},
        {"a PNG file over a JPEG is a PNG", 1,
         [&](TrDBGridGraphicForm& f) { EXPECT_TRUE(f.LoadFromFile(Dir.filePath(QStringLiteral("kuva.png")))); }, "PNG"},
        {"Insert over that PNG keeps PNG", 1, [&](TrDBGridGraphicForm& f) { Clipboard()->AssignBitmap(&other); Press(f.tbPaste); }, "PNG"},
        {"a JPEG file into an empty field is a JPEG", 2,
         [&](TrDBGridGraphicForm& f) { EXPECT_TRUE(f.LoadFromFile(Dir.filePath(QStringLiteral("kuva.jpg")))); }, "JPG"},
    };
    // The cases share records and run in order. The third expects PNG only because the second
    // stored a PNG in record 1.
    for (const auto& c : cases) {
        WithDialog(c.Id, [&](TrDBGridGraphicForm& f) {
            c.Do(f);
            // The kind is checked twice: the dialog's GrType while it is open, then the stored
            // bytes after WithDialog posts.
            EXPECT_EQ(GraphicTypeLabel(f.GrType), QLatin1String(c.Kind)) << c.What;
        });
        EXPECT_EQ(Stored(c.Id), QLatin1String(c.Kind)) << c.What;
    }
}

TEST_F(GridPictureDialog, OpensWithTheFocusOnCloseSoAKeyClosesIt)
{
    // This dialog is built by hand without Locate or IsEdit. ShowModalWith returns its modal
    // result.
    TrDBGridGraphicForm f(nullptr);
    f.SetBounds(0, 0, 560, 420);
    f.Field = pics.FieldByName(QStringLiteral("PHOTO"));
    f.Source = &src;
    const int result = realinput::ShowModalWith(f, [&] {
        EXPECT_EQ(f.ActiveControl(), f.btCancel);
        realinput::Key(&f, Qt::Key_Space);
    });
    EXPECT_EQ(result, mrCancel) << "Space on the focused \"Close\" closes the dialog";
}

TEST_F(GridPictureDialog, WithoutEditPermissionNothingChanges)
{
    WithDialog(1, [](TrDBGridGraphicForm& f) {
        f.IsEdit = false;
        // SetAll re-reads IsEdit into the button states. ClearClick then returns false, and record
        // 1 keeps its JPEG.
        f.SetAll();
        EXPECT_FALSE(f.tbClear->Enabled());
        EXPECT_FALSE(f.tbPaste->Enabled());
        EXPECT_FALSE(f.tbLoad->Enabled());
        EXPECT_FALSE(f.ClearClick());
    });
    EXPECT_EQ(Stored(1), QStringLiteral("JPG"));
}
