// The office-document report repairs and tidies the template's markup
// around its tags: templates written by a generator, whose runs and
// paragraphs carry no attributes, through a whole report run.
#include "tests/output/PackageEntries.h"
#include "components/output/TrXMLReport.h"

#include "platform/database/ClientDataSet.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

class MarkupRepair : public ::testing::Test {
protected:
    void SetUp() override
    {
        Report.ActionAfter = aaNone;
        Report.ReportFile = Dir.filePath(QStringLiteral("t.docx"));
        Report.OutputFile = Dir.filePath(QStringLiteral("out.docx"));
        Data.AddField(QStringLiteral("NAME"), ftString, 40);
        Data.AddField(QStringLiteral("NOTE"), ftString, 40);
        Data.AddField(QStringLiteral("OLD"), ftFloat);
        Data.AddField(QStringLiteral("NEW"), ftFloat);
        Data.AddField(QStringLiteral("AMOUNT"), ftFloat);
        Data.CreateDataSet();
        Data.AppendRecord({QStringLiteral("Väinö"), QString(), 12.0, 9.5, 1234.5});
        Data.First();
    }
    // The document part of the report of Body over the one record.
    QByteArray Run(const QByteArray& Body)
    {
        WriteWordDocument(Report.ReportFile, Body);
        Report.Execute({&Data});
        return ReadPackage(Report.OutputFile).at("word/document.xml");
    }

    QTemporaryDir Dir;
    TClientDataSet Data;
    TrXMLReport Report;
};

const QByteArray TableStart = "<w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr>"
                              "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>";

QByteArray Cell(const QByteArray& Paragraphs)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + Paragraphs + "</w:tc>";
}

// Every cell of the part with whether it holds a paragraph of its own.
std::vector<bool> CellsWithParagraph(const QByteArray& Part)
{
    std::vector<bool> cells;
    QXmlStreamReader r(Part);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement && r.qualifiedName() == QLatin1String("w:tc")) {
            cells.push_back(false);
        } else if (t == QXmlStreamReader::StartElement && r.qualifiedName() == QLatin1String("w:p") && !cells.empty())
            cells.back() = true;
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return cells;
}

// A cell whose only paragraph a tag left empty keeps that paragraph (a cell
// without one is a damaged document); an empty paragraph before another
// in a cell, and one outside the table, go.
TEST_F(MarkupRepair, ACellKeepsItsLastParagraph)
{
    const QByteArray note = "<w:p><w:r><w:t>&lt;&lt;A.NOTE&gt;&gt;</w:t></w:r></w:p>";
    const QByteArray part = Run(TableStart + "<w:tr>" + Cell(note) + Cell("<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>" + note)
                                + "</w:tr><w:tr>" + Cell(note + note) + Cell(note) + "</w:tr></w:tbl>" + note
                                + "<w:p><w:r><w:t>loppu</w:t></w:r></w:p>");
    EXPECT_EQ(CellsWithParagraph(part), (std::vector<bool>{true, true, true, true})) << part.toStdString();
    EXPECT_EQ(part.count("<w:p>"), 6) << part.toStdString();
    EXPECT_EQ(ShownText(part).toStdString(), "\nVäinö\n\n\n\nloppu\n");
}

// Whether every cell of the part, nested tables' cells too, ends with a
// paragraph, as the word processor requires.
bool EveryCellEndsInAParagraph(const QByteArray& Part)
{
    std::vector<QString> lastChild;  // per open element: its last child's name
    bool ok = true;
    QXmlStreamReader r(Part);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (!lastChild.empty())
                lastChild.back() = r.qualifiedName().toString();
            lastChild.emplace_back();
        } else if (t == QXmlStreamReader::EndElement) {
            if (r.qualifiedName() == QLatin1String("w:tc") && lastChild.back() != QLatin1String("w:p"))
                ok = false;
            lastChild.pop_back();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return ok;
}

// Paragraph properties do not make a table's paragraphs fair game once a
// table nested in one of its cells ends: the cells after it, and the cell
// holding it, keep the paragraphs a tag left empty. A paragraph that ends a
// section keeps the section's page settings.
TEST_F(MarkupRepair, NestedTablesAndSectionEndsKeepTheirParagraphs)
{
    const QByteArray note = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>&lt;&lt;A.NOTE&gt;&gt;</w:t></w:r></w:p>";
    const QByteArray inner = TableStart + "<w:tr>" + Cell("<w:p><w:r><w:t>sisä</w:t></w:r></w:p>") + Cell(note) + "</w:tr></w:tbl>";
    const QByteArray part = Run(TableStart + "<w:tr>" + Cell(inner + note) + Cell(note) + "</w:tr></w:tbl>"
                                + "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr></w:pPr>"
                                  "<w:r><w:t>&lt;&lt;A.NOTE&gt;&gt;</w:t></w:r></w:p>"
                                + note + "<w:p><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>");
    EXPECT_TRUE(EveryCellEndsInAParagraph(part)) << part.toStdString();
    EXPECT_EQ(part.count("<w:jc w:val=\"center\"/>"), 3) << "the three in cells stay, the one outside goes\n" << part.toStdString();
    EXPECT_TRUE(part.contains("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>")) << part.toStdString();
    EXPECT_EQ(ShownText(part).toStdString(), "sisä\n\n\n\n\nVäinö\n");
}

// A plain run after a formatted one is joined to it only when that one is
// plain too, also across a bookmark that marks the place between them: a
// value after a struck, bold, red or raised run keeps the template's plain
// formatting. A tag split over plain runs is still one.
TEST_F(MarkupRepair, APlainRunKeepsItsFormattingBesideAFormattedRun)
{
    const QByteArray plainNew = "<w:r><w:t>&lt;&lt;A.NEW&gt;&gt;</w:t></w:r>";
    for (const QByteArray between : {"", "<w:bookmarkStart w:id=\"0\" w:name=\"Kohta\"/><w:bookmarkEnd w:id=\"0\"/>"})
        for (const QByteArray properties :
             {"<w:strike/>", "<w:b/>", "<w:color w:val=\"FF0000\"/>", "<w:vertAlign w:val=\"superscript\"/>"}) {
            const QByteArray part = Run("<w:p><w:r><w:rPr>" + properties + "</w:rPr><w:t>&lt;&lt;A.OLD&gt;&gt;</w:t></w:r>" + between
                                        + plainNew + "</w:p>");
            EXPECT_TRUE(part.contains("<w:r><w:rPr>" + properties + "</w:rPr><w:t>12</w:t></w:r><w:r><w:t>9,5</w:t></w:r>"))
                << part.toStdString();
        }
    const QByteArray part = Run("<w:p><w:r><w:t>&lt;&lt;A.NA</w:t></w:r><w:r><w:t>ME&gt;&gt;</w:t></w:r><w:r><w:t>!</w:t></w:r></w:p>");
    EXPECT_TRUE(part.contains("<w:p><w:r><w:t>Väinö!</w:t></w:r></w:p>")) << part.toStdString();
}

// A "<<" written as text before a tag stays where it stands: the words of
// the following paragraphs and cells are not moved into its paragraph, and
// the tag after it is filled.
TEST_F(MarkupRepair, ALoneOpeningDelimiterTakesNoTextAlong)
{
    const QByteArray part = Run("<w:p><w:r><w:t xml:space=\"preserve\">C++: cout &lt;&lt; x</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t>Otsikko</w:t></w:r></w:p>" + TableStart + "<w:tr>"
                                + Cell("<w:p><w:r><w:t>Nimi</w:t></w:r></w:p>")
                                + Cell("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;&lt;A.NA</w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
                                       "<w:t>ME&gt;&gt;</w:t></w:r></w:p>")
                                + "</w:tr></w:tbl>"
                                  "<w:p><w:r><w:t xml:space=\"preserve\">a &lt;&lt; b " + QByteArray(260, 'x')
                                + "</w:t></w:r><w:r><w:t>&lt;&lt;A.NAME&gt;&gt;</w:t></w:r></w:p>");
    EXPECT_EQ(ShownText(part).toStdString(), "C++: cout << x\nOtsikko\nNimi\nVäinö\na << b " + std::string(260, 'x') + "Väinö\n")
        << part.toStdString();
}

// With the scientific-notation rule on, only a number's own text in that
// notation takes a superscript exponent; an "E" of the format's literal
// text is printed as written.
TEST_F(MarkupRepair, OnlyANumberInScientificFormTakesTheExponent)
{
    const struct {
        const char* Format;
        const char* Shown;
        bool Raised;
    } cases[] = {
        {"#,##0.00 &quot;EUR&quot;", "1\u00A0234,50 EUR", false},
        {"0.00&quot;E&quot;", "1234,50E", false},
        {"&quot;E&quot;0", "E1235", false},
        {"0.0E+00 &quot;m&quot;", "1,2E+03 m", false},
        {"0.0E+00", "1,2 x 103", true},
        {"0.00E-00", "1,23 x 103", true},
    };
    Report.ConvertScientificFormat = true;
    for (const auto& c : cases) {
        const QByteArray part = Run(QByteArray("<w:p><w:r><w:t>&lt;&lt;A.AMOUNT:") + c.Format + "&gt;&gt;</w:t></w:r></w:p>");
        EXPECT_EQ(ShownText(part).toStdString(), std::string(c.Shown) + "\n") << c.Format << "\n" << part.toStdString();
        EXPECT_EQ(part.contains("superscript"), c.Raised) << c.Format;
    }
}

} // namespace
