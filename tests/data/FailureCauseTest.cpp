// The cause a database failure is named by, looked up from what the engine
// really said: each case makes the failure happen against a real database
// (the embedded engine, or Debian's Firebird server for the cases only a
// server has) and looks the cause up from the text as the callers pass it
// on, with their own words round it.

#include "data/vrkDbFailureCause.h"
#include "platform/database/FbConnection.h"
#include "platform/database/FbQuery.h"
#include "platform/http/RESTClient.h"
#include "resources/SafeguardTexts.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/ReadOnlyDisk.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// The engine's text of the failure Body raises (empty when none).
QString FailureOf(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

void Attach(TFbConnection& C, const QString& Name, const QString& User = QStringLiteral("SYSDBA"),
            const QString& Password = QString())
{
    C.DatabaseName = Name;
    C.UserName = User;
    C.Password = Password;
    C.Open();
}

// A row written on the connection, committed.
void WriteRow(TFbConnection& C)
{
    TFbTransaction t;
    t.SetConnection(&C);
    t.StartTransaction();
    TFbQuery q;
    q.SetConnection(&C);
    q.SetTransaction(&t);
    q.SQL().SetText(QStringLiteral("update VRK_CLIENT set CLIENT_NAME = CLIENT_NAME"));
    q.ExecSQL();
    t.Commit();
}

// A failure made to happen: the database name, the engine's text, and what
// must live on while the cause is looked up (the file is looked at).
struct TFailure {
    QString Name;
    QString Text;
    std::shared_ptr<void> Keep;
};

struct TCauseCase {
    const char* What;
    std::function<TFailure()> Fail;
    const QString* Cause;  // null: no cause of its own
};

std::vector<TCauseCase> Cases()
{
    return {
        {"missing file",
         [] {
             auto db = std::make_shared<TestDatabase>();
             const QString name = db->Folder() + QStringLiteral("/ei/SORVEX.FDB");
             TFbConnection c;
             return TFailure{name, FailureOf([&] { Attach(c, name); }), db};
         },
         &txt::DbCauseMissing},
        {"not a database",
         [] {
             auto db = std::make_shared<TestDatabase>();
             QFile f(db->Path());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(64 * 1024, 'Z'));
             f.close();
             TFbConnection c;
             return TFailure{db->Path(), FailureOf([&] { Attach(c, db->Path()); }), db};
         },
         &txt::DbCauseDamaged},
        {"file cut to half",
         [] {
             auto db = std::make_shared<TestDatabase>();
             QFile f(db->Path());
             f.resize(f.size() / 2);
             TFbConnection c;
             return TFailure{db->Path(), FailureOf([&] { Attach(c, db->Path()); }), db};
         },
         &txt::DbCauseDamaged},
        {"read-only file system",
         [] {
             auto disk = std::make_shared<TReadOnlyDisk>();
             if (!disk->Ready())
                 return TFailure{};
             TFbConnection c;
             return TFailure{disk->Path(), FailureOf([&] { Attach(c, disk->Path()); }), disk};
         },
         &txt::DbCauseReadOnly},
        {"user the database does not know",
         [] {
             auto db = std::make_shared<TestDatabase>();
             TFbConnection c;
             return TFailure{db->Path(), FailureOf([&] {
                                 Attach(c, db->Path(), QStringLiteral("VAARA_KAYTTAJA"));
                                 WriteRow(c);
                             }),
                             db};
         },
         &txt::DbCauseLogin},
        {"closed connection",
         [] {
             auto db = std::make_shared<TestDatabase>();
             TFbConnection c;
             c.DatabaseName = db->Path();
             return TFailure{db->Path(), FailureOf([&] { WriteRow(c); }), db};
         },
         &txt::DbCauseConnectionLost},
        {"web call to the login that gets no answer",
         [] {
             TRESTClient web;
             web.BaseURL = QStringLiteral("https://127.0.0.1:9/");
             web.ConnectTimeout = 2000;
             return TFailure{SuiteDatabasePath(), FailureOf([&] {
                                 web.Execute(TRESTRequestMethod::rmPOST, QStringLiteral("client/login"), {}, nullptr);
                             }),
                             nullptr};
         },
         nullptr},
    };
}

// The server's cases: a wrong password, a server that went away under a
// connection, and one that does not run.
std::vector<TCauseCase> ServerCases(TFirebirdServer& Server, const QString& File)
{
    const QString name = Server.Remote(File);
    return {
        {"wrong password on the server",
         [name] {
             TFbConnection c;
             return TFailure{name, FailureOf([&] { Attach(c, name, TFirebirdServer::User(), QStringLiteral("vaara")); }), nullptr};
         },
         &txt::DbCauseLogin},
        {"server stopped under the connection",
         [name, &Server] {
             TFbConnection c;
             Attach(c, name, TFirebirdServer::User(), TFirebirdServer::Password());
             Server.Stop();
             return TFailure{name, FailureOf([&] { WriteRow(c); }), nullptr};
         },
         &txt::DbCauseConnectionLost},
        {"server not running",
         [name] {
             TFbConnection c;
             return TFailure{name, FailureOf([&] { Attach(c, name, TFirebirdServer::User(), TFirebirdServer::Password()); }),
                             nullptr};
         },
         &txt::DbCauseConnectionLost},
    };
}

void Check(const TCauseCase& c)
{
    SCOPED_TRACE(c.What);
    const TFailure failure = c.Fail();
    const QString& name = failure.Name;
    const QString& engineText = failure.Text;
    if (name.isEmpty()) {
        std::printf("(%s: no right to mount a file system here, not checked)\n", c.What);
        return;
    }
    ASSERT_FALSE(engineText.isEmpty()) << "no failure";
    const QString expected = c.Cause ? c.Cause->arg(name) : QString();
    // As the engine gave it, and inside a caller's own words.
    EXPECT_EQ(DbFailureCause(engineText, name).toStdString(), expected.toStdString()) << engineText.toStdString();
    EXPECT_EQ(DbFailureCause(QStringLiteral("(insertResultsClass) Poikkeus: ") + engineText, name).toStdString(),
              expected.toStdString());
}

}  // namespace

TEST(DbFailureCauseTable, RealEngineFailuresAreNamedByTheirCodes)
{
    for (const TCauseCase& c : Cases())
        Check(c);
    if (!TFirebirdServer::Installed())
        GTEST_SKIP() << "no Firebird server installed";
    TFirebirdServer server;
    const QString file = server.CopyEventDatabase();
    for (const TCauseCase& c : ServerCases(server, file))
        Check(c);
}

// The stored procedures name only the engine's code in their texts.
TEST(DbFailureCauseTable, CodesTheProceduresNameInTheirTexts)
{
    const QString name = SuiteDatabasePath();
    EXPECT_EQ(DbFailureCause(QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544335)."), name),
              txt::DbCauseDamaged.arg(name));
    // An input/output error on a disk with room is not called a full disk.
    EXPECT_EQ(DbFailureCause(QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544344)."), name), QString());
    // Words alone name nothing.
    EXPECT_EQ(DbFailureCause(QStringLiteral("login refused: read-only, No space left on device, appears corrupt"), name),
              QString());
}
