#pragma once
// The real program (build/bin/sorvex) against the stand-in web service on
// loopback, both scripted by the test: the service in the test's own
// process, the program as a second process with its day log and message
// boxes to read.

#include "tests/support/PollUntil.h"
#include "tests/support/ProgramUnderTest.h"
#include "tools/webservice/WebServiceServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace webprogram {

inline std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The message boxes the program showed, one text each.
inline QStringList Boxes(const TProgramUnderTest& P)
{
    QStringList Out;
    for (const QString& Entry : P.DialogLog().split(QStringLiteral("----\n"), Qt::SkipEmptyParts))
        Out << Entry.section(QLatin1Char('\n'), 1).chopped(1);
    return Out;
}

inline int BoxesStartingWith(const TProgramUnderTest& P, const QString& Text)
{
    int N = 0;
    for (const QString& Box : Boxes(P))
        N += Box.startsWith(Text) ? 1 : 0;
    return N;
}

inline bool BoxStartsWith(const TProgramUnderTest& P, const QString& Text)
{
    return BoxesStartingWith(P, Text) > 0;
}

// The texts of the program's day log, one per line, in order (the fifth
// field of "number;time;kind;X;text").
inline QStringList DayLogTexts(const TProgramUnderTest& P)
{
    QStringList Out;
    for (const QString& Line : P.DayLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        Out << Line.section(QLatin1Char(';'), 4);
    return Out;
}


class WebProgram : public ::testing::Test {
protected:
    void UseService()
    {
        p.Options.RestBaseUrl = Service.FirstBaseURL();
        p.Options.RestBaseUrlV2 = Service.SecondBaseURL();
        p.Options.CaFile = Service.CertificateFile();
    }
    void Launch()
    {
        ASSERT_TRUE(p.Start()) << S(p.LastError());
        ASSERT_TRUE(p.Driver.Wait(QStringLiteral("formMain.tvMainTree"), 20000)) << S(p.Driver.LastError());
    }
    // Until a box starting with Text was shown (the calendar download runs
    // a second after the start; after a refused login it waits ten seconds).
    bool WaitForBox(const QString& Text, int Ms = 30000)
    {
        return WaitUntil([&] { return BoxStartsWith(p, Text); }, Ms);
    }
    // The program's own computer (client 5, secret "s3cret") in an account of
    // the service, seeing the series of Tables; returns the account.
    int64_t LinkToAccount(const QJsonObject& Tables)
    {
        QJsonObject All = Tables;
        QJsonArray Links;
        for (const QJsonValue& Series : Tables.value(QStringLiteral("vrk_event_series")).toArray())
            Links.append(QJsonObject{{"client_id", "5"}, {"event_series_id", Series.toObject().value("event_series_id")}});
        All[QStringLiteral("vrk_client_event_series")] = Links;
        return Service.State().LoadAccount(QJsonObject{
            {"account", "Testitili"},
            {"clients", QJsonArray{QJsonObject{{"client_id", "5"}, {"client_secret", "s3cret"}, {"client_name", "Maalikone"}}}},
            {"tables", All}});
    }
    // The calls of Resource the service has seen so far.
    int Calls(const QString& Resource)
    {
        int N = 0;
        for (const auto& E : Service.State().RequestLog())
            N += E.Resource == Resource ? 1 : 0;
        return N;
    }

    webservice::TWebServiceServer Service;
    TProgramUnderTest p;
};

}  // namespace webprogram
