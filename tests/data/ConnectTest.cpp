// Connecting, disconnecting and the error-text mapping of the data module.

#include "tests/support/DataModuleFixture.h"

#include "data/vrkEntities.h"
#include "platform/ui/Dialogs.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Records the boxes shown (answered OK) until stopped or destroyed.
struct TBoxes : std::vector<TMessageBoxRequest> {
    TBoxes()
    {
        SetMessageBoxHook([this](const TMessageBoxRequest& r) {
            push_back(r);
            return IDOK;
        });
    }
    ~TBoxes() { Stop(); }
    void Stop() { SetMessageBoxHook(nullptr); }
};

// As the start connects: the file's verdict first, then the connection; a
// sound file's start logs the connection's line alone.
TEST(DataModuleConnect, LogsOneInformationLine)
{
    DataModuleFixture f;
    // The installation file of the build names no user: the embedded engine
    // then takes the user of the process.
    formMain->s_db_user_name.clear();
    EXPECT_FALSE(f.Module->convrkEventFD->Connected());
    ASSERT_FALSE(f.Module->FileFoundDamaged());
    ASSERT_TRUE(f.Connect());
    EXPECT_TRUE(f.Module->convrkEventFD->Connected());
    EXPECT_EQ(f.LogLines().size(), 1);
    EXPECT_EQ(f.Messages(QStringLiteral("Information")), QStringList({txt::DbConnected}));
    EXPECT_TRUE(f.Module->Disconnect());
    EXPECT_FALSE(f.Module->convrkEventFD->Connected());
}

// The sentence, with the cause in the operator's words after it when the
// engine names one, and nothing else logged; a damaged file is named as when
// the file's check finds it so.
TEST(DataModuleConnect, RefusedConnectionShowsTheSentenceAndItsCause)
{
    DataModuleFixture f;
    TBoxes boxes;
    // A missing file, and a file that is not a database (a damaged header).
    const QString missing = f.Db.Folder() + QStringLiteral("no/such/SORVEX.FDB");
    const QString damaged = f.Db.Folder() + QStringLiteral("DAMAGED.FDB");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, '\x5A'));
    }
    const struct {
        QString Name;
        QString Box;
    } cases[] = {{missing, txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + txt::DbCauseMissing.arg(missing)},
                 {damaged, txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + txt::DbCauseDamaged.arg(damaged)}};
    for (const auto& c : cases) {
        boxes.clear();
        formMain->s_db_name = c.Name;
        EXPECT_FALSE(f.Connect());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.Box) << boxes[0].Text.toStdString();
    }
    boxes.Stop();
    // The engine's own text is not logged.
    EXPECT_EQ(f.Messages(QStringLiteral("Error")), QStringList({cases[0].Box, cases[1].Box}));
    EXPECT_EQ(f.LogLines().join(QLatin1Char('\n')).count(QStringLiteral(";Error;X;")), 2);

    // The module stays usable for a later Connect.
    formMain->s_db_name = f.Db.Path();
    EXPECT_TRUE(f.Connect());
}

TEST(DataModuleConnect, AUserTheDatabaseDoesNotKnowIsRefusedNotTakenForANewComputer)
{
    DataModuleFixture f;
    TBoxes boxes;
    formMain->s_db_user_name = QStringLiteral("VAARA_KAYTTAJA");
    EXPECT_FALSE(f.Connect());
    boxes.Stop();
    EXPECT_FALSE(f.Module->convrkEventFD->Connected());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.toStdString(),
              (txt::DbConnectFailed + QStringLiteral("\r\n\r\n") + txt::DbCauseLogin.arg(f.Db.Path())).toStdString());
}

// The engine's words reach whoever shows them as they are; a text that
// means a damaged file marks the file damaged all the same.
TEST(DataModuleConnect, EngineFailuresFoundDuringWorkPassUnchanged)
{
    DataModuleFixture f;
    // A statement on the module's connection while it is closed.
    QString closed;
    try {
        f.Module->fbUpdateDefaultFD->SQL().SetText(QStringLiteral("select 1 from RDB$DATABASE"));
        f.Module->fbUpdateDefaultFD->Open();
    } catch (const std::exception& e) {
        closed = QStringLiteral("(countMessages): ") + QString::fromUtf8(e.what());
    }
    const QString texts[] = {
        closed,
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"),
        QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544344)."),
        QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544650)."),
    };
    TBoxes boxes;
    for (const QString& t : texts) {
        EXPECT_FALSE(f.Module->DatabaseDamaged());
        EXPECT_EQ(f.Module->GetDbMessage(t), t);
    }
    EXPECT_TRUE(f.Module->DatabaseDamaged());
    // The damage is told once, in its own box.
    QCoreApplication::processEvents();
    boxes.Stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, txt::DbCauseDamaged.arg(f.Module->convrkEventFD->DatabaseName));
}

// A failure the methods meet with a known cause (here the connection gone)
// reads in their own words: the card-read methods answer "(method): " and
// the engine's text, the client row's store shows and logs "(TClient.updateDB)
// Poikkeus: " and the text, its box with the cause in the operator's words
// after it.
TEST(DataModuleConnect, MethodsReportTheEnginesOwnWords)
{
    DataModuleFixture f;
    ASSERT_TRUE(f.Connect());
    f.Module->convrkEventFD->Close();
    TBoxes boxes;

    int64_t id = 0;
    QString wasInForest, message, flag;
    f.Module->insertResultsClass(QStringLiteral("\"X\",\"0\",\"0\",\"012345\""), QStringLiteral("E"), QString(),
                                 QString(), id, wasInForest, message, flag);
    EXPECT_TRUE(message.startsWith(QStringLiteral("(insertResultsClass): "))) << message.toStdString();
    const QString engineText = message.mid(QStringLiteral("(insertResultsClass): ").size());
    EXPECT_FALSE(engineText.isEmpty());
    int64_t classCourse = 0;
    QString className;
    f.Module->validatePunches(1, classCourse, className, message);
    EXPECT_EQ(message, QStringLiteral("(validatePunches): ") + engineText);

    TClient client;
    client.updateDB();
    boxes.Stop();
    const QString clientText = QStringLiteral("(TClient.updateDB) Poikkeus: ") + engineText + QStringLiteral("\r\n\r\n") +
                               txt::DbCauseConnectionLost.arg(f.Module->convrkEventFD->DatabaseName);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, clientText);
    EXPECT_EQ(f.Messages(QStringLiteral("Error")).count(clientText), 1);
}

TEST(DataModuleConnect, DisconnectRollsBackOpenTransactions)
{
    DataModuleFixture f;
    ASSERT_TRUE(f.Connect());
    f.Module->fbTrClubFD->StartTransaction();
    EXPECT_TRUE(f.Module->Disconnect());
    EXPECT_FALSE(f.Module->fbTrClubFD->Active());
}

TEST(DataModuleConnect, DisconnectOnlineOnlyClearsTheOnlineFlag)
{
    DataModuleFixture f;
    ASSERT_TRUE(f.Connect());
    formMain->n_online_connected = 1;
    f.Module->DisconnectOnline();
    EXPECT_EQ(formMain->n_online_connected, 0);
    EXPECT_TRUE(f.Module->convrkEventFD->Connected());
    EXPECT_EQ(f.LogLines().size(), 1);
}

TEST(DataModuleConnect, GetDbMessageTable)
{
    DataModuleFixture f;
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("ORA-01017: invalid username/password"), txt::WebBadCredentials},
        {QStringLiteral("Error: ORA-28000: the account is locked"), txt::WebUserLocked},
        {QStringLiteral("ORA-28000 and ORA-01017"), txt::WebBadCredentials},
        {QStringLiteral("ora-01017 written small"), QStringLiteral("ora-01017 written small")},
        {QString(), QString()},
        {QStringLiteral("Something else"), QStringLiteral("Something else")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Module->GetDbMessage(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(f.LogLines().isEmpty());
}

TEST(DataModuleConnect, EveryTransactionReadsCommitted)
{
    DataModuleFixture f;
    int count = 0;
    for (int i = 0; i < f.Module->ComponentCount(); ++i)
        if (auto* t = dynamic_cast<TFbTransaction*>(f.Module->Components(i))) {
            EXPECT_EQ(t->Isolation, xiReadCommitted) << t->Name().toStdString();
            EXPECT_GT(t->LockTimeout, 0);
            EXPECT_EQ(t->Connection(), f.Module->convrkEventFD);
            ++count;
        }
    EXPECT_EQ(count, 13);
}

}  // namespace
