#pragma once
// Reading and writing whole files in the export tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace exporttest {

inline QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace exporttest
