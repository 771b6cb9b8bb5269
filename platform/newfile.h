#pragma once
// A file written in a folder others may write (the driver folder, the import,
// export and installation folders): made as a new file of its own beside its
// name, through the folder held by descriptor, and renamed over the name. A
// link or anything else standing under the name is replaced, never followed
// nor written through. Every program writes such files through this class.
#include "platform/heldfolder.h"

#include <QFile>
#include <QString>

namespace platform {

class NewFile
{
public:
    // What a new file starts with.
    enum class Start { Empty, WithOldContent };

    // path: the name the file will stand under; its folder is held at once.
    explicit NewFile(const QString &path);
    ~NewFile();  // a file never put in place is removed
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Creates the new file beside the name with mode (the umask may only
    // narrow it). WithOldContent starts it with what the name holds when that
    // is a regular file (a link's target is never read): adding to a file.
    bool open(Start start = Start::Empty, mode_t mode = 0644);
    bool isOpen() const { return m_file.isOpen(); }
    bool write(const QByteArray &bytes);
    bool write(const char *bytes, qint64 size);
    // Puts the file in place of whatever the name held; the file stays open
    // and what is written after goes on reaching it. sync: its bytes on disk
    // before the rename. Without a sync, a large file the name held is
    // removed beside the caller's work (see finishRemovals).
    bool commit(bool sync = true);
    // Writes nothing more and removes the file not yet put in place.
    void cancel();
    // Closes the file, reporting a failed write.
    bool close();

    QString fileName() const { return m_path; }
    QString errorString() const { return m_error; }
    QFile &file() { return m_file; }
    const HeldFolder &folder() const { return m_folder; }

    // path made at once with bytes; false and why when it cannot be.
    static bool writeWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                           mode_t mode = 0644);

    // Waits until every file that a commit without a sync put aside is
    // removed. A program's end waits for them too.
    static void finishRemovals();

    // bytes added at the end of path in one write, so that the lines of
    // programs adding at once never mix: only to a regular file of this
    // user's with no other name (a hard link), reached without a link and
    // narrowed to mode; anything else under the name is first replaced by a
    // new file as above.
    static bool append(const QString &path, const QByteArray &bytes, QString *error = nullptr, mode_t mode = 0644);

private:
    bool fail();
    // commit without a sync: the new file swapped with what the name holds,
    // which is then removed. False where that cannot be done; nothing moved.
    bool replaceUnsynced();

    QString m_path;
    QString m_name;
    HeldFolder m_folder;
    QString m_temporary;  // the new file's name until it is put in place
    QFile m_file;
    QString m_error;
};

} // namespace platform
