#pragma once
// The office-document report engine: fills a DOCX, ODT or flat ODT (".xml")
// template with data from up to 26 datasets. Tags are written <<A.NAME>> in
// the document text. The template is processed on a copy in the target
// folder that replaces the output file only when the run succeeds.
#include "components/base/ParioCompGlobalCfg.h"
#include "components/output/TReportTagEngine.h"
#include "components/output/rRepPicture.h"
#include "components/output/rXMLMarkup.h"

enum TRtfSupportedFormat {
    rtfFontName, rtfFontSize, rtfBold, rtfItalic, rtfUnderline, rtfUnderlineDouble, rtfStrike, rtfStrikeDouble
};
using TRtfSupportedFormats = unsigned;  // bit (1 << TRtfSupportedFormat)

enum TXMLTextFormat : unsigned { xfrmBold = 1, xfrmItalic = 2, xfrmUnderline = 4 };

struct TTableCellFormatRec {
    QString HAlign;
    QString VAlign;
    bool RotateText = false;
    TColor BkColor = clNone;
    TFont Font;
};
using TGetRowHeight = std::function<void(TComponent* Sender, const QString& ID, int RowIndex, int& RowHeightMM)>;
using TGetColumnWidth = std::function<void(TComponent* Sender, const QString& ID, TField* Field, int ColIndex,
                                           int& ColWidthMM, bool& AbsoluteWidth)>;
using TGetCellParams = std::function<void(TComponent* Sender, const QString& ID, TField* Field, int RowIndex, int ColIndex,
                                          QString& Text, TTableCellFormatRec& Format)>;

struct TTableContentRec {
    QString TableName;
    QString TableXMLContent;
    QString CellXMLContent;
    QString PlainText;
};

using TXMLModifyContent = std::function<void(TComponent* Sender, const QString& FileName, QString& Content)>;

class TrXMLReport : public TReportTagEngine {
public:
    // The template kinds and the content event under their own names; they
    // are the class's, as the RTF engine's kinds of the same names are its.
    using TTemplateFormat = TXMLTemplateFormat;
    static constexpr TTemplateFormat tfAutoDetect = tfXAutoDetect;
    using TModifyContent = TXMLModifyContent;

    explicit TrXMLReport(TComponent* AOwner = nullptr);
    void Loaded() override;

    QString ReportFile;
    QString OutputFile;
    TTemplateFormat TemplateFormat = tfAutoDetect;
    bool JoinTouchingTables = false;
    bool ConvertInlineFormatting = false;
    TStringList InlineFormatting;
    TStringList MemoReplaces;
    TActionAfter ActionAfter = aaShow;
    bool ShowMaximized = false;
    bool ShowSaveErrorDialog = false;
    TModifyContent OnModifyBeforeSave;
    TModifyContent OnGetTemplateStr;
    // Which RTF character formats of memo text become run formatting (DOCX),
    // and further "pattern=run properties" lines.
    TRtfSupportedFormats RtfSupportedFormats = 0;
    TGetRowHeight OnGetRowHeight;
    TGetColumnWidth OnGetColumnWidth;
    TGetCellParams OnGetCellParams;
    TStringList RtfCustomFormats;

    // Memo text with its RTF formats as markers, paragraphs as CR LF.
    QString ParseRTFFormat(const QString& Rtf) const;
    // Post-processing of a part's text (DOCX), meant for OnModifyBeforeSave:
    // each fills SeekInfo and runs ProcFormatText over the part.
    void FormatText(QString& Part, const QString& TextToFormat, unsigned FormatTypes, bool WholeWordOnly,
                    const QString& SeekFrom = QString(), const QString& SeekTo = QString());
    void ReplaceText(QString& Part, const QString& OldText, const QString& NewText, bool WholeWordOnly,
                     const QString& SeekFrom = QString(), const QString& SeekTo = QString());
    // The same on the part being processed, for the run's events (the text
    // OnModifyBeforeSave or OnReportProcess sees).
    void FormatText(const QString& TextToFormat, unsigned FormatTypes, bool WholeWordOnly,
                    const QString& SeekFrom = QString(), const QString& SeekTo = QString());
    void ReplaceText(const QString& OldText, const QString& NewText, bool WholeWordOnly,
                     const QString& SeekFrom = QString(), const QString& SeekTo = QString());
    // Named tables (DOCX, named by their caption): read their first cells
    // from a document, or give them new content when a report is written.
    std::vector<TTableContentRec> NamedTables_Content;
    int NamedTables_LoadContent(const QString& FileName, const QString& TableNamePrefix);
    void NamedTables_DefineContent(const QString& TableNameID, const QString& CellXMLContent, const QString& PlainText);
    void NamedTables_ClearContent() { NamedTables_Content.clear(); }

    // The seek pass of FormatText and ReplaceText over one part, as SeekInfo
    // says (DOCX); a descendant may do it its own way.
    virtual QString ProcFormatText(const QString& Part);
    // Turns the format markers and the InlineFormatting markers into runs (DOCX).
    virtual void CheckInlineFormat(QString& Part) const;

    void Execute(const std::vector<TDataSet*>& DataSets);
    void DoAbort() { Aborted = true; }

    // The template kind in effect for the last run.
    TXMLTemplateFormat XMLFormat() const { return FXMLFormat; }
    // Text to the document's form, with tabs and line breaks as the markup
    // of the last run's kind (of TemplateFormat before a run), and back.
    QString StrToXML(const QString& Text) const
    {
        return ::StrToXML(Text, FXMLFormat == tfXAutoDetect ? TemplateFormat : FXMLFormat);
    }
    static QString StrToXML(const QString& Text, TXMLTemplateFormat Format) { return ::StrToXML(Text, Format); }
    static QString XMLToStr(const QString& Part) { return ::XMLToStr(Part); }

protected:
    // The seek operation FormatText or ReplaceText hands to ProcFormatText.
    TSeekInfo SeekInfo;

    QString TagOpen() const override { return QStringLiteral("&lt;&lt;"); }
    QString TagClose() const override { return QStringLiteral("&gt;&gt;"); }
    QString ProcPlainSection(const QString& Section) override;
    QString ParMark() const override { return XMLMarkup(FXMLFormat).EndPar; }
    QString PageBreak() const override { return XMLMarkup(FXMLFormat).EndPage; }
    QString DecodeText(const QString& Text) const override { return XMLToStr(Text); }
    QString EscapeValue(const QString& Value) const override { return StrToXML(Value, FXMLFormat); }
    QString TagErrorText(const QString& Text, bool Raw) const override { return Raw ? XMLToStr(Text) : Text; }
    QString MemoValue(const QString& Text, const QString& Format) override;
    QString ProcValueTags(const QString& Value, bool Always) override;
    void KeepCallerSettings() override;
    void RestoreCallerSettings() override;
    QString FieldFailureText(int Slot, const QString& FieldName, const QString& Message) const override;
    QString ListLineBreak() const override { return QStringLiteral("\r\n"); }
    QString SeplistBreak() const override { return QStringLiteral("\r\n"); }
    bool NumToTextRemovesThousands() const override { return false; }
    bool BackslashStringFormat() const override { return false; }
    bool RemoveParAfterTags() const override { return false; }
    bool AbsTakesExpression() const override { return false; }
    bool CalcFieldsAddPrintedValues() const override { return true; }
    bool IfExtractLineRule() const override { return false; }
    bool QuotesUnclosedBlock() const override { return false; }
    bool ListFailureIsTagError() const override { return true; }
    QString CheckScientificFormat(const QString& Text) override;
    QString ScanBreakText(const TScanInfo& Info) const override;
    bool ScanOption(TScanInfo& Info, const QString& Name, const QString& Inside) override;
    TTableRowParts SplitTableRows(const QString& Body, const TScanInfo& Info) const override;
    QString PictureTagValue(const QString& Tag) override;
    QString PlaceBitmap(const TBitmap& Bitmap, const QString& Options) override;
    TPictureOptionRules PictureOptionRules() const override { return TPictureOptionRules::Office; }
    QString PictureFieldValue(TField* Field, const QString& Format) override;

private:
    void SetReportFormat(const QString& FileName);
    void ProcTemplateFile();
    bool ExtractProcXMLFiles(const QString& PackageFile, bool ReadOnly = false);
    void LoadNamedTables();
    void WriteNamedTables();
    bool ProcXMLFile(const QString& Target);
    void UpdateXMLTags();
    void ProcInfoTags();
    void ProcInsertFiles();
    // Fills the insert tags of Text; an inserted file's text is filled at
    // once and kept aside, a mark in its place (see FilledParts).
    void InsertFilesInto(QString& Text);
    // Puts the filled parts in place of their marks.
    void PutFilledParts();
    QString ApplyScientific(const QString& EscapedValue) const;
    [[noreturn]] void RaiseErr(int Code, const QString& Text) const;
    void WriteWithRetry(const std::function<bool()>& Write, const QString& Target, bool PackageKind);
    void DoActionAfter();
    // Tables: a one-row template table filled with every field and record.
    QString ProcInsertTable(const QString& Table);
    class TTableInserter;
    // Pictures. The markup of the picture a tag's value was made into last,
    // the one value that goes into the part unescaped.
    QString FPlacedPicture;
    static TSeekInfo SeekOf(int Action, const QString& OldText, bool WholeWord, const QString& SeekFrom, const QString& SeekTo);
    QString CreateFormatPicture(TField* Field, const QString& Options, const TBitmap* Bitmap, const QString& FileName);
    QString AddImageFile(const TBitmap& Picture, int Kind);
    void UpdateRelFile();

    TXMLTemplateFormat FXMLFormat = tfXAutoDetect;
    QString RepStr;
    // Inserted files' texts, filled with their values, while the template's
    // own passes run: the data in them is never read as template text.
    std::vector<QString> FilledParts;
    QString XMLFileName;
    QString RelItemStr;
    int PicCount = 0;
    bool TryScientificFormat = false;
    // The number text the scientific-notation check saw last in this tag: the
    // rule is for a tag whose value is that number, not for a text built
    // from one (an amount in words, a list, a variable's text).
    QString FScientificNumber;
    // True while the tags of a variable's or memo's text are filled: their
    // values go back as plain text, so no superscript run is written there.
    bool FFillingValueTags = false;
    QString FLoadTableNamePrefix;
    // the office keys of an information block, as the caller set them
    bool FCallerJoinTables = false;
    bool FCallerConvertInline = false;
    TStringList FCallerInline;
};
