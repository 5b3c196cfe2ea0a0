// A database file found damaged during work takes no more writes: the
// desk's methods, its direct statements and the web worker's connection are
// all refused with the damage named.

#include "tests/support/DataModuleFixture.h"

#include "data/vrkDbFailureCause.h"
#include "platform/database/FbQuery.h"
#include "platform/ui/Dialogs.h"
#include "resources/SafeguardTexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

int ClientRows(TDataModule1& M)
{
    TFbQuery q;
    q.SetConnection(M.convrkEventFD);
    q.SetTransaction(M.fbTransactionDefaultFD);
    q.SQL().SetText(QStringLiteral("select count(*) from VRK_CLIENT"));
    q.Open();
    const int n = q.Fields()[0]->AsInteger();
    q.Close();
    M.fbTransactionDefaultFD->Commit();
    return n;
}

TEST(DataModuleDamagedFile, EveryWriteIsRefusedOnceTheFileIsFoundDamaged)
{
    DataModuleFixture f;
    ASSERT_TRUE(f.Connect());
    std::vector<TMessageBoxRequest> boxes;
    SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    const QString db = f.Module->convrkEventFD->DatabaseName;
    const int rows = ClientRows(*f.Module);
    const int64_t lastEvent = f.Module->getClientLastEvent();
    int stopped = 0;
    f.Module->OnDamaged = [&] { ++stopped; };

    // Damage met by some method during work (the engine's code of a damaged file).
    f.Module->NoteFailure(QStringLiteral("Kilpailukortin tallennus epäonnistui (virhekoodi 335544650)."));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.Module->DatabaseDamaged());
    EXPECT_EQ(stopped, 1);

    // A method that writes (the client row's last event).
    QString err;
    f.Module->updateClientLastEvent(lastEvent + 1000, err);
    EXPECT_TRUE(DbFailureIsDamage(err, db)) << err.toStdString();
    // A statement an editor would run on the connection.
    bool refused = false;
    try {
        f.Module->fbUpdateDefaultFD->SQL().SetText(QStringLiteral("delete from VRK_CLIENT"));
        f.Module->fbUpdateDefaultFD->ExecSQL();
    } catch (const std::exception& e) {
        refused = DbFailureIsDamage(QString::fromUtf8(e.what()), db);
    }
    EXPECT_TRUE(refused);
    if (f.Module->fbTrUpdateCallFD->Active())
        f.Module->fbTrUpdateCallFD->Rollback();
    // Reads go on: nothing was written.
    EXPECT_EQ(ClientRows(*f.Module), rows);
    EXPECT_EQ(f.Module->getClientLastEvent(), lastEvent);
    // The operator heard of the damage once.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, txt::DbCauseDamaged.arg(db));
    SetMessageBoxHook(nullptr);
    f.Module->OnDamaged = nullptr;
}

}  // namespace
