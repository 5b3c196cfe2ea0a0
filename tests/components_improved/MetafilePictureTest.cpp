// EMF pictures read through LibreOffice Draw: stored bytes and .emf files
// come back as the drawn bitmap, called a metafile, and are saved in the
// picture's own format.
#include "components/base/rpictool.h"
#include "platform/print/OfficeConvert.h"
#include "tests/support/MetafileBytes.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

void ExpectTwoColours(const TPicture& Pic, int Width, int Height)
{
    ASSERT_EQ(Pic.Width(), Width);
    ASSERT_EQ(Pic.Height(), Height);
    TBitmap bmp(*Pic.Graphic());
    EXPECT_EQ(bmp.Pixel(2, Height / 2), clRed) << "the left edge";
    EXPECT_EQ(bmp.Pixel(Width / 4, 2), clRed);
    EXPECT_EQ(bmp.Pixel(Width - 3, Height - 3), clBlue) << "the right bottom corner";
}

}  // namespace

TEST(MetafilePictureTest, MetafileBytesAndFilesAreReadAsTheDrawnPicture)
{
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: EMF pictures are drawn by it";
    const QByteArray emf = TwoColourMetafile(40, 20);
    TPicture fromBytes;
    ASSERT_EQ(ReadPictureFromBytes(emf, &fromBytes), gtEMF);
    ExpectTwoColours(fromBytes, 40, 20);

    TempProgramDir dir;
    // a ".wmf" is a metafile too, of no type of its own
    const std::pair<QString, TrGraphicType> files[] = {{QStringLiteral("piirros.emf"), gtEMF},
                                                       {QStringLiteral("piirros.wmf"), gtOther}};
    for (const auto& [name, type] : files) {
        dir.Write(name, emf);
        TPicture fromFile;
        ASSERT_EQ(LoadPictureFromFile(&fromFile, dir.File(name), true), type) << name.toStdString();
        ExpectTwoColours(fromFile, 40, 20);
    }
    TPicture misnamed;
    dir.Write(QStringLiteral("piirros.png"), emf);
    EXPECT_EQ(LoadPictureFromFile(&misnamed, dir.File(QStringLiteral("piirros.png")), false), gtError);

    // saved as a metafile, the picture keeps the format it was drawn in
    QByteArray stored;
    EXPECT_EQ(SavePictureToStream(&fromBytes, stored, gtEMF), gtEMF);
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    TPicture back;
    EXPECT_EQ(ReadPictureFromBytes(stored, &back), gtPNG);
    ExpectTwoColours(back, 40, 20);
}

// Draw would read it as an empty page: the damage is found before drawing.
TEST(MetafilePictureTest, ADamagedMetafileIsABadPicture)
{
    QByteArray broken = TwoColourMetafile(40, 20).left(88) + QByteArray(200, '\xEE');
    TPicture pic;
    EXPECT_EQ(ReadPictureFromBytes(broken, &pic), gtError);
    EXPECT_TRUE(pic.Empty());
    TempProgramDir dir;
    dir.Write(QStringLiteral("rikki.emf"), broken);
    EXPECT_EQ(LoadPictureFromFile(&pic, dir.File(QStringLiteral("rikki.emf")), false), gtError);
}
