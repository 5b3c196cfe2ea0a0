// The data-aware picture over an in-memory table of blob pictures: what an
// empty or broken field shows, scaling on paste, converting all records and
// refusing to convert a read-only field.
#include "components/base/rdlg.h"
#include "components/base/rpictool.h"
#include "components/dbcontrols/TBoundButtons.h"
#include "components/dbcontrols/TrDBImage.h"
#include "components/dbcontrols/rDBGridPropsDialogs.h"
#include "components/grid/rDBGridCellForms.h"
#include "platform/database/ClientDataSet.h"
#include "platform/database/DataSource.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/RealInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct HookScope {
    explicit HookScope(TModalHook H) : Old(SetModalHook(std::move(H))) {}
    ~HookScope() { SetModalHook(Old); }
    TModalHook Old;
};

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

class TrDBImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        form->AfterConstruction();
        pics.AddField(QStringLiteral("ID"), ftInteger);
        pics.AddField(QStringLiteral("PHOTO"), ftBlob);
        pics.SetKeyFields(QStringLiteral("ID"));
        pics.CreateDataSet();
        pics.AppendRecord({1, PictureBytes(40, 30, gtBMP)});
        pics.AppendRecord({2, PictureBytes(40, 30, gtJPG)});
        pics.AppendRecord({3, QVariant()});
        pics.AppendRecord({4, QByteArray("not a picture")});
        pics.First();
        src.SetDataSet(&pics);
        img = new TrDBImage(form.get());
        img->SetParent(form.get());
        img->SetBounds(40, 60, 300, 200);
        img->SetDataSource(&src);
        img->SetDataField(QStringLiteral("PHOTO"));
    }
    TrGraphicType Stored(int Id, TPicture* Into = nullptr)
    {
        pics.Locate(QStringLiteral("ID"), Id, {});
        TPicture p;
        return ReadPictureFromField(pics.FieldByName(QStringLiteral("PHOTO")), Into ? Into : &p);
    }
    std::unique_ptr<TForm> form;
    TClientDataSet pics;
    TDataSource src;
    TrDBImage* img = nullptr;
};

TEST_F(TrDBImageTest, ShowsKindEmptyCorruptedAndSubstitute)
{
    EXPECT_EQ(img->ImgGraphicType, gtBMP);
    EXPECT_TRUE(img->BackgroundText().isEmpty());
    pics.Next();
    EXPECT_EQ(img->ImgGraphicType, gtJPG);
    pics.Next();
    EXPECT_EQ(img->ImgGraphicType, gtNoPicture);
    EXPECT_EQ(img->BackgroundText(), QStringLiteral("(empty)"));
    pics.Next();
    EXPECT_EQ(img->ImgGraphicType, gtError);
    EXPECT_EQ(img->BackgroundText(), QStringLiteral("(corrupted)"));

    // A substitute for empty fields: shown locked, the bar's buttons off.
    TBitmap bmp;
    bmp.SetSize(16, 16);
    TPicture sub;
    sub.AssignBitmap(&bmp);
    img->SetPictureIfEmpty(&sub);
    EXPECT_EQ(img->BoundButtons()->Size(), 23);
    EXPECT_EQ(img->BoundButtons()->Name(), QStringLiteral("SubBoundButtons"));
    img->BoundButtons()->SetVisible(true);
    pics.Locate(QStringLiteral("ID"), 3, {});
    EXPECT_TRUE(img->BackgroundText().isEmpty());
    EXPECT_EQ(img->Picture()->Width(), 16);
    EXPECT_TRUE(img->LockOriginalZoom());
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(img->BoundButton(i)->Enabled()) << i;
    pics.First();
    EXPECT_FALSE(img->LockOriginalZoom());
    EXPECT_TRUE(img->BoundButton(1)->Enabled());
}

TEST_F(TrDBImageTest, PasteIsScaledToMaxImageSizeAndKeepsKnownKind)
{
    img->MaxImageSize = 800;
    pics.Locate(QStringLiteral("ID"), 2, {});
    TBitmap big;
    big.SetSize(1600, 1200);
    Clipboard()->AssignBitmap(&big);
    ASSERT_TRUE(img->PasteImageFromClipboard());
    EXPECT_EQ(pics.State(), dsEdit) << "the dataset stays in edit state for the program to post";
    pics.Post();
    TPicture stored;
    EXPECT_EQ(Stored(2, &stored), gtJPG) << "pasted over a JPEG, stored as JPEG";
    EXPECT_EQ(stored.Width(), 800);
    EXPECT_EQ(stored.Height(), 600);

    // Into an empty field: the default kind, bitmap while SaveInJPG is off.
    img->SaveInJPG = false;
    img->MaxImageSize = 0;
    pics.Locate(QStringLiteral("ID"), 3, {});
    Clipboard()->AssignBitmap(&big);
    ASSERT_TRUE(img->PasteImageFromClipboard());
    pics.Post();
    EXPECT_EQ(Stored(3), gtBMP);
}

// A picture resized at the user's request ("Change resolution" in the
// control's menu, the size typed into the box) is stored within
// MaxImageSize too.
TEST_F(TrDBImageTest, AResizedPictureStaysWithinMaxImageSize)
{
    form->Show();
    auto resizeByMenu = [&](int Percent) {
        HookScope typed([&](TCustomForm* F) {
            realinput::Key(F, Qt::Key_A, Qt::ControlModifier);
            realinput::Type(F, QString::number(Percent));
            realinput::Key(F, Qt::Key_Return);
            return F->ModalResult();
        });
        const auto oldPopup = TPopupMenu::PopupHook;
        TPopupMenu::PopupHook = [](TPopupMenu* P) {
            for (int i = 0; i < P->Items()->Count(); ++i)
                if (P->Items()->Items(i)->Caption() == QLatin1String("Change resolution"))
                    P->Items()->Items(i)->Click();
        };
        QWidget* w = img->Widget();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(w, &e);
        TPopupMenu::PopupHook = oldPopup;
    };
    struct Case {
        int Side, Percent, W, H;
    };
    // 900 pixels are written at 800 * 100 / 900 = 88 %: 792.
    const Case cases[] = {{1000, 90, 792, 396}, {500, 200, 800, 400}, {400, 150, 600, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Side);
        pics.Locate(QStringLiteral("ID"), 1, {});
        img->MaxImageSize = 0;
        TBitmap bmp;
        bmp.SetSize(c.Side, c.Side / 2);
        Clipboard()->AssignBitmap(&bmp);
        ASSERT_TRUE(img->PasteImageFromClipboard());
        pics.Post();
        img->MaxImageSize = 800;
        resizeByMenu(c.Percent);
        ASSERT_EQ(pics.State(), dsEdit) << "the resized picture was written";
        pics.Post();
        TPicture stored;
        Stored(1, &stored);
        EXPECT_EQ(stored.Width(), c.W);
        EXPECT_EQ(stored.Height(), c.H);
    }
}

// A limit below 1 % of the picture's longer side leaves no percentage to
// scale by: the user is asked for one (a real key answers the box), and what
// that gives is held to the limit again; cancelling stores nothing.
TEST_F(TrDBImageTest, ALimitBelowOnePercentAsksForTheSize)
{
    form->Show();
    struct Case {
        int Id;
        const char* Answer;  // typed into the size box, empty: Escape
        bool Stored;
        int W, H;
    };
    // 1 % of 1600 x 1200 is 16 x 12, still above 10: written at 10 * 100 / 16 = 62 %.
    const Case cases[] = {{1, "1", true, 9, 7}, {2, "", false, 40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        pics.Locate(QStringLiteral("ID"), c.Id, {});
        img->MaxImageSize = 10;
        TBitmap big;
        big.SetSize(1600, 1200);
        Clipboard()->AssignBitmap(&big);
        int asked = 0;
        {
            HookScope answer([&](TCustomForm* F) {
                ++asked;
                if (*c.Answer) {
                    realinput::Key(F, Qt::Key_A, Qt::ControlModifier);
                    realinput::Type(F, QLatin1String(c.Answer));
                    realinput::Key(F, Qt::Key_Return);
                } else {
                    realinput::Key(F, Qt::Key_Escape);
                }
                return F->ModalResult();
            });
            EXPECT_EQ(img->PasteImageFromClipboard(), c.Stored);
        }
        EXPECT_EQ(asked, 1) << "one question, whatever the answer";
        if (pics.State() == dsEdit)
            pics.Post();
        TPicture stored;
        Stored(c.Id, &stored);
        EXPECT_EQ(stored.Width(), c.W);
        EXPECT_EQ(stored.Height(), c.H);
    }
}

// The picture shown for an empty field is only to look at: no command of
// the control's menu, opened by the mouse as the user does, writes it into
// the record, and the field's picture kind stays "none".
TEST_F(TrDBImageTest, TheStandInForAnEmptyFieldIsNeverStored)
{
    form->Show();
    TBitmap bmp;
    bmp.SetSize(16, 16);
    TPicture sub;
    sub.AssignBitmap(&bmp);
    img->SetPictureIfEmpty(&sub);
    img->SetShowEditor(ieEditModal);
    HookScope answered([](TCustomForm* F) {
        F->SetModalResult(mrOk);
        return int(mrOk);
    });
    static QString wanted;
    auto clickInMenu = [&](const QString& Caption) {
        wanted = Caption;
        const auto oldPopup = TPopupMenu::PopupHook;
        TPopupMenu::PopupHook = [](TPopupMenu* P) {
            std::vector<TMenuItem*> items;
            for (int i = 0; i < P->Items()->Count(); ++i) {
                TMenuItem* it = P->Items()->Items(i);
                items.push_back(it);
                for (int j = 0; j < it->Count(); ++j)
                    items.push_back(it->Items(j));
            }
            for (TMenuItem* it : items)
                if (it->Caption() == wanted && it->Enabled())
                    it->Click();
        };
        QWidget* w = img->Widget();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(w, &e);
        TPopupMenu::PopupHook = oldPopup;
    };
    const QString commands[] = {QStringLiteral("Store in JPG format"), QStringLiteral("Store in JPG format"),
                                QStringLiteral("Change resolution"),
                                QStringLiteral("Edit in new window (brightness, contrast)"),
                                QStringLiteral("current record to JPG"), QStringLiteral("current record to BMP")};
    pics.Locate(QStringLiteral("ID"), 3, {});
    ASSERT_EQ(img->Picture()->Width(), 16);
    for (const QString& c : commands) {
        SCOPED_TRACE(c.toStdString());
        clickInMenu(c);
        EXPECT_EQ(img->ImgGraphicType, gtNoPicture);
        EXPECT_TRUE(pics.FieldByName(QStringLiteral("PHOTO"))->IsNull());
        EXPECT_EQ(img->Picture()->Width(), 16) << "still shown";
    }
    if (pics.State() == dsEdit)
        pics.Post();
    EXPECT_EQ(Stored(3), gtNoPicture);
}

// A picture control loaded onto a form (its data source, then its field, as
// a form's loading sets them) over a field the table hides, with the
// library set to hide such controls: the binding at the end of loading
// hides the control and its caption, and the caption keeps what it had
// then. Shown again by the program, the control comes back without its
// caption; over a field that shows, the caption comes back with it.
TEST_F(TrDBImageTest, TheCaptionKeepsTheVisibilityItHasAfterTheBinding)
{
    TrDBComponentsCfg& cfg = ParioCompConfig.rDBComponentsCfg;
    const bool autoHide = cfg.VisibilityFromField_AutoHide;
    cfg.VisibilityFromField_AutoHide = true;
    for (const bool fieldShows : {false, true}) {
        SCOPED_TRACE(fieldShows ? "field shows" : "field hidden");
        pics.FieldByName(QStringLiteral("PHOTO"))->SetVisible(fieldShows);
        TForm loading(nullptr);
        loading.SetBounds(0, 0, 640, 480);
        loading.AfterConstruction();
        loading.BeginLoading();
        auto* pic = new TrDBImage(&loading);
        pic->SetParent(&loading);
        pic->SetBounds(40, 60, 300, 200);
        pic->SetDataSource(&src);
        pic->SetDataField(QStringLiteral("PHOTO"));
        EXPECT_TRUE(pic->Visible()) << "the field is bound as the loading ends";
        loading.EndLoading();
        loading.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loading.Widget()));
        TDBBoundLabel* caption = pic->DBEditLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(pic->Visible(), fieldShows);
        EXPECT_EQ(caption->Widget()->isVisible(), fieldShows);
        pic->SetVisible(true);
        EXPECT_TRUE(pic->Widget()->isVisible());
        EXPECT_EQ(caption->Widget()->isVisible(), fieldShows) << "shown again by the program";
        pic->SetVisible(false);
        pic->SetVisible(true);
        EXPECT_EQ(caption->Widget()->isVisible(), fieldShows) << "hidden and shown once more";
        loading.Hide();
    }
    pics.FieldByName(QStringLiteral("PHOTO"))->SetVisible(true);
    cfg.VisibilityFromField_AutoHide = autoHide;
}

TEST_F(TrDBImageTest, ConvertAllSkipsSameEmptyAndCorruptedAndPostsEach)
{
    HookScope yes([](TCustomForm*) { return int(mrYes); });
    img->Convert(true, gtJPG);
    EXPECT_EQ(pics.State(), dsBrowse) << "each changed record was posted";
    EXPECT_EQ(Stored(1), gtJPG);
    EXPECT_EQ(Stored(2), gtJPG);
    EXPECT_EQ(Stored(3), gtNoPicture);
    EXPECT_EQ(Stored(4), gtError);

    // Answering No changes nothing.
    HookScope no([](TCustomForm*) { return int(mrNo); });
    img->Convert(true, gtBMP);
    EXPECT_EQ(Stored(1), gtJPG);
}

TEST_F(TrDBImageTest, ReadOnlyFieldRefusesConversionAndEditing)
{
    pics.FieldByName(QStringLiteral("PHOTO"))->SetReadOnly(true);
    int shown = 0;
    HookScope h([&](TCustomForm*) {
        ++shown;
        return int(mrOk);
    });
    img->Convert(false, gtJPG);
    EXPECT_EQ(shown, 1) << "the error dialog";
    EXPECT_EQ(Stored(1), gtBMP);
    EXPECT_FALSE(img->CanModify());
    EXPECT_FALSE(img->ResizePic(50));
}

TEST_F(TrDBImageTest, BarSitsAtItsPositionWithCaptions)
{
    img->BoundButtons()->SetSize(22);
    img->BoundButtons()->SetPosition(bpTopRight);
    img->BoundButtons()->SetVisible(true);
    TToolBar* bar = img->BoundToolBar();
    EXPECT_TRUE(bar->Visible());
    // Placed by the computed size (4 x 22 + 1 wide, 23 high), then fitted
    // to its buttons.
    EXPECT_EQ(bar->Left(), 40 + 300 - (4 * 22 + 1) + 1);
    EXPECT_EQ(bar->Top(), 60 - 23 + 1);
    EXPECT_EQ(bar->Width(), 4 * 22);
    EXPECT_EQ(bar->Height(), 22);
    EXPECT_EQ(img->BoundButton(2)->Caption(), QStringLiteral("+"));
    img->SetShowEditor(ieNone);
    img->BoundButtons()->SetPosition(bpRightTop);
    EXPECT_EQ(bar->Height(), 3 * 22) << "no editor button; one button a row";
    EXPECT_EQ(bar->Width(), 22);
    EXPECT_EQ(bar->Left(), 40 + 300 + 1);
    EXPECT_EQ(img->BoundButton(3)->Top(), 2 * 22);
    img->BoundButtons()->SetVisible(false);
    EXPECT_FALSE(bar->AutoSize()) << "hidden: the 10 x 10 place, not fitted";
    EXPECT_EQ(bar->Width(), 10);

    // Glyph mode shows no captions, with or without an image list.
    img->BoundButtons()->SetShowGlyphs(true);
    EXPECT_EQ(img->BoundButtons()->Images(), nullptr);
    EXPECT_FALSE(bar->ShowCaptions());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(img->BoundButton(i)->ImageIndex(), i - 1) << i;
}

TEST_F(TrDBImageTest, GridPictureDialogsZoomBarShowsGlyphs)
{
    InstallDBGridPropsDialogs();
    auto* pic = dynamic_cast<TrDBImage*>(GridPictureLayer().Make(form.get()));
    ASSERT_NE(pic, nullptr);
    pic->SetParent(form.get());
    pic->SetBounds(10, 40, 300, 200);
    TToolBar* bar = pic->BoundToolBar();
    ASSERT_NE(bar->Images, nullptr);
    EXPECT_EQ(bar->Images->Count(), 4);
    EXPECT_FALSE(bar->ShowCaptions());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(pic->BoundButton(i)->ImageIndex(), i - 1);
    EXPECT_FALSE(pic->BoundButton(2)->Hint().isEmpty()) << "the glyph's meaning stays in the hint";
    EXPECT_FALSE(pic->BoundButtons()->Transparent()) << "the bar is opaque over the picture";
    EXPECT_FALSE(bar->Transparent());
}

// A bar of its own, written to the settings' protected refresh event: every
// changed setting raises it once with the settings as Sender, and the name
// the picture control sets reaches the same handler.
class TOwnBar : public TBoundButtons {
public:
    explicit TOwnBar(TComponent* AOwner) : TBoundButtons(AOwner)
    {
        RefreshEvent = [this](TComponent* Sender) { Senders.push_back(Sender); };
    }
    bool HasRefreshEvent() const { return bool(RefreshEvent); }
    std::vector<TComponent*> Senders;
};

TEST(BoundButtons, ADescendantSetsTheRefreshEventAndHearsEveryChange)
{
    TOwnBar bar(nullptr);
    bar.SetFlat(false);
    bar.SetFlat(false);
    bar.SetSize(30);
    bar.SetPosition(bpLeftBottom);
    bar.SetCaptions(QStringLiteral("A;B"));
    EXPECT_EQ(bar.Senders, std::vector<TComponent*>(4, &bar)) << "an unchanged setting raises nothing";
    EXPECT_TRUE(bool(bar.OnRefresh));
    int owners = 0;
    bar.OnRefresh = [&](TComponent*) { ++owners; };
    bar.SetShowGlyphs(true);
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(bar.Senders.size(), 4u);
    bar.OnRefresh = nullptr;
    EXPECT_FALSE(bar.HasRefreshEvent());
}

}  // namespace
