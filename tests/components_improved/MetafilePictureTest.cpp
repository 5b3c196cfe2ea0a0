// EMF pictures read through LibreOffice Draw: stored bytes and .emf files
// come back as the drawn bitmap, called a metafile, and are saved in the
// picture's own format.
#include "components/base/rpictool.h"
#include "platform/print/OfficeConvert.h"
#include "tests/support/TempProgramDir.h"

#include <QDataStream>
#include <gtest/gtest.h>

namespace {

constexpr quint32 EmrHeader = 1, EmrEof = 14, EmrSelectObject = 37, EmrCreateBrushIndirect = 39, EmrRectangle = 43;
constexpr quint32 NullPen = 0x80000008;

struct TRecord {
    quint32 Type;
    QList<qint32> Values;
};

QByteArray RecordBytes(const TRecord& R)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << R.Type << quint32(8 + 4 * R.Values.size());
    for (qint32 v : R.Values)
        s << v;
    return out;
}

// A Width x Height pixel metafile at 96 pixels an inch: red left half, blue right half, no outlines.
QByteArray TwoColourMetafile(int Width, int Height)
{
    const int half = Width / 2;
    const QList<TRecord> body{
        {EmrCreateBrushIndirect, {1, 0, 0x0000FF, 0}},  // solid brush 1, red (0x00BBGGRR)
        {EmrCreateBrushIndirect, {2, 0, 0xFF0000, 0}},  // solid brush 2, blue
        {EmrSelectObject, {qint32(NullPen)}},
        {EmrSelectObject, {1}},
        {EmrRectangle, {0, 0, half, Height}},
        {EmrSelectObject, {2}},
        {EmrRectangle, {half, 0, Width, Height}},
        {EmrEof, {0, 16, 20}},
    };
    QByteArray records;
    for (const TRecord& r : body)
        records += RecordBytes(r);
    // the reference device: 960 pixels on 254 mm; the frame in 1/100 mm
    const int frameW = qRound(Width * 2540.0 / 96) - 1, frameH = qRound(Height * 2540.0 / 96) - 1;
    const int headerSize = 88;
    const TRecord header{EmrHeader,
                         {0, 0, Width - 1, Height - 1,   // bounds
                          0, 0, frameW, frameH,          // frame
                          0x464D4520, 0x10000,           // " EMF", version
                          qint32(headerSize + records.size()), qint32(body.size() + 1),
                          3,                             // handles (two brushes + 1), reserved
                          0, 0, 0,                       // no description, no palette
                          960, 960, 254, 254}};
    return RecordBytes(header) + records;
}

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
    for (const QString& name : {QStringLiteral("piirros.emf"), QStringLiteral("piirros.kuva")}) {
        dir.Write(name, emf);
        TPicture fromFile;
        ASSERT_EQ(LoadPictureFromFile(&fromFile, dir.File(name), true), gtEMF) << name.toStdString();
        ExpectTwoColours(fromFile, 40, 20);
    }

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
