/*
 * Shared helpers: the program folder and its two configuration files, INI access that opens the
 * file again for every value, splitting, centring offsets, and turning a hexadecimal text back
 * into UTF-8 through a running-key XOR. Every file name here starts from GetExePath, so setting
 * SORVEX_HOME moves both INI files, and the day log named from it as well.
 */
#include "core/vrkCommon.h"

#include "core/vrkDoMessage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Forms.h"
#include "resources/ProgramTexts.h"
#include "resources/SafeguardTexts.h"

#include <QDir>

QString GetExePath()
{
    const QString home = qEnvironmentVariable("SORVEX_HOME");
    // Absolute, as every file name is formed from it: the start changes the
    // current folder.
    if (!home.isEmpty())
        return IncludeTrailingPathDelimiter(QDir(home).absolutePath());
    return ExecutableDir();
}

QString SystemIniFile()
{
    return FileNameIgnoringCase(GetExePath(), txt::SystemIniName);
}

QString DeviceIniFile()
{
    return FileNameIgnoringCase(GetExePath(), txt::DeviceIniName);
}

int ReadInteger_Ini(const QString& AFileName, const QString& ASection, const QString& AIndent, int ADefault)
{
    TIniFile ini(AFileName);
    const QString text = ini.ReadString(ASection, AIndent, QString());
    int value = ADefault;
    // An empty or missing value keeps the default without a warning; only a non-empty text that
    // TryStrToInt rejects is reported, so "12a" gives ADefault and one logged line.
    if (text.isEmpty() || TryStrToInt(text, value))
        return value;
    // The default is written back later, so the user's text would vanish unseen.
    do_message(false, txt::IniBadNumber.arg(AFileName, ASection, AIndent, text), MSG_WARNING);
    return ADefault;
}

QString ReadString_Ini(const QString& AFileName, const QString& ASection, const QString& AIndent,
                       const QString& ADefault)
{
    TIniFile ini(AFileName);
    return ini.ReadString(ASection, AIndent, ADefault);
}

void WriteInteger_Ini(const QString& AFileName, const QString& ASection, const QString& AIndent, int AValue)
{
    TIniFile ini(AFileName);
    ini.WriteInteger(ASection, AIndent, AValue);
}

void WriteString_Ini(const QString& AFileName, const QString& ASection, const QString& AIndent,
                     const QString& AValue)
{
    TIniFile ini(AFileName);
    ini.WriteString(ASection, AIndent, AValue);
}

QStringList SplitString(const QString& Text, QChar Delimiter)
{
    // KeepEmptyParts: "a;;b" gives three pieces with an empty middle one, and an empty text gives
    // one empty piece.
    return Text.split(Delimiter, Qt::KeepEmptyParts);
}

int centreleft(int fw)
{
    // Half of the room left beside a form fw wide: a 1920-pixel screen and an 800-pixel form give
    // 560; the result is negative when the form is wider than the screen.
    return (Screen->Width() - fw) / 2;
}

int centretop(int fh)
{
    return (Screen->Height() - fh) / 2;
}

QString DecryptStr(const QString& S, uint16_t Key)
{
    const QString upper = S.toUpper();
    const int L = int(upper.size());
    // One byte per pair; an odd length leaves the last character unread, as L = 5 gives two bytes
    // from the first four characters.
    QByteArray buf(L / 2, '\0');
    auto hex = [](QChar c) -> int {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            return c.unicode() - 'A' + 10;
        return -1;
    };
    // pairs at one-based positions p, p+1 for p = 1, 3, 5 … while p < L
    for (int p = 1; p < L; p += 2) {
        const int hi = hex(upper[p - 1]);
        const int lo = hex(upper[p]);
        if (hi < 0 || lo < 0)
            return QString();
        buf[p / 2] = char(hi * 16 + lo);
    }
    uint16_t key = Key;
    for (qsizetype i = 0; i < buf.size(); ++i) {
        const uint8_t b = uint8_t(buf[i]);
        buf[i] = char(b ^ uint8_t(key >> 8));
        // The key advances from the scrambled byte b, not from the XORed result, so each output
        // byte depends on every input byte before it.
        key = uint16_t((uint32_t(b) + key) * DecryptMultiplier + DecryptAddend);
    }
    return QString::fromUtf8(buf);
}
