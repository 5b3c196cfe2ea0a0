// Colour texts, cell graphics, bitmap geometry and reading and writing
// pictures, with the error texts of unreadable files.
#include "components/base/rDialogsEx.h"
#include "components/base/rdlg.h"
#include "components/base/rpictool.h"
#include "platform/ui/PictureCodec.h"
#include "platform/ui/Forms.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// ColorToString gives the name of a listed colour and otherwise "$" with eight upper-case hex
// digits, as 0x0000FE shows; StringToColor reads names in either spelling, "$" hex and plain
// decimal, and returns clNone for any text it cannot read.
TEST(PicToolTest, ColourTexts)
{
    EXPECT_EQ(ColorToString(clRed, false), QStringLiteral("Red"));
    EXPECT_EQ(ColorToString(clNone, true), QStringLiteral("Custom..."));
    EXPECT_EQ(ColorToString(0x0000FE, false), QStringLiteral("$000000FE"));
    EXPECT_EQ(ColorToString(clMoneyGreen, true), QStringLiteral("Money Green"));
    EXPECT_EQ(StringToColor(QStringLiteral("Money Green")), 0xC0DCC0);
    EXPECT_EQ(StringToColor(QStringLiteral("moneygreen")), 0xC0DCC0);
    EXPECT_EQ(StringToColor(QStringLiteral("$FF")), 0xFF);
    EXPECT_EQ(StringToColor(QStringLiteral("255")), 0xFF);
    EXPECT_EQ(StringToColor(QStringLiteral("punainen")), clNone);
    // The distance from black to 0x010101 is the square root of 3, about 1.73 of 441.67, or 0.39
    // %, which is below the 10 % allowed by 100 minus 90.
    EXPECT_TRUE(IsSameColor(clBlack, 0x010101, 90));
    EXPECT_FALSE(IsSameColor(clBlack, clWhite, 0));
    // A similarity of 100 allows a distance below 0 %, so even one colour compared with itself
    // fails.
    EXPECT_FALSE(IsSameColor(clRed, clRed, 100));
    // The name is matched without regard to case or spaces.
    EXPECT_EQ(GetColorIdx(QStringLiteral("SKY blue")), 17);
}

// DrawDataBar returns the value's share of the range, and DrawStatusBar fills its segments of the
// rectangle.
TEST(PicToolTest, DataBarAndStatusBar)
{
    TBitmap b(100, 10);
    TCanvas* c = b.Canvas();
    // An empty range (minimum equal to maximum) and a value below the minimum both give 0 and draw
    // no bar.
    EXPECT_EQ(DrawDataBar(c, Rect(0, 0, 100, 10), clNone, 5, 5, 5, clNone), 0);
    EXPECT_EQ(DrawDataBar(c, Rect(0, 0, 100, 10), clNone, -3, 0, 10, clNone), 0);
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 100, 10));
    // Value 50 over the range 0 to 10 is held to the full share 1, so the bar reaches x 97 inside
    // the cell, which loses 1 pixel a side.
    EXPECT_EQ(DrawDataBar(c, Rect(0, 0, 100, 10), clBlue, 50, 0, 10, clBlue), 1);
    EXPECT_EQ(b.Pixel(97, 5), clBlue);
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 100, 10));
    // With a count of 0 the dots style draws nothing, so the white paper stays.
    DrawStatusBar(c, Rect(0, 0, 100, 10), 3, 0, sbtDots, clNone, clNone);
    EXPECT_EQ(b.Pixel(5, 5), clWhite);
    DrawStatusBar(c, Rect(0, 0, 100, 10), 9, 4, sbtProgressBar, clNone, clNone);
    // With clNone passed for both colours, the filled part shows teal.
    EXPECT_EQ(b.Pixel(97, 5), clTeal);  // a position above the count is the count
}

// When Width and Height are both 0, SmoothResizeBitmap keeps the size, and a larger width is taken
// only when Enlarge is true: 30 by 20 goes to 60 by 20 * 60 / 30 = 40.
TEST(PicToolTest, GeometryOfBitmaps)
{
    TRect r = Rect(0, 0, 10, 4);
    MakeSquare(r);
    EXPECT_EQ(r, Rect(3, 0, 7, 4));
    TBitmap b(30, 20);
    SmoothResizeBitmap(&b, 0, 0, true);
    EXPECT_EQ(b.Width(), 30);
    SmoothResizeBitmap(&b, 60, 0, false);
    EXPECT_EQ(b.Width(), 30);
    SmoothResizeBitmap(&b, 60, 0, true);
    EXPECT_EQ(b.Width(), 60);
    EXPECT_EQ(b.Height(), 40);
    // A quarter turn swaps the sides, giving 40 by 60.
    RotateBitmap(&b, 90);
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 60);
}

// BiDi_ModifyRect leaves the rectangle as it is on a left-to-right canvas and swaps Left and Right
// on a right-to-left one, so 2..8 becomes 8..2.
TEST(PicToolTest, RectanglesFollowTheSurfacesReadingOrder)
{
    TBitmap b(20, 10);
    TCanvas* c = b.Canvas();
    TRect r = Rect(2, 1, 8, 5);
    BiDi_ModifyRect(c, r);
    EXPECT_EQ(r, Rect(2, 1, 8, 5));
    c->SetCanvasOrientation(coRightToLeft);
    BiDi_ModifyRect(c, r);
    EXPECT_EQ(r, Rect(8, 1, 2, 5));
    // The frame still lands on the same pixels.
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 20, 10));
    // The frame covers columns 2 to 7 and rows 1 to 4, with the right and bottom edges exclusive,
    // so the inside pixel 4,3 keeps the white fill.
    BiDi_FrameRect(c, Rect(2, 1, 8, 5), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(2, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(7, 4), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(4, 3), clWhite);
}

// The extension is matched without regard to case; an unknown extension, or no extension at all,
// gives gtOther, and gtOther has no extension to write.
TEST(PicToolTest, FileTypesAndFilters)
{
    EXPECT_EQ(GetFileTypeFromFileName(QStringLiteral("kuva.JPEG")), gtJPG);
    EXPECT_EQ(GetFileTypeFromFileName(QStringLiteral("kuva.tif")), gtOther);
    EXPECT_EQ(GetFileTypeFromFileName(QStringLiteral("kuva")), gtOther);
    EXPECT_EQ(GetFileTypeExtension(gtPNG), QStringLiteral(".png"));
    EXPECT_EQ(GetFileTypeExtension(gtOther), QString());
    EXPECT_TRUE(GetFileTypeFilterList(true).startsWith(QStringLiteral("Graphics formats")));
    // The filter list is pairs of a label and a pattern, separated by "|".
    EXPECT_TRUE(GetFileTypeFilterList(false).startsWith(QStringLiteral("Bitmaps (*.bmp)|*.bmp|")));
    EXPECT_EQ(GraphicTypeLabel(gtEMF), QStringLiteral("EMF"));
}

namespace {

// Collects the texts of the error dialogs shown meanwhile.
struct ErrorDialogs {
    // Texts of every TrDlgForm line seen by the hook, in the order shown.
    QStringList Texts;
    TModalHook Old;
    ErrorDialogs()
    {
        // SetModalHook returns the hook it replaces; that hook is kept in Old so the destructor
        // can put it back.
        Old = SetModalHook([this](TCustomForm* f) {
            if (auto* d = dynamic_cast<TrDlgForm*>(f))
                for (auto* l : d->Lines)
                    Texts << l->Caption();
            // The hook answers mrOk, so no dialog waits for a user.
            return int(mrOk);
        });
    }
    ~ErrorDialogs() { SetModalHook(Old); }
};

}  // namespace

// Each of BMP, PNG and JPG is saved and read back as the same type, and the file used last is
// recorded in rpictool_LastFileName.
TEST(PicToolTest, PicturesSaveLoadAndTheirErrors)
{
    TempProgramDir dir;
    TPicture pic;
    pic.Bitmap()->SetSize(20, 10);
    pic.Bitmap()->Canvas()->Brush()->SetColor(clGreen);
    pic.Bitmap()->Canvas()->FillRect(Rect(0, 0, 20, 10));
    for (TrGraphicType t : {gtBMP, gtPNG, gtJPG}) {
        const QString name = dir.File(QStringLiteral("kuva") + GetFileTypeExtension(t));
        EXPECT_EQ(SavePictureToFile(&pic, name, t), t);
        TPicture back;
        EXPECT_EQ(LoadPictureFromFile(&back, name, true), t);
        EXPECT_EQ(back.Width(), 20);
        EXPECT_EQ(ParioCompConfig.rDBToolCfg.rpictool_LastFileName, name);
    }
    QByteArray stored;
    // A save type of gtNoPicture writes a bitmap and reports gtBMP.
    EXPECT_EQ(SavePictureToStream(&pic, stored, gtNoPicture), gtBMP);
    TPicture fromBytes;
    EXPECT_EQ(ReadPictureFromBytes(stored, &fromBytes), gtBMP);
    // Empty bytes mean no picture at all, while bytes that cannot be read are an error.
    EXPECT_EQ(ReadPictureFromBytes(QByteArray(), &fromBytes), gtNoPicture);
    EXPECT_EQ(ReadPictureFromBytes(QByteArray("roskaa"), &fromBytes), gtError);

    ErrorDialogs errors;
    TPicture target;
    EXPECT_EQ(LoadPictureFromFile(&target, dir.File(QStringLiteral("puuttuu.png")), true), gtError);
    // ErrorDialogs starts empty, so any text here would have come from the missing-file read
    // alone.
    EXPECT_TRUE(errors.Texts.isEmpty());  // a missing file is no error message
    dir.Write(QStringLiteral("piirros.emf"), QByteArray(64, '\x01'));
    EXPECT_EQ(LoadPictureFromFile(&target, dir.File(QStringLiteral("piirros.emf")), true), gtError);
    dir.Write(QStringLiteral("rikki.png"), QByteArray("ei kuva"));
    EXPECT_EQ(LoadPictureFromFile(&target, dir.File(QStringLiteral("rikki.png")), false), gtError);
    ASSERT_FALSE(errors.Texts.isEmpty());
    EXPECT_TRUE(errors.Texts.join(QLatin1Char(' ')).contains(QStringLiteral("Bad picture format.")));
    const int shown = int(errors.Texts.size());
    // Reading the same damaged file a second time shows more texts, so each failed read reports
    // again, and the target is left empty.
    EXPECT_EQ(LoadPictureFromFile(&target, dir.File(QStringLiteral("rikki.png")), true), gtError);
    EXPECT_GT(errors.Texts.size(), shown);
    EXPECT_TRUE(target.Empty());
    // The type gtError writes nothing and reports gtNoPicture.
    EXPECT_EQ(SavePictureToStream(&pic, stored, gtError), gtNoPicture);
}

// A file is read as the kind of graphic its extension names: content of
// another kind is a bad picture, and the picture stays as it was.
TEST(PicToolTest, AFileMustHoldTheKindItsExtensionNames)
{
    TempProgramDir dir;
    TPicture pic;
    pic.Bitmap()->SetSize(8, 6);
    QByteArray png, jpg;
    ASSERT_EQ(SavePictureToStream(&pic, png, gtPNG), gtPNG);
    ASSERT_EQ(SavePictureToStream(&pic, jpg, gtJPG), gtJPG);
    struct Case {
        const char* Name;
        // A reference to png or jpg, which both outlive the case table.
        const QByteArray& Data;
        TrGraphicType Expected;
    } cases[] = {
        {"png.bmp", png, gtError}, {"png.jpg", png, gtError},     {"jpg.png", jpg, gtError},
        {"png.kuva", png, gtError}, {"png", png, gtError},        {"jpg.jpeg", jpg, gtJPG},
        {"png.PNG", png, gtPNG},
    };
    ErrorDialogs errors;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        dir.Write(name, c.Data);
        TPicture target;
        // Cleared for each case so the message check only sees texts from this file.
        errors.Texts.clear();
        EXPECT_EQ(LoadPictureFromFile(&target, dir.File(name), true), c.Expected) << c.Name;
        // The target is empty exactly when the read fails; a good read fills it.
        EXPECT_EQ(target.Empty(), c.Expected == gtError) << c.Name;
        if (c.Expected == gtError) {
            EXPECT_TRUE(errors.Texts.join(QLatin1Char(' ')).contains(QStringLiteral("Bad picture format."))) << c.Name;
        }
    }
}

TEST(DialogsExTest, FileDialogsTakeTheLibraryOptionsAndHookAndFontCancelKeepsTheFont)
{
    int hooked = 0;
    // The event runs once as each file dialog is built, giving the count of 2. It is cleared
    // before the checks so that no later dialog calls a lambda that holds a reference to the local
    // counter.
    ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent = [&](TComponent*) { ++hooked; };
    TrOpenDialog open(nullptr);
    TrSaveDialog save(nullptr);
    ParioCompConfig.rDBToolCfg.FileDialog_InitDialogEvent = nullptr;
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(open.Options, ofNoChangeDir | ofFileMustExist | ofEnableSizing);
    // A hook that returns false cancels the font dialog: the size 30 set inside it is not copied
    // back, so the caller's font stays at 9.
    auto old = SetCommonDialogHook([](TCommonDialog* d, QString&) {
        if (auto* f = dynamic_cast<TFontDialog*>(d))
            f->Font.SetSize(30);
        return false;
    });
    TFont font;
    font.SetSize(9);
    EXPECT_FALSE(ShowSelectFontDialog(&font));
    EXPECT_EQ(font.Size(), 9);
    // Returning true accepts the dialog, and the size 14 set in the hook reaches the caller's
    // font.
    SetCommonDialogHook([](TCommonDialog* d, QString&) {
        if (auto* f = dynamic_cast<TFontDialog*>(d))
            f->Font.SetSize(14);
        return true;
    });
    EXPECT_TRUE(ShowSelectFontDialog(&font));
    EXPECT_EQ(font.Size(), 14);
    SetCommonDialogHook(old);
}

#include "platform/database/ClientDataSet.h"

TEST(PicToolTest, PicturesInBlobFields)
{
    TClientDataSet ds;
    ds.AddField(QStringLiteral("KUVA"), ftBlob);
    ds.CreateDataSet();
    ds.Append();
    TField* field = ds.FieldByName(QStringLiteral("KUVA"));
    TPicture pic;
    pic.Bitmap()->SetSize(8, 6);
    TPicture read;
    // A new, empty blob field reads as gtNoPicture.
    EXPECT_EQ(ReadPictureFromField(field, &read), gtNoPicture);
    struct Case {
        TrGraphicType Written, Read;
    } cases[] = {{gtBMP, gtBMP}, {gtPNG, gtPNG}, {gtJPG, gtJPG}, {gtEMF, gtBMP}, {gtOther, gtBMP}};
    for (const Case& c : cases) {
        EXPECT_TRUE(WritePictureToField(field, &pic, c.Written));
        EXPECT_EQ(ReadPictureFromField(field, &read), c.Read) << int(c.Written);
        EXPECT_EQ(read.Width(), 8);
    }
    TBitmap bmp;
    EXPECT_EQ(ReadBitmapFromField(field, &bmp), gtBMP);
    EXPECT_EQ(bmp.Height(), 6);
    // Bytes that are no picture read as gtError.
    field->SetAsBytes(QByteArray("ei kuva"));
    EXPECT_EQ(ReadPictureFromField(field, &read), gtError);
    // Writing gtNoPicture sets the field to null and still counts as success.
    EXPECT_TRUE(WritePictureToField(field, &pic, gtNoPicture));
    EXPECT_TRUE(field->IsNull());
    // Writing with gtError fails and shows a dialog, which this hook answers with mrOk.
    auto old = SetModalHook([](TCustomForm*) { return int(mrOk); });
    EXPECT_FALSE(WritePictureToField(field, &pic, gtError));
    SetModalHook(old);
}

// A picture saved as a metafile or an "other" file keeps the format it was
// read in; a picture drawn here (no format of its own) is written as a bitmap.
TEST(PicToolTest, OtherKindsWriteThePicturesOwnFormat)
{
    TBitmap drawn;
    drawn.SetSize(12, 9);
    drawn.Canvas()->Brush()->SetColor(clNavy);
    drawn.Canvas()->FillRect(Rect(0, 0, 12, 9));
    struct Case {
        const char* format;
        QByteArray magic;
    } cases[] = {{"PNG", QByteArray("\x89PNG", 4)}, {"JPG", QByteArray("\xFF\xD8", 2)}, {nullptr, QByteArray("BM")}};
    for (const Case& c : cases) {
        TPicture pic;
        // Pictures loaded from PNG or JPEG data keep that format when saved as EMF or "other",
        // while the drawn bitmap is written as BMP; the magic bytes tell which.
        if (c.format)
            pic.LoadFromData(drawn.SaveToData(c.format));
        else
            pic.AssignBitmap(&drawn);
        for (TrGraphicType t : {gtEMF, gtOther}) {
            QByteArray stream;
            EXPECT_EQ(SavePictureToStream(&pic, stream, t), t);
            EXPECT_TRUE(stream.startsWith(c.magic)) << (c.format ? c.format : "drawn") << " as " << int(t);
            TPicture back;
            back.LoadFromData(stream);
            EXPECT_EQ(back.Width(), 12);
        }
    }
}

// A JPEG written at quality 20 is smaller than one written at quality 100.
TEST(PicToolTest, JpegQualityChangesTheBytesWritten)
{
    TPicture pic;
    pic.Bitmap()->SetSize(64, 64);
    // noise compresses badly, so the quality shows in the size
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pic.Bitmap()->SetPixel(x, y, RGB((x * 37 + y * 11) % 256, (x * 13 + y * 71) % 256, (x * y) % 256));
    QByteArray low, high;
    EXPECT_EQ(SavePictureToStream_Int(&pic, low, gtJPG, 20), gtJPG);
    EXPECT_EQ(SavePictureToStream_Int(&pic, high, gtJPG, 100), gtJPG);
    EXPECT_LT(low.size(), high.size());
    EXPECT_TRUE(low.startsWith("\xFF\xD8")) << "a JPEG either way";

    // A JPEG read and written again at full quality keeps its bytes; at a
    // lower quality, or once its pixels changed, it is compressed anew.
    TPicture read;
    ASSERT_EQ(ReadPictureFromBytes(low, &read), gtJPG);
    QByteArray again;
    // With no quality given, the JPEG that was read is written back with the very same bytes.
    EXPECT_EQ(SavePictureToStream(&read, again, gtJPG), gtJPG);
    EXPECT_EQ(again, low);
    TPicture copy;
    copy.Assign(&read);
    // At quality 100 an assigned copy also writes the stored bytes; quality 50 forces it to be
    // compressed again.
    EXPECT_EQ(SavePictureToStream_Int(&copy, again, gtJPG, 100), gtJPG);
    EXPECT_EQ(again, low) << "an assigned copy is the same picture";
    EXPECT_EQ(SavePictureToStream_Int(&copy, again, gtJPG, 50), gtJPG);
    EXPECT_NE(again, low);
    // After a pixel changes, the stored bytes are no longer used.
    copy.Bitmap()->SetPixel(3, 3, clRed);
    EXPECT_EQ(SavePictureToStream(&copy, again, gtJPG), gtJPG);
    EXPECT_NE(again, low) << "changed pixels are written";
}

TEST(PicToolTest, BitmapBecomesAnIconWithTheButtonFaceLeftOut)
{
    TBitmap red(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 8, 8));
    TIcon icon;
    // The 8 by 8 bitmap is placed in the middle of a 16 by 16 icon, so pixel 8,8 is red.
    ConvertBmpToIco(&red, &icon, 16);
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
    EXPECT_EQ(icon.Pixel(8, 8), clRed) << "the picture in the middle";
    const QByteArray ico = icon.SaveToIconData();
    // An ICO file starts with a reserved 0 word followed by type 1.
    EXPECT_TRUE(ico.startsWith(QByteArray("\0\0\1\0", 4))) << "an icon file";
    TBitmap back;
    back.LoadFromData(ico);
    EXPECT_EQ(back.Width(), 16);
}

// A picture that cannot be encoded leaves the file there whole; a file that
// cannot be created is the caller's error, not a message of its own.
TEST(PicToolTest, SavingToAFileKeepsTheOldFileAndRaisesWhenItCannotBeCreated)
{
    TempProgramDir dir;
    TPicture pic;
    pic.Bitmap()->SetSize(8, 6);
    dir.Write(QStringLiteral("vanha.bmp"), QByteArray("vanha sisalto"));
    const QString old = dir.File(QStringLiteral("vanha.bmp"));
    ErrorDialogs errors;
    // With the type gtError nothing is encoded, so the old file keeps its content and gtNoPicture
    // is reported.
    EXPECT_EQ(SavePictureToFile(&pic, old, gtError), gtNoPicture);
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("vanha sisalto"));
    const int shown = int(errors.Texts.size());
    // A missing directory makes the file impossible to create; the call throws EInOutError and
    // adds no dialog.
    EXPECT_THROW(SavePictureToFile(&pic, dir.File(QStringLiteral("puuttuu/kuva.bmp")), gtBMP), EInOutError);
    EXPECT_EQ(errors.Texts.size(), shown) << "no message of its own";
}

// The save dialog opens on the filter entry of the picture's own kind.
TEST(PicToolTest, SaveDialogOpensOnThePicturesOwnKind)
{
    // With no hook set, the real file dialog opens.
    auto old = SetCommonDialogHook(nullptr);
    TPicture picture;
    const QStringList texts{QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Jpeg files (*.jpg;*.jpeg)"),
                            QStringLiteral("PNG files (*.png)")};
    for (const auto& [kind, entry] : {std::pair{gtBMP, 0}, std::pair{gtJPG, 1}, std::pair{gtPNG, 2}}) {
        int shown = -1;
        QString listed;
        QTimer poll;
        poll.setInterval(30);
        // Every 30 ms the timer looks for a modal QFileDialog, reads the chosen entry of its type
        // combo box, and then presses Escape.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                if (auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                    shown = types->currentIndex();
                    listed = types->currentText();
                }
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        poll.start();
        // Cancelling the dialog saves nothing and reports gtNoPicture.
        EXPECT_EQ(SaveDlg_PictureToFile(&picture, QDir::tempPath(), kind), gtNoPicture);
        EXPECT_EQ(shown, entry) << int(kind);
        EXPECT_EQ(listed, texts[entry]) << "the entry reads as written";
    }
    SetCommonDialogHook(old);
}
