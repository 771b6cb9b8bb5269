#pragma once
// One transaction on the database's connection, covering the application and
// the data database together: rolled back unless committed, so an exception
// or an early return leaves both files as they were.
namespace ulvo {

class Database;

class DbTransaction
{
public:
    // The files the transaction is meant to write. Its commit is whole over
    // every file it wrote either way; one that locks both files commits
    // through a super-journal, synced with a folder sync of its own besides
    // each file's journal, even when it wrote one file only.
    enum class Files {
        Both,
        // The data database alone (a send's marks, its log): the application
        // database is not locked, and a commit syncs the data file's journal
        // only. A write to the application database inside it still goes
        // with the commit or the rollback, but asks for that file's lock
        // only then.
        Data,
    };

    // Begins the transaction with the write lock of the files it writes,
    // waiting for another program's within the busy time-out; throws DbError
    // when it cannot.
    explicit DbTransaction(Database &db, Files files = Files::Both);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Throws DbError when the commit fails; the transaction is then rolled back.
    void commit();

private:
    Database &m_db;
    bool m_open = true;
};

} // namespace ulvo
