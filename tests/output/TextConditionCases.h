#pragma once
// Conditions on text fields whose text reads as a number: the record and
// the conditions both engines' tests run, each with the branch it takes.
#include "platform/database/ClientDataSet.h"

#include <memory>

// One record: CODE "007" and TXT "1.50" (text fields), NUM 7 (a number).
inline std::unique_ptr<TClientDataSet> CodesRecord()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("CODE"), ftString, 10);
    ds->AddField(QStringLiteral("TXT"), ftString, 10);
    ds->AddField(QStringLiteral("NUM"), ftInteger);
    ds->CreateDataSet();
    ds->AppendRecord({QStringLiteral("007"), QStringLiteral("1.50"), 7});
    ds->First();
    return ds;
}

struct TTextCondition {
    const char* Condition;
    const char* Branch;  // "y": the condition holds
};

// A text field against a quoted constant compares texts; numbers compare as
// numbers only where both sides are numbers.
inline constexpr TTextCondition TextConditions[] = {
    {"A.CODE=\"007\"", "y"},  {"A.CODE==\"007\"", "y"}, {"A.CODE<>\"007\"", "n"}, {"A.CODE=\"7\"", "n"},
    {"A.CODE>\"006\"", "y"},  {"A.CODE=7", "y"},        {"A.TXT=\"1.50\"", "y"},   {"A.TXT==\"1.5\"", "n"},
    {"A.TXT=1.5", "y"},       {"A.NUM=7", "y"},         {"A.NUM=\"7\"", "y"},      {"A.NUM>6", "y"},
};
