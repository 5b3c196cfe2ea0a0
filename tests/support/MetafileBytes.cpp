/*
 * Builds a small EMF picture in memory from a header record and a body of records that create two
 * solid brushes, select a pen and brushes, draw two rectangles and end the file. Each record is
 * written little-endian as its type, its byte size and its 32-bit values. The body is serialised
 * first because the header holds the total byte size and the record count.
 */
#include "tests/support/MetafileBytes.h"

#include <QDataStream>
#include <QIODevice>
#include <QList>

namespace {

// EMF record type numbers used by the body and the header.
constexpr quint32 EmrHeader = 1, EmrEof = 14, EmrSelectObject = 37, EmrCreateBrushIndirect = 39, EmrRectangle = 43;
constexpr quint32 NullPen = 0x80000008;

// One record: its type and its 32-bit parameters in file order.
struct TRecord {
    quint32 Type;
    QList<qint32> Values;
};

QByteArray RecordBytes(const TRecord& R)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // The size is 8 bytes for the type and size fields plus 4 per value; a rectangle with four
    // values takes 24 bytes.
    s << R.Type << quint32(8 + 4 * R.Values.size());
    for (qint32 v : R.Values)
        s << v;
    return out;
}

}  // namespace

QByteArray TwoColourMetafile(int Width, int Height)
{
    // Integer division makes the left half the narrower one when Width is odd: Width 5 gives 2 and
    // 3.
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
    // Matches what RecordBytes writes for this header: 8 + 4 × 20 values = 88.
    const int headerSize = 88;
    // The record count includes the header itself, so the eight body records make 9.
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
