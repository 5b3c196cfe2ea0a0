// The demo account as an operator tries the start desk with it: the program
// linked with the start desk's temporary code, the demo event chosen and its
// processing started at "Lähtö"; a new check-in lists the event's web entries
// and, once a course is chosen, the additional classes of its class.

#include "tests/support/ProgramUnderTest.h"
#include "tools/webservice/WebServiceServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

const QString kDialog = QStringLiteral("formResultsClassForest");

QString In(const char* Component)
{
    return kDialog + QLatin1Char('.') + QLatin1String(Component);
}

}  // namespace

TEST(DemoStartDeskProcess, ACheckInListsTheDemoEventsWebEntriesAndAdditionalClasses)
{
    webservice::TWebServiceServer service;
    QFile demo(QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    service.State().LoadAccount(QJsonDocument::fromJson(demo.readAll()).object());
    TProgramUnderTest p;
    TDriverClient& d = p.Driver;
    p.Options.LinkedClient = false;
    p.Options.RestBaseUrl = service.FirstBaseURL();
    p.Options.RestBaseUrlV2 = service.SecondBaseURL();
    p.Options.CaFile = service.CertificateFile();
    ASSERT_TRUE(p.Start()) << S(p.LastError());

    // linked with the start desk's code; the first download completes
    ASSERT_TRUE(d.Wait(QStringLiteral("FormFirstUse.fcdtTempClientID"), 20000)) << S(d.LastError());
    ASSERT_TRUE(d.Set(QStringLiteral("FormFirstUse.fcdtTempClientID"), QStringLiteral("DEMO-5678"))) << S(d.LastError());
    ASSERT_TRUE(d.Click(QStringLiteral("FormFirstUse.btnOK"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(QStringLiteral("FormFirstUse"), 15000)) << S(d.LastError()) << S(p.DialogLog());
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.lblNotification"), QStringLiteral("on valmis"), 30000))
        << S(d.LastError()) << S(p.DayLog());
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.buttonNotification"))) << S(d.LastError());

    // the demo event, processed at the start desk
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnTreeExpand"))) << S(d.LastError());
    const QStringList nodes = d.Tree(QStringLiteral("formMain.tvMainTree")).Lines().filter(QStringLiteral("Tiistairastit 1"));
    ASSERT_EQ(nodes.size(), 1) << S(d.Tree(QStringLiteral("formMain.tvMainTree")).Text);
    ASSERT_TRUE(d.Select(QStringLiteral("formMain.tvMainTree"), nodes[0].trimmed())) << S(d.LastError());
    ASSERT_TRUE(d.Key(QStringLiteral("formMain.tabKasittely"), QStringLiteral("Left"))) << S(d.LastError());
    ASSERT_EQ(d.Get(QStringLiteral("formMain.tabKasittely")).Text, QStringLiteral("Lähtö"));
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.btnAloita"))) << S(d.LastError());
    // the event's courses are here (no reader here: its box is answered)
    ASSERT_TRUE(d.WaitFor(QStringLiteral("formMain.imgMenu2"), QStringLiteral("\u2714"), 15000))
        << S(d.LastError()) << S(p.DialogLog());

    // a new check-in: the four open web entries
    ASSERT_TRUE(d.Click(QStringLiteral("formMain.actMainGridNew"))) << S(d.LastError());
    ASSERT_TRUE(d.Wait(In("btnCancel"))) << S(d.LastError()) << S(p.DialogLog());
    const QString entries = d.Grid(In("rdbgrdWebEntries")).Text;
    for (const char* name : {"Virtanen", "Mäkelä", "Laine", "Korhonen"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(name))) << name << "\n" << S(entries);

    // the course from the keyboard, then its class's additional classes
    ASSERT_TRUE(d.Key(kDialog, QStringLiteral("F6"))) << S(d.LastError());
    QString course;
    for (int i = 0; i < 4 && !course.startsWith(QStringLiteral("Rata: A-rata")); ++i) {
        d.Key(In("edtClassCourse"), QStringLiteral("Down"));
        course = d.Get(In("lblMenu2")).Text;
    }
    ASSERT_TRUE(course.startsWith(QStringLiteral("Rata: A-rata"))) << S(course);
    // a key drops the list down; the arrows walk it from the entry taken
    // (from the empty row while none is), Enter takes one
    QStringList additional;
    for (int i = 0; i < 4; ++i) {
        d.Key(In("edtAdditionalClass"), QStringLiteral("Space"));
        d.Key(In("edtAdditionalClass"), QStringLiteral("Down"));
        d.Key(In("edtAdditionalClass"), QStringLiteral("Return"));
        const QString shown = d.Get(In("edtAdditionalClass")).Text.trimmed();
        if (!shown.isEmpty() && !additional.contains(shown))
            additional << shown;
    }
    additional.sort();
    EXPECT_EQ(additional.join(QLatin1Char(',')), QStringLiteral("D21,H/D50,H21"));
    if (const QByteArray shots = qgetenv("SORVEX_DRIVER_SHOTS"); !shots.isEmpty())
        d.Grab(kDialog, QString::fromLocal8Bit(shots) + QStringLiteral("/demo_startdesk_checkin.png"));
    ASSERT_TRUE(d.Click(In("btnCancel"))) << S(d.LastError());
    ASSERT_TRUE(d.Gone(kDialog)) << S(d.LastError()) << S(p.DialogLog());
    d.Answer(QStringLiteral("IDYES"));
    ASSERT_TRUE(p.QuitAndWait()) << S(p.LastError());
}
