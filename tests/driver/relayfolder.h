#pragma once
// A folder of hand-written driver files, and the stand-in driver run on it as
// the library runs it: with the folder as working directory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace vx::test {

class RelayFolder : public ::testing::Test
{
protected:
    RelayFolder() { QDir(dir.path()).mkdir(QStringLiteral("Com-File")); }

    void Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray Read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // What the driver printed.
    QByteArray Run(const QStringList &arguments = {}) const
    {
        QProcess relay;
        relay.setWorkingDirectory(dir.path());
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), arguments);
        EXPECT_TRUE(relay.waitForFinished(-1));
        return relay.readAllStandardOutput();
    }

    QByteArray Dump() const { return Run({QStringLiteral("--dump")}); }

    QTemporaryDir dir;
};

// A network description of the library's test data.
inline QByteArray NetworkFile(const char *name)
{
    QFile file(QStringLiteral(ULVO_SOURCE_DIR "/tests/rq740ol/data/network/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no network file>");
}

// A product line of record 01 with its code, text and department (field 39).
inline QByteArray ProductLine(int code, const char *text, int department)
{
    QByteArrayList fields(46, "0");
    fields[0] = QByteArray::number(code);
    fields[37] = text;
    fields[38] = QByteArray::number(department);
    return '|' + fields.join("|,|") + '|';
}

} // namespace vx::test
