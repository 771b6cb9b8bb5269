#pragma once
// A test's own files, written whole and read back; a file that cannot be
// read reads "<missing>", so that a comparison names what went wrong.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace test {

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace test
