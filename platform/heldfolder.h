#pragma once
// A folder held open by its descriptor, and the files inside it reached by
// plain names with no symbolic link followed. A folder below a held one is
// reached component by component, none of which may be a link. What was
// checked through a held folder is what is later changed through it, even
// when its path is renamed or replaced by a link in between: the descriptor
// stays on the folder that was checked.
#include <QString>

#include <sys/types.h>

class QFile;

namespace platform {

class HeldFolder
{
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    // A name of the folder as fstatat sees it, the link itself and not its target.
    struct Entry
    {
        Kind kind = Kind::Missing;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        qint64 size = 0;
    };

    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder &&other) noexcept;
    HeldFolder &operator=(HeldFolder &&other) noexcept;
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // The folder at path, the links of path itself followed: a folder the
    // settings name.
    static HeldFolder open(const QString &path);
    // The folder relative to this one ("Rq740", "Report/Euro"), every
    // component a folder and none a link, ".", ".." or empty.
    HeldFolder below(const QString &relative) const;

    bool isValid() const { return m_fd >= 0; }
    // After a failed open or below: the errno (ELOOP for a link, ENOTDIR for
    // a file, EINVAL for a component that is no plain name) and the path of
    // the component that failed.
    int errorCode() const { return m_errno; }
    QString failedPath() const { return m_failed; }

    // The path the folder was reached by, for messages; it ends without "/".
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    int descriptor() const { return m_fd; }

    // A name of one component: not empty, no "/", not "." or "..".
    static bool isPlainName(const QString &name);

    // Kind Missing also when name is no plain name.
    Entry entry(const QString &name) const;
    // Opens name for reading when it is a regular file, not a link, not a
    // pipe or device; false (errno set) otherwise.
    bool openFile(QFile &file, const QString &name) const;
    // Creates name as a new regular file for writing: never an existing
    // name, never through a link.
    bool createFile(QFile &file, const QString &name, mode_t mode) const;
    // The text of the link name; empty when it is no link.
    QString linkTarget(const QString &name) const;
    // Renames name to toName of folder to (the same folder or another on the
    // same file system), replacing what stands there; a link is renamed as
    // itself, never followed.
    bool rename(const QString &name, const HeldFolder &to, const QString &toName) const;
    // Swaps name and toName of this folder, both of which must exist, in
    // one step; false (errno set) also where the file system cannot.
    bool exchange(const QString &name, const QString &toName) const;
    // Removes name (a file or a link, never a folder).
    bool remove(const QString &name) const;
    // Puts the folder's renames and removals on disk.
    bool sync() const;

private:
    HeldFolder(int fd, const QString &path);
    static HeldFolder failed(int code, const QString &path);

    int m_fd = -1;
    QString m_path;
    int m_errno = 0;
    QString m_failed;
};

} // namespace platform
