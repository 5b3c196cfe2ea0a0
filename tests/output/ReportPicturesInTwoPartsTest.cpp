// A report whose pictures sit in two parts of the package (a logo in the
// page header and a photo in the body) is written whole: both pictures are
// in the package, and the document opens in LibreOffice with both.

#include "tests/output/PackageEntries.h"
#include "components/output/TrXMLReport.h"

#include "platform/database/ClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>

namespace {

// Namespace attributes spliced into the root element of every WordprocessingML part written here,
// so the w:, r: and wp: prefixes in those parts resolve.
const QByteArray W = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                     "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";
// XML declaration put in front of each OOXML part.
const QByteArray Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Builds one paragraph holding a single run. Callers pass the placeholder markers already escaped
// as &lt;&lt; and &gt;&gt;, because a literal "<" would make the part malformed. The text node
// then reads "<<A.NAME>>".
QByteArray WordParagraph(const QByteArray& Text)
{
    return "<w:p><w:r><w:t>" + Text + "</w:t></w:r></w:p>";
}

// A word-processing document with a default page header.
void WriteDocx(const QString& Path)
{
    // The package links the header by relationship. In document.xml.rels, rId1 targets
    // header1.xml, and sectPr's headerReference uses that same rId1. The logo placeholder
    // therefore sits in the header part and the photo placeholder in the body. The template has no
    // image parts and no png or jpg content types, so any picture entries checked later must come
    // from the report.
    WritePackage(
        Path,
        {{"[Content_Types].xml",
          Decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "<Override PartName=\"/word/header1.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/></Types>"},
         {"_rels/.rels",
          Decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>"},
         {"word/_rels/document.xml.rels",
          Decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
                 "Target=\"header1.xml\"/></Relationships>"},
         {"word/document.xml",
          Decl + "<w:document " + W + "><w:body>" + WordParagraph("Tulokset &lt;&lt;A.NAME&gt;&gt;")
              + WordParagraph("&lt;&lt;picture(PHOTO:w=120)&gt;&gt;")
              + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/></w:sectPr></w:body></w:document>"},
         {"word/header1.xml", Decl + "<w:hdr " + W + ">" + WordParagraph("&lt;&lt;picture(LOGO:w=60)&gt;&gt;") + "</w:hdr>"}});
}

// Namespace declarations shared by the roots of styles.xml and content.xml.
const QByteArray OdfNs = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\"";

// A text document whose standard page carries a header.
void WriteOdt(const QString& Path)
{
    // mimetype is listed first, as ODF packages expect. The header with the LOGO placeholder lives
    // in the Standard master page in styles.xml, while the PHOTO placeholder is in content.xml.
    // The manifest names only the three XML parts, so picture entries found in it later were added
    // by the report.
    WritePackage(
        Path,
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>"},
         {"styles.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + OdfNs
              + "><office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\"/></style:page-layout></office:automatic-styles>"
                "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
                "<style:header><text:p>&lt;&lt;picture(LOGO:wcm=1.5)&gt;&gt;</text:p></style:header>"
                "</style:master-page></office:master-styles></office:document-styles>"},
         {"content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + OdfNs
              + "><office:body><office:text><text:p>Tulokset &lt;&lt;A.NAME&gt;&gt;</text:p>"
                "<text:p>&lt;&lt;picture(PHOTO:wcm=3)&gt;&gt;</text:p></office:text></office:body></office:document-content>"}});
}

// The document as LibreOffice reads it, written out as one flat XML file
// (pictures inline); empty with the reason in Why when it cannot run.
QString OpenedByLibreOffice(const QString& File, const QString& Profile, QString& Why)
{
    // findExecutable searches PATH and returns an empty string when soffice is not found. The
    // tests match the exact "soffice is not" prefix of Why to skip rather than fail.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        Why = QStringLiteral("soffice is not installed");
        return QString();
    }
    // Converted files go into an "opened" folder beside the input, which lies inside the temporary
    // directory.
    const QString outDir = QFileInfo(File).absolutePath() + QStringLiteral("/opened");
    QProcess p;
    // Merging stdout and stderr lets the readAll below report everything soffice printed when no
    // output appears.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"), outDir, File});
    // Allows 20 s to start and 2 min to finish. On a timeout the process is killed and given 5 s
    // to be reaped. The exit code is never checked; success is judged only by whether the output
    // file exists.
    if (!p.waitForStarted(20000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        Why = QStringLiteral("soffice did not start or finish: ") + p.errorString();
        return QString();
    }
    // completeBaseName drops only the last suffix, so "tulokset_w.docx" is read back as
    // "opened/tulokset_w.fodt". The distinct base names keep the two conversions in one test from
    // overwriting each other.
    QFile out(outDir + QLatin1Char('/') + QFileInfo(File).completeBaseName() + QStringLiteral(".fodt"));
    if (!out.open(QIODevice::ReadOnly)) {
        Why = QStringLiteral("soffice wrote nothing: ") + QString::fromLocal8Bit(p.readAll());
        return QString();
    }
    return QString::fromUtf8(out.readAll());
}

// Pictures LibreOffice found in the page styles (the header) and in the body.
std::pair<int, int> PicturesInStylesAndBody(const QString& Flat)
{
    // The split is made at the first "<office:body". In a flat file the master styles, which hold
    // the header, come before it, so pictures before that point count as header pictures. Each
    // "<draw:image" start tag counts as one picture.
    const int body = Flat.indexOf(QStringLiteral("<office:body"));
    const QString styles = Flat.left(body), text = Flat.mid(body);
    return {int(styles.count(QStringLiteral("<draw:image"))), int(text.count(QStringLiteral("<draw:image")))};
}

// Each test gets fresh temporary directories, which QTemporaryDir removes at teardown. Dir holds
// the pictures, templates and outputs; Profile holds the soffice profile.
class ReportPicturesInTwoParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two solid-filled pictures of different sizes. The test later expects the logo as png and
        // the photo as jpg, matching these file names.
        TBitmap logo(80, 40), photo(300, 200);
        logo.Canvas()->Brush()->SetColor(0x3399FF);
        logo.Canvas()->FillRect(TRect(0, 0, 80, 40));
        photo.Canvas()->Brush()->SetColor(0x22AA22);
        photo.Canvas()->FillRect(TRect(0, 0, 300, 200));
        logo.SaveToFile(Dir.filePath(QStringLiteral("logo.png")));
        photo.SaveToFile(Dir.filePath(QStringLiteral("photo.jpg")));
        // A one-record dataset whose NAME field feeds the NAME placeholders. First positions the
        // cursor on that record before the report reads it.
        Names = std::make_unique<TClientDataSet>();
        Names->AddField(QStringLiteral("NAME"), ftString, 40);
        Names->CreateDataSet();
        Names->AppendRecord({QStringLiteral("Väinö")});
        Names->First();
    }
    // Each "NAME=path" variable lets the picture(LOGO:...) and picture(PHOTO:...) placeholders
    // find their files. ActionAfter is aaNone and the fixture's dataset is passed to Execute.
    void Run(const QString& Template, const QString& Output)
    {
        TrXMLReport report;
        report.ActionAfter = aaNone;
        report.ReportFile = Template;
        report.OutputFile = Output;
        report.Variables.Add(QStringLiteral("LOGO=") + Dir.filePath(QStringLiteral("logo.png")));
        report.Variables.Add(QStringLiteral("PHOTO=") + Dir.filePath(QStringLiteral("photo.jpg")));
        report.Execute({Names.get()});
    }
    QTemporaryDir Dir, Profile;
    std::unique_ptr<TClientDataSet> Names;
};

TEST_F(ReportPicturesInTwoParts, BothPicturesAreWrittenAndOpen)
{
    const QString docxTemplate = Dir.filePath(QStringLiteral("t.docx")), odtTemplate = Dir.filePath(QStringLiteral("t.odt"));
    WriteDocx(docxTemplate);
    WriteOdt(odtTemplate);
    const QString docx = Dir.filePath(QStringLiteral("tulokset_w.docx")), odt = Dir.filePath(QStringLiteral("tulokset_o.odt"));
    // ASSERT_NO_THROW ends the test at once if either report throws, since every later check reads
    // the outputs.
    ASSERT_NO_THROW(Run(docxTemplate, docx));
    ASSERT_NO_THROW(Run(odtTemplate, odt));

    // Read back: each part names its own picture (numbered in package
    // order), and each picture is stored once under the name its part uses.
    const Entries w = ReadPackage(docx);
    // embed captures the six-digit number after xRepId in a picture reference. target also needs
    // Id before Target in one element ([^>]* cannot cross ">"). Its captures are the number, the
    // path relative to word/, and the extension.
    const QRegularExpression embed(QStringLiteral("r:embed=\"xRepId(\\d{6})\""));
    const QRegularExpression target(QStringLiteral("Id=\"xRepId(\\d{6})\"[^>]*Target=\"(media/image\\d{6}\\.(png|jpg))\""));
    // match finds only the first occurrence; each part here holds one picture.
    const auto logoUse = embed.match(QString::fromUtf8(w.at("word/header1.xml")));
    const auto photoUse = embed.match(QString::fromUtf8(w.at("word/document.xml")));
    const auto logoRel = target.match(QString::fromUtf8(w.at("word/_rels/header1.xml.rels")));
    const auto photoRel = target.match(QString::fromUtf8(w.at("word/_rels/document.xml.rels")));
    ASSERT_TRUE(logoUse.hasMatch() && photoUse.hasMatch() && logoRel.hasMatch() && photoRel.hasMatch());
    // Equal numbers tie each use to its own part's relationship. Different numbers show that
    // header and body received separate ids.
    EXPECT_EQ(logoUse.captured(1), logoRel.captured(1));
    EXPECT_EQ(photoUse.captured(1), photoRel.captured(1));
    EXPECT_NE(logoUse.captured(1), photoUse.captured(1));
    EXPECT_EQ(logoRel.captured(3), QStringLiteral("png"));
    EXPECT_EQ(photoRel.captured(3), QStringLiteral("jpg"));
    // Targets are relative to word/, so "media/image000001.png" must be stored exactly once as
    // "word/media/image000001.png".
    EXPECT_EQ(w.count(("word/" + logoRel.captured(2)).toStdString()), 1u);
    EXPECT_EQ(w.count(("word/" + photoRel.captured(2)).toStdString()), 1u);
    EXPECT_TRUE(w.at("word/_rels/document.xml.rels").contains("Target=\"header1.xml\"")) << "the template's own relationship stays";
    EXPECT_TRUE(w.at("word/document.xml").contains("Tulokset Väinö"));
    // each drawing names itself as the one drawing template does
    EXPECT_TRUE(w.at("word/header1.xml").contains("<wp:docPr id=\"1\" name=\"Pic1\"/>"));
    EXPECT_TRUE(w.at("word/document.xml").contains("<wp:docPr id=\"1\" name=\"Pic1\"/>"));
    const QString types = QString::fromUtf8(w.at("[Content_Types].xml"));
    // Exactly one Default entry per picture extension. The template had none, so a missing or
    // repeated registration fails here.
    EXPECT_EQ(types.count(QStringLiteral("Extension=\"png\"")), 1) << types.toStdString();
    EXPECT_EQ(types.count(QStringLiteral("Extension=\"jpg\"")), 1);

    const Entries o = ReadPackage(odt);
    // Captures the stored path and its extension. styles.xml holds the header logo and content.xml
    // the body photo.
    const QRegularExpression href(QStringLiteral("xlink:href=\"(media/image\\d{6}\\.(png|jpg))\""));
    const auto logoHref = href.match(QString::fromUtf8(o.at("styles.xml")));
    const auto photoHref = href.match(QString::fromUtf8(o.at("content.xml")));
    ASSERT_TRUE(logoHref.hasMatch() && photoHref.hasMatch());
    EXPECT_EQ(logoHref.captured(2), QStringLiteral("png"));
    EXPECT_EQ(photoHref.captured(2), QStringLiteral("jpg"));
    const QString manifest = QString::fromUtf8(o.at("META-INF/manifest.xml"));
    // For each picture, the manifest must list its path and the package must store that path
    // exactly once.
    for (const auto* m : {&logoHref, &photoHref}) {
        EXPECT_TRUE(manifest.contains(QStringLiteral("manifest:full-path=\"") + m->captured(1) + QLatin1Char('"'))) << manifest.toStdString();
        EXPECT_EQ(o.count(m->captured(1).toStdString()), 1u);
    }
    EXPECT_TRUE(manifest.contains(QStringLiteral("manifest:full-path=\"styles.xml\""))) << "the template's own entries stay";
    // every picture, the PNG logo too, is listed with one media type
    EXPECT_EQ(manifest.count(QStringLiteral("manifest:media-type=\"image/jpeg\"")), 2) << manifest.toStdString();
    // The photo is stored at full quality: its quantisation table is all ones.
    const QByteArray jpeg = o.at(photoHref.captured(1).toStdString());
    // Searches for the JPEG define-quantisation-table marker. The table values start 5 bytes after
    // it: 2 marker bytes, 2 length bytes, then 1 byte of precision and table id.
    const qsizetype dqt = jpeg.indexOf("\xFF\xDB");
    ASSERT_GE(dqt, 0);
    EXPECT_EQ(jpeg.mid(dqt + 5, 64), QByteArray(64, '\x01'));

    QString why;
    const QString openedDocx = OpenedByLibreOffice(docx, Profile.path(), why);
    // Only a missing soffice skips the test; any other conversion failure fails it. The later call
    // reuses the same soffice, so it has no skip.
    if (openedDocx.isEmpty() && why.startsWith(QStringLiteral("soffice is not")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(openedDocx.isEmpty()) << why.toStdString();
    // The pair is (pictures in styles, pictures in body), and both parts must carry exactly one.
    EXPECT_EQ(PicturesInStylesAndBody(openedDocx), std::make_pair(1, 1)) << "header logo, body photo";
    const QString openedOdt = OpenedByLibreOffice(odt, Profile.path(), why);
    ASSERT_FALSE(openedOdt.isEmpty()) << why.toStdString();
    EXPECT_EQ(PicturesInStylesAndBody(openedOdt), std::make_pair(1, 1)) << "header logo, body photo";
    EXPECT_TRUE(openedOdt.contains(QStringLiteral("Tulokset Väinö")));
}

// A memo's RTF font and bold run in a word-processing document: the font
// name keeps its letters above 127 and its "&" escaped, so the package stays
// whole, and a custom line named like a built-in code replaces it.
TEST_F(ReportPicturesInTwoParts, MemoFontsAndCustomFormatsKeepThePackageWhole)
{
    // This template has only a body part, with no header and no document relationships part.
    const QString docxTemplate = Dir.filePath(QStringLiteral("memo.docx"));
    WritePackage(
        docxTemplate,
        {{"[Content_Types].xml",
          Decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          Decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml", Decl + "<w:document " + W + "><w:body>" + WordParagraph("&lt;&lt;A.NOTE&gt;&gt;") + "</w:body></w:document>"}});
    // The memo holds RTF: font f1's name has a letter above 127 and an "&". A plain run is
    // followed by a bold run that \b0 closes.
    TClientDataSet notes;
    notes.AddField(QStringLiteral("NOTE"), ftMemo);
    notes.CreateDataSet();
    notes.AppendRecord({QStringLiteral("{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset0 Sävy & Co;}}\\f1 tyyli \\b lihava\\b0\\par}")});
    notes.First();
    TrXMLReport report;
    report.ActionAfter = aaNone;
    report.ReportFile = docxTemplate;
    report.OutputFile = Dir.filePath(QStringLiteral("muistio.docx"));
    // Each enabled format sets the bit at its enumerator's position, so only font name and bold
    // are applied from the RTF.
    report.RtfSupportedFormats = (1u << rtfFontName) | (1u << rtfBold);
    // A "\b=" line maps the RTF bold control word to the given run property, which takes the place
    // of the built-in one.
    report.RtfCustomFormats.Add(QStringLiteral("\\b=<w:color w:val=\"FF0000\"/>"));
    ASSERT_NO_THROW(report.Execute({&notes}));

    const QByteArray doc = ReadPackage(report.OutputFile).at("word/document.xml");
    // QStringDecoder records invalid UTF-8, for example a letter above 127 written as a lone
    // Latin-1 byte, and hasError reports it after decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(doc);
    EXPECT_FALSE(utf8.hasError()) << "the part is UTF-8";
    // Inside an attribute the "&" must appear as "&amp;"; a bare one would make the part
    // malformed.
    EXPECT_TRUE(text.contains(QStringLiteral("w:ascii=\"Sävy &amp; Co\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<w:color w:val=\"FF0000\"/>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<w:b/>"))) << "the custom line stands for bold";

    QString why;
    const QString opened = OpenedByLibreOffice(report.OutputFile, Profile.path(), why);
    if (opened.isEmpty() && why.startsWith(QStringLiteral("soffice is not")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(opened.isEmpty()) << why.toStdString();
    // left(3000) keeps the failure message short while still showing the start of the flat
    // document.
    EXPECT_TRUE(opened.contains(QStringLiteral("lihava"))) << opened.left(3000).toStdString();
    // The flat XML escapes the "&" again, so the font name survives only if soffice read it
    // correctly.
    EXPECT_TRUE(opened.contains(QStringLiteral("Sävy &amp; Co")));
}

}  // namespace
