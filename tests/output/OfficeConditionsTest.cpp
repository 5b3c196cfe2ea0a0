// Conditions in office-document templates compare Finnish names as they are
// written: in iif and if blocks, in a scan's while and skipif, in table-row
// scans, in inserted tables and in case(). The templates under templates/
// were written by LibreOffice Writer (Kaupungit.fodt saved as .odt, and
// with an inserted table as .docx), as an operator's templates would be.

#include "tests/output/PackageEntries.h"
#include "components/output/TrXMLReport.h"

#include "platform/database/ClientDataSet.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Templates = QStringLiteral(SORVEX_SOURCE_DIR "/tests/output/templates/");

// Runners from two towns whose names differ only in their letters beyond
// ASCII, and one from a town whose first letter is one.
std::unique_ptr<TClientDataSet> Runners()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("NIMI"), ftString, 40);
    ds->AddField(QStringLiteral("KAUPUNKI"), ftString, 40);
    ds->CreateDataSet();
    ds->AppendRecord({QStringLiteral("Väinö Hämäläinen"), QStringLiteral("Jyväskylä")});
    ds->AppendRecord({QStringLiteral("Säde Östman"), QStringLiteral("Jyväskylä")});
    ds->AppendRecord({QStringLiteral("Åke Öhman"), QStringLiteral("Jyvöskylö")});
    ds->AppendRecord({QStringLiteral("Pia Ääri"), QStringLiteral("Åbo")});
    ds->First();
    return ds;
}

// A part's document text: markup gone, each paragraph and table cell a
// line of its own, references decoded.
QString DocumentText(const QByteArray& Part)
{
    QString x = QString::fromUtf8(Part);
    x.replace(QRegularExpression(QStringLiteral("</(w:p|text:p)>")), QStringLiteral("\n"));
    x.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    x.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    x.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return x;
}

QString Filled(const QString& Template, const QString& Output, const char* Part)
{
    TrXMLReport report;
    report.ReportFile = Templates + Template;
    report.OutputFile = Output;
    report.ActionAfter = aaNone;
    report.Variables.Add(QStringLiteral("KOTI=Jyväskylä"));
    auto runners = Runners();
    report.Execute({runners.get()});
    if (!Part) {
        QFile f(Output);
        return f.open(QIODevice::ReadOnly) ? DocumentText(f.readAll()) : QString();
    }
    return DocumentText(ReadPackage(Output)[Part]);
}

}  // namespace

TEST(OfficeConditions, FinnishNamesDecideEveryKindOfCondition)
{
    QTemporaryDir dir;
    const struct {
        const char* Template;
        const char* Output;
        const char* Part;
    } kinds[] = {{"Kaupungit.docx", "kaupungit.docx", "word/document.xml"},
                 {"Kaupungit.odt", "kaupungit.odt", "content.xml"},
                 {"Kaupungit.fodt", "kaupungit.fodt", nullptr}};
    for (const auto& k : kinds) {
        const QString text = Filled(QLatin1String(k.Template), dir.filePath(QLatin1String(k.Output)), k.Part);
        SCOPED_TRACE(k.Template);
        EXPECT_TRUE(text.contains(QStringLiteral("Kotikaupunki: Jyväskylä\n"))) << text.toStdString();
        // iif per record
        EXPECT_TRUE(text.contains(QStringLiteral("Väinö Hämäläinen: kotiseura\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Säde Östman: kotiseura\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Åke Öhman: vieras\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Pia Ääri: vieras\n")));
        // if against a variable holding the same town
        EXPECT_TRUE(text.contains(QStringLiteral("Muuttuja: täsmää\n")));
        // scan options and case()
        EXPECT_TRUE(text.contains(QStringLiteral("Ohitus: Väinö Hämäläinen, Säde Östman\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Alku: Väinö Hämäläinen, Säde Östman\n")));
        // (a quoted constant given by case() keeps its quotes)
        EXPECT_TRUE(text.contains(QStringLiteral("Tapaus: \"koti\", \"koti\", \"muu\", \"Turku\"\n")));
        // table rows chosen per record
        EXPECT_TRUE(text.contains(QStringLiteral("Seuran jäsenet\nVäinö Hämäläinen (Jyväskylä)\nSäde Östman (Jyväskylä)\n")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("(Jyvöskylö)")));
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
        if (QByteArray(k.Template).endsWith(".docx")) {
            // a table inserted with the same condition
            EXPECT_TRUE(text.contains(QStringLiteral("Taulukko:\nNIMI\nKAUPUNKI\nVäinö Hämäläinen\nJyväskylä\nSäde Östman\nJyväskylä\nLoppu")))
                << text.toStdString();
        }
    }
}
