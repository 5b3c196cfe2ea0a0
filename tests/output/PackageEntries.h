#pragma once
// Every entry of a written ZIP package (DOCX, ODT, XLSX), by name, for the
// report tests that look inside what was written.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <map>
#include <string>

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
