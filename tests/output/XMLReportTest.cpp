/*
 * Exercises the office-document report engine TrXMLReport and its markup helpers against DOCX, ODT
 * and flat XML templates built on the spot. Each test writes a template into the fixture's
 * temporary folder, mostly through WritePackage or WriteWordDocument, and points Report at it. It
 * then runs Execute over one or more client datasets and reads the result back with ReadPackage,
 * to compare text, count markup or parse the part with QXmlStreamReader. The XMLReport fixture
 * shares one folder, one template path and one engine across a test, so a test that runs several
 * templates resets ReportFile, OutputFile or the dataset cursor between runs. Parts that need
 * LibreOffice skip themselves when it is not installed.
 */
#include "tests/output/PackageEntries.h"
#include "components/output/TrXMLReport.h"
#include "components/output/rXMLMarkup.h"

#include "platform/database/ClientDataSet.h"
#include "platform/print/OfficeConvert.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"
#include "tests/output/AbortedPrint.h"
#include "tests/output/SelfNamingCases.h"
#include "tests/output/TextConditionCases.h"
#include "tests/support/MetafileBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>

namespace {

// Content types with only the "xml" default and no picture kinds, so any "png" or "jpeg" default
// in an output must have been added by the engine; the picture tests count such declarations to
// show each kind is added once.
const QByteArray ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

// Wraps a body in a word document; the prefix w is bound to the plain namespace "w", which is
// enough for QXmlStreamReader to parse the output parts the tests check for well-formedness.
QByteArray Document(const QByteArray& Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"w\"><w:body>" + Body
           + "</w:body></w:document>";
}

// True only when the file opens and every byte is written; a short write counts as failure. The
// QFile closes the file when it goes out of scope, before the caller reads it.
bool WriteBytes(const QString& File, const QByteArray& Bytes)
{
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Two records chosen to exercise escaping: "<", ">" and "&" must become entities and the letters
// above 127 must survive UTF-8. TIME 12.5 and 20.0 let a "0.0" format show the engine's decimal
// comma ("12,5", "20,0").
std::unique_ptr<TClientDataSet> Names()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("NAME"), ftString, 40);
    ds->AddField(QStringLiteral("TIME"), ftFloat);
    ds->CreateDataSet();
    ds->AppendRecord({QStringLiteral("Väinö <Ä>"), 12.5});
    ds->AppendRecord({QStringLiteral("Bob & Co"), 20.0});
    // Tags outside a scan read the current record, so the cursor is left on the first one; Väinö
    // is what a lone <<A.NAME>> prints.
    ds->First();
    return ds;
}

class XMLReport : public ::testing::Test {
protected:
    // ActionAfter aaNone keeps Execute from opening or printing the result; both the template and
    // the output live in Dir and vanish with it.
    void SetUp() override
    {
        Report.ActionAfter = aaNone;
        Template = Dir.filePath(QStringLiteral("t.docx"));
        Report.ReportFile = Template;
        Report.OutputFile = Dir.filePath(QStringLiteral("out.docx"));
    }
    // The document part of a report of Body with one record whose memo NOTE
    // holds the RTF text Memo, the engine taking the RTF formats Formats and
    // marking "[[...]]" bold.
    QString WithMemo(const QByteArray& Body, const QString& Memo, unsigned Formats)
    {
        // Only the content types and the document part: no styles, no relationships, which the
        // engine accepts for memo output.
        WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(Body)}});
        Memos = std::make_unique<TClientDataSet>();
        Memos->AddField(QStringLiteral("NOTE"), ftMemo);
        Memos->CreateDataSet();
        Memos->AppendRecord({Memo});
        Memos->First();
        // RtfSupportedFormats is a bit set, one bit per RTF format enum value, e.g. 1u << rtfBold
        // lets only bold through.
        Report.RtfSupportedFormats = Formats;
        // An inline-formatting line holds three tab-separated fields: the opening marker, the
        // closing marker and the run properties given to the text between them.
        Report.InlineFormatting.Add(QStringLiteral("[[\t]]\t<w:b/>"));
        Report.Execute({Memos.get()});
        return QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    }

    // Declared first so it is destroyed last, after Report and Memos are gone; the files it holds
    // outlive the engine that wrote them.
    QTemporaryDir Dir;
    QString Template;
    std::unique_ptr<TClientDataSet> Memos;
    TrXMLReport Report;
};

TEST(XMLMarkup, EscapingAndSplitTags)
{
    // The free StrToXML takes the document kind explicitly; the fixture's member version below
    // uses Report.TemplateFormat instead.
    EXPECT_EQ(StrToXML(QStringLiteral("a<b & c"), tfDOCX), QStringLiteral("a&lt;b &amp; c"));
    // A line break cannot live inside w:t, so CR LF closes the text, adds w:br and opens a new
    // text element that preserves spaces.
    EXPECT_EQ(StrToXML(QStringLiteral("one\r\ntwo"), tfDOCX), QStringLiteral("one</w:t><w:br/><w:t xml:space=\"preserve\">two"));
    // One level of decoding only: "&amp;lt;" becomes "&lt;", not "<".
    EXPECT_EQ(XMLToStr(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    EXPECT_EQ(XMLToStr(StrToXML(QStringLiteral("Väinö"), tfODT)), QStringLiteral("Väinö"));

    // A tag the word processor split over two runs: ExtractIntXMLTags joins "na" and "me" and
    // moves the markup that stood between them to after the closing "&gt;&gt;".
    QString part = QStringLiteral("&lt;&lt;na</w:t></w:r><w:r><w:t>me&gt;&gt;");
    ExtractIntXMLTags(part);
    EXPECT_EQ(part, QStringLiteral("&lt;&lt;name&gt;&gt;</w:t></w:r><w:r><w:t>"));
    part = QStringLiteral("price: &lt;&lt;a</w:t><w:t>b&gt;&gt; EUR");
    ExtractIntXMLTags(part);
    // The expected blank is the two UTF-8 bytes of a no-break space, each held as its own QChar;
    // each plain blank next to the repaired tag is replaced by it.
    const QString nb = QString(QChar(0xC2)) + QChar(0xA0);
    EXPECT_EQ(part, QStringLiteral("price:") + nb + QStringLiteral("&lt;&lt;ab&gt;&gt;</w:t><w:t>") + nb + QStringLiteral("EUR"));
    // A self-closing element inside the tag is not run markup to move, so the string is left
    // exactly as given.
    part = QStringLiteral("&lt;&lt;<w:x/>field&gt;&gt;");
    ExtractIntXMLTags(part);
    EXPECT_EQ(part, QStringLiteral("&lt;&lt;<w:x/>field&gt;&gt;"));

    // The empty paragraph inside the table is kept, since a table cell needs one; only the empty
    // paragraph after the table, before "x", is dropped.
    part = QStringLiteral("<w:tbl><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p></w:tbl><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p>x");
    ClearEmptyParPart(part, tfDOCX);
    EXPECT_EQ(part, QStringLiteral("<w:tbl><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p></w:tbl>x"));
}

// The report escapes text for the kind of document it writes and reads it back.
TEST_F(XMLReport, TheReportEscapesTextForItsKindAndReadsItBack)
{
    // Covers a character above 127, "<", "&", CR LF and a tab, each of which the two kinds may
    // write differently.
    const QString text = QStringLiteral("Väinö <Ä> & Co\r\nseura\t1");
    for (TrXMLReport::TTemplateFormat kind : {tfDOCX, tfODT}) {
        Report.TemplateFormat = kind;
        // The member StrToXML and XMLToStr are reached through a TrXMLReport pointer; the loop
        // sets TemplateFormat first because the member versions read the kind from it.
        TrXMLReport* XMLRep = &Report;
        const QString part = XMLRep->StrToXML(text);
        EXPECT_EQ(part, StrToXML(text, kind)) << kind;
        // Guards against an unescaped "<" before Ä, which would make the part unreadable as XML.
        EXPECT_FALSE(part.contains(QLatin1Char('<') + QStringLiteral("Ä"))) << kind;
        EXPECT_EQ(XMLRep->XMLToStr(StrToXML(QStringLiteral("Väinö <Ä> & Co"), kind)), QStringLiteral("Väinö <Ä> & Co")) << kind;
    }
}

TEST_F(XMLReport, DocxFillsTagsScansAndPictures)
{
    // The scan repeats its middle paragraph per record; that paragraph's NAME tag is split over
    // two runs, as a word processor stores it, so the engine must join it before filling.
    const QByteArray body =
        "<w:p><w:r><w:t>&lt;&lt;scan(A)&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;A.NA</w:t></w:r><w:r><w:t>ME&gt;&gt; &lt;&lt;A.TIME:0.0&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;picture(LOGO:w=200)&gt;&gt;&lt;&lt;barcode(\"123456789012\"):type=CodeEAN13;showcode&gt;&gt;</w:t></w:r></w:p>";
    // styles.xml is included only to prove parts the engine does not fill are copied unchanged.
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml", Document(body)},
                            {"word/styles.xml", "<styles/>"}});
    // 400 x 300 pixels scaled by w=200 keeps its 4:3 shape: 200 x 150 pixels, at 9525 EMU per
    // pixel 1905000 x 1428750 EMU, the extent checked below.
    TBitmap logo(400, 300);
    const QString logoPath = Dir.filePath(QStringLiteral("logo.png"));
    logo.SaveToFile(logoPath);
    // A variable line "NAME=value" gives the path that picture(LOGO) looks up.
    Report.Variables.Add(QStringLiteral("LOGO=") + logoPath);
    auto a = Names();
    Report.Execute({a.get()});

    const Entries out = ReadPackage(Report.OutputFile);
    const QString doc = QString::fromUtf8(out.at("word/document.xml"));
    // The blank between two tags that were repaired becomes a no-break space.
    const QChar nb(0xA0);
    EXPECT_TRUE(doc.contains(QStringLiteral("Väinö &lt;Ä&gt;") + nb + QStringLiteral("12,5"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Bob &amp; Co") + nb + QStringLiteral("20,0")));
    EXPECT_FALSE(doc.contains(QStringLiteral("scan(")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<wp:extent cx=\"1905000\" cy=\"1428750\"/>"))) << doc.toStdString();
    // The logo and the barcode each get their own relationship id and media part, both numbered
    // from 1 in order of appearance.
    EXPECT_TRUE(doc.contains(QStringLiteral("r:embed=\"xRepId000001\"")));
    EXPECT_TRUE(doc.contains(QStringLiteral("r:embed=\"xRepId000002\"")));
    EXPECT_EQ(out.count("word/media/image000001.png"), 1u);
    EXPECT_EQ(out.count("word/media/image000002.png"), 1u);
    const QString rels = QString::fromUtf8(out.at("word/_rels/document.xml.rels"));
    EXPECT_TRUE(rels.contains(QStringLiteral("Target=\"media/image000002.png\"")));
    const QString types = QString::fromUtf8(out.at("[Content_Types].xml"));
    // Two PNG pictures, yet the extension is declared once.
    EXPECT_EQ(types.count(QStringLiteral("Extension=\"png\"")), 1);
    // Byte-for-byte equality: untouched parts are not re-encoded.
    EXPECT_EQ(out.at("word/styles.xml"), QByteArray("<styles/>"));
    // The template itself is never touched.
    EXPECT_EQ(ReadPackage(Template).at("word/document.xml"), Document(body));
}

// A barcode too long for the picture even with its thinnest bars is placed
// whole: every bar of its symbols, start, check and stop, then the margin.
TEST_F(XMLReport, ALongBarcodeIsPlacedWhole)
{
    // Fifty characters, so with start, check and stop the symbol needs 53 symbols of bars, too
    // wide for a small picture.
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx");
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml",
                             Document("<w:p><w:r><w:t>&lt;&lt;barcode(&quot;" + text.toUtf8() + "&quot;):type=Code128B&gt;&gt;</w:t></w:r></w:p>")}});
    auto a = Names();
    Report.Execute({a.get()});
    const Entries out = ReadPackage(Report.OutputFile);
    ASSERT_EQ(out.count("word/media/image000001.png"), 1u) << out.at("word/document.xml").toStdString();
    // RGB32 gives every pixel the same layout whatever format the PNG was stored in, so qGray
    // reads it the same way.
    const QImage code = QImage::fromData(out.at("word/media/image000001.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(code.width(), 500);
    // Walks the middle row and counts runs of dark pixels: a dark column starts a new bar only
    // when the column before it was not dark.
    int bars = 0, lastDark = -1;
    for (int x = 0; x < code.width(); ++x)
        if (qGray(code.pixel(x, code.height() / 2)) < 128) {
            if (lastDark != x - 1)
                ++bars;
            lastDark = x;
        }
    // start, 50 characters and the check symbol of three bars each, the stop of four
    EXPECT_EQ(bars, 3 * (int(text.size()) + 2) + 4);
    // Ten light columns remain after the last dark one: the quiet margin is not cut off.
    EXPECT_EQ(code.width() - 1 - lastDark, 10) << "width " << code.width();
}

// A template whose content types already name the picture kinds, in any
// spelling of the element, gets no second default for them: the package
// stays valid.
TEST_F(XMLReport, PictureKindsTheTemplateDeclaresAreNotDeclaredAgain)
{
    TBitmap logo(40, 30);
    const QString logoPath = Dir.filePath(QStringLiteral("logo.png"));
    logo.SaveToFile(logoPath);
    Report.Variables.Add(QStringLiteral("LOGO=") + logoPath);
    // The first spelling reverses the attribute order and uses lower case with a space before
    // "/>"; the second uses single quotes, upper-case extensions and blanks around "=".
    const QByteArray spellings[] = {"<Default ContentType=\"image/png\" Extension=\"png\" /><Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>",
                                    "<Default Extension='PNG' ContentType='image/png'/><Default  Extension = \"JPG\"  ContentType=\"image/jpeg\"/>"};
    auto a = Names();
    for (const QByteArray& declared : spellings) {
        // Each spelling is inserted into a fresh copy, so the second template does not carry the
        // first one's declarations.
        QByteArray types = ContentTypes;
        types.replace("</Types>", declared + "</Types>");
        WritePackage(Template, {{"[Content_Types].xml", types},
                                {"word/document.xml", Document("<w:p><w:r><w:t>&lt;&lt;picture(LOGO)&gt;&gt;</w:t></w:r></w:p>")}});
        Report.Execute({a.get()});
        const Entries out = ReadPackage(Report.OutputFile);
        ASSERT_EQ(out.count("word/media/image000001.png"), 1u);
        const QString written = QString::fromUtf8(out.at("[Content_Types].xml"));
        // Case-insensitive and tolerant of blanks and either quote, so a declaration the engine
        // adds in its own spelling would still be counted twice.
        for (const char* ext : {"png", "jpg"})
            EXPECT_EQ(written.count(QRegularExpression(QStringLiteral("Extension\\s*=\\s*[\"']%1[\"']").arg(QLatin1String(ext)),
                                                       QRegularExpression::CaseInsensitiveOption)),
                      1)
                << ext << "\n" << written.toStdString();
    }
}

TEST_F(XMLReport, AFailedRunLeavesTheOutputAsItWas)
{
    // A scan without its endscan, so Execute fails after it has begun.
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml", Document("<w:p><w:r><w:t>&lt;&lt;scan(A)&gt;&gt;x</w:t></w:r></w:p>")}});
    // A file already at the output path; after the failed run it must still hold exactly these
    // bytes.
    QFile old(Report.OutputFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous report");
    old.close();
    auto a = Names();
    try {
        Report.Execute({a.get()});
        // Reached only if Execute returned normally.
        ADD_FAILURE();
    } catch (const TReportException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"endscan(A)\" not found."))) << e.Message().toStdString();
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous report"));
    // No hidden file of the pattern ".sorvex-report-*" is left in the folder after the failure.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral(".sorvex-report-*")}, QDir::Hidden | QDir::Files).size(), 0);

    // A missing template raises Exception, the base type, which is all this check asks for.
    Report.ReportFile = Dir.filePath(QStringLiteral("missing.docx"));
    EXPECT_THROW(Report.Execute({a.get()}), Exception);
}

TEST_F(XMLReport, OdtFramesAndFlatXml)
{
    const QString odt = Dir.filePath(QStringLiteral("t.odt"));
    // An ODT package needs a mimetype entry, content.xml and a manifest; the picture is sized by
    // wcm=5, a width in centimetres.
    WritePackage(odt, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                       {"content.xml", "<office:text><text:p>&lt;&lt;picture(LOGO:wcm=5)&gt;&gt;</text:p></office:text>"},
                       {"META-INF/manifest.xml", "<manifest:manifest></manifest:manifest>"}});
    // Saved as JPEG so the manifest must gain an image/jpeg entry; the 4:3 shape gives 5 cm × 3 /
    // 4 = 3.75 cm of height.
    TBitmap logo(400, 300);
    const QString logoPath = Dir.filePath(QStringLiteral("logo.jpg"));
    logo.SaveToFile(logoPath);
    Report.Variables.Add(QStringLiteral("LOGO=") + logoPath);
    Report.ReportFile = odt;
    Report.OutputFile = Dir.filePath(QStringLiteral("out.odt"));
    auto a = Names();
    Report.Execute({a.get()});
    const Entries out = ReadPackage(Report.OutputFile);
    const QString content = QString::fromUtf8(out.at("content.xml"));
    EXPECT_TRUE(content.contains(QStringLiteral("svg:width=\"5.000cm\" svg:height=\"3.750cm\""))) << content.toStdString();
    EXPECT_TRUE(QString::fromUtf8(out.at("META-INF/manifest.xml")).contains(QStringLiteral("manifest:media-type=\"image/jpeg\"")));

    const QString flat = Dir.filePath(QStringLiteral("t.xml"));
    QFile f(flat);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A flat XML template holds its tags as bare "<<" and ">>", not escaped.
    f.write("<office:document><text:p><<A.NAME>> <<picture(LOGO)>></text:p></office:document>");
    f.close();
    Report.ReportFile = flat;
    Report.OutputFile = Dir.filePath(QStringLiteral("out.xml"));
    Report.Execute({a.get()});
    QFile o(Report.OutputFile);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    // In a flat document the name is filled and escaped, while the picture tag is replaced by the
    // engine's error text; the run itself does not fail.
    EXPECT_EQ(QString::fromUtf8(o.readAll()),
              QStringLiteral("<office:document><text:p>Väinö &lt;Ä&gt; Error during creating of report.\nUnknown template type.</text:p></office:document>"));
}

// A metafile is drawn and stored as the PNG of its drawing; picture and
// barcode options end at the first empty one; every frame is named "Img1".
TEST_F(XMLReport, OdtTakesMetafilesAndReadsOptionsUpToAnEmptyOne)
{
    // The metafile is drawn through LibreOffice, so without it the whole test is skipped.
    if (OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: EMF pictures are drawn by it";
    const QString odt = Dir.filePath(QStringLiteral("t.odt"));
    WritePackage(odt, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                       {"content.xml", "<office:text><text:p>&lt;&lt;picture(LOGO:w=200;;h=10)&gt;&gt;</text:p>"
                                       "<text:p>&lt;&lt;picture(DRAWING)&gt;&gt;</text:p>"
                                       "<text:p>&lt;&lt;barcode(\"12345\"):w=100;;type=CodeEANAuto&gt;&gt;</text:p>"
                                       "<text:p>&lt;&lt;barcode(\"12345\"):Types=CodeEANAuto&gt;&gt;</text:p></office:text>"},
                       {"META-INF/manifest.xml", "<manifest:manifest></manifest:manifest>"}});
    TBitmap logo(400, 300);
    const QString logoPath = Dir.filePath(QStringLiteral("logo.png"));
    logo.SaveToFile(logoPath);
    const QString drawingPath = Dir.filePath(QStringLiteral("piirros.emf"));
    QFile drawing(drawingPath);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    // TwoColourMetafile gives a 40 × 20 picture; the check at (2, 10) below expects red there.
    drawing.write(TwoColourMetafile(40, 20));
    drawing.close();
    Report.Variables.Add(QStringLiteral("LOGO=") + logoPath);
    Report.Variables.Add(QStringLiteral("DRAWING=") + drawingPath);
    Report.ReportFile = odt;
    Report.OutputFile = Dir.filePath(QStringLiteral("out.odt"));
    auto a = Names();
    Report.Execute({a.get()});
    const Entries out = ReadPackage(Report.OutputFile);
    const QString content = QString::fromUtf8(out.at("content.xml"));
    // w=200 pixels and nothing after the empty option
    EXPECT_TRUE(content.contains(QStringLiteral("svg:width=\"5.292cm\" svg:height=\"3.969cm\""))) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("Bad picture format.")));
    // 40 x 20 pixels at 96 dpi
    EXPECT_TRUE(content.contains(QStringLiteral("svg:width=\"1.058cm\" svg:height=\"0.529cm\""))) << content.toStdString();
    // The drawing is the second picture, so it is stored as image000002.png.
    ASSERT_EQ(out.count("media/image000002.png"), 1u);
    TBitmap stored;
    stored.LoadFromData(out.at("media/image000002.png"));
    EXPECT_EQ(stored.Width(), 40);
    EXPECT_EQ(stored.Pixel(2, 10), clRed);
    // Both picture frames carry the same name.
    EXPECT_EQ(content.count(QStringLiteral("draw:name=\"Img1\"")), 2);
    // a barcode's options end at the empty one too, and "type" is any option
    // that begins with it
    EXPECT_TRUE(content.contains(QStringLiteral("?undefined barcode type?"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("Invalid text length (CodeEANAuto): 12345")));
}

} // namespace

#include "components/output/TrRTFParser.h"

namespace {

TEST(RTFParser, SplitsTextControlWordsAndFonts)
{
    TrRTFParser p;
    // A font table with one entry, text, a paragraph mark and the hex escape \'e4, which decodes
    // to ä.
    p.RtfContent = QStringLiteral("{\\rtf1{\\fonttbl{\\f1\\fswiss\\fcharset0 Arial Narrow;}} Hello\\par W\\'e4rld}");
    // Passing nullptr: the parser needs no owner for these checks.
    p.ParseRtfContent(nullptr);
    // The font table keeps only the font number and name; the family and charset words are
    // dropped.
    EXPECT_EQ(p.FontTable().ToQStringList(), QStringList{QStringLiteral("f1=Arial Narrow")});
    EXPECT_EQ(p.RtfElements().ToQStringList(),
              (QStringList{QStringLiteral(" Hello"), QStringLiteral("\\par"), QStringLiteral("Wärld")}));
    // "#" in a pattern stands for a number, so \fs24 matches and \fsx does not.
    EXPECT_TRUE(TrRTFParser::MatchesPattern(QStringLiteral("\\fs24"), QStringLiteral("\\fs#")));
    EXPECT_FALSE(TrRTFParser::MatchesPattern(QStringLiteral("\\fsx"), QStringLiteral("\\fs#")));
    // Text without an RTF header yields no elements at all.
    p.RtfContent = QStringLiteral("plain text");
    p.ParseRtfContent(nullptr);
    EXPECT_EQ(p.RtfElements().Count(), 0);
}

TEST_F(XMLReport, RtfMemosAndInlineMarkersBecomeRuns)
{
    // The memo's run carries a font, which the memo's own runs must keep; the second paragraph
    // carries an inline-formatting marker.
    const QByteArray body =
        "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr><w:t>&lt;&lt;A.NOTE&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>a [[b]] c</w:t></w:r></w:p>";
    // Only bold is supported, so \b and \b0 become run properties while \par becomes a line break.
    const QString doc = WithMemo(body, QStringLiteral("{\\rtf1 a \\b bold\\b0  c\\par next}"), 1u << rtfBold);
    // The bold property goes in front of the template run's own font.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:rPr><w:b/><w:rFonts w:ascii=\"Arial\"/></w:rPr><w:t xml:space=\"preserve\">bold")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:br/>"))) << doc.toStdString();
    // The engine's internal format markers must not reach the document.
    EXPECT_FALSE(doc.contains(QStringLiteral("format_begin")));
    // The "[[b]]" piece gets the run properties from the fixture's inline-formatting line.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">b</w:t>"))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("[[")));
}

// A piece marked by InlineFormatting takes the font size an RTF memo set
// earlier in the same part, as the memo's later pieces do, also in a later
// paragraph whose run has no size of its own.
// A memo's format marker that a tag's width cut before its end is taken
// out alone: the text and markup up to the next memo's marker stay.
TEST_F(XMLReport, AFormatMarkerCutByAWidthTakesNothingAlong)
{
    // The first NOTE tag carries a width option; the plain paragraph and the second memo tag
    // follow it.
    const QByteArray body = "<w:p><w:r><w:t>&lt;&lt;A.NOTE:&lt;22&gt;&gt;</w:t></w:r></w:p>"
                            "<w:p><w:r><w:t>Keskellä</w:t></w:r></w:p>"
                            "<w:p><w:r><w:t>&lt;&lt;A.NOTE&gt;&gt;</w:t></w:r></w:p>";
    const QString doc = WithMemo(body, QStringLiteral("{\\rtf1 abc \\b bold\\b0  d}"), 1u << rtfBold);
    QXmlStreamReader xml(doc);
    while (!xml.atEnd())
        xml.readNext();
    // Reading the part to its end proves the cut marker left no broken markup.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>Keskellä</w:t>"))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("format_"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">bold"))) << doc.toStdString();
}

TEST_F(XMLReport, InlineFormattingTakesTheSizeTheMemoSet)
{
    // The memo sets a size in the first paragraph; the marked piece stands in the second
    // paragraph, whose run has no size.
    const QByteArray body = "<w:p><w:r><w:t>&lt;&lt;A.NOTE&gt;&gt; a</w:t></w:r></w:p><w:p><w:r><w:t>[[b]] c</w:t></w:r></w:p>";
    const QString doc = WithMemo(body, QStringLiteral("{\\rtf1 \\fs28 big}"), 1u << rtfFontSize);
    // Positions of the memo's text "big" and of the marked piece's text "b".
    const int big = int(doc.indexOf(QStringLiteral(">big"))), piece = int(doc.indexOf(QStringLiteral(">b</w:t>")));
    ASSERT_TRUE(big > 0 && piece > 0) << doc.toStdString();
    // Each run's properties are taken from the last "<w:rPr>" before the text up to the text
    // itself.
    const QString bigRun = doc.mid(doc.lastIndexOf(QStringLiteral("<w:rPr>"), big), big - doc.lastIndexOf(QStringLiteral("<w:rPr>"), big));
    const QString pieceRun = doc.mid(doc.lastIndexOf(QStringLiteral("<w:rPr>"), piece), piece - doc.lastIndexOf(QStringLiteral("<w:rPr>"), piece));
    const int sz = int(bigRun.indexOf(QStringLiteral("<w:sz ")));
    ASSERT_GE(sz, 0) << bigRun.toStdString();
    // The whole size element, from "<w:sz " to its "/>", so the piece must carry the very same
    // value.
    const QString size = bigRun.mid(sz, bigRun.indexOf(QStringLiteral("/>"), sz) + 2 - sz);
    EXPECT_TRUE(pieceRun.contains(QStringLiteral("<w:b/>")) && pieceRun.contains(size)) << pieceRun.toStdString() << " / " << size.toStdString();
}

} // namespace

namespace {

TEST_F(XMLReport, InsertedTablesHoldTitlesAndRecords)
{
    // A paragraph before a one-column table built from the given rows; the paragraph is later
    // replaced by a scan.
    auto table = [](const QByteArray& rows) {
        return Document("<w:p><w:r><w:t>x</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid>" + rows
                        + "</w:tbl>");
    };
    // Exactly one template row, holding inserttable with maxrows(1).
    const QByteArray row = "<w:tr w:rsidR=\"1\"><w:tc><w:p><w:r><w:t>&lt;&lt;inserttable(a);maxrows(1)&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", table(row)}});
    auto a = Names();
    Report.Execute({a.get()});
    QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // One title row plus one record: the second record, Bob, is cut by maxrows(1).
    EXPECT_EQ(doc.count(QStringLiteral("<w:tr>")), 2) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>NAME</w:t>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>Väinö &lt;Ä&gt;</w:t>")));
    EXPECT_FALSE(doc.contains(QStringLiteral("Bob")));
    // The template's single grid column is replaced by one per field, NAME and TIME.
    EXPECT_EQ(doc.count(QStringLiteral("<w:gridCol ")), 2);

    // Two rows holding the tag are refused with the engine's message.
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", table(row + row)}});
    try {
        Report.Execute({a.get()});
        ADD_FAILURE();
    } catch (const TReportException& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("can be used only inside table with one row."))) << e.Message().toStdString();
    }

    // A dataset with a field but no records.
    auto none = std::make_unique<TClientDataSet>();
    none->AddField(QStringLiteral("NAME"), ftString, 10);
    none->CreateDataSet();
    QByteArray empty = row;
    // noifempty removes the whole table when there is nothing to show.
    empty.replace("maxrows(1)", "noifempty");
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", table(empty)}});
    Report.Execute({none.get()});
    doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    EXPECT_FALSE(doc.contains(QStringLiteral("<w:tbl>")));

    // a dataset a scan before the table left at its end is not empty: the
    // table shows its records from the first
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml",
                             table(empty).replace("<w:p><w:r><w:t>x</w:t></w:r></w:p>",
                                                  "<w:p><w:r><w:t>&lt;&lt;scan(A)&gt;&gt;&lt;&lt;A.TIME&gt;&gt; "
                                                  "&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>")}});
    // Three rows: the title row and both records, although the scan before the table moved the
    // cursor past the last record.
    Report.Execute({a.get()});
    doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    EXPECT_EQ(doc.count(QStringLiteral("<w:tr>")), 3) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>Väinö &lt;Ä&gt;</w:t>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>Bob &amp; Co</w:t>")));
}

} // namespace

namespace {

// A font the host gives a table cell is text of the part like the cell's
// own: a name with "&" or a letter above 127 leaves the document readable.
TEST_F(XMLReport, ACellFontFromTheHostKeepsThePartReadable)
{
    const QByteArray body = "<w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr w:rsidR=\"1\"><w:tc><w:p><w:r><w:t>"
                            "&lt;&lt;inserttable(a);maxrows(1)&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    // Every cell is given a font name holding "&" and an ä, which must be escaped and encoded as
    // the rest of the part is.
    Report.OnGetCellParams = [](TComponent*, const QString&, TField*, int, int, QString&, TTableCellFormatRec& F) {
        F.Font.SetName(QStringLiteral("Sävy & Co"));
    };
    auto a = Names();
    Report.Execute({a.get()});
    const QByteArray bytes = ReadPackage(Report.OutputFile).at("word/document.xml");
    // Stateless strict UTF-8: hasError turns true on any invalid byte, such as a name written in a
    // single-byte code page.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString doc = strict.decode(bytes);
    EXPECT_FALSE(strict.hasError()) << bytes.toStdString();
    // The name appears escaped in both font attributes.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:rFonts w:ascii=\"Sävy &amp; Co\" w:hAnsi=\"Sävy &amp; Co\"")))
        << doc.toStdString();
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// Colours the host gives a cell print as the desktop shows them: a system
// colour by its red, green and blue, a plain colour as it is.
TEST_F(XMLReport, ACellsSystemColoursArePrintedAsTheDesktopShowsThem)
{
    const QByteArray body = "<w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr w:rsidR=\"1\"><w:tc><w:p><w:r><w:t>"
                            "&lt;&lt;inserttable(a);maxrows(1)&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    // Row 0 gets system colours for fill and text, other rows a plain RGB fill and the clInfoBk
    // system colour for text.
    Report.OnGetCellParams = [](TComponent*, const QString&, TField*, int Row, int, QString&, TTableCellFormatRec& F) {
        F.BkColor = Row == 0 ? clBtnFace : RGB(0x12, 0x34, 0x56);
        F.Font.SetColor(Row == 0 ? clWindowText : clInfoBk);
    };
    auto a = Names();
    Report.Execute({a.get()});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // clBtnFace is printed as F0F0F0, and clWindowText as 000000 below.
    EXPECT_EQ(doc.count(QStringLiteral("w:fill=\"F0F0F0\"")), 2) << doc.toStdString();
    EXPECT_EQ(doc.count(QStringLiteral("<w:color w:val=\"000000\"/>")), 2);
    // The plain colour is written as its red, green and blue bytes in that order.
    EXPECT_EQ(doc.count(QStringLiteral("w:fill=\"123456\"")), 2);
    EXPECT_EQ(doc.count(QStringLiteral("<w:color w:val=\"FFFFE1\"/>")), 2);
}

TEST_F(XMLReport, TableRowScansRepeatChosenRows)
{
    const QByteArray body =
        "<w:p><w:r><w:t>&lt;&lt;scan(A);tblrow1(h);tblrow2(A.TIME&gt;15);tblrow3(hide)&gt;&gt;</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Nimi</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>never</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    auto a = Names();
    Report.Execute({a.get()});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // Väinö has 12.5 and fails the condition, Bob has 20 and passes: one heading row plus one
    // record row.
    EXPECT_EQ(doc.count(QStringLiteral("<w:tr>")), 2) << doc.toStdString();
    EXPECT_EQ(doc.count(QStringLiteral("Nimi")), 1);
    EXPECT_TRUE(doc.contains(QStringLiteral("Bob &amp; Co")));
    EXPECT_FALSE(doc.contains(QStringLiteral("Väinö")));
    EXPECT_FALSE(doc.contains(QStringLiteral("never")));
}

// What stands between a table-row scan's rows is written once and the
// document stays readable: a heading row the word processor repeats on every
// page (in its group of heading rows) and a repeating section around the
// record row.
TEST_F(XMLReport, TableRowScansKeepTheMarkupAroundTheirRows)
{
    // Each case: the template's file name, the part to read, the part's content and a piece of
    // markup that must appear in the output.
    const struct {
        const char* Template;
        const char* Content;
        QByteArray Part;
        QByteArray Kept;
    } cases[] = {
        {"t.odt", "content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "office:version=\"1.3\"><office:body><office:text>"
         "<text:p>&lt;&lt;scan(A);tblrow1(h)&gt;&gt;</text:p><table:table table:name=\"Taulukko1\"><table:table-column/>"
         "<table:table-header-rows><table:table-row><table:table-cell office:value-type=\"string\"><text:p>Nimi</text:p>"
         "</table:table-cell></table:table-row></table:table-header-rows><table:table-row><table:table-cell office:value-type=\"string\">"
         "<text:p>&lt;&lt;A.NAME&gt;&gt;</text:p></table:table-cell></table:table-row></table:table>"
         "<text:p>&lt;&lt;endscan(A)&gt;&gt;</text:p></office:text></office:body></office:document-content>",
         "<table:table-header-rows><table:table-row><table:table-cell office:value-type=\"string\"><text:p>Nimi</text:p>"
         "</table:table-cell></table:table-row></table:table-header-rows><table:table-row>"},
        {"t.docx", "word/document.xml",
         Document("<w:p><w:r><w:t>&lt;&lt;scan(A);tblrow1(h)&gt;&gt;</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/>"
                  "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Nimi</w:t></w:r></w:p></w:tc></w:tr><w:sdt><w:sdtPr><w:tag w:val=\"rivit\"/>"
                  "</w:sdtPr><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr>"
                  "</w:sdtContent></w:sdt></w:tbl><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>"),
         "</w:sdtPr><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>Väinö &lt;Ä&gt;</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:p><w:r>"
         "<w:t>Bob &amp; Co</w:t></w:r></w:p></w:tc></w:tr></w:sdtContent></w:sdt></w:tbl>"},
    };
    auto a = Names();
    for (const auto& c : cases) {
        Report.ReportFile = Dir.filePath(QLatin1String(c.Template));
        // The output keeps the template's extension, so each kind is written as its own package.
        Report.OutputFile = Dir.filePath(QStringLiteral("out.") + QFileInfo(Report.ReportFile).suffix());
        // ODT needs a mimetype and a manifest beside its content; DOCX only its content types.
        if (QByteArray(c.Content) == "content.xml")
            WritePackage(Report.ReportFile, {{"mimetype", "application/vnd.oasis.opendocument.text"}, {c.Content, c.Part},
                                             {"META-INF/manifest.xml", "<manifest:manifest></manifest:manifest>"}});
        else
            WritePackage(Report.ReportFile, {{"[Content_Types].xml", ContentTypes}, {c.Content, c.Part}});
        // Rewinds because the previous case's scan left the cursor after the last record.
        a->First();
        Report.Execute({a.get()});
        const QByteArray part = ReadPackage(Report.OutputFile).at(c.Content);
        QXmlStreamReader xml(part);
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << c.Template << ": " << xml.errorString().toStdString() << "\n" << part.toStdString();
        EXPECT_TRUE(part.contains(c.Kept)) << c.Template << "\n" << part.toStdString();
        // The heading row is written once, not per record.
        EXPECT_EQ(part.count("Nimi"), 1) << c.Template;
        EXPECT_TRUE(part.contains("Bob &amp; Co")) << c.Template;
    }
}

} // namespace

namespace {

TEST_F(XMLReport, NamedTablesAreReadAndFilled)
{
    // Two captioned tables: "Totals" with one cell of two paragraphs, and a caption holding an
    // escaped "&" and letters above 127, with two equal cells.
    const QByteArray body =
        "<w:tbl><w:tblPr><w:tblCaption w:val=\"Totals\"/></w:tblPr><w:tr><w:tc><w:tcPr><w:tcW/></w:tcPr>"
        "<w:p><w:r><w:t>old one</w:t></w:r></w:p><w:p><w:r><w:t>old two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:tbl><w:tblPr><w:tblCaption w:val=\"Yhteensä &amp; muut\"/></w:tblPr><w:tr><w:tc>"
        "<w:p><w:r><w:t>Jyväskylä</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Jyväskylä</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    // The second argument is a caption prefix; the count of matching tables is returned.
    ASSERT_EQ(Report.NamedTables_LoadContent(Template, QStringLiteral("Tot")), 1);
    EXPECT_EQ(Report.NamedTables_Content[0].TableName, QStringLiteral("Totals"));
    // The cell's paragraphs are joined with CR LF in the plain text.
    EXPECT_EQ(Report.NamedTables_Content[0].PlainText, QStringLiteral("old one\r\nold two"));
    // a prefix is found as the document writes captions: escaped, beyond ASCII
    ASSERT_EQ(Report.NamedTables_LoadContent(Template, QStringLiteral("Yhteensä &")), 1);
    EXPECT_EQ(Report.NamedTables_Content[0].TableName, QStringLiteral("Yhteensä & muut"));
    EXPECT_EQ(Report.NamedTables_Content[0].PlainText, QStringLiteral("Jyväskylä"));
    // the markup in characters, as calling code gives it back
    EXPECT_EQ(Report.NamedTables_Content[0].CellXMLContent, QStringLiteral("<w:p><w:r><w:t>Jyväskylä</w:t></w:r></w:p>"));
    EXPECT_TRUE(Report.NamedTables_Content[0].TableXMLContent.contains(QStringLiteral("w:val=\"Yhteensä &amp; muut\"")));
    // An empty prefix matches every captioned table: two here.
    EXPECT_EQ(Report.NamedTables_LoadContent(Template, QString()), 2);

    // The loaded content is dropped so only the definitions below are applied by Execute.
    Report.NamedTables_ClearContent();
    // Plain text only; the table captioned "Totals" takes it, escaped, as shown by the check on
    // its cell below.
    Report.NamedTables_DefineContent(QStringLiteral("Total"), QString(), QStringLiteral("Yhteensä 42 & piste"));
    // the first cell takes the content; a cell holding the same stays as it was
    Report.NamedTables_DefineContent(QStringLiteral("Yhteensä & muut"), QStringLiteral("<w:p><w:r><w:t>Hämeenlinna €</w:t></w:r></w:p>"),
                                     QString());
    auto a = Names();
    Report.Execute({a.get()});
    const QByteArray bytes = ReadPackage(Report.OutputFile).at("word/document.xml");
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString doc = strict.decode(bytes);
    EXPECT_FALSE(strict.hasError()) << bytes.toStdString();
    // The cell's properties are kept; only its paragraphs are replaced.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:tcPr><w:tcW/></w:tcPr><w:p><w:r><w:t>Yhteensä 42 &amp; piste</w:t></w:r></w:p></w:tc>")))
        << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("old one")));
    // The first cell gets the given markup, the second keeps Jyväskylä.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:tc><w:p><w:r><w:t>Hämeenlinna €</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Jyväskylä</w:t>")))
        << doc.toStdString();
}

} // namespace

namespace {

// A memo or a variable holding tags in an office document has them filled
// in, as a memo in an RTF report does.
TEST_F(XMLReport, TagsInMemosAndVariablesAreFilled)
{
    // A memo tag and a variable tag in one run, separated by "|".
    const QByteArray body = "<w:p><w:r><w:t>&lt;&lt;A.NOTE&gt;&gt;|&lt;&lt;GREETING&gt;&gt;</w:t></w:r></w:p>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftString, 40);
    d.AddField(QStringLiteral("NOTE"), ftMemo);
    d.CreateDataSet();
    // The memo holds a field tag and a bare "<", which must end up escaped once.
    d.AppendRecord({QStringLiteral("Bob & Co"), QStringLiteral("Dear <<A.NAME>>, 2 < 3")});
    d.First();
    // The variable's value holds a tag too.
    Report.Variables.Add(QStringLiteral("GREETING=Hi <<A.NAME>>"));
    Report.Execute({&d});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    EXPECT_TRUE(doc.contains(QStringLiteral("Dear Bob &amp; Co, 2 &lt; 3|Hi Bob &amp; Co"))) << doc.toStdString();
}

// An inserted file's lines end with a line break each, the last one too,
// whether or not the file ends with one; a file with a byte-order mark is
// read in its own encoding.
TEST_F(XMLReport, InsertedFilesEndWithALineBreak)
{
    const struct { const char* Name; QByteArray Bytes; } files[] = {
        {"a.txt", QByteArray("yksi\r\nkaksi")},
        {"b.txt", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"V\u00e4in\u00f6\r\n"), 14)},
    };
    for (const auto& f : files) {
        QFile out(Dir.filePath(QLatin1String(f.Name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.Bytes);
    }
    const QString flat = Dir.filePath(QStringLiteral("t.xml"));
    QFile t(flat);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("<office:document><text:p>[<<insertfile(a.txt)>>][<<insertfile(b.txt)>>]</text:p></office:document>");
    t.close();
    Report.ReportFile = flat;
    Report.OutputFile = Dir.filePath(QStringLiteral("out.xml"));
    auto a = Names();
    Report.Execute({a.get()});
    QFile o(Report.OutputFile);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(o.readAll());
    // one points at "[yksi", so one + 5 is just after "yksi".
    const int one = int(doc.indexOf(QStringLiteral("[yksi"))), two = int(doc.indexOf(QStringLiteral("kaksi")));
    ASSERT_TRUE(one > 0 && two > one) << doc.toStdString();
    // Whatever the engine writes for a line break sits between "yksi" and "kaksi".
    const QString lineBreak = doc.mid(one + 5, two - one - 5);
    EXPECT_FALSE(lineBreak.isEmpty());
    // Exactly one break after "kaksi", which had none, and exactly one after "Väinö", which
    // already had CR LF.
    EXPECT_TRUE(doc.contains(QStringLiteral("kaksi") + lineBreak + QStringLiteral("][V\u00e4in\u00f6") + lineBreak + QStringLiteral("]")))
        << doc.toStdString();
}

// The values filled into an inserted file are data: a record holding
// "<<insertfile(...)>>", "<<next(A)>>" or another field's tag prints that
// text, embeds no file, moves no dataset and gives no other field; the
// inserted file's own tags and the template's are filled as before.
TEST_F(XMLReport, ValuesInAnInsertedFileAreNeverReadAsTemplateText)
{
    // The inserted file holds field tags, the record number tag and a nested insertfile.
    ASSERT_TRUE(WriteBytes(Dir.filePath(QStringLiteral("part.txt")), "Name: <<A.NAME>> (<<A.#>>) <<insertfile(inner.txt)>>"));
    ASSERT_TRUE(WriteBytes(Dir.filePath(QStringLiteral("inner.txt")), "code <<A.CODE>>"));
    ASSERT_TRUE(WriteBytes(Dir.filePath(QStringLiteral("secret.txt")), "SECRET"));
    const QByteArray body = "<w:p><w:r><w:t>&lt;&lt;insertfile(part.txt)&gt;&gt;|&lt;&lt;A.#&gt;&gt;|&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftString, 80);
    d.AddField(QStringLiteral("CODE"), ftString, 20);
    d.CreateDataSet();
    // A record value shaped like tags: an insertfile, a dataset move, another field and an XML
    // insertfile.
    const QString typed = QStringLiteral("<<insertfile(secret.txt)>> <<next(A)>> <<A.CODE>> <<insertxmlfile(secret.txt)>>");
    d.AppendRecord({typed, QStringLiteral("C1")});
    d.AppendRecord({QStringLiteral("Second"), QStringLiteral("C2")});
    d.First();
    Report.Execute({&d});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    const QString shown = QString(typed).replace(QLatin1String("<"), QLatin1String("&lt;")).replace(QLatin1String(">"), QLatin1String("&gt;"));
    // The value shows escaped as typed, the record number is 1 and the nested file still gives C1.
    EXPECT_TRUE(doc.contains(QStringLiteral("Name: ") + shown + QStringLiteral(" (1) code C1"))) << doc.toStdString();
    // The template's own tags after the insertion still read the first record: nothing in the
    // value moved the dataset.
    EXPECT_TRUE(doc.contains(QStringLiteral("|1|") + shown + QStringLiteral("</w:t>"))) << doc.toStdString();
    // No file named in the value was embedded.
    EXPECT_FALSE(doc.contains(QStringLiteral("SECRET"))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("C2"))) << doc.toStdString();
}

TEST_F(XMLReport, TextFieldsCompareAsTextAgainstQuotedConstants)
{
    // CodesRecord and TextConditions come from TextConditionCases.h: one record, and each
    // condition with the branch it should take.
    auto a = CodesRecord();
    for (const auto& c : TextConditions) {
        // "<" and ">" in a condition are escaped as a document stores them, and the result is
        // wrapped in brackets.
        WriteWordDocument(Template, "<w:p><w:r><w:t>[&lt;&lt;iif(" + QByteArray(c.Condition).replace("<", "&lt;").replace(">", "&gt;")
                                        + ")&gt;&gt;y&lt;&lt;elseiif&gt;&gt;n&lt;&lt;endiif&gt;&gt;]</w:t></w:r></w:p>");
        Report.Execute({a.get()});
        const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
        // The brackets hold "y" or "n", whichever the case names.
        EXPECT_TRUE(doc.contains(QStringLiteral("[%1]").arg(QLatin1String(c.Branch)))) << c.Condition << " " << doc.toStdString();
    }
}

// A template's information block sets the engine's properties for its own
// run only: a second template exported by the same engine (as the export
// dialog keeps one) has no inline-formatting markers, scientific rule,
// number format or failure text of the first.
TEST_F(XMLReport, InformationBlockSettingsEndWithTheirRun)
{
    auto a = Names();
    // The info lines set a tab-separated marker "**" (as #9), conversion of inline formatting and
    // of scientific numbers, a three-decimal default and "-" for missing fields.
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;info(InlineFormatting=**#9**#9&lt;w:b/&gt;)&gt;&gt;"
                                "&lt;&lt;info(ConvertInlineFormatting=1)&gt;&gt;&lt;&lt;info(ConvertScientificFormat=1)&gt;&gt;"
                                "&lt;&lt;info(DefaultNumericFormat=0.000)&gt;&gt;&lt;&lt;info(FieldNotFoundValue=-)&gt;&gt;"
                                "[&lt;&lt;A.TIME&gt;&gt;|**x**|&lt;&lt;A.NOPE&gt;&gt;]</w:t></w:r></w:p>");
    Report.Execute({a.get()});
    const QString first = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // DefaultNumericFormat 0.000 gives 12,500, and the missing field prints "-".
    EXPECT_TRUE(first.contains(QStringLiteral("[12,500|"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("|-]"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("**x**"))) << first.toStdString();

    // The same tags without an information block: the engine must be back at its own settings.
    WriteWordDocument(Template, "<w:p><w:r><w:t>[&lt;&lt;A.TIME&gt;&gt;|**x**|&lt;&lt;A.NOPE&gt;&gt;]</w:t></w:r></w:p>");
    Report.Execute({a.get()});
    const QString second = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // The default number form, the marker left as text and the missing field shown as "?A.NOPE?".
    EXPECT_TRUE(second.contains(QStringLiteral("[12,5|**x**|?A.NOPE?"))) << second.toStdString();
    EXPECT_FALSE(Report.ConvertScientificFormat);
    EXPECT_FALSE(Report.ConvertInlineFormatting);
    EXPECT_EQ(Report.InlineFormatting.Count(), 0);
}

// Control characters XML does not allow (a vertical tab pasted from a word
// processor, a form feed, ESC, NUL) are left out of the document, so that
// the report reads as XML and opens in LibreOffice; tab and line break keep
// their meaning.
TEST_F(XMLReport, ControlCharactersInRecordsLeaveTheDocumentReadable)
{
    WriteWordDocument(Template, "<w:p><w:r><w:t>[&lt;&lt;A.NAME&gt;&gt;][&lt;&lt;A.NOTE&gt;&gt;]</w:t></w:r></w:p>");
    TClientDataSet ds;
    ds.AddField(QStringLiteral("NAME"), ftString, 40);
    ds.AddField(QStringLiteral("NOTE"), ftMemo);
    ds.CreateDataSet();
    // NAME holds a vertical tab, ESC, a form feed and a tab; NOTE holds CR LF, NUL and 0x01.
    ds.AppendRecord({QStringLiteral("Ann\vLee\x1b|\fX\tY"), QStringLiteral("one\r\ntwo") + QChar(0) + QStringLiteral("\x01three")});
    ds.First();
    Report.Execute({&ds});
    const QByteArray bytes = ReadPackage(Report.OutputFile).at("word/document.xml");
    QXmlStreamReader xml(bytes);
    QString text;
    // Only character tokens are collected, so w:tab and w:br add nothing to the text.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters)
            text += xml.text();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " " << bytes.toStdString();
    // Every disallowed control character is gone; the tab and the line break are written as markup
    // instead.
    EXPECT_EQ(text, QStringLiteral("[AnnLee|XY][onetwothree]")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<w:tab/>"));
    EXPECT_TRUE(bytes.contains("<w:br/>"));

    const QString soffice = OfficeProgram();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString plain = Dir.filePath(QStringLiteral("out.txt"));
    // Converts the report to plain text with LibreOffice to see it open and show the tab and the
    // break.
    OfficeConvert(soffice, Report.OutputFile, QStringLiteral("txt"), plain, 120000);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // The tab survives the conversion; the line break splits "one" from "two" onto separate lines.
    EXPECT_TRUE(page.contains(QStringLiteral("[AnnLee|X\tY][one"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("twothree]"))) << page.toStdString();
}

// A value or an inserted file that names itself ends the run with that tag's
// template error: no stack overflow, no endless insertion.
TEST_F(XMLReport, ValuesAndFilesThatNameThemselvesEndTheRun)
{
    // Each case: the template body, the memo value, a variable line, the content of the inserted
    // file and the tag its error must name.
    const TSelfNaming cases[] = {
        {"&lt;&lt;A.NOTE&gt;&gt;", "see <<A.NOTE>>", "", "", "A.NOTE"},
        {"&lt;&lt;A.NOTE&gt;&gt;", "<<A.NOTE>> and <<A.NOTE>>", "", "", "A.NOTE"},
        {"&lt;&lt;XX&gt;&gt;", "", "XX=x<<XX>>", "", "XX"},
        {"&lt;&lt;XX&gt;&gt;", "<<XX>>", "XX=<<A.NOTE>>", "", "XX"},
        {"&lt;&lt;defvar(VV, A.NOTE)&gt;&gt;&lt;&lt;VV&gt;&gt;", "<<VV>>", "", "", "VV"},
        {"&lt;&lt;insertfile(self.txt)&gt;&gt;", "", "", "again <<insertfile(self.txt)>>", "insertfile(self.txt)"},
        {"&lt;&lt;insertxmlfile(self.xml)&gt;&gt;", "", "", "<w:t>&lt;&lt;insertxmlfile(self.xml)&gt;&gt;</w:t>", "insertxmlfile(self.xml)"},
    };
    for (const auto& c : cases) {
        WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                                {"word/document.xml", Document(QByteArray("<w:p><w:r><w:t>") + c.Body + "</w:t></w:r></w:p>")}});
        TClientDataSet notes;
        notes.AddField(QStringLiteral("NOTE"), ftMemo);
        notes.CreateDataSet();
        // The memo's UTF-8 text from the case table becomes the one record.
        notes.AppendRecord({QString::fromUtf8(c.Note)});
        notes.First();
        // The lambda returns the run's error message, or "(no error)" when Execute returns
        // normally.
        ExpectRunEndsWithTagError(c, Dir.path(), Report.Variables, [&] {
            try {
                Report.Execute({&notes});
            } catch (const TReportException& e) {
                return e.Message();
            }
            return QStringLiteral("(no error)");
        });
    }
}

// Office templates: an if block without its end names the end tag only (the
// block is markup), a list that cannot be read is an error of its tag, no
// "IF_ExtractLine" is asked for, and the host hears of the information block
// also when there is none.
TEST_F(XMLReport, OfficeTemplateErrorsAndHooks)
{
    auto a = Names();
    // Writes Text as the single paragraph, runs the template and returns the error message, or
    // "(no error)" if the run succeeds.
    auto error = [&](const QByteArray& Text) {
        WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                                {"word/document.xml", Document("<w:p><w:r><w:t>" + Text + "</w:t></w:r></w:p>")}});
        try {
            Report.Execute({a.get()});
        } catch (const TReportException& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    };
    // The if has no endif; the message names only the missing end tag.
    EXPECT_EQ(error("&lt;&lt;if(A.TIME&gt;15)&gt;&gt;late"), QStringLiteral("Bad format of template file.\n\"endif\" not found."));
    // After the quoted name the rest, "Y, 1", is reported as the bad tag.
    EXPECT_EQ(error("&lt;&lt;defvar(\"X\"Y, 1)&gt;&gt;"), QStringLiteral("Bad format of template file.\nIncorrect tag \"Y, 1\"."));
    // a tag in an error reads as the document shows it: backslashes stay, escapes are decoded
    EXPECT_EQ(error("&lt;&lt;scan(A);order(C:\\data&amp;x)&gt;&gt;x&lt;&lt;endscan(A)&gt;&gt;"),
              QStringLiteral("Bad format of template file.\nIncorrect tag \"scan(A);order(C:\\data&x)\"."));
    EXPECT_EQ(error("&lt;&lt;defvar(P=C:\\x&amp;(y)&gt;&gt;"),
              QStringLiteral("Bad format of template file.\nBracket error in function: \"defvar(P=C:\\x&(y)\"."));
    // The escaped colon is kept in the reported tag.
    EXPECT_EQ(error("&lt;&lt;seplist\\:()&gt;&gt;"), QStringLiteral("Bad format of template file.\nBracket error in function: \"seplist\\:(\"."));
    // a table tag in an ODT template, in the engine's own words
    {
        const QString odt = Dir.filePath(QStringLiteral("table.odt"));
        WritePackage(odt, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                           {"content.xml", "<office:text><text:p>&lt;&lt;inserttable(A)&gt;&gt;</text:p></office:text>"},
                           {"META-INF/manifest.xml", "<manifest:manifest></manifest:manifest>"}});
        // Kept so the error calls after this block use the DOCX template again.
        const QString docx = Report.ReportFile, out = Report.OutputFile;
        Report.ReportFile = odt;
        Report.OutputFile = Dir.filePath(QStringLiteral("table-out.odt"));
        // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
        // exception's type.
        EXPECT_THROW(
            {
                try {
                    Report.Execute({a.get()});
                } catch (const TReportException& e) {
                    // Compared verbatim with the engine's message.
                    EXPECT_EQ(e.Message(), QStringLiteral("Bad format of template file.\n"
                                                          "Tag \"inserttable(X)\" is not supproted in this template format."));
                    throw;
                }
            },
            TReportException);
        Report.ReportFile = docx;
        Report.OutputFile = out;
    }

    // OnReadInfo counts calls; OnUserCalc counts requests for IF_ExtractLine, compared
    // case-insensitively.
    int infos = 0, asked = 0;
    Report.OnReadInfo = [&](TComponent*) { ++infos; };
    Report.OnUserCalc = [&](TComponent*, QString& Calc, bool&) {
        if (Calc.compare(QLatin1String("IF_ExtractLine"), Qt::CaseInsensitive) == 0)
            ++asked;
    };
    // Väinö's time 12.5 is below 15, so the block prints "early".
    EXPECT_EQ(error("&lt;&lt;if(A.TIME&lt;15)&gt;&gt;early&lt;&lt;endif&gt;&gt;"), QStringLiteral("(no error)"));
    // The template has no information block, yet the handler is called.
    EXPECT_GE(infos, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml")).contains(QStringLiteral(">early<")));
}

// Rotated titles without a given height get a title row twice as many
// millimetres high as the longest title has characters.
TEST_F(XMLReport, RotatedTitlesGetTheirRowHeight)
{
    // titlerotate without a height, in a one-row table holding the tag.
    const QByteArray row = "<w:tr><w:tc><w:p><w:r><w:t>&lt;&lt;inserttable(a);titlerotate&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml", Document("<w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid>" + row + "</w:tbl>")}});
    auto a = Names();
    Report.Execute({a.get()});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // "NAME" and "TIME": 4 characters, 8 mm, 453 twentieths of a point
    EXPECT_EQ(doc.count(QStringLiteral("<w:trHeight w:val=\"453\"/>")), 1) << doc.toStdString();
    // Both title cells, NAME and TIME, have their text turned to run bottom to top.
    EXPECT_EQ(doc.count(QStringLiteral("<w:textDirection w:val=\"btLr\"/>")), 2);
}

} // namespace

// The progress handler's answer after the document is written stops the
// print that would follow.
TEST_F(XMLReport, AbortAfterTheDocumentStopsThePrint)
{
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml", Document("<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>")}});
    auto a = Names();
    // ExpectAbortAfterTheDocumentStopsThePrint comes from AbortedPrint.h and holds the checks.
    ExpectAbortAfterTheDocumentStopsThePrint(Report, a.get());
}

// Office documents: a calculated field adds each value as it prints, and
// abs[...] takes one tag or number, not an expression.
TEST_F(XMLReport, OfficeCalcFieldsAndAbsFollowTheirOwnRules)
{
    // Three records of one third each, so a total exposes whether the printed or the exact values
    // are summed.
    TClientDataSet thirds;
    thirds.AddField(QStringLiteral("V"), ftFloat);
    thirds.CreateDataSet();
    for (int i = 0; i < 3; ++i)
        thirds.AppendRecord({1.0 / 3.0});
    thirds.First();
    // Writes the template, runs it and returns the error message or the text from the first "[" to
    // the next "]".
    auto run = [&](const QByteArray& Text) {
        WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                                {"word/document.xml", Document("<w:p><w:r><w:t>" + Text + "</w:t></w:r></w:p>")}});
        try {
            Report.Execute({&thirds});
        } catch (const TReportException& e) {
            return e.Message();
        }
        const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
        const int at = doc.indexOf(QLatin1Char('['));
        return doc.mid(at, doc.indexOf(QLatin1Char(']'), at) - at + 1);
    };
    // three times 0.333333333333333 as printed, not the exact third
    const QString sum = run("&lt;&lt;scan(A);calc(V)&gt;&gt;&lt;&lt;endscan(A)&gt;&gt;[&lt;&lt;=Sum[A.V]&gt;&gt;]");
    // Each third prints as 0.333333333333333 (fifteen 3s); three of those sum to
    // 0.999999999999999, not 1.
    EXPECT_TRUE(sum.contains(QStringLiteral("999999999999999"))) << sum.toStdString();
    // A bare number is taken.
    EXPECT_EQ(run("[&lt;&lt;=abs[-5]&gt;&gt;]"), QStringLiteral("[5]"));
    // An expression inside abs is refused with the calculation error naming it.
    const QString error = run("[&lt;&lt;=abs[2-5]&gt;&gt;]");
    EXPECT_TRUE(error.contains(QStringLiteral("Calculation error in function \"abs[2-5]\"."))) << error.toStdString();
}

namespace {

// A handler of the run formats and replaces text of the part being stored
// without handing the part over; the document opens with the bold word and
// the superscript.
TEST_F(XMLReport, RunEventsFormatAndReplaceThePartInHand)
{
    // The "Total" run carries a font, which the bold property must join; the second paragraph
    // holds an escaped "&" and letters above 127.
    const QByteArray body = "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr><w:t>Total 5 m2</w:t></w:r></w:p>"
                            "<w:p><w:r><w:t>Jyväskylä &amp; Co</w:t></w:r></w:p>";
    // A complete package, with relationships and a main-document override, so LibreOffice can open
    // and convert the result below.
    WritePackage(Template,
                 {{"[Content_Types].xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/word/document.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
                  {"_rels/.rels",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                   "Target=\"word/document.xml\"/></Relationships>"},
                  {"word/document.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                   + body + "</w:body></w:document>"}});
    auto a = Names();
    // The handler works on the part the engine holds, through calls on Report, and leaves the
    // content argument alone.
    Report.OnModifyBeforeSave = [&](TComponent*, const QString&, QString&) {
        // The lower-case search text reaches "Total" in the document.
        Report.FormatText(QStringLiteral("total"), xfrmBold, true);
        // The \^ and \= marks around "2" turn it into a superscript run.
        Report.ReplaceText(QStringLiteral("m2"), QStringLiteral("m\\^2\\="), false);
        // texts beyond ASCII and with "&" are found and written as the document holds text
        Report.ReplaceText(QStringLiteral("Jyväskylä & Co"), QStringLiteral("Hämeenlinna & <Seura> €"), false);
    };
    Report.Execute({a.get()});
    const QByteArray bytes = ReadPackage(Report.OutputFile).at("word/document.xml");
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString doc = strict.decode(bytes);
    EXPECT_FALSE(strict.hasError()) << bytes.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:t>Hämeenlinna &amp; &lt;Seura&gt; €</w:t>"))) << doc.toStdString();
    // Bold is added after the font already in the run's properties.
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b/></w:rPr><w:t xml:space=\"preserve\">Total")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<w:vertAlign w:val=\"superscript\"/></w:rPr><w:t xml:space=\"preserve\">2")))
        << doc.toStdString();

    const QString soffice = OfficeProgram();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString html = Dir.filePath(QStringLiteral("out.html"));
    // LibreOffice's HTML export shows the bold word and the superscript as real formatting.
    OfficeConvert(soffice, Report.OutputFile, QStringLiteral("html"), html, 120000);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Total</b>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<sup>2</sup>"))) << page.toStdString();
}

} // namespace

namespace {

// A template whose extension names no kind is still a package: a package is
// copied with its parts unfilled, anything else is refused.
TEST_F(XMLReport, ATemplateOfAnotherKindMustBeAPackage)
{
    auto a = Names();
    const QByteArray doc = Document("<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>");
    const struct {
        const char* Name;
        bool Package;
    } cases[] = {{"report.dotx", true}, {"report.txt", false}};
    for (const auto& c : cases) {
        Report.ReportFile = Dir.filePath(QLatin1String(c.Name));
        Report.OutputFile = Dir.filePath(QStringLiteral("out-") + QLatin1String(c.Name));
        if (c.Package) {
            WritePackage(Report.ReportFile, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", doc}});
        } else {
            QFile f(Report.ReportFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Plain text that only looks like an escaped tag.
            f.write("&lt;&lt;A.NAME&gt;&gt;");
        }
        QString error;
        try {
            Report.Execute({a.get()});
        } catch (const TReportException& e) {
            error = e.Message();
        }
        if (c.Package) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            // The package is copied with its tag left untouched.
            EXPECT_EQ(ReadPackage(Report.OutputFile).at("word/document.xml"), doc);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Error during creating of report.\n"))) << c.Name << ": " << error.toStdString();
            // A refused template leaves no output file behind.
            EXPECT_FALSE(QFile::exists(Report.OutputFile));
        }
    }
}

} // namespace

namespace {

// A descendant that takes the seek pass over: it keeps what it was asked
// for and leaves the part alone.
class TKeepingReport : public TrXMLReport {
public:
    // Each seek request, as "OldText/Action/NewText", in the order the engine made it.
    QStringList Asked;
    QString ProcFormatText(const QString& Part) override
    {
        Asked << SeekInfo.OldText + QLatin1Char('/') + QString::number(SeekInfo.Action) + QLatin1Char('/') + SeekInfo.NewText;
        // Returning the part unchanged applies none of the requested formatting or replacements.
        return Part;
    }
    // Runs in place of the engine's inline pass; this one changes every "Bob" to "Robert".
    void CheckInlineFormat(QString& Part) const override { Part.replace(QStringLiteral("Bob"), QStringLiteral("Robert")); }
};

}  // namespace

// The engine's template kinds and content event under their own names, and
// its seek and inline-formatting passes taken over by a descendant.
TEST_F(XMLReport, ADescendantTakesOverTheSeekAndInlinePasses)
{
    const QByteArray body = "<w:p><w:r><w:t>Bob &amp; Co: 5 m2</w:t></w:r></w:p>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    TKeepingReport r;
    r.ActionAfter = aaNone;
    r.ReportFile = Template;
    r.OutputFile = Dir.filePath(QStringLiteral("kept.docx"));
    // tfAutoDetect: the kind is taken from the template.
    r.TemplateFormat = TrXMLReport::tfAutoDetect;
    // The content overloads take the part as an argument; the handler is wrapped in
    // TModifyContent, the event's own type.
    r.OnModifyBeforeSave = TrXMLReport::TModifyContent([&](TComponent*, const QString&, QString& Content) {
        r.FormatText(Content, QStringLiteral("Co"), xfrmBold, true);
        r.ReplaceText(Content, QStringLiteral("m2"), QStringLiteral("m"), false);
    });
    auto a = Names();
    r.Execute({a.get()});
    // One entry for the format request and one for the replace, in call order.
    EXPECT_EQ(r.Asked, (QStringList{QStringLiteral("Co/1/"), QStringLiteral("m2/2/m")}));
    const QString doc = QString::fromUtf8(ReadPackage(r.OutputFile).at("word/document.xml"));
    // "m2" stays because ProcFormatText returned the part unchanged; "Robert" comes from
    // CheckInlineFormat.
    EXPECT_TRUE(doc.contains(QStringLiteral("Robert &amp; Co: 5 m2"))) << doc.toStdString();
}

// A scan's separator is read from the tag as text and written back as the
// document's text: an ampersand in it stays an escaped ampersand.
TEST_F(XMLReport, AScanSeparatorStaysDocumentText)
{
    // The separator " &amp; " stands between records, not after the last one.
    const QByteArray body = "<w:p><w:r><w:t>[&lt;&lt;scan(A);sep( &amp; )&gt;&gt;&lt;&lt;A.NAME&gt;&gt;&lt;&lt;endscan(A)&gt;&gt;]</w:t></w:r></w:p>";
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes}, {"word/document.xml", Document(body)}});
    auto a = Names();
    Report.Execute({a.get()});
    const QString doc = QString::fromUtf8(ReadPackage(Report.OutputFile).at("word/document.xml"));
    // The separator is written as " &amp; ", not unescaped and not escaped twice.
    EXPECT_TRUE(doc.contains(QStringLiteral("[V\u00e4in\u00f6 &lt;\u00c4&gt; &amp; Bob &amp; Co]"))) << doc.toStdString();
    QXmlStreamReader xml(doc);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// A text field that merely begins like a picture's markup is text: it is
// escaped, the document stays well-formed XML and shows the text as typed.
// So is one that begins exactly as the picture markup the report writes.
TEST_F(XMLReport, ATextLikeAPictureFrameIsEscaped)
{
    // Four values shaped like picture markup: ODT frames and DOCX drawing runs, two of them
    // copying what the engine writes for a picture, including the markup that closes the
    // paragraph.
    const QStringList values = {QStringLiteral("<draw:frame draw:name=\"x\">Tom & \"Jerry\""),
                                QStringLiteral("</w:t></w:r><w:r><w:drawing> Tom & Jerry"),
                                QStringLiteral("</w:t></w:r><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                                               "</wp:inline></w:drawing></w:r></w:p><w:p><w:r><w:t>Maksettu"),
                                QStringLiteral("<draw:frame draw:style-name=\"a0\" draw:name=\"Img1\" text:anchor-type=\"as-char\">"
                                               "</draw:frame></text:p><text:p>Maksettu")};
    TClientDataSet ds;
    ds.AddField(QStringLiteral("NOTE"), ftMemo);
    ds.CreateDataSet();
    for (const QString& v : values)
        ds.AppendRecord({v});
    // Each record's note between brackets, repeated by a scan.
    const QByteArray tags = "&lt;&lt;scan(A)&gt;&gt;[&lt;&lt;A.NOTE&gt;&gt;]&lt;&lt;endscan(A)&gt;&gt;";
    const QString odt = Dir.filePath(QStringLiteral("t.odt")), flat = Dir.filePath(QStringLiteral("t.xml"));
    WritePackage(Template, {{"[Content_Types].xml", ContentTypes},
                            {"word/document.xml", Document("<w:p><w:r><w:t>" + tags + "</w:t></w:r></w:p>")}});
    WritePackage(odt, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                       {"content.xml", "<office:text><text:p>" + tags + "</text:p></office:text>"},
                       {"META-INF/manifest.xml", "<manifest:manifest></manifest:manifest>"}});
    QFile f(flat);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<office:document><text:p>" + tags + "</text:p></office:document>");
    f.close();

    struct TCase {
        QString Template, Output;
        const char* Part;  // empty: the output is the document itself
    };
    // The same tags in a DOCX package, an ODT package and a flat XML file.
    for (const TCase& c : {TCase{Template, Dir.filePath(QStringLiteral("o.docx")), "word/document.xml"},
                           TCase{odt, Dir.filePath(QStringLiteral("o.odt")), "content.xml"},
                           TCase{flat, Dir.filePath(QStringLiteral("o.xml")), ""}}) {
        Report.ReportFile = c.Template;
        Report.OutputFile = c.Output;
        // Rewinds because the previous template's scan left the cursor after the last record.
        ds.First();
        Report.Execute({&ds});
        QByteArray xml;
        if (*c.Part)
            xml = ReadPackage(c.Output).at(c.Part);
        else {
            QFile o(c.Output);
            ASSERT_TRUE(o.open(QIODevice::ReadOnly));
            xml = o.readAll();
        }
        QXmlStreamReader r(xml);
        // The ODT and flat XML templates use prefixes such as office: and text: without declaring
        // them, which namespace processing would reject.
        r.setNamespaceProcessing(false);
        QString shown;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::Characters)
                shown += r.text();
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << xml.toStdString();
        for (const QString& v : values)
            EXPECT_TRUE(shown.contains(QLatin1Char('[') + v + QLatin1Char(']'))) << c.Part << ": " << shown.toStdString();
    }
}

// With ConvertScientificFormat a tag whose value is a number with an
// exponent is written with a superscript exponent; a text built from a
// number (an amount in words, a list, a variable's text) prints as it reads,
// whatever capital "E" it holds.
TEST_F(XMLReport, OnlyATagsOwnNumberTakesTheScientificForm)
{
    // An amount in words, a list built from fields, a variable built from a field, and a field
    // with an exponent format.
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;numtotext(A.AMOUNT):Dollars;Cents;EN&gt;&gt;</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t>&lt;&lt;seplist(\", \", A.NAME, A.AMOUNT)&gt;&gt;</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t>&lt;&lt;FEE&gt;&gt;</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">Matka &lt;&lt;A.BIG:0.0E+00&gt;&gt; m</w:t></w:r></w:p>");
    TClientDataSet d;
    d.AddField(QStringLiteral("NAME"), ftString, 20);
    d.AddField(QStringLiteral("AMOUNT"), ftFloat);
    d.AddField(QStringLiteral("BIG"), ftFloat);
    d.CreateDataSet();
    // 1.5e15 with 0.0E+00 reads 1,5E+15, whose exponent is written as "x 10" with a superscript
    // 15.
    d.AppendRecord({QStringLiteral("Eero"), 80.0, 1.5e15});
    d.First();
    Report.ConvertScientificFormat = true;
    Report.Variables.Add(QStringLiteral("FEE=Entry fee <<A.AMOUNT>>"));
    Report.Execute({&d});
    const QByteArray part = ReadPackage(Report.OutputFile).at("word/document.xml");
    // ShownText joins paragraphs with "\n"; the superscript "15" follows "x 10" directly, so it
    // reads "1015".
    EXPECT_EQ(ShownText(part).toStdString(), std::string("Eighty Dollars\nEero, 80\nEntry fee 80\nMatka 1,5 x 1015 m\n")) << part.toStdString();
    // Only the field's own number is converted.
    EXPECT_EQ(part.count(" x 10"), 1);
    EXPECT_TRUE(part.contains("<w:vertAlign w:val=\"superscript\"/></w:rPr><w:t xml:space=\"preserve\">15</w:t>"))
        << part.toStdString();
}

// A variable or memo whose text is a number's tag alone gives that number,
// and the number takes the scientific form once, as a field's number does:
// the superscript run is real markup in a readable part, not text.
TEST_F(XMLReport, AVariableHoldingANumberTakesTheScientificForm)
{
    WriteWordDocument(Template, "<w:p><w:r><w:t xml:space=\"preserve\">Matka &lt;&lt;DISTANCE&gt;&gt; m</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">Kaksi &lt;&lt;TWICE&gt;&gt; m</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">Vakio &lt;&lt;FIXED&gt;&gt; m</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">Muistio &lt;&lt;A.NOTE&gt;&gt; m</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">&lt;&lt;LABEL&gt;&gt;</w:t></w:r></w:p>");
    TClientDataSet d;
    d.AddField(QStringLiteral("BIG"), ftFloat);
    d.AddField(QStringLiteral("NOTE"), ftMemo);
    d.CreateDataSet();
    // The memo is the tag alone, so it yields the number.
    d.AppendRecord({1.5e15, QStringLiteral("<<A.BIG:0.0E+00>>")});
    d.First();
    Report.ConvertScientificFormat = true;
    Report.Variables.Add(QStringLiteral("DISTANCE=<<A.BIG:0.0E+00>>"));
    // TWICE computes 1.5e15 × 2 = 3e15, FIXED is the constant 2.5e20.
    Report.Variables.Add(QStringLiteral("TWICE=<<=A.BIG*2>>"));
    Report.Variables.Add(QStringLiteral("FIXED=<<=2.5E20>>"));
    // a text around the number stays as it reads
    Report.Variables.Add(QStringLiteral("LABEL=Etappi <<A.BIG:0.0E+00>>"));
    Report.Execute({&d});
    const QByteArray part = ReadPackage(Report.OutputFile).at("word/document.xml");
    QXmlStreamReader r(part);
    while (!r.atEnd())
        r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << part.toStdString();
    EXPECT_EQ(ShownText(part).toStdString(),
              std::string("Matka 1,5 x 1015 m\nKaksi 3 x 1015 m\nVakio 2,5 x 1020 m\nMuistio 1,5 x 1015 m\nEtappi 1,5E+15\n"))
        << part.toStdString();
    // One superscript run each for DISTANCE, TWICE, FIXED and the memo.
    EXPECT_EQ(part.count("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t xml:space=\"preserve\">"), 4)
        << part.toStdString();
    // The superscript markup was not escaped into text.
    EXPECT_FALSE(part.contains("&lt;/w:t&gt;")) << part.toStdString();
}

// Text a bookmark holds stays in the report: a bookmarked word and the
// paragraphs a bookmark spans; the bookmarks themselves are gone. (The runs
// are bare, as some writers leave them.)
TEST_F(XMLReport, BookmarkedTextStaysInTheReport)
{
    auto a = Names();
    const struct {
        QByteArray Body;
        const char* Shown;
    } cases[] = {
        {"<w:p><w:r><w:t xml:space=\"preserve\">Hyvä </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"Tervehdys\"/>"
         "<w:r><w:t>asiakas</w:t></w:r><w:bookmarkEnd w:id=\"0\"/><w:r><w:t>, hei &lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>",
         "Hyvä asiakas, hei Väinö <Ä>\n"},
        {"<w:p><w:r><w:t>Alku</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"Osa\"/><w:r><w:t>ensimmäinen</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>toinen</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t>loppu</w:t></w:r></w:p>",
         "Alkuensimmäinen\ntoinenloppu\n"},
    };
    for (const auto& c : cases) {
        WriteWordDocument(Template, c.Body);
        Report.Execute({a.get()});
        const QByteArray part = ReadPackage(Report.OutputFile).at("word/document.xml");
        EXPECT_EQ(ShownText(part).toStdString(), std::string(c.Shown)) << part.toStdString();
        EXPECT_FALSE(part.contains("bookmark"));
    }
    // a bookmark that only marks a place still joins the runs around it
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"Kohta\"/>"
                                "<w:bookmarkEnd w:id=\"0\"/><w:r><w:t>!</w:t></w:r></w:p>");
    Report.Execute({a.get()});
    // With the empty bookmark gone, the filled name and "!" end up in one run.
    EXPECT_TRUE(ReadPackage(Report.OutputFile).at("word/document.xml").contains("<w:r><w:t>Väinö &lt;Ä&gt;!</w:t></w:r>"));
}

// In an office document the string format "|*" is an edit mask like any
// other: a value's backslashes are not doubled as in RTF.
TEST_F(XMLReport, PipeStarIsNoBackslashFormatInOfficeDocuments)
{
    // The value holds backslashes that must pass through unchanged.
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;A.PATH:|*&gt;&gt;</w:t></w:r></w:p>");
    TClientDataSet d;
    d.AddField(QStringLiteral("PATH"), ftString, 40);
    d.CreateDataSet();
    d.AppendRecord({QStringLiteral("C:\\kilpailut\\syksy")});
    d.First();
    Report.Execute({&d});
    // As expected here, the "|*" characters print before the value and each backslash stays
    // single.
    EXPECT_EQ(ShownText(ReadPackage(Report.OutputFile).at("word/document.xml")).toStdString(), std::string("|*C:\\kilpailut\\syksy\n"));
}

// The host's OnReadInfo handler changes the information lines before they
// are applied.
TEST_F(XMLReport, AHostChangesTheInformationLines)
{
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;info(DefaultNumericFormat=0.0)&gt;&gt;&lt;&lt;A.TIME&gt;&gt;</w:t></w:r></w:p>");
    Report.OnReadInfo = [this](TComponent*) {
        // The template holds one information line, which the handler sees before it is applied.
        ASSERT_EQ(Report.ExtendedInfo().Count(), 1);
        Report.ExtendedInfo().SetStrings(0, QStringLiteral("DefaultNumericFormat=0.000"));
        Report.ExtendedInfo().Add(QStringLiteral("FieldNotFoundValue=-"));
    };
    QString notFound;
    // Reads the setting while the run is still going, after the information lines took effect.
    Report.OnModifyBeforeSave = [&](TComponent*, const QString&, QString&) { notFound = Report.FieldNotFoundValue; };
    auto a = Names();
    Report.Execute({a.get()});
    // The replaced line's three decimals win over the template's 0.0.
    EXPECT_EQ(ShownText(ReadPackage(Report.OutputFile).at("word/document.xml")).toStdString(), std::string("12,500\n"));
    EXPECT_EQ(notFound, QStringLiteral("-"));
    // the run over, the engine has the caller's settings again
    EXPECT_TRUE(Report.FieldNotFoundValue.isEmpty());
}

// A document marked read-only is not written over, although its folder
// would let it be replaced: the save error, or with the dialog "Try again?".
TEST_F(XMLReport, AReadOnlyDocumentIsNotReplaced)
{
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>");
    {
        QFile old(Report.OutputFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The block closes the file before its permissions change.
        old.write("the user's own document");
    }
    // Read permission only; the folder itself stays writable.
    ASSERT_TRUE(QFile::setPermissions(Report.OutputFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    auto a = Names();
    try {
        Report.Execute({a.get()});
        ADD_FAILURE() << "written over";
    } catch (const TReportException& e) {
        // Without the dialog, the run fails with the save error naming the output.
        EXPECT_EQ(e.Message(), QStringLiteral("Error during creating of report.\nError during saving file \"%1\".\nYou do not have "
                                              "access rights, target directory does not exist or target file is already opened in "
                                              "other application.")
                                   .arg(Report.OutputFile));
    }
    int asked = 0;
    // SetModalHook returns the earlier hook, restored once the run is done; every modal form is
    // answered "No".
    const TModalHook previous = SetModalHook([&](TCustomForm*) {
        ++asked;
        return int(mrNo);
    });
    Report.ShowSaveErrorDialog = true;
    // Answering "No" to "Try again?" ends the run with EAbort.
    EXPECT_THROW(Report.Execute({a.get()}), EAbort);
    SetModalHook(previous);
    // The dialog appeared exactly once.
    EXPECT_EQ(asked, 1);
    QFile kept(Report.OutputFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), "the user's own document");
    // Only the template and the untouched output remain; no hidden or temporary file is left.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("out.docx"), QStringLiteral("t.docx")}));
}

// A "<<" written as text is no tag when the next ">>" lies more than 250
// characters on: a bracket or quote in between does not fail the report,
// and the tag after it is filled. A span beginning with "#", "*" or "@" (a
// word processor's field switch) stays text and is asked of nobody.
TEST_F(XMLReport, LongSpansAndFieldSwitchesStayDocumentText)
{
    // 260 characters put the next ">>" more than 250 characters after the first "<<".
    const QByteArray filler(260, 'x');
    // A "<<" followed by a bracket and a quote, then the filler, then a real tag.
    WriteWordDocument(Template, "<w:p><w:r><w:t xml:space=\"preserve\">Lähtö &lt;&lt; klo 10 (\"" + filler
                                    + " &lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>"
                                      "<w:p><w:r><w:t>&lt;&lt;#SIVU&gt;&gt;&lt;&lt;* MERGEFORMAT&gt;&gt;&lt;&lt;@ d.M.yyyy&gt;&gt;"
                                      "&lt;&lt;A.TIME:0.0&gt;&gt;</w:t></w:r></w:p>");
    QStringList asked;
    // Records every calculation the engine asks for and would replace each with "?".
    Report.OnUserCalc = [&](TComponent*, QString& Calc, bool& Replace) {
        asked << Calc;
        Calc = QStringLiteral("?");
        Replace = true;
    };
    auto a = Names();
    Report.Execute({a.get()});
    EXPECT_EQ(ShownText(ReadPackage(Report.OutputFile).at("word/document.xml")).toStdString(),
              "Lähtö << klo 10 (\"" + filler.toStdString() + " Väinö <Ä>\n<<#SIVU>><<* MERGEFORMAT>><<@ d.M.yyyy>>12,5\n");
    // Nothing was asked of the handler: the switches were never treated as calculations.
    EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), "");
}

// An information line for the inline formatting keeps its whole value after
// the first "=": the run properties hold "=" of their own. The format and
// value keys of the tag language end their value at a further "=".
TEST_F(XMLReport, InlineFormattingLinesKeepTheirRunPropertiesWhole)
{
    // The run properties "<w:color w:val="FF0000"/>" hold an "=" of their own; FieldNotFoundValue
    // is given "-=puuttuu".
    WriteWordDocument(Template, "<w:p><w:r><w:t>&lt;&lt;info(InlineFormatting=[[#9]]#9&lt;w:color w:val=&quot;FF0000&quot;/&gt;)&gt;&gt;"
                                "&lt;&lt;info(FieldNotFoundValue=-=puuttuu)&gt;&gt;</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t xml:space=\"preserve\">a [[b]] c &lt;&lt;A.NONE&gt;&gt;</w:t></w:r></w:p>");
    QString inlineLines, notFound;
    Report.OnModifyBeforeSave = [&](TComponent*, const QString&, QString&) {
        inlineLines = Report.InlineFormatting.ToQStringList().join(QLatin1Char('|'));
        notFound = Report.FieldNotFoundValue;
    };
    auto a = Names();
    Report.Execute({a.get()});
    // The line is kept whole after its first "=", #9 becoming tabs.
    EXPECT_EQ(inlineLines.toStdString(), "[[\t]]\t<w:color w:val=\"FF0000\"/>");
    // For a tag-language key the value ends at the second "=", so only "-" is kept.
    EXPECT_EQ(notFound.toStdString(), "-");
    const QByteArray part = ReadPackage(Report.OutputFile).at("word/document.xml");
    EXPECT_TRUE(part.contains("<w:rPr><w:color w:val=\"FF0000\"/></w:rPr><w:t xml:space=\"preserve\">b</w:t>")) << part.toStdString();
    // The marked "b" shows plain, coloured red by its run, and the missing field prints "-".
    EXPECT_EQ(ShownText(part).toStdString(), "a b c -\n");
}
