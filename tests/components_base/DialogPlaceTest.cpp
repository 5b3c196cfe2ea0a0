// The library's dialogs keep their size and place in a property file between runs.
#include "components/base/rImageEdit.h"
#include "components/base/rdlg_baseform.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TPropSaveMain.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The caller owns the returned file; it has no owner component and is loaded from Path at once.
std::unique_ptr<TPropSaveFile> OpenFile(const QString& Path)
{
    auto f = std::make_unique<TPropSaveFile>(nullptr);
    f->SetFileName(Path);
    f->LoadFile();
    return f;
}

int ShowEditor(TPropSaveFile* File, const std::function<void(TrImageEditForm*)>& Drive)
{
    TrImageEditForm::LastPos = TRect();  // only the file may carry the place over
    TPicture pic;
    pic.Bitmap()->SetSize(20, 10);
    // Stands in for the modal loop: Drive works on the shown editor, and mrAbort then ends the
    // dialog without user input. The earlier hook is put back after the call.
    auto old = SetModalHook([&](TCustomForm* f) {
        Drive(dynamic_cast<TrImageEditForm*>(f));
        return int(mrAbort);
    });
    ShowImageEdit(nullptr, &pic, File, true, true);
    SetModalHook(old);
    // The return value carries nothing; results come out through Drive.
    return 0;
}

}  // namespace

TEST(DialogPlaceTest, ThePictureEditorKeepsItsSizeInTheFileItIsGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dialogs.ini"));
    {
        auto file = OpenFile(path);
        ShowEditor(file.get(), [](TrImageEditForm* e) { e->SetBounds(30, 40, 720, 410); });
        ASSERT_TRUE(file->SaveFile());
    }
    auto file = OpenFile(path);
    int width = 0, height = 0;
    ShowEditor(file.get(), [&](TrImageEditForm* e) {
        width = e->Width();
        height = e->Height();
    });
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 410);
    // none given: the editor keeps nothing and opens at its own size
    ShowEditor(nullptr, [&](TrImageEditForm* e) { width = e->Width(); });
    EXPECT_NE(width, 720);
}

TEST(DialogPlaceTest, EveryLibraryDialogHasASaverOnTheApplicationsFile)
{
    QTemporaryDir dir;
    auto file = OpenFile(dir.filePath(QStringLiteral("app.ini")));
    // Makes this file the one that dialogs without a file of their own save into. It is switched
    // off again at the end so the setting does not outlast the file object.
    file->SetUseAsGlobalFile(true);
    auto show = [](const std::function<void(TCustomForm*)>& Drive) {
        TrDlgBaseForm dlg(nullptr);
        dlg.SetName(QStringLiteral("SomeLibraryDialog"));
        auto old = SetModalHook([&](TCustomForm* f) {
            Drive(f);
            return int(mrCancel);
        });
        dlg.ShowModal();
        SetModalHook(old);
    };
    int designed = 0;
    show([&](TCustomForm* f) {
        designed = f->Width();
        // The width is set 67 pixels above the designed width, so a stored width would be told
        // apart from the designed one.
        f->SetBounds(5, 6, designed + 67, 260);
    });
    TPoint place;
    int width = 0;
    show([&](TCustomForm* f) {
        place = TPoint(f->Left(), f->Top());
        width = f->Width();
    });
    // a dialog frame: the stored place comes back, the designed size stays
    EXPECT_EQ(place.X, 5);
    EXPECT_EQ(place.Y, 6);
    // Only the place is restored; the width returns to the designed one.
    EXPECT_EQ(width, designed);
    TrDlgBaseForm another(nullptr);
    another.SetName(QStringLiteral("SomeLibraryDialog"));
    TPropSaveMain* main = another.DlgPropSave;
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->FormIsSaved()) << "the saver keeps the dialog under its name";
    // The saver acts on the form's show and hide.
    EXPECT_EQ(main->PropSaveEvents, pseFormShowHide);
    EXPECT_EQ(main->PropSaveFile(), file.get());
    file->SetUseAsGlobalFile(false);
}
