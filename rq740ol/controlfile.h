#pragma once
// The driver's control files "Network.ctl", "Default.ctl" and "Barcode.ctl": lines of words
// separated by blanks, CR LF, Windows-1252. A file is written to a temporary
// and put in place only by Commit, so that a rebuild that fails half-way
// leaves the previous file as it was; after any failure the object refuses
// to commit.
#include "platform/newfile.h"

#include <QString>

#include <functional>

namespace rq740ol {

class ControlFile
{
public:
    // name in the driver folder, letter case resolved; throws Error when the
    // file cannot be created there.
    explicit ControlFile(const QString &name);
    ControlFile(const ControlFile &) = delete;
    ControlFile &operator=(const ControlFile &) = delete;

    const QString &Name() const { return m_name; }

    void WriteLine(const QString &line);
    // Runs one operation of the file's writer; an error thrown by it spoils
    // the file, which then can no longer be committed.
    void Guarded(const std::function<void()> &operation);
    void Commit();

    // text as one blank-separated word: throws Error when it holds a blank,
    // "|", CR or LF, which would shift or split the words the driver reads.
    QString Word(const QString &what, const QString &text) const;
    // text between double quotes: throws Error for a quote, "|", CR or LF.
    QString Quoted(const QString &what, const QString &text) const;

private:
    [[noreturn]] void Refuse(const QString &what, const QString &text, const QString &forbidden) const;

    QString m_name;
    platform::NewFile m_file;
    bool m_spoilt = false;
};

} // namespace rq740ol
