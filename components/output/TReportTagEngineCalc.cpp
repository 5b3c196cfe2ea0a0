// Expressions and conditions of the tag language. Arithmetic follows the usual
// precedence with left association and unary minus ("10-4-3" is 3); terms are
// numbers, fields, calculated-field statistics, functions and variables.
// Conditions keep their own rules: brackets group sub-conditions, "not"
// covers the rest, " and " binds more loosely than " or ".
#include "components/output/TReportTagEngine.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/output/rRepText.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool IsOperatorChar(QChar c)
{
    // These four characters end an atom in TExprParser::Atom.
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// A number in scientific notation waiting for its exponent's sign ("1,5E").
bool EndsInExponentMark(const QString& Atom)
{
    // The comma is allowed as a decimal mark. For example, "1,5E" matches, so in "1,5E-3" the
    // minus stays inside the number instead of becoming a subtraction.
    static const QRegularExpression re(QStringLiteral("^\\s*\\d+([.,]\\d+)?[eE]$"));
    return re.match(Atom).hasMatch();
}

// The inside of "name[...]" from the first "[" to its matching "]".
bool SquareInside(const QString& Term, int NameLength, QString& Inside)
{
    // The '[' must sit exactly at NameLength, and nested brackets are counted. "abs[a[1]]" with 3
    // gives "a[1]"; an unclosed bracket gives false.
    if (Term.size() <= NameLength || Term[NameLength] != QLatin1Char('['))
        return false;
    int depth = 0;
    for (int i = NameLength; i < Term.size(); ++i) {
        if (Term[i] == QLatin1Char('['))
            ++depth;
        else if (Term[i] == QLatin1Char(']') && --depth == 0) {
            Inside = Term.mid(NameLength + 1, i - NameLength - 1);
            return true;
        }
    }
    return false;
}

class TExprParser {
public:
    TExprParser(const QString& Text, std::function<double(const QString&)> Term)
        : S(Text), GetTerm(std::move(Term)) {}

    double Parse()
    {
        const double v = Sum();
        SkipBlanks();
        // Leftover text, such as an extra ')', throws an Exception whose message is the whole
        // text. CalcExpr recognises that message as a bracket error.
        if (I < S.size())
            throw Exception(S);
        return v;
    }

private:
    double Sum()
    {
        // For "10-4-3": Product gives 10, then 10-4 is 6, then 6-3 is 3.
        double v = Product();
        for (;;) {
            SkipBlanks();
            if (I < S.size() && S[I] == QLatin1Char('+')) {
                ++I;
                v += Product();
            } else if (I < S.size() && S[I] == QLatin1Char('-')) {
                ++I;
                v -= Product();
            } else {
                return v;
            }
        }
    }

    double Product()
    {
        double v = Unary();
        for (;;) {
            SkipBlanks();
            if (I < S.size() && S[I] == QLatin1Char('*')) {
                ++I;
                v *= Unary();
            } else if (I < S.size() && S[I] == QLatin1Char('/')) {
                ++I;
                const double d = Unary();
                // Division by an exact zero throws instead of giving infinity.
                if (d == 0)
                    throw Exception(QStringLiteral("Floating point division by zero"));
                v /= d;
            } else {
                return v;
            }
        }
    }

    double Unary()
    {
        SkipBlanks();
        // Signs nest by recursion, so "--2" is 2 and "-+2" is -2.
        if (I < S.size() && S[I] == QLatin1Char('-')) {
            ++I;
            return -Unary();
        }
        if (I < S.size() && S[I] == QLatin1Char('+')) {
            ++I;
            return Unary();
        }
        // A bracket opens a full sub-expression. A missing ')' throws with the whole text, just
        // like leftover text does.
        if (I < S.size() && S[I] == QLatin1Char('(')) {
            ++I;
            const double v = Sum();
            SkipBlanks();
            if (I >= S.size() || S[I] != QLatin1Char(')'))
                throw Exception(S);
            ++I;
            return v;
        }
        // An operator where a term should start gives an empty atom, which GetVal reads as 0.
        return GetTerm(Atom().trimmed());
    }

    // A term runs to the next operator outside square brackets and quotes; a
    // round bracket right after a name belongs to it (a host function).
    QString Atom()
    {
        // Brackets inside double quotes are ignored. A '(' that does not start the atom belongs to
        // a function name, so "f(1+2)" stays one atom. A ')' with nothing open ends the atom,
        // which closes the enclosing group.
        const int start = I;
        int square = 0, round = 0;
        bool quoted = false;
        for (; I < S.size(); ++I) {
            const QChar c = S[I];
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (quoted)
                continue;
            if (c == QLatin1Char('['))
                ++square;
            else if (c == QLatin1Char(']'))
                --square;
            else if (c == QLatin1Char('(') && square == 0 && I > start)
                ++round;
            else if (c == QLatin1Char(')') && square == 0 && round > 0)
                --round;
            else if (square == 0 && round == 0) {
                if (c == QLatin1Char('(') || c == QLatin1Char(')'))
                    break;
                if (IsOperatorChar(c)) {
                    if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && EndsInExponentMark(S.mid(start, I - start)))
                        continue;
                    break;
                }
            }
        }
        return S.mid(start, I - start);
    }

    void SkipBlanks()
    {
        while (I < S.size() && S[I].isSpace())
            ++I;
    }

    const QString& S;
    std::function<double(const QString&)> GetTerm;
    int I = 0;
};

const char* const CalcFunctions[10] = {"Sum", "Max", "Min", "Count", "Avg",
                                       "GrandSum", "GrandMax", "GrandMin", "GrandCount", "GrandAvg"};

} // namespace

// Forwards to CalcExpr unchanged.
double TReportTagEngine::GetCalcNumValue(const QString& Expr, bool Tolerant)
{
    return CalcExpr(Expr, Tolerant);
}

double TReportTagEngine::CalcExpr(const QString& Expr, bool Tolerant)
{
    const QString text = Expr.trimmed();
    // An empty or all-blank expression is 0 and not an error.
    if (text.isEmpty())
        return 0;
    TExprParser parser(text, [this, Tolerant](const QString& Term) { return GetVal(Term, Tolerant); });
    try {
        return parser.Parse();
    } catch (const TReportException&) {
        throw;
    } catch (const Exception& e) {
        if (e.Message() == text)
            RaiseTagErr(reBracket, text);
        throw;
    }
}

double TReportTagEngine::GetVal(const QString& Term, bool Tolerant)
{
    // Tried in order: a number, a dataset field, a calculated-field statistic, Today[] and Now[],
    // the text functions, then a user variable whose value is numeric. Anything else raises
    // reCalcFunction.
    if (Term.isEmpty())
        return 0;
    double number;
    if (IsNumericTag(Term, number))
        return number;
    if (FieldTermValue(Term, Tolerant, number))
        return number;

    // Longest names first, so "GrandSum" is not read as something shorter.
    for (int index = 9; index >= 0; --index) {
        const QString fn = QString::fromLatin1(CalcFunctions[index]);
        if (!Term.startsWith(fn + QLatin1Char('['), Qt::CaseInsensitive))
            continue;
        const int close = Term.indexOf(QLatin1Char(']'), fn.size());
        const QString name = close > 0 ? Term.mid(fn.size() + 1, close - fn.size() - 1) : QString();
        // The name in the brackets needs at least two characters. "Sum[A.PRICE]" gives
        // GetCalcFieldValue(0, "A.PRICE").
        if (name.size() >= 2)
            return GetCalcFieldValue(index, name);
    }

    if (SameText(Term, QStringLiteral("Today[]")))
        return Date();
    if (SameText(Term, QStringLiteral("Now[]")))
        return Time();
    if (TextFunctionValue(Term, Tolerant, number))
        return number;

    bool found = false;
    const QString v = GetVarUserValue(Term, found);
    // A variable counts here only when its value reads as a number.
    if (found && IsNumericTag(v, number))
        return number;
    RaiseTagErr(reCalcFunction, Term);
}

// "A.Field", "A.#" (record number) and "A.##" (record count) of an open dataset.
bool TReportTagEngine::FieldTermValue(const QString& Term, bool Tolerant, double& Value)
{
    // Only an uppercase letter followed by a dot is taken. A false result for an inactive dataset
    // or an unknown field lets GetVal try the other forms.
    if (Term.size() < 2 || Term[1] != QLatin1Char('.') || Term[0] < QLatin1Char('A') || Term[0] > QLatin1Char('Z'))
        return false;
    const int slot = DatasetCharToIndex(Term[0]);
    const QString name = Term.mid(2);
    if (!DSActive(slot))
        return false;
    TDataSet* ds = FSlots[slot].DS;
    if (name == QLatin1String("#")) {
        Value = ds->RecNo();
        return true;
    }
    if (name == QLatin1String("##")) {
        Value = ds->RecordCount();
        return true;
    }
    TField* f = ds->FindField(name);
    return f && FieldValue(f, Tolerant, Value);
}

bool TReportTagEngine::IsTextField(TField* F)
{
    const TFieldType t = F->DataType();
    return t == ftString || t == ftWideString || t == ftFixedChar || t == ftFixedWideChar || IsBlobType(t);
}

bool TReportTagEngine::FieldValue(TField* f, bool Tolerant, double& Value)
{
    // Value is cleared first, so a null field, or a tolerant failure, reads as 0.
    Value = 0;
    try {
        if (f->DataType() == ftBoolean) {
            Value = f->AsBoolean() ? 1 : 0;
            return true;
        }
        if (f->IsNull())
            return true;
        // Texts count only when they read as numbers.
        if (!IsTextField(f)) {
            Value = f->AsFloat();
            return true;
        }
        double n;
        if (IsNumericTag(f->AsString(), n)) {
            Value = n;
            return true;
        }
        // Text that is not a number is 0 in tolerant mode and a failure otherwise.
        return Tolerant;
    } catch (const Exception&) {
        return Tolerant;
    }
}

// abs[...], strlen[...], strpos[...] and strposcs[...].
bool TReportTagEngine::TextFunctionValue(const QString& Term, bool Tolerant, double& Value)
{
    QString inside;
    // AbsTakesExpression decides whether the brackets hold a full expression or one term. If
    // evaluation throws, the term falls through to the checks below.
    if (Term.startsWith(QLatin1String("abs"), Qt::CaseInsensitive) && SquareInside(Term, 3, inside)) {
        try {
            Value = std::fabs(AbsTakesExpression() ? CalcExpr(inside, Tolerant) : GetVal(inside.trimmed(), Tolerant));
            return true;
        } catch (const Exception&) {
        }
    }
    if (Term.startsWith(QLatin1String("strlen"), Qt::CaseInsensitive) && SquareInside(Term, 6, inside)
        && inside.size() >= 2) {
        bool resolved;
        // The length is that of the data text the tag resolves to. The bracket contents need at
        // least two characters.
        Value = DataText(ProcTagStr(inside.trimmed(), resolved)).size();
        return true;
    }
    // strposcs is tested first because it also starts with "strpos". cs then picks case-sensitive
    // matching.
    const bool cs = Term.startsWith(QLatin1String("strposcs"), Qt::CaseInsensitive);
    if ((cs && SquareInside(Term, 8, inside)) || (!cs && Term.startsWith(QLatin1String("strpos"), Qt::CaseInsensitive)
                                                  && SquareInside(Term, 6, inside))) {
        QString list = inside;
        const QString tag = ListPart(list, QLatin1Char(','));
        const QString needleItem = ListPart(list, QLatin1Char(','));
        bool resolved;
        const QString value = DataText(ProcTagStr(tag, resolved));
        QString needle = needleItem;
        if (IsConstantTag(needleItem))
            needle.remove(QLatin1Char('"'));
        else
            needle = DataText(ProcTagStr(needleItem, resolved));
        // The position is 1-based, with 0 when not found. Searching "Peter" for "er" finds index 3
        // and gives 4.
        Value = value.indexOf(needle, 0, cs ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1;
        return true;
    }
    return false;
}

QString TReportTagEngine::GetCalcValue(const QString& Expr, const QString& Format, bool Tolerant)
{
    const double v = CalcExpr(Expr, Tolerant);
    // A format enclosed in '#' is a date/time format applied to the number, so "#hh:nn#" uses
    // "hh:nn". Any other format goes to FormatFloat, and an empty one to FloatToStr.
    if (Format.size() >= 2 && Format.startsWith(QLatin1Char('#')) && Format.endsWith(QLatin1Char('#')))
        return FormatDateTime(Format.mid(1, Format.size() - 2), v);
    const QString text = Format.isEmpty() ? FloatToStr(v) : FormatFloat(Format, v);
    return CheckScientificFormat(text);
}

QString TReportTagEngine::CheckScientificFormat(const QString& Text)
{
    QString mantissa, sign, digits;
    // Only when ConvertScientificFormat is on and SplitScientific splits the text is it rewritten
    // as the mantissa " x 10" with sign and digits set as superscript.
    if (!ConvertScientificFormat || !SplitScientific(Text, mantissa, sign, digits))
        return Text;
    return mantissa + QStringLiteral(" x 10\\super ") + sign + digits + QStringLiteral("\\nosupersub ");
}

// ---- conditions -------------------------------------------------------------------

bool TReportTagEngine::GetConditionResult(const QString& Cond)
{
    return DecideCondition(Cond);
}

bool TReportTagEngine::DecideCondition(QString Cond)
{
    // 1. Brackets group sub-conditions, decided inside out.
    for (;;) {
        // The inside of each bracket group is decided on its own and replaced by "TRUE" or "FALSE"
        // in quotes. The loop repeats until no group is left.
        const TBracketParts p = TagBracket(Cond);
        if (p.Inside.isEmpty())
            break;
        const bool inner = DecideCondition(p.Inside);
        Cond = p.Head + (inner ? QStringLiteral("\"TRUE\"") : QStringLiteral("\"FALSE\"")) + p.Tail;
    }
    const QString c = Cond.trimmed();
    // 2-4. Negation covers the rest; " and " is looser than " or ".
    if (c.startsWith(QLatin1String("not "), Qt::CaseInsensitive))
        return !DecideCondition(c.mid(4));
    // " and " is split before " or ", so "a or b and c" reads as (a or b) and c.
    int at = c.indexOf(QLatin1String(" and "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        return DecideCondition(c.left(at)) && DecideCondition(c.mid(at + 5));
    at = c.indexOf(QLatin1String(" or "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        return DecideCondition(c.left(at)) || DecideCondition(c.mid(at + 4));

    // 5. Comparison at the first operator of the table that occurs.
    static const char* const ops[] = {"==", ">=", "<=", "<>", "=", ">", "<"};
    // The table is tried in order, and the first operator found anywhere in the text wins, not the
    // leftmost one. Two-character operators come first, so "A.X<>5" splits at "<>" and not at "<".
    for (const char* op : ops) {
        const int p = c.indexOf(QLatin1String(op));
        if (p < 0)
            continue;
        const QString o = QString::fromLatin1(op);
        bool numL = false, numR = false;
        QString textL, textR;
        QString l = GetCondValue(c.left(p).trimmed(), numL, &textL);
        QString r = GetCondValue(c.mid(p + o.size()).trimmed(), numR, &textR);
        // numbers are compared as numbers only where both sides are numbers;
        // against a text a text field keeps its own text ("007", "1.50")
        if (!(numL && numR)) {
            l = textL;
            r = textR;
        }
        int cmp;
        if (numL && numR) {
            const double a = StrToFloat(l), b = StrToFloat(r);
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        } else if (o == QLatin1String("==")) {
            return l == r;
        } else {
            cmp = QString::localeAwareCompare(l.toLower(), r.toLower());
        }
        if (o == QLatin1String("==") || o == QLatin1String("="))
            return cmp == 0;
        if (o == QLatin1String(">="))
            return cmp >= 0;
        if (o == QLatin1String("<="))
            return cmp <= 0;
        if (o == QLatin1String("<>"))
            return cmp != 0;
        if (o == QLatin1String(">"))
            return cmp > 0;
        return cmp < 0;
    }

    // 6. Truth literals and dataset references.
    if (c == QLatin1String("\"FALSE\""))
        return false;
    if (c == QLatin1String("\"TRUE\""))
        return true;
    // "A.0" is true when the dataset is inactive or empty, and "A.@" gives the slot's end-of-data
    // flag. Otherwise the text after the dot names a field whose boolean value decides. All of
    // these need a dataset object in that slot.
    if (c.size() >= 3 && c[1] == QLatin1Char('.') && c[0] >= QLatin1Char('A') && c[0] <= QLatin1Char('Z')) {
        const int slot = DatasetCharToIndex(c[0]);
        if (TDataSet* ds = FSlots[slot].DS) {
            if (c[2] == QLatin1Char('0'))
                return !ds->Active() || ds->IsEmpty();
            if (c[2] == QLatin1Char('@'))
                return FSlots[slot].DS_eof;
            try {
                if (ds->Active())
                    if (TField* f = ds->FindField(c.mid(2)))
                        return f->AsBoolean();
            } catch (const Exception&) {
            }
        }
    }
    // A condition matching none of the forms above raises reCalcFunction.
    RaiseTagErr(reCalcFunction, c);
}

QString TReportTagEngine::GetCondValue(const QString& Operand, bool& Numeric, QString* AsText)
{
    QString text;
    const QString v = CondValue(Operand, Numeric, text);
    // AsText gets CondValue's text form when it set one, else the same value.
    if (AsText)
        *AsText = text.isNull() ? v : text;
    return v;
}

QString TReportTagEngine::CondValue(const QString& Operand, bool& Numeric, QString& AsText)
{
    Numeric = false;
    // The condition's text was read out of the document once, where its tag
    // was taken; reading a constant or a value again would change letters a
    // second reading does not know (an office document's "ä" became U+FFFD).
    if (IsConstantTag(Operand)) {
        QString t = Operand;
        t.remove(QLatin1Char('"'));
        return t;
    }
    if (Operand.size() >= 2 && Operand.startsWith(QLatin1Char('#')) && Operand.endsWith(QLatin1Char('#'))) {
        const QString d = Operand.mid(1, Operand.size() - 2);
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        // Only 8 or 14 digits count as a date, optionally followed by hours, minutes and seconds.
        // An invalid date throws inside EncodeDate and falls through to the lookups further down.
        if ((d.size() == 8 || d.size() == 14) && digits.match(d).hasMatch()) {
            try {
                TDateTime v = EncodeDate(d.mid(0, 4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt());
                if (d.size() == 14)
                    v += EncodeTime(d.mid(8, 2).toInt(), d.mid(10, 2).toInt(), d.mid(12, 2).toInt(), 0);
                Numeric = true;
                return FloatToExprText(v);
            } catch (const Exception&) {
            }
        }
    } else {
        try {
            // the general number form (15 digits), so that 0.1+0.2 equals 0.3 as it reads
            const QString v = FloatToStr(CalcExpr(Operand, false));
            Numeric = true;
            // A text field that reads as a number also keeps its raw text. When the other side is
            // not numeric, "007" then compares as "007" and not as 7.
            if (IsFieldTag(Operand)) {
                const int slot = DatasetCharToIndex(Operand[0]);
                TField* f = DSActive(slot) ? DS(slot)->FindField(Operand.mid(2)) : nullptr;
                if (f && IsTextField(f))
                    AsText = DataText(GetDBValue(slot, Operand.mid(2), QString()));
            }
            return v;
        } catch (const Exception&) {
        }
    }
    // the data as it is, not as escaped for the document
    if (IsFieldTag(Operand))
        return DataText(GetDBValue(DatasetCharToIndex(Operand[0]), Operand.mid(2), QString()));
    // The last resort is a user variable. Failing that, a reCalcFunction error names the operand.
    bool found = false;
    const QString v = GetVarUserValue(Operand, found);
    if (found)
        return v;
    RaiseTagErr(reCalcFunction, Operand);
}
