#pragma once
// One transaction on the database's connection, covering the application and
// the data database together: rolled back unless committed, so an exception
// or an early return leaves both files as they were.
namespace ulvo {

class Database;

class DbTransaction
{
public:
    // Begins the transaction with the write lock of both files, waiting
    // for another program's within the busy time-out; throws DbError when
    // it cannot.
    explicit DbTransaction(Database &db);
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
