#pragma once
// The EAN-128 (GS1-128) converter: reads a file of traceability label data,
// one record per RecordCount input lines, decodes the GS1 elements of every
// record and writes one fixed-layout line per record, as the profile
// "Ean128Profile.ini" prescribes (see TabOpzioni, the code tables,
// TabFormatOut and TabFormatIn). Check digits, element lengths and the
// plausibility of values are not verified.
//
// One object serves one conversion: set the three paths, call Create once,
// release the object. The output file belongs to the object and is complete
// and closed only when the object is released; lines written before a
// failure stay.
//
// Create writes, instead of converting, the single line
//   "ERRORE 01: File di profilo non trovato"   when the profile is missing,
//   "ERRORE 02: File di input non trovato"     when the input is missing.
// It throws Error when the output names the input or the profile (checked
// before anything is opened), when the output cannot be created or written,
// when the input cannot be read or ends inside a record, when an input line
// does not fit its layout, and when the profile's layouts are unusable
// (NUM_MAX_RECORD outside 1 to TabFormatIn::kMaxRecordCount, an output record
// longer than kMaxLineLength).
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class NewFile;
}

namespace lotrix {

class Ean128
{
public:
    static constexpr qint32 kMaxLineLength = 65536;

    Ean128();
    ~Ean128();
    Ean128(const Ean128 &) = delete;
    Ean128 &operator=(const Ean128 &) = delete;

    void setPROFILE(const QString &path) { m_profile = path; }
    void setFileInput(const QString &path) { m_fileInput = path; }
    void setFileOutput(const QString &path) { m_fileOutput = path; }

    void Create();

private:
    struct Tables;

    void refuseOverwrite() const;
    bool CheckFiles();
    void LoadTables();
    void checkLayouts() const;
    void ProcessInput();
    QString DecodeRecord(const QString &record) const;
    QString ExtractValue(const QString &record, const QString &tag) const;
    std::optional<QString> fieldText(const QString &code, const QString &value) const;
    std::optional<QString> dateText(const QString &value) const;
    std::optional<QString> weightText(const QString &code, const QString &value) const;
    QString country(const QString &code) const;
    void WriteOutput(const QString &line);

    QString m_profile;
    QString m_fileInput;
    QString m_fileOutput;
    std::unique_ptr<platform::NewFile> m_output;
    std::unique_ptr<Tables> m_tables;
};

} // namespace lotrix
