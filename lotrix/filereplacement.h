#pragma once
// Replaces a set of files as one operation. Every source is first copied to a
// new file beside its destination, made through the destination's folder held
// by descriptor (a database through SQLite's backup, so that the copy is a
// whole, consistent database); only when every copy is made are they renamed
// into place, what stood under their names (a link too, never followed) kept
// aside. Unless commit() is called the replacement is undone: a failure at
// any step leaves every destination as it was.
#include <QString>

class QFile;

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class NewFile;
}

namespace lotrix {

class FileReplacement
{
public:
    enum class Kind { Plain, Database };

    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    void add(const QString &source, const QString &destination, Kind kind);
    // Copies and renames; on failure undoes what it did and throws Error.
    void apply();
    // Keeps the applied files and drops the ones they replaced.
    void commit();

    // apply() and commit() of a single file.
    static void copy(const QString &source, const QString &destination, Kind kind);
    // Writes a whole copy of source at target, on disk when it returns: the
    // staged file that is later renamed over destination. A database copy is
    // readable and writable by its owner only; a plain copy has the
    // permissions of destination (of source while destination does not exist).
    static void stageCopy(const QString &source, const QString &target, const QString &destination, Kind kind);
    // Writes the whole of source into out, a new file open for writing, and
    // flushes it: a database through a copy SQLite's backup makes in a folder
    // of this process's own, which prepare, when given, finishes first (it
    // gets that copy's path). Throws Error naming source and destination.
    using Prepare = std::function<void(const QString &database)>;
    static void writeContent(const QString &source, const QString &destination, Kind kind, QFile &out,
                             const Prepare &prepare = {});

    // Runs before each destination is replaced; a throw counts as a failed
    // rename, so that tests can fail a replacement half-way.
    void setBeforeReplace(std::function<void(const QString &destination)> hook);

private:
    struct Item
    {
        QString source;
        QString destination;
        Kind kind;
        std::shared_ptr<platform::NewFile> staged; // the copy, until commit or undo
        QString kept;        // the replaced file's name aside, until commit or undo
        bool placed = false; // the staged copy stands at the destination
    };

    void stage(Item &item) const;
    void place(Item &item) const;
    void undo() noexcept;

    std::vector<Item> m_items;
    std::function<void(const QString &)> m_beforeReplace;
};

} // namespace lotrix
