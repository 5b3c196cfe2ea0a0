#pragma once
// The template tag language shared by the RTF and the office-document report
// engines: up to 26 datasets named A to Z, field, variable and host values
// with formats and widths, the built-in tags, expressions and conditions,
// scan and conditional blocks, and dataset navigation. An engine supplies its
// delimiters, its paragraph mark and the replacement inside plain sections.
#include "components/output/rRepText.h"
#include "platform/database/DataSet.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TBitmap;
enum class TPictureOptionRules;

using TUserCalc = std::function<void(TComponent* Sender, QString& CalcStr, bool& Replace)>;
using TUserCalcParams = std::function<void(TComponent* Sender, const QString& FuncName, const QVariantList& Params,
                                           QVariant& FuncResult, bool& Replace)>;
using TOnGetPictureContent = std::function<void(TComponent* Sender, const QString& FuncName, TBitmap* Bmp)>;
using TReportProcessEvent = std::function<void(TComponent* Sender, int RecNbr, bool& Abort)>;

struct TScanInfo {
    QString DS;
    int DSindex = -1;
    QString WhileCond;
    QString SkipCond;
    QString Sep;
    bool NewLine = false;
    bool NewPar = false;
    bool NewCol = false;
    bool NewPage = false;
    bool NoIfEmpty = false;
    bool NoFirst = false;
    bool HasCalc = false;
    QString Calc;
    int MinRows = 0;
    int MaxRows = 0;
    // Table-row mode (office documents): one condition per template row.
    bool TableRows = false;
    QStringList RowConds;
};

// A scan body split into the rows of its table, with each row's kind.
struct TTableRowParts {
    enum TKind { rkEvery, rkHeader, rkFooter, rkHidden, rkCondition };
    QString Prefix;
    QString Suffix;
    // Markup standing between rows (a group of repeated heading rows, a
    // section around rows), written once: what lies before the first row a
    // record repeats after the header rows, the rest before the footer rows.
    QString AfterHeader;
    QString BeforeFooter;
    QStringList Rows;
    std::vector<TKind> Kinds;
    QStringList Conds;
};

struct TCalcField {
    bool Init = false;
    int DSindex = -1;
    QString Name;
    QString Expression;
    double Max = 0, GrandMax = 0, Min = 0, GrandMin = 0, Sum = 0, GrandSum = 0;
    int Count = 0, GrandCount = 0;
};

// One seek operation of the post-processing passes (FormatText, ReplaceText).
struct TSeekInfo {
    int Action = 0;  // 1 format, 2 replace
    QString OldText, NewText, SeekFrom, SeekTo, SetFrmStart, SetFrmStop;
    bool WholeWord = false;
    // An operation looking for OldText (whole words or not) between SeekFrom and SeekTo.
    static TSeekInfo Of(int Action, const QString& OldText, bool WholeWord, const QString& SeekFrom, const QString& SeekTo)
    {
        TSeekInfo s;
        s.Action = Action;
        s.OldText = OldText;
        s.WholeWord = WholeWord;
        s.SeekFrom = SeekFrom;
        s.SeekTo = SeekTo;
        return s;
    }
};

class TReportTagEngine : public TComponent {
public:
    // A dataset slot's letter in tags: "A" for slot 0 to "Z" for 25, and back.
    static QChar IndexToDatasetChar(int Index) { return QChar(char16_t(65 + Index)); }
    static int DatasetCharToIndex(QChar C) { return int(C.unicode()) - 65; }
    explicit TReportTagEngine(TComponent* AOwner = nullptr);
    ~TReportTagEngine() override;

    static constexpr int MaxDatasets = 26;

    TStringList Variables;
    QString DefaultCalcFormat;
    QString DefaultNumericFormat;
    QString DefaultBooleanFormat;
    QString DefaultDateFormat;
    QString DefaultTimeFormat;
    QString FieldNotFoundValue;
    bool ConvertScientificFormat = false;
    bool RaiseUnknownField = false;
    QString PrinterName;
    int PrintCopies = 1;
    bool ShowProgressBar = false;
    bool Aborted = false;

    // The template's information lines; an OnReadInfo handler may add,
    // change or delete lines before they are applied.
    TStringList& ExtendedInfo() { return FExtendedInfo; }
    const TStringList& ExtendedInfo() const { return FExtendedInfo; }
    void SetExtendedInfo(const TStringList& Value) { FExtendedInfo.Assign(Value.ToQStringList()); }

    TUserCalc OnUserCalc;
    TUserCalcParams OnUserCalcParams;
    TOnGetPictureContent OnGetPictureContent;
    std::function<void(TComponent* Sender)> OnReadInfo;
    TReportProcessEvent OnReportProcess;

    // A field tag such as "A.NAME" gives its value without format; any other
    // text gives Default.
    QString GetFieldTagValue(const QString& FieldTag, const QString& Default = QString());

    // The tag processing entry points (public for the engines' own helpers and tests).
    QString ProcTagStr(const QString& Tag, bool& Resolved);
    QString GetCalcValue(const QString& Expr, const QString& Format, bool Tolerant = false);
    double GetCalcNumValue(const QString& Expr, bool Tolerant = false);
    bool GetConditionResult(const QString& Cond);

    // Spans between delimiters longer than this are document text, not tags.
    static constexpr int MaxTagLength = 250;
    // Whether the text between two delimiters, as the template stores it,
    // can be a tag. An empty span, one beginning with "#", "*" or "@" (the
    // word processor's own field switches, "\\* MERGEFORMAT" or
    // "\\@ "d.M.yyyy"") and one longer than MaxTagLength are document text:
    // a lone delimiter written as text must not take everything up to the
    // next tag with it. Scanning goes on behind the span's opening delimiter.
    static bool IsTagSpan(const QString& Span);

protected:
    // ---- what an engine supplies ----
    virtual QString TagOpen() const = 0;
    virtual QString TagClose() const = 0;
    // Replaces the tags of a section without blocks (iif blocks resolved first).
    virtual QString ProcPlainSection(const QString& Section) = 0;
    virtual QString ParMark() const = 0;
    virtual QString PageBreak() const = 0;
    // Escapes a value for the output document.
    virtual QString EscapeValue(const QString& Value) const { return Value; }
    // Text from the data made safe for the document's own markup: a brace
    // or backslash in a runner's name must print as itself.
    virtual QString EscapeData(const QString& Value) const { return Value; }
    // The text a value made safe by EscapeData reads as, for the functions
    // that measure or search it.
    virtual QString DataText(const QString& Value) const { return Value; }
    // Decodes the document's escapes inside a tag's text, once, where the
    // tag is taken out of the document.
    virtual QString DecodeText(const QString& Text) const { return Text; }
    // A template's text as a template error shows it: a tag as the engine
    // reads it, or (Raw) text of the document as it stands. RTF removes the
    // backslashes of both.
    virtual QString TagErrorText(const QString& Text, bool Raw) const;
    // Template errors (RaiseRepErr, SepBracket) with the text as this engine shows it.
    [[noreturn]] void RaiseTagErr(TRepErrKind Kind, const QString& Text, bool Raw = false) const;
    TBracketParts TagBracket(const QString& Text) const;
    // The text of a memo field with the tag's memo format.
    virtual QString MemoValue(const QString& Text, const QString& Format) { (void)Format; return Text; }
    // A memo's or variable's value with the tags in it resolved (Always: a
    // variable, which goes through the tag pass whatever it holds).
    virtual QString ProcValueTags(const QString& Value, bool Always);
    // A memo field's text with the tag's memo format, its tags resolved.
    virtual QString ProcMemoTags(const QString& Text, const QString& Format) { return ProcValueTags(MemoValue(Text, Format), false); }
    // Work on a value that may hold tags (Tag: the tag that gave it). A value
    // may name itself or a value that names it back; past MaxValueNesting
    // levels the run ends with the tag's template error instead of
    // recursing until the stack is gone. A value that names itself twice
    // doubles the work on every level: MaxNestedValues bounds the values
    // worked on inside one outermost value.
    static constexpr int MaxValueNesting = 32;
    static constexpr int MaxNestedValues = 100000;
    QString NestedValue(const QString& Tag, const std::function<QString()>& Work);
    int FValueNesting = 0;
    struct TCallerSettings {
        QString CalcFormat, NumericFormat, BooleanFormat, DateFormat, TimeFormat, NotFoundValue;
        bool Scientific = false;
    } FCallerSettings;
    int FNestedValues = 0;
    // Replaces each tag of Pattern ("...X...") in Text by Content(the text in
    // place of X); the inserted text is searched for the same tags in turn,
    // so a file may insert another. One nested deeper than MaxValueNesting,
    // or past MaxNestedValues insertions inside one (a file that inserts
    // itself) is the template error of Name(its text).
    void InsertTagged(QString& Text, const QString& Pattern, const QString& Name,
                      const std::function<QString(const QString&)>& Content);
    // The next item of a tag's list (GetListPart); a list that cannot be
    // read is a template error of its tag where ListFailureIsTagError says so.
    QString ListPart(QString& List, QChar Sep) const;
    virtual bool ListFailureIsTagError() const { return false; }
    // Whether a string field's format "|*" gives its text with doubled
    // backslashes (an RTF rule); False: "|*" is an edit mask like any other.
    virtual bool BackslashStringFormat() const { return true; }
    // Final touches of a field value (line breaks, code pages).
    virtual QString FinishFieldValue(const QString& Value) const { return Value; }
    virtual QString FinishVarValue(const QString& Value) const { return Value; }
    // One piece of a finished value as a tag's width counts it: the
    // characters of the value it stands for, 0 for a code of the document
    // itself, which a cut keeps. Here every character is a piece of its own.
    struct TValueUnit {
        QString Text;
        int Width = 1;
    };
    virtual std::vector<TValueUnit> ValueUnits(const QString& Value) const;
    // Whether a paragraph mark after block tags is removed.
    // abs[...] of an expression; False: of one tag or number only
    virtual bool AbsTakesExpression() const { return true; }
    // calculated fields add each value as it prints (15 significant digits)
    virtual bool CalcFieldsAddPrintedValues() const { return false; }
    virtual bool RemoveParAfterTags() const { return true; }
    virtual bool ExtractEOLAfterIfSet() const { return false; }
    // Whether the value IF_ExtractLine removes a paragraph mark at the start
    // of a chosen if branch (an RTF rule; office documents have no such mark).
    virtual bool IfExtractLineRule() const { return true; }
    // Whether the error of an if block without its end quotes the block (in
    // an office document the block is markup, and only the end tag is named).
    virtual bool QuotesUnclosedBlock() const { return true; }
    // Pictures and barcodes: the document text of the picture.
    virtual QString PictureTagValue(const QString& Tag) { (void)Tag; return QString(); }
    // Barcodes are drawn into a bitmap that the engine places as a picture.
    QString BarcodeTagValue(const QString& Tag);
    virtual QString PlaceBitmap(const TBitmap& Bitmap, const QString& Options) { (void)Bitmap; (void)Options; return QString(); }
    virtual QString PictureFieldValue(TField* Field, const QString& Format) { (void)Field; (void)Format; return QString(); }
    // How a picture's or barcode's options are read (rRepPicture.h).
    virtual TPictureOptionRules PictureOptionRules() const;
    // Text of a failing field.
    virtual QString FieldFailureText(int Slot, const QString& FieldName, const QString& Message) const;
    virtual QString ListLineBreak() const { return ParMark(); }
    virtual QString SeplistBreak() const { return QStringLiteral("\\"); }
    virtual bool NumToTextRemovesThousands() const { return true; }

    // ---- run state ----
    void ClearSlots();
    void SetDatasets(const std::vector<TDataSet*>& DataSets);
    // Resets the run state and tells the host a run starts (it may abort it).
    void StartRun();
    void EndRun();
    // The properties a template's information block may set, as the caller
    // set them: a run keeps them before it starts and puts them back at its
    // end, so that the next template of the same engine starts from the
    // caller's settings, not from the last template's information block.
    virtual void KeepCallerSettings();
    virtual void RestoreCallerSettings();
    TDataSet* DS(int i) const { return (i >= 0 && i < MaxDatasets) ? FSlots[i].DS : nullptr; }
    bool DSActive(int i) const;
    bool DSNotEOF(int i) const;
    void CheckAbort();
    void ProcessMessages();
    void ApplyInfo();  // after the info tags were collected into ExtendedInfo
    // Opens or prints the written report; a printer named for the run goes to
    // the print command, the system's default printer stays as it is.
    void RunActionAfter(int Action, const QString& File);
    // The text and options of a barcode tag: false with the tag's value in
    // Text when there is nothing to draw.
    bool ResolveBarcodeTag(const QString& Tag, QString& Text, QString& Options);
    TStringList FExtendedInfo;
    int RecNbr = 1;
    int RecNbrDS0 = -1;
    int RecCountDS0 = -1;
    int FShownRecNbr = -1;  // the record counter the progress window shows
    QElapsedTimer FMessagesRun;

    // ---- tags ----
    QString ProcTagWithFormat(const QString& Tag, bool& Resolved);
    QString GetDBValue(int Slot, const QString& FieldName, const QString& Format);
    QString GetVarUserValue(const QString& Name, bool& Found);
    QString ProcDefVar(const QString& Inside);
    QString ProcSepList(const QString& Inside);
    QString ProcFirstValue(const QString& Inside);
    QString ProcCase(const QString& Inside);
    QString ProcNumToText(const QString& Tag, const QString& Format);
    QString ProcStrFunction(const QString& Tag);
    QString ListAllFields() const;
    QString EvalTagOrConst(const QString& Text, bool Quoted);

    // ---- expressions and conditions ----
    double CalcExpr(const QString& Expr, bool Tolerant);
    double GetVal(const QString& Term, bool Tolerant);
    bool DecideCondition(QString Cond);
    // A condition's operand: its value, Numeric when it reads as a number
    // (then in the general number form); AsText, when given, the value as
    // text, which for a text field is the field's own text ("007").
    QString GetCondValue(const QString& Operand, bool& Numeric, QString* AsText = nullptr);
    QString CondValue(const QString& Operand, bool& Numeric, QString& AsText);
    // A field holding text (strings, memos, blobs): a number only when it reads as one.
    static bool IsTextField(TField* F);
    virtual QString CheckScientificFormat(const QString& Text);
    // The break a scan writes between two records for its newline, newpar,
    // newcol and newpage options.
    virtual QString ScanBreakText(const TScanInfo& Info) const;
    // A scan option the engine knows beyond the common ones (true when taken).
    virtual bool ScanOption(TScanInfo& Info, const QString& Name, const QString& Inside)
    {
        (void)Info; (void)Name; (void)Inside;
        return false;
    }
    // Splits a table-row scan's body into its rows (office documents only).
    virtual TTableRowParts SplitTableRows(const QString& Body, const TScanInfo& Info) const
    {
        (void)Info;
        TTableRowParts parts;
        parts.Prefix = Body;
        return parts;
    }

    // ---- blocks ----
    QString ProcBlock(QString Text);
    QString ProcScan(QString& Text);
    TScanInfo DecodeScanLine(QString& Text);
    void ProcIf(bool IIf, bool All, QString& Text);
    int GetDSIndex(const QString& Text) const;
    bool FindFirst(int i);
    bool FindLast(int i);
    bool FindNext(int i);
    bool FindPrev(int i);
    void GetDSBookmark(int i);
    void GotoDSBookmark(int i);
    void FreeBookMarks();
    QString RemovePar(const QString& Text, bool AllowBlanks) const;
    bool DivideStr(const QString& Tag, const QString& Text, QString& Before, QString& After) const;

    // ---- calculated fields ----
    void InitCalcField(int Slot, const QString& Definitions);
    void ProcCalcField(int Slot);
    double GetCalcFieldValue(int Index, const QString& Name);
    void FreeCalcField();

    // A tag as written in the template (delimiters included).
    QString Tagged(const QString& Inside) const { return TagOpen() + Inside + TagClose(); }

private:
    QString ProcScanHeader(const TScanInfo& Info, QString Body, QString& Row, QString& Footer, TTableRowParts& Table);
    QString ScanRecordOutput(const TScanInfo& Info, const QString& Row, const TTableRowParts& Table);
    // The parts of GetVal; each false for a term it does not read.
    bool FieldTermValue(const QString& Term, bool Tolerant, double& Value);
    bool FieldValue(TField* Field, bool Tolerant, double& Value);
    bool TextFunctionValue(const QString& Term, bool Tolerant, double& Value);
    QString ApplyWidth(const QString& Value, int MinLeft, int MinRight) const;
    QString FieldValueByType(TField* F, const QString& Format);
    struct TSlot {
        TDataSet* DS = nullptr;
        bool DS_eof = false;
        bool HasBookmark = false;
        TBookmark Bookmark;
    };
    TSlot FSlots[MaxDatasets];
    std::vector<TCalcField> LCalcField;
};
