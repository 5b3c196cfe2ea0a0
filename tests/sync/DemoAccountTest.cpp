// The stand-in service's demo account, as a computer linked with its
// temporary code receives it: after the first download and the event's
// course data, the start desk has web entries to find by card and by search
// (a runner known by Sport ID, one known only by name, new runners, a rented
// card) and additional classes for the event's courses.

#include "tests/sync/WebDesk.h"

#include "platform/http/RESTClient.h"
#include "sync/jsonnode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TEST(DemoAccount, OffersEveryCheckInPathOfTheStartDesk)
{
    webservice::TWebServiceServer Service;
    qputenv(SORVEX_CA_FILE_VARIABLE, Service.CertificateFile().toLocal8Bit());
    QFile Demo(QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json"));
    ASSERT_TRUE(Demo.open(QIODevice::ReadOnly));
    Service.State().LoadAccount(QJsonDocument::fromJson(Demo.readAll()).object());

    // The start desk's code links a new computer.
    WebDesk D(Service, {0, QString()});
    TFbQuery Proc;
    Proc.SetConnection(&D.Main);
    TWebMainCalls Main(D.Session, D.Host, D.Host, Proc, D.MainTr);
    QString Reply;
    ASSERT_EQ(Main.hae_tmp_client_rest(QStringLiteral("DEMO-5678"), Reply), 0) << Reply.toStdString();
    const std::unique_ptr<TJsonNode> Row = TJsonNode::Parse(Reply);
    ASSERT_TRUE(Row);
    D.Session.SetClient(Row->Member(u"client_id").AsInt64(), Row->Member(u"client_secret").AsString());
    D.Session.SetFirstSyncDone(QStringLiteral("N"));
    for (int K = 0; K < 10 && D.Host.FirstSyncMarks == 0; ++K)
        D.RunPass();
    ASSERT_EQ(D.Host.FirstSyncMarks, 1) << D.Host.Log.join(QLatin1Char('\n')).toStdString();
    Main.hae_tapahtuma_tiedot(3001);
    // Only the first download's own notice: every row of the account was taken.
    ASSERT_EQ(D.Host.Dialogs.size(), 1) << D.Host.Dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_class where event_id = 3001 and deleted = 'E'")), 2);

    // The event takes web entries; four are open.
    EXPECT_EQ(D.Value(QStringLiteral("select web_entries from vrk_event where event_id = 3001")).toString(), QStringLiteral("K"));
    EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_rastilippu_entries where event_id = 3001 and status = 'I'")), 4);
    // Found by reading the card: the demo runner's own card, and a card
    // nobody in the series has yet.
    for (const char* Card : {"123456", "345678"})
        EXPECT_EQ(D.Count(QStringLiteral("select count(*) from vrk_rastilippu_entries where event_id = 3001 and emit_nr = '%1'")
                              .arg(QLatin1String(Card))),
                  1)
            << Card;
    // Taking an entry over finds its person: by Sport ID (sure), by name
    // (to be checked), or nobody (added from the entry).
    struct Case {
        int Entry;
        const char* Status;
        int64_t Person;
    };
    for (const Case& C : {Case{9001, "EXLAMATION", 200000001}, Case{9002, "OK", 200000002}, Case{9003, "EI", 0},
                          Case{9004, "EI", 0}}) {
        EXPECT_EQ(D.Value(QStringLiteral("select OUT_PERSON_STATUS || ':' || OUT_PERSON_ID from "
                                         "E_RESULTS_CLASS.SELECT_WEB_ENTRY(%1, 'FI')")
                              .arg(C.Entry))
                      .toString(),
                  QStringLiteral("%1:%2").arg(QLatin1String(C.Status)).arg(C.Person))
            << C.Entry;
    }
    EXPECT_EQ(D.Value(QStringLiteral("select rental_emit from vrk_rastilippu_entries where rastilippu_entries_id = 9003")).toString(),
              QStringLiteral("K"));
    // The additional classes of each course's class ("Lisäsarja").
    const QString Additional = QStringLiteral("select count(*) from vrk_additional_class a, vrk_class_course b "
                                              "where b.class_course_id = %1 and a.class_id = b.class_id");
    EXPECT_EQ(D.Count(Additional.arg(6001)), 3);
    EXPECT_EQ(D.Count(Additional.arg(6002)), 2);
    qunsetenv(SORVEX_CA_FILE_VARIABLE);
}

// Every coded field of the demo account holds a code the program knows (a
// woman is "F", "Nainen" in the person editor; flags are "K" or "E"), so the
// demo's rows show in the editors as they would from the real service.
TEST(DemoAccount, CodedFieldsUseTheProgramsCodes)
{
    QFile Demo(QStringLiteral(SORVEX_SOURCE_DIR "/tools/webservice/demo-account.json"));
    ASSERT_TRUE(Demo.open(QIODevice::ReadOnly));
    const QJsonObject Tables = QJsonDocument::fromJson(Demo.readAll()).object().value(QStringLiteral("tables")).toObject();
    const QStringList Flag = {QStringLiteral("K"), QStringLiteral("E")};
    const QStringList Sex = {QStringLiteral("M"), QStringLiteral("F")};
    const struct {
        const char* Table;
        const char* Field;
        QStringList Codes;
    } Coded[] = {
        {"vrk_person", "person_sex", Sex},
        {"vrk_person", "web_show", Flag},
        {"vrk_person", "print_receipt", Flag},
        {"vrk_person_chips", "person_sex", Sex},
        {"vrk_event_series", "chip_balance_in_use", Flag},
        {"vrk_event", "pdf_results", Flag},
        {"vrk_event", "web_entries", Flag},
        {"vrk_event_ss_payment_method", "payment_method_active", Flag},
        {"vrk_event_ss_payment_method", "proposed_payment_method", Flag},
        {"vrk_chip_balance_options", "option_active", Flag},
        {"vrk_class", "active_class", Flag},
        {"vrk_controls", "online_control", Flag},
        {"vrk_controls", "mandatory_control", Flag},
        {"vrk_course_controls", "online_control", Flag},
        {"vrk_rastilippu_entries", "status", {QStringLiteral("I"), QStringLiteral("M")}},
        {"vrk_rastilippu_entries", "rental_emit", Flag},
    };
    for (const auto& C : Coded) {
        const QJsonArray Rows = Tables.value(QLatin1String(C.Table)).toArray();
        EXPECT_FALSE(Rows.isEmpty()) << C.Table;
        for (const QJsonValue& Row : Rows) {
            const QJsonValue V = Row.toObject().value(QLatin1String(C.Field));
            if (V.isUndefined())
                continue;
            EXPECT_TRUE(C.Codes.contains(V.toString()))
                << C.Table << "." << C.Field << " = \"" << V.toString().toStdString() << "\"";
        }
    }
}
