#pragma once
// The styles part of a workbook: its cell styles read into the model, the
// styles libxlsxwriter wrote for the changed sheets added to an opened
// file's own, and cell styles made from the file's own with only the
// members the program set changed, so that a cell keeps what the model
// does not read (alignment, indent, rotation, strike-through, patterns,
// theme colours, protection).

#include "platform/office/TXlsxWorkbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The cell styles (cellXfs) of a styles part, index by index: number
// format, font (what differs from the file's first font), fill, borders,
// wrapping and vertical alignment.
std::vector<TXlsxFormat> ReadCellStyles(const QByteArray& Xml);

// Adds the cell styles of Fresh (a styles part libxlsxwriter wrote) to Old,
// each font, fill, border, number format and cell style that Old has an
// equal of taken as that one; returns the index each fresh cell style has
// in Old afterwards.
std::vector<int> MergeStyles(QString& Old, const QString& Fresh);

class TXlsxStyles {
public:
    explicit TXlsxStyles(const QString& Styles);
    // The index of the cell style that is the file's style F.FileStyle with
    // the members F.Own set to F's values (the file's own style when none
    // is); added when there is no such style yet. -1 when the file has no
    // style of that index.
    int Derived(const TXlsxFormat& F);
    // Writes the fonts, fills, borders, number formats and cell styles
    // Derived added into Styles (the part this was made from).
    void Commit(QString& Styles) const;

private:
    // The file's elements of one list and those added, each once.
    struct TList {
        QStringList Old, Added;
        QHash<QString, int> Index;
        void Read(const QString& Styles, const QString& Section, const QString& Tag);
        QString At(int I) const { return I >= 0 && I < Old.size() ? Old[I] : QString(); }
        int Add(const QString& Element);
    };
    QString Font(const QString& Old, const TXlsxFormat& F) const;
    QString Fill(const QString& Old, const TXlsxFormat& F) const;
    QString Border(const QString& Old, const TXlsxFormat& F) const;
    static QString Line(const QString& Name, uint8_t Style, uint32_t Colour, const QString& Was);
    int NumFmtId(const QString& Code);

    TList FXfs, FFonts, FFills, FBorders;
    QHash<QString, int> FNumIds;  // number format codes (as the part writes them) by id
    QStringList FNewNumFmts;
    int FNextNumId = 164;
};
