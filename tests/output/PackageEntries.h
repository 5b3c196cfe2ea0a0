#pragma once
// Every entry of a written ZIP package (DOCX, ODT, XLSX), by name, for the
// report tests that look inside what was written; and packages written for
// them as templates.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using Entries = std::map<std::string, QByteArray>;

inline Entries ReadPackage(const QString& Path)
{
    Entries out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(Path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_discard(z);
    return out;
}

// A package of the given entries; "mimetype" is stored uncompressed, as an
// OpenDocument reader wants it.
inline void WritePackage(const QString& Path, const std::vector<std::pair<const char*, QByteArray>>& Items)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : Items) {
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (QByteArray(name) == "mimetype")
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// A word-processing document a word processor opens, with Body (paragraphs
// in WordprocessingML) as its text.
inline void WriteWordDocument(const QString& Path, const QByteArray& Body)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    WritePackage(
        Path,
        {{"[Content_Types].xml",
          decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml",
          decl + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + Body
              + "</w:body></w:document>"}});
}

// A part's text as a reader shows it, one line a paragraph.
inline QString ShownText(const QByteArray& Part)
{
    QXmlStreamReader r(Part);
    r.setNamespaceProcessing(false);
    QString shown;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::Characters)
            shown += r.text();
        else if (t == QXmlStreamReader::EndElement && r.qualifiedName() == QLatin1String("w:p"))
            shown += QLatin1Char('\n');
    }
    return shown;
}
